/*
 * Vport attribute table (SDT 1): one 128-bit entry per vqm_vfid.  Every
 * change is a read-modify-write of the whole entry under the PF's lock of
 * the table.
 */
#include "dpp_tbl_vport.h"

#include <type_traits>

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"

// The asserts make attribute k the word at byte offset 4*k and make hit_flag the last word, number
// DPP_VPORT_ATTR_MAX. The word loads and stores, DPP_VPORT_ATTR_ID and the attr range checks all
// lean on this.
static_assert(sizeof(crvx_sriov_vport_t) == DPP_VPORT_ATTR_NUM * sizeof(uint32_t) &&
                  offsetof(crvx_sriov_vport_t, hit_flag) == DPP_VPORT_ATTR_MAX * sizeof(uint32_t),
              "attribute k is the k-th 32-bit field of the entry");
// Standard layout is what makes offsetof on this struct well-defined.
static_assert(std::is_standard_layout_v<crvx_sriov_vport_t>);

namespace {

// Table number used for the lock and for each read, write and clear of the vport table.
constexpr uint32_t k_vport_sdt = DPP_SDT_VPORT;
constexpr DppApiEntry k_vport_entry = {nullptr, false};   /* bit 15 of the vport takes no part */

/* Field attr of the entry (0..44). */
void dpp_vport_attr_store(crvx_sriov_vport_t *p_entry, uint32_t attr, uint32_t value)
{
    // Writes value into word attr; for attr in 0..DPP_VPORT_ATTR_MAX the asserts above keep the 4
    // bytes inside the entry.
    __builtin_memcpy(reinterpret_cast<uint8_t *>(p_entry) + attr * sizeof(uint32_t), &value, sizeof(value));
}

// Reads back the attr-th word by byte copy. Like the store it has no bounds check, so attr must
// already lie in 0..DPP_VPORT_ATTR_MAX.
uint32_t dpp_vport_attr_load(const crvx_sriov_vport_t *p_entry, uint32_t attr)
{
    uint32_t value = 0;
    __builtin_memcpy(&value, reinterpret_cast<const uint8_t *>(p_entry) + attr * sizeof(uint32_t), sizeof(value));
    return value;
}

/*
 * Every write of a vport entry passes here: the entry (null: cleared) goes
 * to the NP and the PF's manager learns of it (the kept hash search index).
 */
DPP_STATUS dpp_vport_entry_write(const DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue, uint32_t vqm_vfid,
                                 crvx_sriov_vport_t *p_entry)
{
    // The token from begin goes back to end. End gets the entry only when the write succeeded; a
    // failed write and a clear both hand it nullptr.
    uint64_t begin = dpp_vport_entry_write_begin(pf_info);
    DPP_STATUS rc = p_entry != nullptr ? dpp_apt_dtb_eram_insert(dev, queue, k_vport_sdt, vqm_vfid, p_entry)
                                       : dpp_apt_dtb_eram_clear(dev, queue, k_vport_sdt, vqm_vfid);
    dpp_vport_entry_write_end(pf_info, begin, vqm_vfid, rc == DPP_OK ? p_entry : nullptr);
    return rc;
}

/* Attribute names have no "%": printing one through %s is safe. */
const char *dpp_vport_attr_name(uint32_t attr)
{
    // The name lookup may give nullptr for an attribute it does not know; the empty string keeps
    // the %s argument valid.
    const char *name = dpp_vport_table_attr_name_get(attr);
    return name != nullptr ? name : "";
}

// Gives the word index of a field: a field at byte offset 12 gives 12 / 4 = 3.
#define DPP_VPORT_ATTR_ID(field) static_cast<uint32_t>(offsetof(crvx_sriov_vport_t, field) / sizeof(uint32_t))

/* The attributes the one-attribute calls change or read. */
enum class DppVportOne : uint32_t {
    // Each enumerator's value is its row in k_vport_one, which dpp_vport_one_table_sound checks at
    // compile time.
    rx_flow_hash,
    hash_funcs,
    hash_index,
    egress_meter_en,
    ingress_meter_en,
    egress_meter_mode,
    ingress_meter_mode,
    virtio_version,
    virtio_en,
    promisc_en,
    vlan_offload_en,
    business_vlan_offload_en,
    rss_en,
};

/*
 * How a one-attribute call treats its field.  mask: a setter's value is
 * cut to the field's width; label: a getter's success line shows
 * "<label>: <value>"; start: a getter prints the start line first;
 * notice: a getter prints both at notice level.
 */
struct DppVportOneAttr {
    // Must equal the row's own index, because the lookup indexes by it.
    DppVportOne one;
    // Word index of the field, from DPP_VPORT_ATTR_ID.
    uint32_t attr;
    uint32_t mask;
    const char *label;
    bool start;
    bool notice;
};

// Worked masks: rx_flow_hash with 0x1FF stores 0xFF, and virtio_version with 5 stores 5 & 3 = 1.
// Every row passed to the getter in this file has a label, so its success line names the field.
constexpr DppVportOneAttr k_vport_one[] = {
    {DppVportOne::rx_flow_hash, DPP_VPORT_ATTR_ID(rss_hash_factor), 0xFF, "factor", true, false},
    {DppVportOne::hash_funcs, DPP_VPORT_ATTR_ID(hash_alg), 0xF, nullptr, false, false},
    {DppVportOne::hash_index, DPP_VPORT_ATTR_ID(hash_search_index), 0x7, "hash_search_index", true, true},
    {DppVportOne::egress_meter_en, DPP_VPORT_ATTR_ID(np_egress_meter_enable), 1, "egress_meter_enable_status", false,
     false},
    {DppVportOne::ingress_meter_en, DPP_VPORT_ATTR_ID(np_ingress_meter_enable), 1, "ingress_meter_enable_status",
     false, false},
    {DppVportOne::egress_meter_mode, DPP_VPORT_ATTR_ID(np_egress_meter_mode), 1, "egress_meter_mode_status", false,
     false},
    {DppVportOne::ingress_meter_mode, DPP_VPORT_ATTR_ID(np_ingress_meter_mode), 1, "ingress_meter_mode_status", false,
     false},
    {DppVportOne::virtio_version, DPP_VPORT_ATTR_ID(virtio_version), 3, nullptr, false, false},
    {DppVportOne::virtio_en, DPP_VPORT_ATTR_ID(virtio_enable), 1, nullptr, false, false},
    {DppVportOne::promisc_en, DPP_VPORT_ATTR_ID(promisc_enable), 1, nullptr, false, false},
    {DppVportOne::vlan_offload_en, DPP_VPORT_ATTR_ID(sriov_vlan_offload_enable), 1, nullptr, false, false},
    {DppVportOne::business_vlan_offload_en, DPP_VPORT_ATTR_ID(sriov_business_vlan_offload_enable), 1, nullptr, false,
     false},
    {DppVportOne::rss_en, DPP_VPORT_ATTR_ID(rss_enable), 1, nullptr, false, false},
};

/* Row k of the table is the attribute k names. */
constexpr bool dpp_vport_one_table_sound()
{
    // Any row out of place, or naming a word past DPP_VPORT_ATTR_MAX, makes the static_assert
    // below stop the build.
    for (uint32_t k = 0; k < sizeof(k_vport_one) / sizeof(k_vport_one[0]); k++) {
        if (static_cast<uint32_t>(k_vport_one[k].one) != k || k_vport_one[k].attr > DPP_VPORT_ATTR_MAX) {
            return false;
        }
    }
    return true;
}
static_assert(dpp_vport_one_table_sound(), "the one-attribute table is out of order");

constexpr const DppVportOneAttr &dpp_vport_one_attr(DppVportOne one)
{
    // There is no runtime check here; there are 13 enumerators and 13 rows, with row k for
    // enumerator k.
    return k_vport_one[static_cast<uint32_t>(one)];
}

/* One attribute setter: the generic attribute set with the value cut to the field. */
DPP_STATUS dpp_vport_one_set(DPP_PF_INFO_T *pf_info, DppVportOne one, uint32_t value, const DppApiSite &at)
{
    const DppVportOneAttr &a = dpp_vport_one_attr(one);
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // The value is masked before it reaches the generic setter, which does its own range check,
    // logging, device entry and locking. A failure there is logged again here, naming
    // dpp_vport_attr_set with device id 0.
    if (DPP_STATUS rc = dpp_vport_attr_set(pf_info, a.attr, value & a.mask)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_attr_set");
    }
    return DPP_OK;
}

/* One attribute getter: the whole entry through the generic get, one field out. */
DPP_STATUS dpp_vport_one_get(DPP_PF_INFO_T *pf_info, DppVportOne one, uint32_t *p_out, const DppApiSite &at)
{
    const DppVportOneAttr &a = dpp_vport_one_attr(one);
    if (pf_info == nullptr || p_out == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    // When start is set, the getter prints its own start line, at notice level if notice is also
    // set. dpp_vport_attr_get prints its own lines as well.
    if (a.start) {
        if (a.notice) {
            VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x start.\n", at.func, slot, vport);
        } else {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x start.\n", at.func, slot, vport);
        }
    }
    crvx_sriov_vport_t entry = {};
    // The whole entry comes through dpp_vport_attr_get, so a vport without a valid entry (hit_flag
    // not 1) fails here and *p_out stays unwritten.
    if (DPP_STATUS rc = dpp_vport_attr_get(pf_info, &entry)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_attr_get");
    }
    // The word is returned as stored, with no mask; the mask applies only to setters.
    uint32_t value = dpp_vport_attr_load(&entry, a.attr);
    *p_out = value;
    if (a.notice) {
        VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x %s: %u success.\n", at.func, slot, vport, a.label, value);
    } else {
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x %s: %u success.\n", at.func, slot, vport, a.label, value);
    }
    return DPP_OK;
}

} // namespace

extern "C" {

// Writes a fresh entry at the given vqm_vfid, which need not be the caller's own. Whatever that
// index held before is overwritten, and the write goes through dpp_vport_entry_write.
DPP_STATUS dpp_vport_create_by_vqm_vfid(DPP_PF_INFO_T *pf_info, uint32_t vqm_vfid)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u start.\n", __func__, slot, vport, k_vport_sdt,
                    vqm_vfid);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_vport_entry)) {
        return rc;
    }
    /* a fresh entry: every attribute 0 */
    const char *const fn = __func__;
    // fn is captured because __func__ inside the lambda would name the lambda's call operator, not
    // this function.
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_vport_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        crvx_sriov_vport_t entry = {};
        entry.hit_flag = 1;
        if (DPP_STATUS r = dpp_vport_entry_write(pf_info, &dev, queue, vqm_vfid, &entry)) {
            // The log names the adapter insert, the call that dpp_vport_entry_write makes for a
            // non-null entry.
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u success.\n", __func__, slot, vport,
                    k_vport_sdt, vqm_vfid);
    return DPP_OK;
}

// This runs three steps, each taking and releasing the table's lock on its own: a zeroed entry at
// the caller's vqm_vfid, then is_vf, then pf_vqm_vfid. If a later step fails, the entry stays with
// what the earlier steps wrote.
DPP_STATUS dpp_vport_create(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t vport = pf_info->vport;
    dpp_api_print(pf_info, __func__, "start.");
    if (DPP_STATUS rc = dpp_vport_create_by_vqm_vfid(pf_info, dpp_vport_vqm_vfid(vport))) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_create_by_vqm_vfid");
    }
    // A vport with DPP_VPORT_VF_FLAG set gets is_vf 1; any other gets 0.
    uint32_t is_vf = (vport & DPP_VPORT_VF_FLAG) != 0 ? 1 : 0;
    // The attribute number is the field's word index, the same value DPP_VPORT_ATTR_ID computes.
    if (DPP_STATUS rc = dpp_vport_attr_set(pf_info, offsetof(crvx_sriov_vport_t, is_vf) / sizeof(uint32_t), is_vf)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_attr_set");
    }
    if (DPP_STATUS rc = dpp_vport_attr_set(pf_info, offsetof(crvx_sriov_vport_t, pf_vqm_vfid) / sizeof(uint32_t),
                                           dpp_vport_pf_vqm_vfid(vport))) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_attr_set");
    }
    return dpp_api_success(pf_info, __func__);
}

// Clears the caller's own entry through dpp_vport_entry_write with nullptr, so
// dpp_vport_entry_write_end is handed nullptr whether the clear succeeds or fails.
DPP_STATUS dpp_vport_delete(DPP_PF_INFO_T *pf_info)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u start.\n", __func__, slot, vport, k_vport_sdt,
                    vqm_vfid);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_vport_entry)) {
        return rc;
    }
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_vport_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        if (DPP_STATUS r = dpp_vport_entry_write(pf_info, &dev, queue, vqm_vfid, nullptr)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_clear");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u success.\n", __func__, slot, vport,
                    k_vport_sdt, vqm_vfid);
    return DPP_OK;
}

DPP_STATUS dpp_vport_attr_set(DPP_PF_INFO_T *pf_info, uint32_t attr, uint32_t value)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // attr must lie in 0..DPP_VPORT_ATTR_MAX inclusive, and the check runs before any log line or
    // device entry.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(attr, 0, DPP_VPORT_ATTR_MAX)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    // name is looked up once and used in both log lines.
    const char *name = dpp_vport_attr_name(attr);
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u start.\n", __func__,
                    slot, vport, k_vport_sdt, vqm_vfid, name, attr, value);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_vport_entry)) {
        return rc;
    }
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_vport_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        /* an absent entry reads as zero: setting one attribute creates it */
        crvx_sriov_vport_t entry = {};
        // The read, change and write-back happen within one hold of the lock, so a concurrent set
        // of another attribute of the same entry cannot be lost between the read and the write.
        if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, k_vport_sdt, vqm_vfid, &entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_get");
        }
        // Only word attr changes: attr 3 with value 7 puts 7 in bytes 12..15. hit_flag is then
        // forced to 1, so even a set of the last word leaves it 1.
        dpp_vport_attr_store(&entry, attr, value);
        entry.hit_flag = 1;
        if (DPP_STATUS r = dpp_vport_entry_write(pf_info, &dev, queue, vqm_vfid, &entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u success.\n", __func__,
                    slot, vport, k_vport_sdt, vqm_vfid, name, attr, value);
    return DPP_OK;
}

DPP_STATUS dpp_vport_attr_get(DPP_PF_INFO_T *pf_info, struct crvx_sriov_vport_t *port_attr_entry)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr || port_attr_entry == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t vqm_vfid = dpp_vport_vqm_vfid(vport);
    // Logged at notice level, as are the getters whose row sets notice.
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u start.\n", __func__, slot, vport, vqm_vfid);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_vport_entry)) {
        return rc;
    }
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_vport_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        *port_attr_entry = crvx_sriov_vport_t{};
        if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, k_vport_sdt, vqm_vfid, port_attr_entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_get");
        }
        /* a vport never created (or deleted) has no entry */
        if (port_attr_entry->hit_flag != 1) {
            // On this error *port_attr_entry still holds the words read, and the caller gets the
            // not-equal code.
            return vexa_check::not_equal(0, false, port_attr_entry->hit_flag, 1, __FILE__, __LINE__, fn);
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x index: %u success.\n", __func__, slot, vport, vqm_vfid);
    return DPP_OK;
}

/* ---- one attribute at a time ---------------------------------------------------------------------------- */

DPP_STATUS dpp_vport_rx_flow_hash_set(DPP_PF_INFO_T *pf_info, uint32_t hash_mode)
{
    // hash_mode is cut to 8 bits: 0x1FF becomes 0xFF.
    return dpp_vport_one_set(pf_info, DppVportOne::rx_flow_hash, hash_mode, DPP_API_HERE);
}

DPP_STATUS dpp_vport_hash_funcs_set(DPP_PF_INFO_T *pf_info, uint8_t funcs)
{
    // funcs keeps its low 4 bits: 0x1A stores 0xA.
    return dpp_vport_one_set(pf_info, DppVportOne::hash_funcs, funcs, DPP_API_HERE);
}

DPP_STATUS dpp_vport_egress_meter_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    // The meter enable and mode setters keep bit 0 only: 2 stores 0 and 3 stores 1.
    return dpp_vport_one_set(pf_info, DppVportOne::egress_meter_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_ingress_meter_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    return dpp_vport_one_set(pf_info, DppVportOne::ingress_meter_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_egress_meter_mode_set(DPP_PF_INFO_T *pf_info, uint8_t mode)
{
    return dpp_vport_one_set(pf_info, DppVportOne::egress_meter_mode, mode, DPP_API_HERE);
}

DPP_STATUS dpp_vport_ingress_meter_mode_set(DPP_PF_INFO_T *pf_info, uint8_t mode)
{
    return dpp_vport_one_set(pf_info, DppVportOne::ingress_meter_mode, mode, DPP_API_HERE);
}

DPP_STATUS dpp_vport_virtio_version_set(DPP_PF_INFO_T *pf_info, uint8_t version)
{
    // version keeps two bits, so 4 stores 0.
    return dpp_vport_one_set(pf_info, DppVportOne::virtio_version, version, DPP_API_HERE);
}

DPP_STATUS dpp_vport_virtio_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    // The remaining enable setters also keep only bit 0 of their argument.
    return dpp_vport_one_set(pf_info, DppVportOne::virtio_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_promisc_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    return dpp_vport_one_set(pf_info, DppVportOne::promisc_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_vlan_offload_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    return dpp_vport_one_set(pf_info, DppVportOne::vlan_offload_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_business_vlan_offload_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    return dpp_vport_one_set(pf_info, DppVportOne::business_vlan_offload_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_rss_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable)
{
    return dpp_vport_one_set(pf_info, DppVportOne::rss_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_rx_flow_hash_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_mode)
{
    // Gives the word as stored, and logs its own start line plus the success line labelled factor.
    return dpp_vport_one_get(pf_info, DppVportOne::rx_flow_hash, hash_mode, DPP_API_HERE);
}

DPP_STATUS dpp_vport_hash_index_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_index)
{
    // This getter prints both its start and success lines at notice level.
    return dpp_vport_one_get(pf_info, DppVportOne::hash_index, hash_index, DPP_API_HERE);
}

DPP_STATUS dpp_vport_egress_meter_en_get(DPP_PF_INFO_T *pf_info, uint32_t *enable)
{
    // The meter getters print no start line of their own, only the labelled success line.
    return dpp_vport_one_get(pf_info, DppVportOne::egress_meter_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_ingress_meter_en_get(DPP_PF_INFO_T *pf_info, uint32_t *enable)
{
    return dpp_vport_one_get(pf_info, DppVportOne::ingress_meter_en, enable, DPP_API_HERE);
}

DPP_STATUS dpp_vport_egress_meter_mode_get(DPP_PF_INFO_T *pf_info, uint32_t *mode)
{
    return dpp_vport_one_get(pf_info, DppVportOne::egress_meter_mode, mode, DPP_API_HERE);
}

DPP_STATUS dpp_vport_ingress_meter_mode_get(DPP_PF_INFO_T *pf_info, uint32_t *mode)
{
    return dpp_vport_one_get(pf_info, DppVportOne::ingress_meter_mode, mode, DPP_API_HERE);
}

} // extern "C"
