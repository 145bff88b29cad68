/*
 * Broadcast membership (SDT 6) and unicast and multicast promiscuous
 * membership (SDT 10 and 11): the PF's images and its four entries of each
 * table.
 */
#include "dpp_tbl_bc.h"

#include "dpp_apt_se.h"
#include "dpp_drv_plan.h"

namespace {

// Entry settings passed to dpp_api_enter by the callers that print their own start line (unbond
// and the promiscuous setter); bond passes "start." in their place.
constexpr DppApiEntry k_bc_entry = {nullptr, false};

bool dpp_bc_is_vf(uint32_t vport)
{
    return (vport & DPP_VPORT_VF_FLAG) != 0;
}

// Which of the four 64-bit member words holds a VF: its VF number (bits 7..0) divided by 64, e.g.
// VF 5 is word 0 and VF 200 (0xC8) is word 3.
uint32_t dpp_bc_group_of(uint32_t vport)
{
    return (vport & 0xFFu) >> 6;
}

// The bit within that word, counted from the top: VF number 0 of a word is bit 63, e.g. VF 5 is
// bit 58 and VF 200 (200 % 64 = 8) is bit 55.
uint64_t dpp_bc_bit_of(uint32_t vport)
{
    return uint64_t{1} << (63u - (vport & 63u));
}

/* "%02x %02x ... %02x" of a 64-bit word, most significant byte first. */
struct DppBitmapText {
    // Eight "xx " groups without the last space is 23 characters, plus the terminator: exactly 24,
    // so the text is never cut.
    char text[8 * 3];
};

DppBitmapText dpp_bc_bitmap_text(uint64_t w)
{
    DppBitmapText t = {};
    (void)snprintf(t.text, sizeof(t.text), "%02x %02x %02x %02x %02x %02x %02x %02x",
                   static_cast<unsigned>(w >> 56 & 0xFF), static_cast<unsigned>(w >> 48 & 0xFF),
                   static_cast<unsigned>(w >> 40 & 0xFF), static_cast<unsigned>(w >> 32 & 0xFF),
                   static_cast<unsigned>(w >> 24 & 0xFF), static_cast<unsigned>(w >> 16 & 0xFF),
                   static_cast<unsigned>(w >> 8 & 0xFF), static_cast<unsigned>(w & 0xFF));
    // Returned by value so a trace can take .text of the temporary directly; it lives until the
    // end of the full expression that prints it.
    return t;
}

/* Bond and unbond: the image change of the caller, then the four entries. */
template <typename Change>
DPP_STATUS dpp_bc_change(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, const DppApiSite &at, const char *change_name,
                         Change change)
{
    uint32_t dev_id = dev->device_id;
    // The image change and the write of the entries run under the PF's lock of the broadcast
    // table, so another vport of the same PF cannot change the image between them and have its bit
    // lost from the hardware.
    DPP_STATUS rc = dpp_vport_table_op(pf_info, dev, DPP_SDT_BC, at, [&](uint32_t queue) -> DPP_STATUS {
        // A failed image change is traced under change_name and nothing is written to the table.
        if (DPP_STATUS r = change()) {
            return vexa_check::callee(dev_id, true, "VEXA", r, at.file, at.line, at.func, change_name);
        }
        // All four entries are rewritten from the image, not only the word that changed.
        if (DPP_STATUS r = dpp_vport_bc_table_insert(pf_info, dev, queue)) {
            return vexa_check::callee(dev_id, true, "VEXA", r, at.file, at.line, at.func,
                                      "dpp_vport_bc_table_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, at.func);
}

/* One promiscuous table: the image change, then its four entries. */
DPP_STATUS dpp_promisc_set(DPP_PF_INFO_T *pf_info, uint32_t enable, uint32_t sdt_no, const DppApiSite &at)
{
    // Checked before slot and vport are read; there is no device yet, so the trace names device 0.
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x enable: %u start.\n", at.func, slot, vport, enable);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_bc_entry)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, sdt_no, at, [&](uint32_t queue) -> DPP_STATUS {
        DPP_VPORT_PROMISC_TABLE_T *p_table = nullptr;
        // Only DPP_SDT_UC_PROMISC selects the unicast image; any other sdt_no gets the multicast
        // one.
        DPP_STATUS r = sdt_no == DPP_SDT_UC_PROMISC ? dpp_vport_uc_promisc_table_get(pf_info, &p_table)
                                                    : dpp_vport_mc_promisc_table_get(pf_info, &p_table);
        if (r != DPP_OK) {
            return vexa_check::callee(dev_id, true, "VEXA", r, at.file, at.line, at.func,
                                      sdt_no == DPP_SDT_UC_PROMISC ? "dpp_vport_uc_promisc_table_get"
                                                                   : "dpp_vport_mc_promisc_table_get");
        }
        if (p_table == nullptr) {
            return vexa_check::point_null(dev_id, true, "VEXA", at.file, at.line, at.func);
        }
        // The image is changed first and the entries are then written from it, both under the PF's
        // lock of sdt_no.
        if (DPP_STATUS s = dpp_vport_promisc_info_set(pf_info, p_table, enable)) {
            return vexa_check::callee(dev_id, true, "VEXA", s, at.file, at.line, at.func,
                                      "dpp_vport_promisc_info_set");
        }
        if (DPP_STATUS w = dpp_vport_promisc_table_insert(pf_info, &dev, queue, sdt_no, p_table)) {
            return vexa_check::callee(dev_id, true, "VEXA", w, at.file, at.line, at.func,
                                      "dpp_vport_promisc_table_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x enable: %u success.\n", at.func, slot, vport, enable);
    return DPP_OK;
}

} // namespace

extern "C" {

/* ---- broadcast ---------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_vport_bc_info_add(DPP_PF_INFO_T *pf_info)
{
    // Sets the caller's bit in the PF's broadcast image only; nothing is written to the table
    // until dpp_vport_bc_table_insert. Callers hold the PF's lock of the broadcast table
    // (dpp_bc_change).
    dpp_vport_bc_table_t *p_table = nullptr;
    if (DPP_STATUS rc = dpp_vport_bc_table_get(pf_info, &p_table)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_bc_table_get");
    }
    uint32_t vport = pf_info->vport;
    // For a PF vport the VF-number bits are those of the PF's own vport, so this is only
    // meaningful for a VF; dpp_vport_bond_pf calls it only then.
    p_table->bc_info.bc_bitmap[dpp_bc_group_of(vport)] |= dpp_bc_bit_of(vport);
    return DPP_OK;
}

// Clears the caller's bit in the image; clearing a bit that is not set leaves the image as it is.
DPP_STATUS dpp_vport_bc_info_del(DPP_PF_INFO_T *pf_info)
{
    dpp_vport_bc_table_t *p_table = nullptr;
    if (DPP_STATUS rc = dpp_vport_bc_table_get(pf_info, &p_table)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_bc_table_get");
    }
    uint32_t vport = pf_info->vport;
    p_table->bc_info.bc_bitmap[dpp_bc_group_of(vport)] &= ~dpp_bc_bit_of(vport);
    return DPP_OK;
}

// Drops every member of the PF's image, all 256 VF bits; used when the PF itself bonds.
DPP_STATUS dpp_vport_bc_info_clear_all(DPP_PF_INFO_T *pf_info)
{
    dpp_vport_bc_table_t *p_table = nullptr;
    if (DPP_STATUS rc = dpp_vport_bc_table_get(pf_info, &p_table)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_bc_table_get");
    }
    for (uint64_t &word : p_table->bc_info.bc_bitmap) {
        word = 0;
    }
    return DPP_OK;
}

// Writes the four broadcast entries of the caller's PF, word g of the image in entry
// dpp_bc_index_of(vport, g), each with hit flag 1. A failure returns at once, leaving the entries
// before it already written.
DPP_STATUS dpp_vport_bc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id)
{
    if (pf_info == nullptr || dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_bc_table_t *p_table = nullptr;
    if (DPP_STATUS rc = dpp_vport_bc_table_get(pf_info, &p_table)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_bc_table_get");
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    for (uint32_t g = 0; g < DPP_BC_GROUP_NUM; g++) {
        uint32_t index = dpp_bc_index_of(vport, g);
        crvx_bc_t entry = {};
        entry.bc_bitmap = p_table->bc_info.bc_bitmap[g];
        entry.hit_flag = 1;
        if (DPP_STATUS rc = dpp_apt_dtb_eram_insert(dev, queue_id, DPP_SDT_BC, index, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_apt_dtb_eram_insert");
        }
        VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u group_id: %u index: 0x%02x.\n", __func__, slot,
                               vport, DPP_SDT_BC, g, index);
        VEXA_COMM_TRACE_NOTICE("[%s] bc_bitmap: %s.\n", __func__, dpp_bc_bitmap_text(entry.bc_bitmap).text);
    }
    return DPP_OK;
}

// Runs the membership change and the table write under the PF's lock of the broadcast table.
DPP_STATUS dpp_vport_bond_pf(DPP_PF_INFO_T *pf_info)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, DppApiEntry{"start.", false})) {
        return rc;
    }
    /* a VF joins; a PF starts its membership afresh */
    if (dpp_bc_is_vf(pf_info->vport)) {
        return dpp_bc_change(pf_info, &dev, DPP_API_HERE, "dpp_vport_bc_info_add",
                             [&]() { return dpp_vport_bc_info_add(pf_info); });
    }
    return dpp_bc_change(pf_info, &dev, DPP_API_HERE, "dpp_vport_bc_info_clear_all",
                         [&]() { return dpp_vport_bc_info_clear_all(pf_info); });
}

// Only a VF leaves the broadcast membership; a PF vport is refused before the device is looked up.
DPP_STATUS dpp_vport_unbond_pf(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_api_print(pf_info, __func__, "start.");
    if (!dpp_bc_is_vf(pf_info->vport)) {
        return VEXA_ERR_VALUE_EQUAL(0u, 1u);
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_bc_entry)) {
        return rc;
    }
    return dpp_bc_change(pf_info, &dev, DPP_API_HERE, "dpp_vport_bc_info_del",
                         [&]() { return dpp_vport_bc_info_del(pf_info); });
}

/* ---- promiscuous ------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_vport_promisc_info_set(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T *promisc_table,
                                      uint32_t enable)
{
    // Changes only the image; enable must be 0 or 1, anything else returns the index check's
    // status with the image untouched.
    if (pf_info == nullptr || promisc_table == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(enable, 0, 1)) {
        return rc;
    }
    uint32_t vport = pf_info->vport;
    DPP_VPORT_PROMISC_INFO_T &info = promisc_table->promisc_info;
    // A PF sets the flag shared by all four entries; a VF sets or clears its own bit in its word.
    if (!dpp_bc_is_vf(vport)) {
        info.pf_enable = enable;
    } else if (enable != 0) {
        info.bitmap[dpp_bc_group_of(vport)] |= dpp_bc_bit_of(vport);
    } else {
        info.bitmap[dpp_bc_group_of(vport)] &= ~dpp_bc_bit_of(vport);
    }
    return DPP_OK;
}

// Writes the four entries of table sdt_no from the image, each carrying its group's bitmap, the
// same pf_enable, and hit flag 1; stops at the first failed write.
DPP_STATUS dpp_vport_promisc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                          const DPP_VPORT_PROMISC_TABLE_T *promisc_table)
{
    if (pf_info == nullptr || dev == nullptr || promisc_table == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    const DPP_VPORT_PROMISC_INFO_T &info = promisc_table->promisc_info;
    for (uint32_t g = 0; g < DPP_BC_GROUP_NUM; g++) {
        uint32_t index = dpp_bc_index_of(vport, g);
        crvx_promisc_t entry = {};
        entry.bitmap = info.bitmap[g];
        entry.pf_enable = info.pf_enable;
        entry.hit_flag = 1;
        if (DPP_STATUS rc = dpp_apt_dtb_eram_insert(dev, queue_id, sdt_no, index, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_apt_dtb_eram_insert");
        }
        VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u group_id: %u index: 0x%02x.\n", __func__, slot,
                               vport, sdt_no, g, index);
        VEXA_COMM_TRACE_NOTICE("[%s] pf_enable: %u bitmap: %s.\n", __func__, info.pf_enable,
                               dpp_bc_bitmap_text(entry.bitmap).text);
    }
    return DPP_OK;
}

// Unicast promiscuous membership (SDT 10) of the caller, enable 0 or 1.
DPP_STATUS dpp_vport_uc_promisc_set(DPP_PF_INFO_T *pf_info, uint32_t enable)
{
    return dpp_promisc_set(pf_info, enable, DPP_SDT_UC_PROMISC, DPP_API_HERE);
}

// Multicast promiscuous membership (SDT 11) of the caller, enable 0 or 1.
DPP_STATUS dpp_vport_mc_promisc_set(DPP_PF_INFO_T *pf_info, uint32_t enable)
{
    return dpp_promisc_set(pf_info, enable, DPP_SDT_MC_PROMISC, DPP_API_HERE);
}

} // extern "C"
