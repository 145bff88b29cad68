/*
 * Diagnostic commands: unicast and multicast MACs, broadcast and
 * promiscuous membership, VLAN filter and VLAN offload.
 */
#include "dpp_tbl_diag_mac.h"

#include "dpp_apt_se.h"
#include "dpp_tbl_diag_call.h"
#include "dpp_tbl_bc.h"
#include "dpp_tbl_mac.h"
#include "dpp_tbl_vlan.h"

namespace {

// The border printed around every listing in this file.
constexpr const char *k_dash_line = "-----------------------------------------------\n";

/*
 * A MAC list: the dump into an array of the largest size a dump returns,
 * printed between dash lines.  A dump cut short at that size still prints
 * what it returned.
 */
DPP_STATUS dpp_diag_mac_list(uint16_t slot, uint16_t vport, bool multicast, const char *func)
{
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    // A scratch buffer for DPP_MAC_DUMP_NUM_MAX records. Every return after a successful
    // allocation frees it.
    auto *p_arr = static_cast<MAC_VPORT_INFO *>(ic_comm_malloc_memory(DPP_MAC_DUMP_NUM_MAX * sizeof(MAC_VPORT_INFO)));
    if (p_arr == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    // num goes in as the buffer's capacity and comes back as the number of records the dump
    // filled.
    uint32_t num = DPP_MAC_DUMP_NUM_MAX;
    // multicast chooses which dump runs. Both dumps share the buffer and the count.
    DPP_STATUS rc = multicast ? dpp_multicast_mac_dump(&pf, p_arr, &num) : dpp_unicast_mac_dump(&pf, p_arr, &num);
    if (rc != DPP_OK) {
        (void)vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func,
                                 multicast ? "dpp_multicast_mac_dump" : "dpp_unicast_mac_dump");
        // DPP_RC_DTB_DUMP_SIZE_SMALL is logged but not treated as fatal: the records returned are
        // printed and that code is returned afterwards. Any other failure frees the buffer and
        // returns without printing.
        if (rc != DPP_RC_DTB_DUMP_SIZE_SMALL) {
            vexa_comm_free(p_arr);
            return rc;
        }
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    for (uint32_t i = 0; i < num; i++) {
        // One line per record: the slot given, the record's vport in four hex digits, and its
        // address.
        VEXA_COMM_PRINT("slot: %u vport: 0x%04x mac: " DPP_MAC_FMT "\n", static_cast<unsigned>(slot),
                        static_cast<unsigned>(p_arr[i].vport), DPP_MAC_ARG(p_arr[i].addr));
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    vexa_comm_free(p_arr);
    return rc;
}

/* "vf %u enable" for every set bit of group k's bitmap, bit 63 (VF k x 64) first. */
void dpp_diag_vf_lines(uint32_t group, uint64_t bitmap)
{
    // The post-decrement tests 64 > 0 and then uses 63, so bit runs from 63 down to 0. For group
    // 1, bit 63 prints "vf 64 enable" and bit 0 prints "vf 127 enable".
    for (uint32_t bit = 64; bit-- > 0;) {
        if (((bitmap >> bit) & 1u) != 0) {
            VEXA_COMM_PRINT("vf %u enable\n", group * 64 + (63 - bit));
        }
    }
}

/*
 * The PF's four entries of a membership table (6, 10 or 11), read under
 * the PF's lock of the table: read(dev, queue, index, group) reads one.
 */
template <typename Read>
DPP_STATUS dpp_diag_member_read(uint16_t slot, uint16_t vport, uint32_t sdt_no, const DppApiSite &at, Read read)
{
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(&pf, &dev)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_dev_get");
    }
    return dpp_vport_table_op(&pf, &dev, sdt_no, at, [&](uint32_t queue) -> DPP_STATUS {
        // Reads groups 0 to DPP_BC_GROUP_NUM - 1 in order, each at the index dpp_bc_index_of gives
        // for vport and that group. The first failing read ends the loop and is logged against the
        // device.
        for (uint32_t g = 0; g < DPP_BC_GROUP_NUM; g++) {
            // read receives g so it can store each group's entry in its own element of the
            // caller's array.
            if (DPP_STATUS r = read(&dev, queue, dpp_bc_index_of(vport, g), g)) {
                return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                          "dpp_apt_dtb_eram_get");
            }
        }
        return DPP_OK;
    });
}

DPP_STATUS dpp_diag_promisc_prt(uint16_t slot, uint16_t vport, uint32_t sdt_no, const DppApiSite &at)
{
    crvx_promisc_t entries[DPP_BC_GROUP_NUM] = {};
    // The lambda captures entries and sdt_no, so one printer serves both promiscuous tables.
    if (DPP_STATUS rc = dpp_diag_member_read(slot, vport, sdt_no, at,
                                             [&](DPP_DEV_T *dev, uint32_t queue, uint32_t index, uint32_t g) {
                                                 return dpp_apt_dtb_eram_get(dev, queue, sdt_no, index, &entries[g]);
                                             })) {
        return rc;
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    bool pf_all = true;
    for (uint32_t g = 0; g < DPP_BC_GROUP_NUM; g++) {
        // pf enable is printed only when every group's pf_enable is nonzero. A single zero group
        // hides it.
        pf_all = pf_all && entries[g].pf_enable != 0;
        // VF lines appear only for groups whose hit_flag is exactly 1. Other groups print nothing,
        // whatever bits their bitmap holds.
        if (entries[g].hit_flag == 1) {
            dpp_diag_vf_lines(g, entries[g].bitmap);
        }
    }
    if (pf_all) {
        // The PF line comes after all VF lines.
        VEXA_COMM_PRINT("pf enable\n");
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

} // namespace

extern "C" {

/* ---- unicast MACs ------------------------------------------------------------------------------------------------ */

DPP_STATUS diag_dpp_vport_mac_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                  uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    // DPP_DIAG_MAC_CALL gets the packed MAC and dpp_add_mac, and its status is returned.
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_add_mac);
}

DPP_STATUS diag_dpp_vport_mac_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                  uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_del_mac);
}

DPP_STATUS diag_dpp_vport_mac_flush_online(uint16_t slot, uint16_t vport)
{
    // Each flush command passes only slot and vport to the named delete function.
    return DPP_DIAG_PF_CALL(slot, vport, dpp_unicast_all_mac_online_delete);
}

DPP_STATUS diag_dpp_vport_mac_flush_offline(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_unicast_all_mac_delete);
}

DPP_STATUS diag_dpp_vport_mac_search(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                     uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    uint32_t vqm_vfid = 0;
    // On failure the code is returned and no id is printed.
    if (DPP_STATUS rc = DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_unicast_mac_search, &vqm_vfid)) {
        return rc;
    }
    // The id prints in hex with no 0x prefix.
    VEXA_COMM_PRINT("vqm_id = %x\n", vqm_vfid);
    return DPP_OK;
}

DPP_STATUS diag_dpp_vport_mac_prt(uint16_t slot, uint16_t vport)
{
    // __func__ is passed so that errors in the shared listing name this command.
    return dpp_diag_mac_list(slot, vport, false, __func__);
}

/* ---- multicast MACs ---------------------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_vport_mc_mac_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                     uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_multi_mac_add_member);
}

DPP_STATUS diag_dpp_vport_mc_mac_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                     uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_multi_mac_del_member);
}

DPP_STATUS diag_dpp_vport_mc_mac_flush_online(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_multicast_all_mac_online_delete);
}

DPP_STATUS diag_dpp_vport_mc_mac_flush_offline(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_multicast_all_mac_delete);
}

DPP_STATUS diag_dpp_vport_mc_mac_prt(uint16_t slot, uint16_t vport)
{
    return dpp_diag_mac_list(slot, vport, true, __func__);
}

/* ---- broadcast and promiscuous membership ---------------------------------------------------------------------- */

DPP_STATUS diag_dpp_vport_bc_table_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    // Any nonzero enable binds the vport with dpp_vport_bond_pf. Zero unbinds it.
    if (enable != 0) {
        return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_bond_pf);
    }
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_unbond_pf);
}

DPP_STATUS diag_dpp_vport_bc_table_prt(uint16_t slot, uint16_t vport)
{
    crvx_bc_t entries[DPP_BC_GROUP_NUM] = {};
    // The same group walk as the promiscuous prints, on the broadcast table, printing each group's
    // bc_bitmap.
    if (DPP_STATUS rc = dpp_diag_member_read(slot, vport, DPP_SDT_BC, DPP_API_HERE,
                                             [&](DPP_DEV_T *dev, uint32_t queue, uint32_t index, uint32_t g) {
                                                 return dpp_apt_dtb_eram_get(dev, queue, DPP_SDT_BC, index,
                                                                             &entries[g]);
                                             })) {
        return rc;
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    for (uint32_t g = 0; g < DPP_BC_GROUP_NUM; g++) {
        // As in the promiscuous print, only groups whose hit_flag is 1 print VF lines. No PF line
        // is printed here.
        if (entries[g].hit_flag == 1) {
            dpp_diag_vf_lines(g, entries[g].bc_bitmap);
        }
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

DPP_STATUS diag_dpp_vport_uc_promisc_table_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    // enable is passed to dpp_vport_uc_promisc_set as given.
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_uc_promisc_set, enable);
}

DPP_STATUS diag_dpp_vport_uc_promisc_table_prt(uint16_t slot, uint16_t vport)
{
    // Uses the same printer as the multicast promiscuous command, with the unicast table.
    return dpp_diag_promisc_prt(slot, vport, DPP_SDT_UC_PROMISC, DPP_API_HERE);
}

DPP_STATUS diag_dpp_vport_mc_promisc_table_set(uint16_t slot, uint16_t vport, uint32_t enable)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_mc_promisc_set, enable);
}

DPP_STATUS diag_dpp_vport_mc_promisc_table_prt(uint16_t slot, uint16_t vport)
{
    return dpp_diag_promisc_prt(slot, vport, DPP_SDT_MC_PROMISC, DPP_API_HERE);
}

/* ---- VLAN filter ----------------------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_vlan_filter_init(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vlan_filter_init);
}

DPP_STATUS diag_dpp_add_vlan_filter(uint16_t slot, uint16_t vport, uint16_t vlan_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_add_vlan_filter, vlan_id);
}

DPP_STATUS diag_dpp_del_vlan_filter(uint16_t slot, uint16_t vport, uint16_t vlan_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_del_vlan_filter, vlan_id);
}

/* The entry as the NP holds it, read under the slot's lock of the table. */
DPP_STATUS diag_dpp_vlan_filter_table_prt(uint16_t slot, uint16_t vport, uint32_t vlan_group_id)
{
    // vlan_group_id must lie in [0, DPP_VLAN_GROUP_NUM - 1]. It is checked before the device
    // lookup.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(vlan_group_id, 0, DPP_VLAN_GROUP_NUM - 1)) {
        return rc;
    }
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(&pf, &dev)) {
        return VEXA_ERR_CALLEE(rc, "dpp_dev_get");
    }
    // The entry index combines the group with the vport's vqm vfid through dpp_vlan_filter_index.
    uint32_t index = dpp_vlan_filter_index(vlan_group_id, dpp_vport_vqm_vfid(vport));
    crvx_vlan_filter_t entry = {};
    // Inside the lambda, __func__ would name the lambda's call operator, so the command's name is
    // captured here for the error trace.
    const char *const fn = __func__;
    if (DPP_STATUS rc = dpp_vlan_table_op(&dev, DPP_SDT_VLAN_FILTER, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
            if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, DPP_SDT_VLAN_FILTER, index, &entry)) {
                return vexa_check::callee(0, false, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_get");
            }
            return DPP_OK;
        })) {
        return rc;
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    VEXA_COMM_PRINT("hit_flag = %u\n", static_cast<unsigned>(entry.hit_flag));
    // Prints each byte of vport_bitmap, byte 0 first, as two hex digits.
    for (uint32_t k = 0; k < CRVX_VLAN_FILTER_BITMAP_BYTES; k++) {
        VEXA_COMM_PRINT("vport_bitmap[%u]: 0x%02x\n", k, entry.vport_bitmap[k]);
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

/* ---- VLAN offload ---------------------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_vqm_vfid_vlan_init(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vqm_vfid_vlan_init);
}

DPP_STATUS diag_dpp_vqm_vfid_vlan_delete(uint16_t slot, uint16_t vport)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vqm_vfid_vlan_delete);
}

DPP_STATUS diag_dpp_vqm_vfid_vlan_set(uint16_t slot, uint16_t vport, uint32_t attr, uint32_t value)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vqm_vfid_vlan_set, attr, value);
}

DPP_STATUS diag_dpp_vqm_vfid_vlan_prt(uint16_t slot, uint16_t vport)
{
    crvx_vqm_vfid_vlan_t entry = {};
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_vqm_vfid_vlan_get, &entry)) {
        return rc;
    }
    // The record is viewed as DPP_VQM_VFID_VLAN_ATTR_NUM words, and the static_assert fails the
    // build if the sizes differ. Words 0 to DPP_VQM_VFID_VLAN_ATTR_MAX - 1 are attributes. The
    // word at index DPP_VQM_VFID_VLAN_ATTR_MAX is printed as hit_flag.
    uint32_t values[DPP_VQM_VFID_VLAN_ATTR_NUM] = {};
    static_assert(sizeof(values) == sizeof(entry));
    __builtin_memcpy(values, &entry, sizeof(values));
    VEXA_COMM_PRINT("%s", k_dash_line);
    VEXA_COMM_PRINT("hit_flag = %u\n", values[DPP_VQM_VFID_VLAN_ATTR_MAX]);
    // Walks the attributes from DPP_VQM_VFID_VLAN_ATTR_MAX - 1 down to 0. Each prints with its
    // two-digit index and its name from g_vqm_vfid_vlan_attr_name.
    for (uint32_t attr = DPP_VQM_VFID_VLAN_ATTR_MAX; attr-- > 0;) {
        const char *name = g_vqm_vfid_vlan_attr_name[attr];
        // Attributes whose names start with "rsv" are not printed. The && stops at the first
        // character that does not match.
        if (name[0] == 'r' && name[1] == 's' && name[2] == 'v') {
            continue;
        }
        VEXA_COMM_PRINT("%02u %s = %u\n", attr, name, values[attr]);
    }
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

} // extern "C"
