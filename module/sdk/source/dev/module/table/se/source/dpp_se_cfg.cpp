/*
 * Search-engine configuration: zblock geometry, function slots, the
 * per-slot store and the SMMU1 hash DDR record.
 */
#include "dpp_se_cfg.h"

#include "dpp_hash.h"
#include "dpp_hash_crc.h"

extern "C" {

DPP_SE_CFG *dpp_se_cfg[DPP_SE_SLOT_MAX];
SMMU1_KSCHD_HASH_DDR_CFG_T g_smmu1_kschd_hash[DPP_DEV_CHANNEL_MAX][DPP_SMMU1_HASH_ID_NUM][DPP_SMMU1_HASH_BULK_NUM];

// Must run before any other use of p_se_cfg. It zeroes the whole structure, copies the device,
// stores the pointer in the slot table, and then builds the zblock and zcell tables in place.
DPP_STATUS dpp_se_init(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg)
{
    if (dev == nullptr || p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_SE_DEV_ID_MAX)) {
        return rc;
    }
    // Zeroing first leaves every function slot with is_used 0 and fun_ptr null, which
    // dpp_se_fun_init and dpp_se_fun_hash_check depend on.
    __builtin_memset(p_se_cfg, 0, sizeof(*p_se_cfg));
    p_se_cfg->dev = *dev;
    p_se_cfg->dev_id = dev_id;
    // A failure here returns before the slot table holds the pointer and before any zblock or
    // zcell entry is built.
    if (DPP_STATUS rc = dpp_se_cfg_set(dev, p_se_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_set");
    }
    // Until dpp_se_client_init replaces it, the client handle carries the device id itself cast to
    // a pointer, not an address.
    p_se_cfg->p_client = reinterpret_cast<void *>(static_cast<uintptr_t>(dev_id));

    for (uint32_t i = 0; i < SE_ZBLK_NUM; i++) {
        SE_ZBLK_CFG *p_zblk = &p_se_cfg->zblk_info[i];
        p_zblk->zblk_idx = i;
        p_zblk->is_used = 0;
        p_zblk->zcell_bm = 0;
        // Each zblock takes the g_lpm_crc entry of its own index, so zblock i always uses entry i.
        p_zblk->hash_arg = g_lpm_crc[i];
        // List nodes point back to their owner, so a node reached through a list leads straight to
        // its zblock or zcell.
        p_zblk->zblk_dn.data = p_zblk;
        for (uint32_t j = 0; j < SE_ZCELL_NUM; j++) {
            SE_ZCELL_CFG *p_zcell = &p_zblk->zcell_info[j];
            // Cell indices are global across zblocks: zblock i holds i*SE_ZCELL_NUM through
            // i*SE_ZCELL_NUM+SE_ZCELL_NUM-1, so a cell index divided by SE_ZCELL_NUM gives its
            // zblock.
            p_zcell->zcell_idx = i * SE_ZCELL_NUM + j;
            p_zcell->item_used = 0;
            p_zcell->mask_len = 0;
            p_zcell->zcell_dn.data = p_zcell;
            // The AVL node's key is the zcell itself, the same object the list node points back
            // to.
            p_zcell->zcell_avl.p_key = p_zcell;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_client_init(DPP_SE_CFG *p_se_cfg, void *p_client)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    p_se_cfg->p_client = p_client;
    // Also sets the register base, which dpp_se_init leaves at zero from its memset.
    p_se_cfg->reg_base = DPP_SE_REG_BASE;
    return DPP_OK;
}

DPP_STATUS dpp_se_cfg_set(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The slot comes from the PCIe channel, not from device_id, so a second configuration set for
    // the same slot overwrites the first.
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, slot, 0, DPP_SE_SLOT_MAX - 1)) {
        return rc;
    }
    dpp_se_cfg[slot] = p_se_cfg;
    VEXA_COMM_TRACE_INFO("p_se_cfg address 0x%llx.\n",
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p_se_cfg)));
    return DPP_OK;
}

DPP_STATUS dpp_se_cfg_get(DPP_DEV_T *dev, DPP_SE_CFG **p_se_cfg)
{
    if (dev == nullptr || p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_se_cfg_get_by_slot(dev->pcie_channel.slot, p_se_cfg);
}

DPP_STATUS dpp_se_cfg_get_by_slot(uint32_t slot, DPP_SE_CFG **p_se_cfg)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot, 0, DPP_SE_SLOT_MAX - 1)) {
        return rc;
    }
    // A slot that is in range but was never registered reports a null-pointer error instead of
    // handing back null.
    if (dpp_se_cfg[slot] == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    *p_se_cfg = dpp_se_cfg[slot];
    return DPP_OK;
}

DPP_STATUS dpp_se_fun_init(DPP_SE_CFG *p_se_cfg, uint32_t id, uint32_t fun_type)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, SE_FUN_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(fun_type, FUN_HASH, FUN_ACL)) {
        return rc;
    }
    FUNC_ID_INFO *p_fun = &p_se_cfg->fun_info[id];
    // A slot can be initialised only once until dpp_se_fun_deinit clears is_used again.
    if (p_fun->is_used != 0) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x], fun_id [%d] is already used!", DPP_RC_SE_FUN_ID_INVALID, id);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    // Only a hash function gets a block. Any other type in range is marked used with fun_ptr null
    // and fun_type left as before, so dpp_se_fun_hash_check rejects it.
    if (fun_type == FUN_HASH) {
        // The zeroed block links back to its search engine through p_se_info. The slot owns it
        // until dpp_se_fun_deinit frees it.
        auto *p_hash_cfg = static_cast<DPP_HASH_CFG *>(ic_comm_malloc_memory(sizeof(DPP_HASH_CFG)));
        if (p_hash_cfg == nullptr) {
            return VEXA_ERR_POINT_NULL();
        }
        __builtin_memset(p_hash_cfg, 0, sizeof(*p_hash_cfg));
        p_hash_cfg->p_se_info = p_se_cfg;
        p_fun->fun_ptr = p_hash_cfg;
        p_fun->fun_type = FUN_HASH;
    }
    p_fun->fun_id = static_cast<uint8_t>(id);
    p_fun->is_used = 1;
    return DPP_OK;
}

DPP_STATUS dpp_se_fun_deinit(DPP_SE_CFG *p_se_cfg, uint32_t id, uint32_t fun_type)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, SE_FUN_NUM - 1)) {
        return rc;
    }
    FUNC_ID_INFO *p_fun = &p_se_cfg->fun_info[id];
    if (p_fun->is_used == 0) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x], fun_id [%d] is already deinit!", DPP_RC_SE_FUN_ID_INVALID, id);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    // The block is freed only when the caller passes FUN_HASH, while is_used is cleared whatever
    // type is passed.
    if (fun_type == FUN_HASH) {
        vexa_comm_free(p_fun->fun_ptr);
        p_fun->fun_ptr = nullptr;
        p_fun->fun_type = 0;
    }
    p_fun->is_used = 0;
    return DPP_OK;
}

// Accepts a slot only as a live hash function: in range, used, holding its own id, with a block,
// and of type FUN_HASH. Each failure traces and returns DPP_RC_SE_FUN_ID_INVALID. pp_fun may be
// null when the caller needs only the check.
DPP_STATUS dpp_se_fun_hash_check(DPP_SE_CFG *p_se_cfg, uint32_t id, FUNC_ID_INFO **pp_fun)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, SE_FUN_NUM - 1)) {
        return rc;
    }
    FUNC_ID_INFO *p_func_id = &p_se_cfg->fun_info[id];
    if (p_func_id->is_used == 0) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x],is_used Fun_id is invalid,(p_func_id)->is_used is [%d]",
                              DPP_RC_SE_FUN_ID_INVALID, p_func_id->is_used);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    if (p_func_id->fun_id != id) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x],fun_id != (id) Fun_id is invalid;p_func_id->fun_id is [%d]",
                              DPP_RC_SE_FUN_ID_INVALID, p_func_id->fun_id);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    if (p_func_id->fun_ptr == nullptr) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x],fun_ptr Fun_id is invalid", DPP_RC_SE_FUN_ID_INVALID);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    if (p_func_id->fun_type != FUN_HASH) {
        VEXA_COMM_TRACE_ERROR("\n Error[0x%x],type Fun_id is invalid", DPP_RC_SE_FUN_ID_INVALID);
        return DPP_RC_SE_FUN_ID_INVALID;
    }
    if (pp_fun != nullptr) {
        *pp_fun = p_func_id;
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_smmu1_hash_tbl_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t tbl_id, uint32_t ecc_en,
                                         uint32_t baddr)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, hash_id, 0, DPP_SMMU1_HASH_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, tbl_id, 0, DPP_SMMU1_HASH_BULK_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, ecc_en, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, baddr, 0, DPP_SMMU1_HASH_BADDR_MAX)) {
        return rc;
    }
    SMMU1_KSCHD_HASH_DDR_CFG_T &rec = g_smmu1_kschd_hash[dev_id][hash_id][tbl_id];
    rec.baddr = baddr;
    rec.crcen = ecc_en;
    // mode is always written as 1; only the base address and the CRC enable come from the caller.
    rec.mode = 1;
    return DPP_OK;
}

// Reads only the software record kept by dpp_se_smmu1_hash_tbl_cfg_set and accesses no register,
// so it reports what was last set there, or zeros.
DPP_STATUS dpp_se_smmu1_hash_tbl_soft_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t bulk_id,
                                              uint32_t *p_ecc_en, uint32_t *p_base_addr)
{
    if (dev == nullptr || p_ecc_en == nullptr || p_base_addr == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, hash_id, 0, DPP_SMMU1_HASH_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, bulk_id, 0, DPP_SMMU1_HASH_BULK_NUM - 1)) {
        return rc;
    }
    const SMMU1_KSCHD_HASH_DDR_CFG_T &rec = g_smmu1_kschd_hash[dev_id][hash_id][bulk_id];
    *p_ecc_en = rec.crcen;
    *p_base_addr = rec.baddr;
    return DPP_OK;
}

} // extern "C"
