/*
 * Table adapter: callback records, a slot's resources from the plan, and
 * the DTB queue of a registering vport.
 */
#include "dpp_apt_se.h"

#include <type_traits>

#include "dpp_dtb.h"
#include "dpp_hash_dtb.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt_mgr.h"

extern "C" {
// Zero-initialised, so every record starts with table type 0 until dpp_apt_set_callback fills it;
// indexed by device (0..1), then SDT number (0..255).
SE_APT_CALLBACK_T g_apt_se_callback[DPP_APT_DEV_NUM][DPP_APT_SDT_NUM] = {};
// One configuration pointer per slot: null until dpp_apt_hash_global_res_init publishes one, and
// set back to null by dpp_apt_hash_global_res_uninit before the block is freed.
DPP_SE_CFG *g_apt_se_cfg[DPP_APT_SLOT_NUM] = {};
}

namespace {

/* Device and slot of a handle: device 0..1, slot 0..63. */
DPP_STATUS dpp_apt_dev_check(DPP_DEV_T *dev, const char *file, int line, const char *func)
{
    // A null handle is reported under device 0, because no device id can be read from it yet.
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    // The device id is checked before anything is indexed by it, and the slot failure that follows
    // is then reported under that device id.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, dev->device_id, 0, DPP_APT_DEV_NUM - 1, file, line, func)) {
        return rc;
    }
    // The slot bound 0..63 is what makes the later g_apt_se_cfg[slot] and hash_mutex_ready[slot]
    // reads stay in range for callers that pass this check first.
    return vexa_check::index_fast(dev->device_id, true, dev->pcie_channel.slot, 0, DPP_APT_SLOT_NUM - 1, file, line,
                                  func);
}
// The macro passes the caller's file, line and function, so a failure line names the exported
// function rather than this helper.
#define DPP_APT_DEV_CHECK(dev) dpp_apt_dev_check((dev), __FILE__, __LINE__, __func__)

/* The slot's hash mutexes exist (the device record keeps count). */
bool dpp_apt_hash_mutex_ready(const DPP_DEV_T *dev)
{
    // A missing device manager, or a device id at or above DPP_DEV_CHANNEL_MAX, reads as "no
    // mutexes". Init then tries to create them, and uninit skips destroying them.
    DPP_DEV_MGR_T *p_mgr = dpp_dev_mgr_get();
    if (p_mgr == nullptr || dev->device_id >= DPP_DEV_CHANNEL_MAX) {
        return false;
    }
    const DPP_DEV_CFG_T *p_cfg = p_mgr->p_dev_array[dev->device_id];
    // A device without a configuration record also counts as not ready. The slot is not checked
    // here; both callers run DPP_APT_DEV_CHECK first.
    return p_cfg != nullptr && p_cfg->hash_mutex_ready[dev->pcie_channel.slot] != 0;
}

/*
 * What every plan step checks first, naming its exported caller: the
 * device, the plan's rows and their count; with pp_se_cfg, also the slot's
 * search-engine configuration, which it hands back.
 */
[[nodiscard]] DPP_STATUS dpp_apt_plan_check(DPP_DEV_T *dev, const void *p_rows, uint32_t num, uint32_t max,
                                            DPP_SE_CFG **pp_se_cfg, const char *func)
{
    // The checks run in a fixed order: device, then rows, then count, then configuration. dev_id
    // is read only after the handle has passed.
    if (DPP_STATUS rc = dpp_apt_dev_check(dev, __FILE__, __LINE__, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_rows == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    // The kind's limit bounds the row count, for example DPP_APT_HASH_FUNC_NUM_MAX for the
    // function rows.
    if (DPP_STATUS rc = vexa_check::upper_fast(dev_id, true, num, max, __FILE__, __LINE__, func)) {
        return rc;
    }
    // eRAM and DDR table steps pass null here and skip the lookup. Every hash step requires one.
    if (pp_se_cfg != nullptr) {
        *pp_se_cfg = dpp_apt_get_se_cfg(dev);
        // A slot that has not run dpp_apt_hash_global_res_init fails here. That step must
        // therefore come before the function, bulk, table and flush steps.
        if (*pp_se_cfg == nullptr) {
            return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
        }
    }
    return DPP_OK;
}

/* What the plan's table rows of one kind differ in: how many a plan may
 * hold and where the row keeps its SDT descriptor. */
template <typename Row>
struct DppAptPlanRow;

// Only eRAM, DDR and hash rows are specialised. Any other Row type leaves the primary template
// incomplete and fails to compile; ACL rows go through dpp_apt_acl_res_init instead.
template <>
struct DppAptPlanRow<DPP_APT_ERAM_TABLE_T> {
    static constexpr uint32_t max = DPP_APT_ERAM_TBL_NUM_MAX;
    static const auto &sdt(const DPP_APT_ERAM_TABLE_T &t) { return t.eRamSdt; }
};

template <>
struct DppAptPlanRow<DPP_APT_DDR_TABLE_T> {
    static constexpr uint32_t max = DPP_APT_DDR_TBL_NUM_MAX;
    static const auto &sdt(const DPP_APT_DDR_TABLE_T &t) { return t.eDdrSdt; }
};

template <>
struct DppAptPlanRow<DPP_APT_HASH_TABLE_T> {
    static constexpr uint32_t max = DPP_APT_HASH_TBL_NUM_MAX;
    static const auto &sdt(const DPP_APT_HASH_TABLE_T &t) { return t.hashSdt; }
};

/*
 * The tables of one kind from the plan: each row's SDT descriptor written,
 * a hash table's identity given to the slot's search-engine configuration,
 * and the row kept as the table's callback record.  func is the exported
 * caller, which every check and failure line names.
 */
template <typename Row>
[[nodiscard]] DPP_STATUS dpp_apt_tbl_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const Row *p_rows, const char *func)
{
    // This is decided at compile time and selects both the configuration lookup and the hash
    // identity step below.
    constexpr bool is_hash = std::is_same_v<Row, DPP_APT_HASH_TABLE_T>;
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc = dpp_apt_plan_check(dev, p_rows, tbl_num, DppAptPlanRow<Row>::max,
                                           is_hash ? &p_se_cfg : nullptr, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // The loop stops at the first failing row. Rows before it keep their SDT descriptors and
    // callback records.
    for (uint32_t i = 0; i < tbl_num; i++) {
        const Row &t = p_rows[i];
        const auto &sdt = DppAptPlanRow<Row>::sdt(t);
        // The descriptor's own table_type, not the row's C type, selects the SDT kind here and the
        // callback union member later. A row's descriptor type must therefore match the row kind,
        // or dpp_apt_set_callback would cast the row to the wrong type.
        if (DPP_STATUS rc = dpp_sdt_tbl_write(dev, t.sdtNo, sdt.table_type, &sdt, DPP_SDT_OPER_ADD)) {
            return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_sdt_tbl_write");
        }
        if constexpr (is_hash) {
            // The hash engine receives the table's identity: hash function id, table id, the row's
            // flag bits (age, learn, multicast write), entry width and key size.
            if (DPP_STATUS rc = dpp_hash_tbl_id_info_init(p_se_cfg, sdt.hash_id, sdt.hash_table_id, t.tbl_flag,
                                                          sdt.hash_table_width, sdt.key_size)) {
                return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func,
                                          "dpp_hash_tbl_id_info_init_ex");
            }
        }
        // The whole plan row is handed over untyped; dpp_apt_set_callback copies only the mode,
        // depth and function fields it needs, not the SDT descriptor.
        if (DPP_STATUS rc = dpp_apt_set_callback(dev_id, t.sdtNo, sdt.table_type, &t)) {
            return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_apt_set_callback");
        }
    }
    return DPP_OK;
}

} // namespace

extern "C" {

/* ---- callback records ----------------------------------------------------------------------------- */

SE_APT_CALLBACK_T *dpp_apt_get_func(uint32_t dev_id, uint32_t sdt_no)
{
    // An out-of-range pair returns null instead of a record, so the entry operations can reject
    // the SDT number.
    if (dev_id >= DPP_APT_DEV_NUM || sdt_no >= DPP_APT_SDT_NUM) {
        return nullptr;
    }
    return &g_apt_se_callback[dev_id][sdt_no];
}

DPP_STATUS dpp_apt_set_callback(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type, const void *pData)
{
    if (pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_APT_DEV_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_APT_SDT_NUM - 1)) {
        return rc;
    }
    // The record is updated in place. For an unknown type the default branch returns before sdtNo
    // and table_type are written, so the record is left as it was.
    SE_APT_CALLBACK_T *p_cb = &g_apt_se_callback[dev_id][sdt_no];
    switch (table_type) {
    case DPP_SDT_TBLT_eRAM: {
        const auto *p_tbl = static_cast<const DPP_APT_ERAM_TABLE_T *>(pData);
        // Only an eRAM record keeps the operation and read modes beside its functions; DDR keeps
        // its depth, while hash and eTCAM keep only their two functions.
        p_cb->se_func_info.eramFunc = {p_tbl->opr_mode, p_tbl->rd_mode, p_tbl->eram_set_func, p_tbl->eram_get_func};
        break;
    }
    case DPP_SDT_TBLT_DDR3: {
        const auto *p_tbl = static_cast<const DPP_APT_DDR_TABLE_T *>(pData);
        p_cb->se_func_info.ddrFunc = {p_tbl->ddr_table_depth, p_tbl->ddr_set_func, p_tbl->ddr_get_func};
        break;
    }
    case DPP_SDT_TBLT_HASH: {
        const auto *p_tbl = static_cast<const DPP_APT_HASH_TABLE_T *>(pData);
        p_cb->se_func_info.hashFunc = {p_tbl->hash_set_func, p_tbl->hash_get_func};
        break;
    }
    case DPP_SDT_TBLT_eTCAM: {
        const auto *p_tbl = static_cast<const DPP_APT_ACL_TABLE_T *>(pData);
        p_cb->se_func_info.aclFunc = {p_tbl->acl_set_func, p_tbl->acl_get_func};
        break;
    }
    default:
        VEXA_COMM_TRACE_ERROR("dpp_apt_se_set_callback table_type[ %d ] is invalid!\n", table_type);
        // This returns the plain value 1, not a status built by the check helpers, so callers see
        // a non-zero rc without a check trace.
        return DPP_APT_CALLBACK_TYPE_INVALID_RC;
    }
    p_cb->sdtNo = sdt_no;
    p_cb->table_type = table_type;
    return DPP_OK;
}

DPP_STATUS dpp_apt_se_callback_init(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_APT_DEV_NUM - 1)) {
        return rc;
    }
    // All 256 records of the device drop back to type 0, so every entry operation on that device
    // then finds no table until the plan is loaded again.
    __builtin_memset(g_apt_se_callback[dev_id], 0, sizeof(g_apt_se_callback[dev_id]));
    return DPP_OK;
}

DPP_SE_CFG *dpp_apt_get_se_cfg(DPP_DEV_T *dev)
{
    // Only the slot is bounded here; the device id of the handle is not checked.
    if (dev == nullptr || dev->pcie_channel.slot >= DPP_APT_SLOT_NUM) {
        return nullptr;
    }
    return g_apt_se_cfg[dev->pcie_channel.slot];
}

/* ---- a slot's resources ------------------------------------------------------------------------------- */

uint32_t dpp_apt_get_zblock_index(uint32_t zblk_bitmap, uint32_t *zblk_idx)
{
    // Bits at or above SE_ZBLK_NUM are ignored, and zblk_idx must hold SE_ZBLK_NUM entries.
    // Example: a bitmap of 0xB has bits 0, 1 and 3 set, giving zblk_idx {0,1,3} and a return value
    // of 3.
    uint32_t n = 0;
    for (uint32_t i = 0; i < SE_ZBLK_NUM; i++) {
        if ((zblk_bitmap >> i) & 1u) {
            zblk_idx[n++] = i;
        }
    }
    return n;
}

DPP_STATUS dpp_apt_hash_global_res_init(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_APT_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    // A slot that already has a configuration keeps it, so a repeated flow initialisation does not
    // drop tables its hash engine already holds.
    if (g_apt_se_cfg[slot] == nullptr) {
        auto *p_se_cfg = static_cast<DPP_SE_CFG *>(ic_comm_malloc_memory(sizeof(DPP_SE_CFG)));
        if (p_se_cfg == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        // On failure the engine's own store is cleared before the block is freed, so neither store
        // is left pointing at freed memory.
        if (DPP_STATUS rc = dpp_se_init(dev, p_se_cfg)) {
            (void)dpp_se_cfg_set(dev, nullptr);
            vexa_comm_free(p_se_cfg);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_init");
        }
        // The client handle is the device id carried as a pointer value, not an address.
        if (DPP_STATUS rc = dpp_se_client_init(p_se_cfg, reinterpret_cast<void *>(static_cast<uintptr_t>(dev_id)))) {
            (void)dpp_se_cfg_set(dev, nullptr);
            vexa_comm_free(p_se_cfg);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_client_init");
        }
        // The configuration is published only after both set-up calls succeed. A failed attempt
        // leaves the slot null, so the next call starts over.
        g_apt_se_cfg[slot] = p_se_cfg;
    }
    /* a slot whose mutexes exist keeps them: they may be held right now */
    if (!dpp_apt_hash_mutex_ready(dev)) {
        if (DPP_STATUS rc = dpp_dev_hash_opr_mutex_create(dev)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_hash_opr_mutex_create");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_apt_hash_func_res_init(DPP_DEV_T *dev, uint32_t func_num, const DPP_APT_HASH_FUNC_RES_T *pHashFuncRes)
{
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc =
            dpp_apt_plan_check(dev, pHashFuncRes, func_num, DPP_APT_HASH_FUNC_NUM_MAX, &p_se_cfg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    for (uint32_t i = 0; i < func_num; i++) {
        const DPP_APT_HASH_FUNC_RES_T &f = pHashFuncRes[i];
        // The index array is zeroed afresh for each function, so unused entries passed to
        // dpp_hash_init are 0 and never left over from the previous row.
        uint32_t zblk_idx[SE_ZBLK_NUM] = {};
        uint32_t n = dpp_apt_get_zblock_index(f.zblk_bitmap, zblk_idx);
        // Example: zblk_num 2 with bitmap 0x7 names three zblocks, so n is 3 and the row is
        // rejected before the hardware is touched.
        if (n != f.zblk_num) {
            /* the plan's count and bitmap disagree: the bitmap is what the hardware gets */
            VEXA_COMM_TRACE_ERROR("hash func[%u] zblk_num[%u] but zblk_bitmap[0x%x] names %u zblocks.\n", f.func_id,
                                  f.zblk_num, f.zblk_bitmap, n);
            return VEXA_DEV_ERR_VALUE_EQUAL(dev_id, n, f.zblk_num);
        }
        if (DPP_STATUS rc = dpp_hash_init(p_se_cfg, f.func_id, n, zblk_idx, f.ddr_dis)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_init");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_apt_hash_bulk_res_init(DPP_DEV_T *dev, uint32_t bulk_num, const DPP_APT_HASH_BULK_RES_T *pBulkRes)
{
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc =
            dpp_apt_plan_check(dev, pBulkRes, bulk_num, DPP_APT_HASH_BULK_NUM_MAX, &p_se_cfg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    for (uint32_t i = 0; i < bulk_num; i++) {
        const DPP_APT_HASH_BULK_RES_T &b = pBulkRes[i];
        // The record is zeroed first, so any field that the row does not set reaches
        // dpp_hash_bulk_init as 0.
        DPP_HASH_DDR_RESC_CFG_T ddr = {};
        ddr.ddr_width_mode = b.ddr_width_mode;
        ddr.ddr_crc_sel = b.ddr_crc_sel;
        ddr.ddr_item_num = b.ddr_item_num;
        ddr.ddr_baddr = b.ddr_baddr;
        ddr.ddr_ecc_en = b.ddr_ecc_en;
        if (DPP_STATUS rc = dpp_hash_bulk_init(p_se_cfg, b.func_id, b.bulk_id, &ddr, b.zcell_num, b.zreg_num)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_bulk_init");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_apt_hash_tbl_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_HASH_TABLE_T *pHashTbl)
{
    // Each wrapper passes its own name, so check and failure lines point at the exported function
    // rather than the template.
    return dpp_apt_tbl_res_init(dev, tbl_num, pHashTbl, __func__);
}

DPP_STATUS dpp_apt_eram_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_ERAM_TABLE_T *pEramTbl)
{
    return dpp_apt_tbl_res_init(dev, tbl_num, pEramTbl, __func__);
}

DPP_STATUS dpp_apt_ddr_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_DDR_TABLE_T *pDdrTbl)
{
    return dpp_apt_tbl_res_init(dev, tbl_num, pDdrTbl, __func__);
}

DPP_STATUS dpp_apt_hash_global_res_uninit(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_APT_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    // A slot with no configuration skips straight to the mutexes, so uninit can be called on a
    // half-initialised slot.
    DPP_SE_CFG *p_se_cfg = g_apt_se_cfg[slot];
    if (p_se_cfg != nullptr) {
        /* both stores forget it before it goes: a later lookup fails cleanly */
        g_apt_se_cfg[slot] = nullptr;
        // A failure to clear the engine's store is only logged; the block is still freed, and the
        // adapter's pointer is already null.
        if (DPP_STATUS rc = dpp_se_cfg_set(dev, nullptr)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_set");
        }
        vexa_comm_free(p_se_cfg);
    }
    if (dpp_apt_hash_mutex_ready(dev)) {
        // A mutex failure is returned after the configuration has already been freed, so a retry
        // finds no configuration and tries only the mutexes again.
        if (DPP_STATUS rc = dpp_dev_hash_opr_mutex_destroy(dev)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_hash_opr_mutex_destroy");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_apt_sdt_res_deinit(DPP_DEV_T *dev, uint32_t sdt_no)
{
    if (DPP_STATUS rc = DPP_APT_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_APT_SDT_NUM - 1)) {
        return rc;
    }
    // The SDT is deleted with type 0 and no descriptor. The callback record is zeroed only if the
    // delete succeeds, so after a failure entry operations still find the table.
    if (DPP_STATUS rc = dpp_sdt_tbl_write(dev, sdt_no, 0, nullptr, DPP_SDT_OPER_DEL)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_tbl_write");
    }
    __builtin_memset(&g_apt_se_callback[dev_id][sdt_no], 0, sizeof(SE_APT_CALLBACK_T));
    return DPP_OK;
}

DPP_STATUS dpp_apt_hash_func_flush_hardware_all(DPP_DEV_T *dev, uint32_t func_num,
                                                const DPP_APT_HASH_FUNC_RES_T *pHashFuncRes, uint32_t queue_id)
{
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc =
            dpp_apt_plan_check(dev, pHashFuncRes, func_num, DPP_APT_HASH_FUNC_NUM_MAX, &p_se_cfg, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    for (uint32_t i = 0; i < func_num; i++) {
        // Functions are cleared in plan order; a failure stops the loop, leaving earlier functions
        // already zeroed in hardware.
        if (DPP_STATUS rc = dpp_dtb_zcam_space_clr(dev, p_se_cfg, queue_id, pHashFuncRes[i].func_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_zcam_space_clr");
        }
    }
    return DPP_OK;
}

/* ---- the DTB queue of a vport ----------------------------------------------------------------------------- */

DPP_STATUS dpp_apt_dtb_res_init(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_APT_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // The queue is requested for, and later bound to, the vport taken from the handle's PCIe
    // channel.
    uint32_t vport = dev->pcie_channel.vport;

    uint32_t queue_id = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_requst(dev, DPP_DTB_QUEUE_NAME, vport, &queue_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_requst");
    }

    /* from here on a failure gives back the block and then the queue */
    bool have_block = false;
    const char *const fn = __func__;
    // The lambda captures by reference, so it sees have_block and queue_id as they are at the
    // failure. Release errors are only logged, and the status that started the undo is returned.
    auto undo = [&](DPP_STATUS rc) {
        if (have_block) {
            if (DPP_STATUS rel = dpp_dtb_queue_dma_mem_release(dev, queue_id)) {
                (void)vexa_check::callee(dev_id, true, "VEXA", rel, __FILE__, __LINE__, fn,
                                         "dpp_dtb_queue_dma_mem_release");
            }
        }
        if (DPP_STATUS rel = dpp_dtb_queue_release(dev, DPP_DTB_QUEUE_NAME, queue_id)) {
            (void)vexa_check::callee(dev_id, true, "VEXA", rel, __FILE__, __LINE__, fn, "dpp_dtb_queue_release");
        }
        return rc;
    };

    // 0x200800 is 2,099,200 bytes, exactly twice the dump offset of 1,049,600. This gives each
    // ring 1,049,600 bytes.
    if (DPP_STATUS rc = dpp_dtb_queue_dma_mem_alloc(dev, queue_id, DPP_APT_DTB_DMA_SIZE)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_dma_mem_alloc"));
    }
    // The flag is set directly after the allocation succeeds, so every later failure also gives
    // the block back.
    have_block = true;
    DTB_QUEUE_DMA_ADDR_INFO block = {};
    if (DPP_STATUS rc = dpp_dtb_queue_dma_mem_get(dev, queue_id, &block)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_dma_mem_get"));
    }
    if (DPP_STATUS rc = dpp_dtb_queue_down_table_addr_set(dev, queue_id, block.dma_phy_addr, block.dma_vir_addr)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_down_table_addr_set"));
    }
    // Both physical and virtual dump addresses are the block start plus 0x100400. For example, a
    // physical base of 0x80000000 puts the dump ring at 0x80100400.
    if (DPP_STATUS rc = dpp_dtb_queue_dump_table_addr_set(dev, queue_id, block.dma_phy_addr + DPP_APT_DTB_DUMP_OFFSET,
                                                          block.dma_vir_addr + DPP_APT_DTB_DUMP_OFFSET)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_dump_table_addr_set"));
    }
    if (DPP_STATUS rc = dpp_dtb_user_info_set(dev, queue_id, vport, 0)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_user_info_set"));
    }
    // On success both the queue and its DMA block stay held; this function does not release
    // either.
    return DPP_OK;
}

} // extern "C"
