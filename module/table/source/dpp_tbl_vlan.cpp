/*
 * VLAN filter (SDT 4) and VLAN offload (SDT 16) entries of a function, and
 * the slot's locks of the two tables (made with the slot's flow resources,
 * dpp_tbl_slot_lock.h).
 */
#include "dpp_tbl_vlan.h"

#include <type_traits>

#include "dpp_apt_se.h"
#include "dpp_tbl_slot_lock.h"

// The attribute setter writes attribute k at byte offset 4*k, so the entry must hold nothing but
// the DPP_VQM_VFID_VLAN_ATTR_NUM words, in attribute order.
static_assert(std::is_standard_layout_v<crvx_vqm_vfid_vlan_t> &&
                  sizeof(crvx_vqm_vfid_vlan_t) == DPP_VQM_VFID_VLAN_ATTR_NUM * sizeof(uint32_t),
              "attribute k is the k-th 32-bit field of the entry");

extern "C" {
// Row k is the name logged for attribute k by dpp_vqm_vfid_vlan_set and returned by the name
// getter, so its rows must follow the field order of crvx_vqm_vfid_vlan_t.
constexpr const char *g_vqm_vfid_vlan_attr_name[DPP_VQM_VFID_VLAN_ATTR_NUM] = {
    "sriov_vlan_tci",
    "sriov_vlan_tpid",
    "sriov_business_vlan_tpid",
    "rsv",
    "sriov_business_vlan_strip_offload",
    "sriov_business_qinq_vlan_strip_offload",
    "sriov_business_vlan_filter",
    "hit_flag",
};

// An out-of-range number gives nullptr, not a name: with DPP_VQM_VFID_VLAN_ATTR_NUM itself as attr
// the result is nullptr.
const char *dpp_vqm_vfid_vlan_attr_name_get(uint32_t attr)
{
    return attr < DPP_VQM_VFID_VLAN_ATTR_NUM ? g_vqm_vfid_vlan_attr_name[attr] : nullptr;
}
}

namespace {

// With no start text, dpp_api_enter prints no start line; each caller using this prints its own
// start line with the table and index.
constexpr DppApiEntry k_vlan_entry = {nullptr, false};

// The slot comes from the device's PCIe channel, not from pf_info; it must lie in
// 0..DPP_DEV_SLOT_MAX-1, and *p_slot is written only when it does.
DPP_STATUS dpp_vlan_slot_of(const DPP_DEV_T *dev, uint32_t *p_slot, const char *func)
{
    if (dev == nullptr) {
        // With no device, the failure is logged against device id 0.
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = vexa_check::index_fast(dev->device_id, true, slot, 0, DPP_DEV_SLOT_MAX - 1, __FILE__,
                                               __LINE__, func)) {
        return rc;
    }
    *p_slot = slot;
    return DPP_OK;
}

void dpp_vqm_vfid_vlan_attr_store(crvx_vqm_vfid_vlan_t *p_entry, uint32_t attr, uint32_t value)
{
    // There is no bounds check here, because callers range-check attr first. The byte copy writes
    // the word without forming a uint32_t pointer into the struct.
    __builtin_memcpy(reinterpret_cast<uint8_t *>(p_entry) + attr * sizeof(uint32_t), &value, sizeof(value));
}

/*
 * The skeleton of every entry access: the caller's device entered (the
 * start line and checks as entry says), then body(dev, queue) under the
 * slot's lock of table sdt_no; at names the caller in every log line.
 */
template <typename Body>
DPP_STATUS dpp_vlan_locked(DPP_PF_INFO_T *pf_info, uint32_t sdt_no, const DppApiSite &at, const DppApiEntry &entry,
                           Body body)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, entry)) {
        return rc;
    }
    // The lambda only adapts body to a queue-only callback. It captures dev by reference, which
    // holds because dev is a local of this frame for the whole call.
    return dpp_vlan_table_op(&dev, sdt_no, at, [&](uint32_t queue) -> DPP_STATUS { return body(&dev, queue); });
}

/* One entry read, written or cleared, a failure logged naming the caller and the access. */
DPP_STATUS dpp_vlan_eram_get(DPP_DEV_T *dev, uint32_t queue, uint32_t sdt_no, uint32_t index, void *p_entry,
                             const DppApiSite &at)
{
    // Each of these three wrappers hands the adapter's code to vexa_check::callee with the
    // caller's site and the callee's name, and returns what that gives; on success each returns
    // DPP_OK.
    if (DPP_STATUS r = dpp_apt_dtb_eram_get(dev, queue, sdt_no, index, p_entry)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", r, at.file, at.line, at.func, "dpp_apt_dtb_eram_get");
    }
    return DPP_OK;
}

DPP_STATUS dpp_vlan_eram_insert(DPP_DEV_T *dev, uint32_t queue, uint32_t sdt_no, uint32_t index, void *p_entry,
                                const DppApiSite &at)
{
    if (DPP_STATUS r = dpp_apt_dtb_eram_insert(dev, queue, sdt_no, index, p_entry)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", r, at.file, at.line, at.func,
                                  "dpp_apt_dtb_eram_insert");
    }
    return DPP_OK;
}

DPP_STATUS dpp_vlan_eram_clear(DPP_DEV_T *dev, uint32_t queue, uint32_t sdt_no, uint32_t index, const DppApiSite &at)
{
    if (DPP_STATUS r = dpp_apt_dtb_eram_clear(dev, queue, sdt_no, index)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", r, at.file, at.line, at.func, "dpp_apt_dtb_eram_clear");
    }
    return DPP_OK;
}

/* Add or delete one VLAN of the caller's function. */
DPP_STATUS dpp_vlan_filter_change(DPP_PF_INFO_T *pf_info, uint16_t vlan_id, bool add, const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // vlan_id must lie in 0..DPP_VLAN_ID_MAX inclusive; the device id is 0 because no device has
    // been entered yet.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, vlan_id, 0, DPP_VLAN_ID_MAX, at.file, at.line, at.func)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    // Each function keeps one filter entry per group of DPP_VLAN_GROUP_VLANS VLANs: group picks
    // the entry and pos picks the bit inside its bitmap.
    uint32_t group = vlan_id / DPP_VLAN_GROUP_VLANS;
    uint32_t pos = vlan_id % DPP_VLAN_GROUP_VLANS;
    uint32_t index = dpp_vlan_filter_index(group, dpp_vport_vqm_vfid(vport));
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: 0x%04x group_id: %u vlan_id: %u start.\n", at.func,
                    slot, vport, DPP_SDT_VLAN_FILTER, index, group, vlan_id);
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VLAN_FILTER, at, k_vlan_entry,
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        crvx_vlan_filter_t entry = {};
        // The entry is read, one bit is changed and it is written back, all under the table's
        // lock. This keeps the bits set for other VLANs of the same group, and no concurrent
        // change can be lost between the read and the write.
        if (DPP_STATUS r = dpp_vlan_eram_get(dev, queue, DPP_SDT_VLAN_FILTER, index, &entry, at)) {
            return r;
        }
        // Every write leaves hit_flag set, whether a bit was added or removed.
        entry.hit_flag = 1;
        // Bits go most significant first: pos 10 gives byte 10/8 = 1 and bit 1 << (7 - 2) = 0x20.
        // Adding a VLAN already set, or removing one not set, writes the entry back unchanged.
        uint8_t bit = static_cast<uint8_t>(1u << (7 - pos % 8));
        if (add) {
            entry.vport_bitmap[pos / 8] |= bit;
        } else {
            entry.vport_bitmap[pos / 8] &= static_cast<uint8_t>(~bit);
        }
        return dpp_vlan_eram_insert(dev, queue, DPP_SDT_VLAN_FILTER, index, &entry, at);
    });
    // On failure no success line is printed and the code is returned as is.
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: 0x%04x group_id: %u vlan_id: %u success.\n",
                    at.func, slot, vport, DPP_SDT_VLAN_FILTER, index, group, vlan_id);
    return DPP_OK;
}

} // namespace

extern "C" {

/* ---- the slot's locks ------------------------------------------------------------------------------------------ */

DPP_STATUS dpp_vlan_slot_lock_get(DPP_DEV_T *dev, uint32_t sdt_no, VEXA_MUTEX_T **pp_lock)
{
    // Checks run in order: pp_lock first, then dev and its slot. On every error path *pp_lock is
    // left untouched.
    if (pp_lock == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t slot = 0;
    if (DPP_STATUS rc = dpp_vlan_slot_of(dev, &slot, __func__)) {
        return rc;
    }
    /* the slot's flow resources are not set up: nothing to lock */
    if (dpp_slot_lock_find(slot, DppSlotLock::vlan_filter) == nullptr) {
        // A missing vlan_filter lock for the slot is taken to mean the slot's resources are not
        // set up, whatever sdt_no is.
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // The table number picks the lock: the filter table gets the slot's vlan_filter lock, and the
    // VLAN offload table gets its vlan_offload lock.
    if (sdt_no == DPP_SDT_VLAN_FILTER) {
        *pp_lock = dpp_slot_lock_find(slot, DppSlotLock::vlan_filter);
    } else if (sdt_no == DPP_SDT_VQM_VFID_VLAN) {
        *pp_lock = dpp_slot_lock_find(slot, DppSlotLock::vlan_offload);
    } else {
        // Any other table number fails, logged as a mismatch against the filter table's number.
        return VEXA_DEV_ERR_VALUE_EQUAL(dev->device_id, sdt_no, DPP_SDT_VLAN_FILTER);
    }
    return DPP_OK;
}

/* ---- VLAN filter -------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_vlan_filter_init(DPP_PF_INFO_T *pf_info)
{
    const DppApiSite at = DPP_API_HERE;
    // This entry carries a start text, so dpp_api_enter prints the start line, and dpp_api_success
    // prints the closing one.
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VLAN_FILTER, at, DppApiEntry{"start.", false},
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        uint32_t vqm_vfid = dpp_vport_vqm_vfid(pf_info->vport);
        // Every group of the function is written with an empty bitmap and hit_flag set, replacing
        // what was there. The loop stops at the first failed write, and the groups written before
        // it stay written.
        for (uint32_t g = 0; g < DPP_VLAN_GROUP_NUM; g++) {
            crvx_vlan_filter_t entry = {};
            entry.hit_flag = 1;
            uint32_t index = dpp_vlan_filter_index(g, vqm_vfid);
            if (DPP_STATUS r = dpp_vlan_eram_insert(dev, queue, DPP_SDT_VLAN_FILTER, index, &entry, at)) {
                return r;
            }
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, __func__);
}

DPP_STATUS dpp_add_vlan_filter(DPP_PF_INFO_T *pf_info, uint16_t vlan_id)
{
    return dpp_vlan_filter_change(pf_info, vlan_id, true, DPP_API_HERE);
}

DPP_STATUS dpp_del_vlan_filter(DPP_PF_INFO_T *pf_info, uint16_t vlan_id)
{
    return dpp_vlan_filter_change(pf_info, vlan_id, false, DPP_API_HERE);
}

/* ---- VLAN offload ------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_vqm_vfid_vlan_init(DPP_PF_INFO_T *pf_info)
{
    const DppApiSite at = DPP_API_HERE;
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VQM_VFID_VLAN, at, DppApiEntry{"start.", false},
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        crvx_vqm_vfid_vlan_t entry = {};
        entry.hit_flag = 1;
        // There is one offload entry per function, at index vqm_vfid: all attributes zero and
        // hit_flag set, overwriting any earlier contents.
        return dpp_vlan_eram_insert(dev, queue, DPP_SDT_VQM_VFID_VLAN, dpp_vport_vqm_vfid(pf_info->vport), &entry, at);
    });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, __func__);
}

DPP_STATUS dpp_vqm_vfid_vlan_delete(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    // The index is worked out before the lock so the start and success lines can show it.
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u start.\n", __func__, slot, vport,
                    DPP_SDT_VQM_VFID_VLAN, vqm_vfid);
    const DppApiSite at = DPP_API_HERE;
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VQM_VFID_VLAN, at, k_vlan_entry,
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        // Only the caller's own entry is cleared, since the index comes from the caller's vport.
        return dpp_vlan_eram_clear(dev, queue, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, at);
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u success.\n", __func__, slot, vport,
                    DPP_SDT_VQM_VFID_VLAN, vqm_vfid);
    return DPP_OK;
}

DPP_STATUS dpp_vqm_vfid_vlan_set(DPP_PF_INFO_T *pf_info, uint32_t attr, uint32_t value)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // attr must lie in 0..DPP_VQM_VFID_VLAN_ATTR_MAX inclusive; the same number then indexes both
    // the name table and the word written.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(attr, 0, DPP_VQM_VFID_VLAN_ATTR_MAX)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    const char *name = g_vqm_vfid_vlan_attr_name[attr];
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u start.\n", __func__, slot,
                    vport, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, name, attr, value);
    const DppApiSite at = DPP_API_HERE;
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VQM_VFID_VLAN, at, k_vlan_entry,
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        /* the read does not look at hit_flag: setting a field creates the entry */
        crvx_vqm_vfid_vlan_t entry = {};
        if (DPP_STATUS r = dpp_vlan_eram_get(dev, queue, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, &entry, at)) {
            return r;
        }
        // Only the attr-th word changes: attr 2 with value 5 puts 5 in bytes 8..11. The other
        // attributes keep what was read, and hit_flag is set last, so it holds 1 whatever attr
        // was.
        dpp_vqm_vfid_vlan_attr_store(&entry, attr, value);
        entry.hit_flag = 1;
        return dpp_vlan_eram_insert(dev, queue, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, &entry, at);
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u success.\n", __func__,
                    slot, vport, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, name, attr, value);
    return DPP_OK;
}

DPP_STATUS dpp_vqm_vfid_vlan_get(DPP_PF_INFO_T *pf_info, struct crvx_vqm_vfid_vlan_t *entry)
{
    if (pf_info == nullptr || entry == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    // This get logs at notice level, unlike the calls that change the entry.
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u start.\n", __func__, slot, vport, vqm_vfid);
    const DppApiSite at = DPP_API_HERE;
    DPP_STATUS rc = dpp_vlan_locked(pf_info, DPP_SDT_VQM_VFID_VLAN, at, k_vlan_entry,
                                    [&](DPP_DEV_T *dev, uint32_t queue) -> DPP_STATUS {
        *entry = crvx_vqm_vfid_vlan_t{};
        if (DPP_STATUS r = dpp_vlan_eram_get(dev, queue, DPP_SDT_VQM_VFID_VLAN, vqm_vfid, entry, at)) {
            return r;
        }
        /* an entry never written (or deleted) */
        if (entry->hit_flag != 1) {
            // The not-equal code is returned, but *entry still holds what was read.
            return vexa_check::not_equal(0, false, entry->hit_flag, 1, at.file, at.line, at.func);
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u success.\n", __func__, slot, vport, vqm_vfid);
    return DPP_OK;
}

} // extern "C"
