/*
 * ACL tables on eTCAM: the configuration (blocks, tables, key widths), the
 * handle mapping, the software index of EXPLICIT and IMPLICIT tables and
 * the teardown.  The DTB read and write paths are in dpp_acl_dtb.cpp.
 */
#include "dpp_acl.h"

namespace {

/*
 * The configuration the last dpp_acl_cfg_init_ex or dpp_acl_tbl_init_ex
 * was given; the DTB paths and the teardown find the tables through it.
 * Written at flow init and module unload only (no lock, as the tables).
 */
DPP_ACL_CFG_EX_T *g_p_acl_cfg_cur = nullptr;

// Only these two priority modes get the index-fill manager and the per-handle key pointer array in
// dpp_acl_tbl_init_ex; any other mode accepted there, up to DPP_ACL_PRI_SPECIFY, gets only the
// red-black tree.
bool dpp_acl_pri_mode_indexed(uint32_t pri_mode)
{
    return pri_mode == DPP_ACL_PRI_EXPLICIT || pri_mode == DPP_ACL_PRI_IMPLICIT;
}

/*
 * Give back everything table p_tbl holds: its trees, buffers, the first
 * blocks_taken of its blocks and its place on the table list; the record
 * is zeroed.  Safe on a table that is only partly set up.  The first
 * failing release is returned; the others still run.
 */
DPP_STATUS dpp_acl_tbl_release(DPP_ACL_CFG_EX_T *p_cfg, DPP_ACL_TBL_CFG_T *p_tbl, uint32_t blocks_taken)
{
    DPP_STATUS first = DPP_OK;
    // Keeps the first non-OK status only, so later releases still run but cannot overwrite what
    // the caller is told.
    auto note = [&first](DPP_STATUS rc) {
        if (first == DPP_OK) {
            first = rc;
        }
    };
    // The is_init flags let a table that failed before its tree or index manager was set up skip
    // those destroys; dpp_acl_tbl_init_ex may leave the record only partly filled when the undo
    // guard runs.
    if (p_tbl->acl_rb.is_init != 0) {
        if (DPP_STATUS rc = vexa_comm_rb_destroy(&p_tbl->acl_rb)) {
            note(VEXA_ERR_CALLEE(rc, "vexa_comm_rb_destroy"));
        }
    }
    if (p_tbl->index_mng.fill_rb.is_init != 0) {
        if (DPP_STATUS rc = vexa_comm_indexfill_destroy(&p_tbl->index_mng)) {
            note(VEXA_ERR_CALLEE(rc, "vexa_comm_indexfill_destroy"));
        }
    }
    vexa_comm_free(p_tbl->as_rslt_buff);
    vexa_comm_free(p_tbl->acl_key_buff);
    if (p_tbl->block_array != nullptr) {
        // Only blocks this table really claimed are cleared: blocks_taken bounds the walk during a
        // partial set-up, and each block must still name this table_id. For example, with
        // blocks_taken 2 and block_num 4, entries 2 and 3 of block_array are never looked at.
        for (uint32_t i = 0; i < blocks_taken && i < p_tbl->block_num; i++) {
            uint32_t b = p_tbl->block_array[i];
            if (b < DPP_ACL_BLOCK_NUM && p_cfg->acl_blocks[b].is_used != 0 &&
                p_cfg->acl_blocks[b].tbl_id == p_tbl->table_id) {
                // Value-initialising the block record clears is_used, tbl_id and idx_base
                // together, so the block can be claimed again by any table.
                p_cfg->acl_blocks[b] = DPP_ACL_BLOCK_INFO_T{};
            }
        }
    }
    vexa_comm_free(p_tbl->block_array);
    /* entry_dn.data is set exactly while the table is on the list */
    if (p_tbl->entry_dn.data != nullptr) {
        if (DPP_STATUS rc = vexa_comm_double_link_del(&p_tbl->entry_dn, &p_cfg->acl_etcamids.tbl_list)) {
            note(VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del"));
        }
    }
    // Zeroing clears is_used, so dpp_acl_tbls_release skips this slot afterwards and
    // dpp_acl_tbl_init_ex can take the table_id again.
    __builtin_memset(p_tbl, 0, sizeof(*p_tbl));
    return first;
}

/* Every table of the configuration in use, released. */
DPP_STATUS dpp_acl_tbls_release(DPP_ACL_CFG_EX_T *p_cfg)
{
    DPP_STATUS first = DPP_OK;
    // Walks every table slot rather than the linked list, so a table is released by its is_used
    // flag alone; all used tables are released even after a failure, and the first failure is
    // returned.
    for (uint32_t t = 0; t < DPP_ACL_TBL_ID_NUM; t++) {
        DPP_ACL_TBL_CFG_T *p_tbl = &p_cfg->acl_tbls[t];
        if (p_tbl->is_used == 0) {
            VEXA_COMM_TRACE_DEBUG("table_id[ %d ] is not used!\n", t);
            continue;
        }
        DPP_STATUS rc = dpp_acl_tbl_release(p_cfg, p_tbl, p_tbl->block_num);
        if (rc != DPP_OK && first == DPP_OK) {
            first = rc;
        }
    }
    return first;
}

/*
 * A table being set up: released again on every way out unless the set-up
 * got through (dismiss()).  blocks counts the blocks it has taken.
 */
class AclTblInitUndo {
public:
    // Holds the configuration as well as the table because the release has to clear the table's
    // entries in acl_blocks.
    AclTblInitUndo(DPP_ACL_CFG_EX_T *p_cfg, DPP_ACL_TBL_CFG_T *p_tbl) : p_cfg_(p_cfg), p_tbl_(p_tbl) {}
    // Runs on every return from dpp_acl_tbl_init_ex after the guard is built, releasing only the
    // number of blocks counted in blocks so far.
    ~AclTblInitUndo()
    {
        if (p_tbl_ != nullptr) {
            (void)dpp_acl_tbl_release(p_cfg_, p_tbl_, blocks);
        }
    }
    AclTblInitUndo(const AclTblInitUndo &) = delete;
    AclTblInitUndo &operator=(const AclTblInitUndo &) = delete;

    // Called once, after the last block is claimed; from then on the destructor does nothing and
    // the table stays set up.
    void dismiss() { p_tbl_ = nullptr; }
    // Raised to i + 1 after block i is claimed, so a failure on block i leaves blocks 0..i-1 to be
    // released and never touches block i's record.
    uint32_t blocks = 0;

private:
    DPP_ACL_CFG_EX_T *p_cfg_;
    DPP_ACL_TBL_CFG_T *p_tbl_;
};

/* A zeroed block of size bytes from the counted allocator; null when there
 * is no memory. */
void *dpp_acl_zalloc(uint32_t size)
{
    // The zeroing gives every slot of acl_key_buff a null pointer to start with, which
    // dpp_acl_entry_swap checks to tell an empty handle.
    void *p = ic_comm_malloc_memory(size);
    if (p != nullptr) {
        __builtin_memset(p, 0, size);
    }
    return p;
}

} // namespace

extern "C" {

/* ---- configuration ------------------------------------------------------------------------ */

DPP_STATUS dpp_acl_cfg_init_ex(DPP_DEV_T *dev, DPP_ACL_CFG_EX_T *p_acl_cfg, void *p_client, uint32_t flags,
                               ACL_AS_RSLT_WRT_FUNCTION p_as_wrt_fun)
{
    if (dev == nullptr || p_acl_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // Only devices 0..DPP_DEV_CHANNEL_MAX-1 are accepted; the configuration keeps this id for
    // every later error trace.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    /*
     * Set up again (every flow init does): the tables it holds would be
     * lost with the zeroing below, so they are released first.  Only the
     * current configuration is known to hold anything; another record may
     * be uninitialised memory.
     */
    if (p_acl_cfg == g_p_acl_cfg_cur && p_acl_cfg->acl_etcamids.is_valid != 0) {
        if (DPP_STATUS rc = dpp_acl_tbls_release(p_acl_cfg)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_tbls_release");
        }
    }
    // Zeroing marks every table and block unused and clears is_valid, so without
    // DPP_ACL_FLAG_ETCAM_EN every later dpp_acl_tbl_init_ex on this record returns
    // DPP_RC_ETCAM_NOT_INIT.
    __builtin_memset(p_acl_cfg, 0, sizeof(*p_acl_cfg));
    // Made current before the list is set up, so even when the list init fails this record is what
    // dpp_acl_cfg_get hands out.
    g_p_acl_cfg_cur = p_acl_cfg;
    p_acl_cfg->p_client = p_client;
    p_acl_cfg->flags = flags;
    p_acl_cfg->dev = *dev;
    p_acl_cfg->dev_id = dev_id;
    if ((flags & DPP_ACL_FLAG_ETCAM_EN) != 0) {
        p_acl_cfg->acl_etcamids.is_valid = 1;
        // The list is sized for DPP_ACL_TBL_ID_NUM nodes, one per table slot; each used table
        // inserts its entry_dn here.
        if (DPP_STATUS rc = vexa_comm_double_link_init(DPP_ACL_TBL_ID_NUM, &p_acl_cfg->acl_etcamids.tbl_list)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_double_link_init");
        }
    }
    // A null hook leaves the zeroed field null, and dpp_acl_entry_swap then refuses to move AS
    // results of tables not written to DDR.
    if (p_as_wrt_fun != nullptr) {
        p_acl_cfg->p_as_rslt_write_fun = p_as_wrt_fun;
    }
    return DPP_OK;
}

DPP_STATUS dpp_acl_cfg_get(DPP_ACL_CFG_EX_T **p_acl_cfg)
{
    if (p_acl_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Null before the first init and after dpp_acl_res_destroy, so every DTB path that looks its
    // table up fails here until the configuration is set up again.
    if (g_p_acl_cfg_cur == nullptr) {
        VEXA_COMM_TRACE_ERROR("dpp_acl_cfg_get fail, etcam_is not init!\n");
        return DPP_RC_ETCAM_NOT_INIT;
    }
    *p_acl_cfg = g_p_acl_cfg_cur;
    return DPP_OK;
}

uint32_t dpp_acl_cfg_exist(void)
{
    return g_p_acl_cfg_cur != nullptr ? 1u : 0u;
}

uint32_t dpp_acl_entrynum_to_blocknum(uint32_t entry_num, uint32_t key_mode)
{
    // Modes past 80b give 0 blocks; dpp_acl_tbl_init_ex checks key_mode before calling, so it
    // never sees this case.
    if (key_mode > DPP_ACL_KEY_80b) {
        return 0;
    }
    uint32_t per_block = dpp_etcam_entries_per_block(key_mode);
    // Ceiling division: with 512 entries per block, 1000 entries need 2 blocks and 1025 need 3.
    return entry_num / per_block + (entry_num % per_block != 0 ? 1u : 0u);
}

DPP_STATUS dpp_acl_tbl_init_ex(DPP_ACL_CFG_EX_T *p_acl_cfg, uint32_t table_id, uint32_t as_enable, uint32_t entry_num,
                               uint32_t pri_mode, uint32_t key_mode, uint32_t as_mode, uint32_t as_baddr,
                               uint32_t block_num, const uint32_t *p_block_idx)
{
    if (p_acl_cfg == nullptr || p_block_idx == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = p_acl_cfg->dev_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, table_id, 0, DPP_ACL_TBL_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, as_enable, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pri_mode, DPP_ACL_PRI_EXPLICIT, DPP_ACL_PRI_SPECIFY)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, key_mode, DPP_ACL_KEY_640b, DPP_ACL_KEY_80b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, as_mode, DPP_ACL_AS_MODE_16b, DPP_ACL_AS_MODE_128b)) {
        return rc;
    }
    // block_num may be 0 here, but entry_num is at least 1 below, so the block count check rejects
    // a table with no blocks.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_num, 0, DPP_ACL_BLOCK_NUM)) {
        return rc;
    }
    /* a table without a handle would allocate nothing and own no block */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, entry_num, 1)) {
        return rc;
    }
    // Made current before any check on the table, so initialising a table on another record
    // switches the whole module over to that record.
    g_p_acl_cfg_cur = p_acl_cfg;

    DPP_ACL_TBL_CFG_T *p_tbl = &p_acl_cfg->acl_tbls[table_id];
    // A used table_id is refused rather than replaced; it must go through dpp_acl_res_destroy or a
    // new dpp_acl_cfg_init_ex first.
    if (p_tbl->is_used != 0) {
        VEXA_COMM_TRACE_ERROR("table_id[ %d ] is already used!\n", table_id);
        return DPP_RC_ACL_TBL_ID_USED;
    }
    if (p_acl_cfg->acl_etcamids.is_valid == 0) {
        VEXA_COMM_TRACE_ERROR("etcam is not init!\n");
        return DPP_RC_ETCAM_NOT_INIT;
    }
    uint32_t need = dpp_acl_entrynum_to_blocknum(entry_num, key_mode);
    // Too few blocks for entry_num is an error; more blocks than needed are accepted and only
    // traced.
    if (block_num < need) {
        VEXA_COMM_TRACE_ERROR("key_mode[ %d ], the etcam block_num[ %d ] is not enough for entry_num[ 0x%x ].\n",
                              key_mode, block_num, entry_num);
        return DPP_RC_ACL_BLOCK_NOT_ENOUGH;
    }
    if (block_num > need) {
        VEXA_COMM_TRACE_DEBUG("key_mode[ %d ], the etcam block_num[ %d ] is more than entry_num[ 0x%x ], better to "
                              "reduce block_num in order to match with entry_num.\n",
                              key_mode, block_num, entry_num);
    } else {
        VEXA_COMM_TRACE_DEBUG("key_mode[ %d ], the etcam block_num[ %d ] is match with entry_num[ 0x%x ].\n",
                              key_mode, block_num, entry_num);
    }
    /* the block list indexes the block table: every entry inside it */
    for (uint32_t i = 0; i < block_num; i++) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_block_idx[i], 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
            return rc;
        }
    }

    // From here on every early return releases what this call has set up, through the guard's
    // destructor.
    AclTblInitUndo undo(p_acl_cfg, p_tbl);
    if (as_enable != 0) {
        p_tbl->as_enable = 1;
        p_tbl->as_eRam_base = as_baddr;
        // One result slot per handle, dpp_acl_as_rslt_len(as_mode) bytes each; dpp_acl_entry_swap
        // addresses them as handle times that length.
        p_tbl->as_rslt_buff = static_cast<uint8_t *>(dpp_acl_zalloc(dpp_acl_as_rslt_len(as_mode) * entry_num));
        if (p_tbl->as_rslt_buff == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
    }
    if (dpp_acl_pri_mode_indexed(pri_mode)) {
        // The index keys are sizeof(uint32_t) priorities ordered by dpp_acl_entry_pri_cmp; entries
        // are moved between handles through dpp_acl_entry_swap.
        if (DPP_STATUS rc = vexa_comm_indexfill_init(&p_tbl->index_mng, entry_num, dpp_acl_entry_pri_cmp,
                                                     dpp_acl_entry_swap, sizeof(uint32_t))) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_indexfill_init");
        }
        p_tbl->acl_key_buff =
            static_cast<DPP_ACL_KEY_INFO_T **>(dpp_acl_zalloc(entry_num * sizeof(DPP_ACL_KEY_INFO_T *)));
        if (p_tbl->acl_key_buff == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
    }
    // The tree holds dpp_acl_key_info_size(key_mode)-byte records ordered by dpp_acl_key_cmp, that
    // is by the bytes from pri onward.
    if (DPP_STATUS rc = vexa_comm_rb_init(&p_tbl->acl_rb, 0, dpp_acl_key_info_size(key_mode), dpp_acl_key_cmp)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_rb_init");
    }

    p_tbl->table_id = table_id;
    p_tbl->as_mode = as_mode;
    p_tbl->pri_mode = pri_mode;
    p_tbl->key_mode = key_mode;
    p_tbl->entry_num = entry_num;
    p_tbl->is_used = 1;
    // data is set before the insert and cleared again if the insert fails, keeping the rule that
    // entry_dn.data is non-null exactly while the node is on the list, which the release checks.
    p_tbl->entry_dn.data = p_tbl;
    if (DPP_STATUS rc = vexa_comm_double_link_insert_last(&p_tbl->entry_dn, &p_acl_cfg->acl_etcamids.tbl_list)) {
        p_tbl->entry_dn.data = nullptr;
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_double_link_insert_last");
    }

    // block_num is set before the array exists, but the release walks only blocks_taken entries,
    // so a failed allocation frees no block.
    p_tbl->block_num = block_num;
    p_tbl->block_array = static_cast<uint32_t *>(dpp_acl_zalloc(block_num * sizeof(uint32_t)));
    if (p_tbl->block_array == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    for (uint32_t i = 0; i < block_num; i++) {
        uint32_t b = p_block_idx[i];
        DPP_ACL_BLOCK_INFO_T *p_blk = &p_acl_cfg->acl_blocks[b];
        // A block held by any table stops the set-up, and so does the same index listed twice,
        // since the first copy has just been marked used by this table; the guard then frees the
        // blocks already claimed.
        if (p_blk->is_used != 0) {
            VEXA_COMM_TRACE_ERROR("the block[ %d ] is already used by table[ %d ]!\n", b, p_blk->tbl_id);
            return DPP_RC_ACL_BLOCK_USED;
        }
        p_tbl->block_array[i] = b;
        p_blk->is_used = 1;
        p_blk->tbl_id = table_id;
        // The block's first handle offset, in the units the key mode shifts by; with key_mode 1,
        // block 3 of the list gets 3 << 1 = 6 before the mask.
        p_blk->idx_base = (i << key_mode) & DPP_ACL_BLOCK_IDX_BASE_MASK;
        undo.blocks = i + 1;
    }
    // Every part is in place: the guard is disarmed so the table survives the return.
    undo.dismiss();
    return DPP_OK;
}

DPP_STATUS dpp_acl_res_destroy(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    DPP_ACL_CFG_EX_T *p_cfg = nullptr;
    // Without a current configuration the teardown reports a null pointer and changes nothing.
    if (dpp_acl_cfg_get(&p_cfg) != DPP_OK) {
        return VEXA_RC_POINT_NULL;
    }
    /* whatever is found, the record is not the module's to reach again */
    g_p_acl_cfg_cur = nullptr;
    if (p_cfg->acl_etcamids.is_valid == 0) {
        VEXA_COMM_TRACE_ERROR("etcam is not init!\n");
        return DPP_RC_ETCAM_NOT_INIT;
    }
    if (DPP_STATUS rc = dpp_acl_tbls_release(p_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_tbls_release");
    }
    return DPP_OK;
}

/* ---- handles ---------------------------------------------------------------------------------- */

DPP_STATUS dpp_acl_hdw_addr_get(const DPP_ACL_TBL_CFG_T *p_tbl_cfg, uint32_t handle, uint32_t *p_block_idx,
                                uint32_t *p_addr, uint32_t *p_wr_mask)
{
    if (p_tbl_cfg == nullptr || p_block_idx == nullptr || p_addr == nullptr || p_wr_mask == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t key_mode = p_tbl_cfg->key_mode;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(key_mode, DPP_ACL_KEY_640b, DPP_ACL_KEY_80b)) {
        return rc;
    }
    if (p_tbl_cfg->block_array == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    /* the table's handles, bounded by its blocks as well */
    uint32_t per_block = dpp_etcam_entries_per_block(key_mode);
    // The product is taken in 64 bits so a large block_num times per_block cannot wrap below
    // entry_num; the handle limit is the smaller of this capacity and entry_num.
    uint64_t by_blocks = uint64_t{p_tbl_cfg->block_num} * per_block;
    uint32_t limit = by_blocks < p_tbl_cfg->entry_num ? static_cast<uint32_t>(by_blocks) : p_tbl_cfg->entry_num;
    // A zero limit would make limit - 1 wrap to the largest value, so it is reported through the
    // lower-bound check instead.
    if (limit == 0) {
        return VEXA_CHECK_LOWER(limit, 1);
    }
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(handle, limit - 1)) {
        return rc;
    }
    // Handles fill blocks in list order: handle / per_block picks the list position and
    // block_array gives the hardware block.
    uint32_t block_idx = p_tbl_cfg->block_array[handle / per_block];
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    // The low bits of the handle pick the slot within its row; the slot gives the write mask of
    // the entry's slices.
    uint32_t slot = handle & (dpp_etcam_entries_per_row(key_mode) - 1);
    *p_block_idx = block_idx;
    *p_addr = (handle % per_block) >> key_mode;
    *p_wr_mask = dpp_etcam_slot_mask(key_mode, slot);
    return DPP_OK;
}

DPP_STATUS dpp_acl_hdw_addr_get_ex(const DPP_ACL_TBL_CFG_T *p_tbl_cfg, uint32_t handle, uint32_t *p_block_idx,
                                   uint32_t *p_addr, uint32_t *p_wr_mask)
{
    // Forwards unchanged to dpp_acl_hdw_addr_get, with the same checks and results.
    return dpp_acl_hdw_addr_get(p_tbl_cfg, handle, p_block_idx, p_addr, p_wr_mask);
}

/* ---- software index -------------------------------------------------------------------------------- */

int32_t dpp_acl_entry_pri_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;
    // Copied out by memcpy so the keys need no alignment; key_size is ignored because the index
    // manager was set up with uint32_t keys.
    uint32_t a = 0;
    uint32_t b = 0;
    __builtin_memcpy(&a, p_new, sizeof(a));
    __builtin_memcpy(&b, p_old, sizeof(b));
    // Ordered as unsigned priorities: a larger new priority gives 1, a smaller one -1, equal 0.
    if (a > b) {
        return 1;
    }
    return a < b ? -1 : 0;
}

int32_t dpp_acl_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    // Fields laid out before pri take no part in the order; two keys equal from pri onward compare
    // equal whatever those fields hold.
    constexpr uint32_t k_from = offsetof(DPP_ACL_KEY_INFO_T, pri);
    // A record that ends before pri has nothing to compare, so all such keys are equal.
    if (key_size <= k_from) {
        return 0;
    }
    return __builtin_memcmp(static_cast<const uint8_t *>(p_new) + k_from,
                            static_cast<const uint8_t *>(p_old) + k_from, key_size - k_from);
}

DPP_STATUS dpp_acl_entry_swap(uint32_t old_index, uint32_t new_index, void *p_cfg)
{
    // p_cfg is the table record the index manager hands back, not the module configuration.
    if (p_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    auto *p_tbl = static_cast<DPP_ACL_TBL_CFG_T *>(p_cfg);
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(p_tbl->table_id, 0, DPP_ACL_TBL_ID_MAX)) {
        return rc;
    }
    // The entry_num test also keeps entry_num - 1 in the bounds checks below from wrapping.
    if (p_tbl->is_used == 0 || p_tbl->entry_num == 0) {
        VEXA_COMM_TRACE_ERROR("table[ %d ] is not init!\n", p_tbl->table_id);
        return DPP_RC_ACL_TBL_NOT_INIT;
    }
    /* both positions inside the table: the buffers hold entry_num slots */
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(old_index, p_tbl->entry_num - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(new_index, p_tbl->entry_num - 1)) {
        return rc;
    }
    // The old position must hold a key; moving an empty handle is refused.
    if (p_tbl->acl_key_buff == nullptr || p_tbl->acl_key_buff[old_index] == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_ACL_KEY_INFO_T *p_key = p_tbl->acl_key_buff[old_index];

    if (p_tbl->as_enable != 0 && p_tbl->as_rslt_buff != nullptr) {
        uint32_t len = dpp_acl_as_rslt_len(p_tbl->as_mode);
        uint8_t *p_old = p_tbl->as_rslt_buff + old_index * len;
        // The device id comes from the current configuration, or 0 when there is none.
        const DPP_ACL_CFG_EX_T *p_acl = g_p_acl_cfg_cur;
        uint32_t dev_id = p_acl != nullptr ? p_acl->dev_id : 0;
        /* without a hook the hardware's result would stay behind: nothing moves */
        if (p_tbl->is_as_ddr != 0) {
            if (p_tbl->p_as_ddr_wr_fun == nullptr) {
                return VEXA_ERR_POINT_NULL();
            }
            if (DPP_STATUS rc = p_tbl->p_as_ddr_wr_fun(dev_id, p_tbl->table_id, new_index, p_old)) {
                return VEXA_ERR_CALLEE(rc, "acl_as_ddr_rslt_writ_fun");
            }
        } else {
            if (p_acl == nullptr || p_acl->p_as_rslt_write_fun == nullptr) {
                return VEXA_ERR_POINT_NULL();
            }
            if (DPP_STATUS rc = p_acl->p_as_rslt_write_fun(dev_id, p_tbl->table_id, new_index, p_old)) {
                return VEXA_ERR_CALLEE(rc, "acl_as_rslt_write_fun");
            }
        }
        // memmove copes with old_index equal to new_index, where source and destination are the
        // same slot.
        __builtin_memmove(p_tbl->as_rslt_buff + new_index * len, p_old, len);
    }
    // The key record itself moves: its handle field and the pointer slot are both set to the new
    // position.
    p_key->handle = new_index;
    p_tbl->acl_key_buff[new_index] = p_key;
    // The old slot is cleared only when the position really changes, so a move onto itself keeps
    // the entry.
    if (new_index != old_index) {
        p_tbl->acl_key_buff[old_index] = nullptr;
    }
    return DPP_OK;
}

void dpp_acl_data_print(const uint8_t *p_data, const uint8_t *p_mask, uint32_t etcam_mode)
{
    if (p_data == nullptr || p_mask == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return;
    }
    if (etcam_mode > DPP_ETCAM_KEY_80b) {
        (void)VEXA_CHECK_INDEX(etcam_mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b);
        return;
    }
    uint32_t len = dpp_etcam_key_len(etcam_mode);
    const struct {
        const char *name;
        const uint8_t *p;
    } parts[] = {{"data", p_data}, {"mask", p_mask}};
    for (const auto &part : parts) {
        VEXA_COMM_PRINT("%s:", part.name);
        for (uint32_t i = 0; i < len; i++) {
            // A newline before each DPP_ETCAM_SLICE_BYTES bytes prints one slice per line under
            // the data and mask labels.
            if (i % DPP_ETCAM_SLICE_BYTES == 0) {
                VEXA_COMM_PRINT("\n");
            }
            VEXA_COMM_PRINT("%02x", part.p[i]);
        }
        VEXA_COMM_PRINT("\n");
    }
}

} // extern "C"
