/*
 * Hash table model: function resources, bulks, per-table parameters, the
 * entry mirror and the placement of new entries.
 */
#include "dpp_hash.h"

#include "dpp_hash_crc.h"
#include "dpp_sdt.h"

namespace {

// Mode passed as dpp_hash_list_cmp's data pointer to order nodes by zcell_idx; k_list_cmp_zblk
// orders them by zblk_idx, and any other mode makes every pair compare equal.
constexpr uint32_t k_list_cmp_zcell = 1;
constexpr uint32_t k_list_cmp_zblk = 2;
// Returned by dpp_hash_get_item_free_pos when no slot fits; real positions are below
// SE_ITEM_UNITS, so the value cannot be mistaken for one.
constexpr uint32_t k_no_pos = 0xFFFFFFFFu;
constexpr uint32_t k_mono_unset = 0xFFFFFFFFu;

/*
 * An entry's record and its tree node come and go together.  A walk of
 * the tree reads, per level, the node's links and the first bytes of its
 * key: the key's first eight bytes are kept as one number right before the
 * node, and the block starts on a cache line, so that a step down the tree
 * touches one line (a table of 16K entries no longer fits the caches).
 */
constexpr uint32_t k_entry_line = 64;

// One allocation per entry, made by dpp_hash_red_black_node_alloc and aligned to k_entry_line. The
// node and the record find their block by subtracting their field offsets, so a node or record not
// made by that allocator must never reach the entry tree. p_raw is kept because the aligned start
// is not what the allocator returned, and only p_raw may be freed.
struct HashEntryBlock {
    uint64_t key_head;            /* key bytes 0..7 read big-endian, set as the entry joins the tree */
    // Linked into hash_rb; its p_key points at rbkey in this same block.
    VEXA_RB_TN tn;
    void *p_raw;                  /* what the allocation returned */
    // The record the tree orders and the placement code fills; its key bytes must be final before
    // the block is linked.
    DPP_HASH_RBKEY_INFO rbkey;
};
// The tree, once vexa_comm_rb_key_head_enable is on, takes a node's key head from the eight bytes
// before the node; moving a field between them fails the build instead of feeding the comparisons
// wrong bytes.
static_assert(offsetof(HashEntryBlock, tn) == offsetof(HashEntryBlock, key_head) + sizeof(uint64_t),
              "the tree reads a node's key head right before the node");
// With the block on a 64-byte boundary, the node's links and key pointer all end within the first
// line, so one step of a walk reads one cache line.
static_assert(offsetof(HashEntryBlock, tn) + offsetof(VEXA_RB_TN, p_right) + sizeof(void *) <= k_entry_line &&
                  offsetof(HashEntryBlock, tn) + offsetof(VEXA_RB_TN, p_key) + sizeof(void *) <= k_entry_line,
              "a tree step reads one line of the block");

// memcpy loads the eight bytes without an alignment requirement, and the byte swap makes numeric
// order match memcmp order on a little-endian host. Example: bytes 01 02 .. 08 load as
// 0x0807060504030201 and swap to 0x0102030405060708, so the first byte weighs most.
inline uint64_t dpp_hash_key_head(const uint8_t *p_key)
{
    uint64_t w = 0;
    __builtin_memcpy(&w, p_key, sizeof(w));
    return __builtin_bswap64(w);
}

// Callers test this before building debug traces, so at lower print levels no trace call is made
// on the insert path.
inline bool dpp_hash_dbg_on()
{
    return g_vexa_print_level >= VEXA_TRACE_LEVEL_DEBUG && g_vexa_print_level <= VEXA_TRACE_LEVEL_ALL;
}

// Valid only for records that sit inside a HashEntryBlock; the result is the block's start, not
// the raw allocation.
inline HashEntryBlock *dpp_hash_block_of(DPP_HASH_RBKEY_INFO *p_rbkey)
{
    return reinterpret_cast<HashEntryBlock *>(reinterpret_cast<uint8_t *>(p_rbkey) -
                                              offsetof(HashEntryBlock, rbkey));
}

// Const form used by the comparator on the stored side of a comparison, which is always a tree
// node's record.
inline const HashEntryBlock *dpp_hash_block_of(const void *p_rbkey)
{
    return reinterpret_cast<const HashEntryBlock *>(static_cast<const uint8_t *>(p_rbkey) -
                                                    offsetof(HashEntryBlock, rbkey));
}

// Same recovery from a tree node, used when only the node pointer is at hand (linking, or freeing
// with no record).
inline HashEntryBlock *dpp_hash_block_of_tn(VEXA_RB_TN *p_tn)
{
    return reinterpret_cast<HashEntryBlock *>(reinterpret_cast<uint8_t *>(p_tn) - offsetof(HashEntryBlock, tn));
}

/*
 * The entry tree's order: the records' bytes as memcmp orders them (that
 * of dpp_hash_rb_key_cmp).  The stored side is always an entry of the
 * tree, so its first eight bytes come from the number kept beside its node.
 */
int32_t dpp_hash_rb_entry_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;
    // The searched-for side need not be inside a HashEntryBlock (a delete passes whatever record
    // the caller holds), so its head is computed from its bytes, while the stored side's head is
    // read from its block.
    uint64_t wa = dpp_hash_key_head(static_cast<const DPP_HASH_RBKEY_INFO *>(p_new)->key);
    uint64_t wb = dpp_hash_block_of(p_old)->key_head;
    // Heads that differ settle the order; for example heads 0x01… and 0x02… give -1. Only equal
    // heads reach the byte compare.
    if (wa != wb) {
        return wa < wb ? -1 : 1;
    }
    const uint8_t *a = static_cast<const DPP_HASH_RBKEY_INFO *>(p_new)->key;
    const uint8_t *b = static_cast<const DPP_HASH_RBKEY_INFO *>(p_old)->key;
    // All HASH_KEY_MAX bytes take part and key_size is ignored, so two records match only if the
    // bytes past the real key are equal as well; node_alloc zeroes the block, which makes unused
    // bytes zero.
    return __builtin_memcmp(a + sizeof(wa), b + sizeof(wb), HASH_KEY_MAX - sizeof(wa));
}

inline uint32_t dpp_hash_bulk_of_zcell(const SE_ZCELL_CFG *p_zcell)
{
    // bulk_id is the bulk that dpp_hash_bulk_init recorded when it reserved this zcell.
    return p_zcell->bulk_id;
}

/* The reservation rule: a bulk that reserved space uses only its own,
 * any other bulk only unreserved space. */
inline bool dpp_hash_space_usable(uint8_t flag, uint32_t owner, uint32_t bulk_id, uint8_t bulk_mono)
{
    // Reserved means SE_RAM_FLAG_MONO is set, which dpp_hash_bulk_init does when it hands the
    // space to a bulk.
    bool reserved = (flag & SE_RAM_FLAG_MONO) != 0;
    // bulk_mono is the bulk's bulk_ram_mono flag. Example: a zcell reserved by bulk 3 is usable by
    // bulk 3 (mono), but not by bulk 5, whether 5 is mono or not. An unreserved zcell is usable
    // only by bulks that are not mono. A single flag covers both zcells and zregs, so a bulk that
    // reserved only zcells cannot use any zreg.
    if (bulk_mono == 1) {
        return reserved && owner == bulk_id;
    }
    return !reserved;
}

// Reads fun_ptr without checking fun_id or whether the function is in use; code that has not
// checked these itself goes through dpp_hash_cfg_get.
DPP_HASH_CFG *dpp_hash_cfg_of(DPP_SE_CFG *p_se_cfg, uint32_t fun_id)
{
    return static_cast<DPP_HASH_CFG *>(p_se_cfg->fun_info[fun_id].fun_ptr);
}

/* Release a DDR row whose last entry left, and its bucket slot. */
DPP_STATUS dpp_hash_ddr_item_release(DPP_HASH_CFG *p_hash_cfg, SE_ITEM_CFG *p_item)
{
    // The row's DDR descriptor is found through the bulk_id that dpp_hash_insert_ddr wrote into
    // the row.
    HASH_DDR_CFG *p_ddr = p_hash_cfg->p_bulk_ddr_info[p_item->bulk_id & (HASH_BULK_NUM - 1)];
    if (p_ddr == nullptr || p_ddr->p_item_array == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // item_index is the bucket that dpp_hash_insrt_to_item stored when the row took its first
    // entry.
    uint32_t bucket = p_item->item_index;
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(bucket, p_ddr->item_num - 1)) {
        return rc;
    }
    // The slot is cleared only while it still names this row, so a slot that now holds another row
    // keeps it; this row is freed either way.
    if (p_ddr->p_item_array[bucket] == p_item) {
        p_ddr->p_item_array[bucket] = nullptr;
    }
    vexa_comm_free(p_item);
    return DPP_OK;
}

/*
 * Parsed hash descriptors, each kept beside the two descriptor words it was
 * parsed from; owned by dpp_hash_sdt_get.  The parse is a function of those
 * words alone, and every read compares them with the SDT's current words,
 * so no change of a descriptor (written, rewritten, cleared, by whatever
 * path) needs telling: a descriptor whose words differ is parsed afresh.
 *
 * Any number of threads read and fill the entries at once.  An entry's
 * sequence count is odd while one thread fills it (another filler then
 * leaves it alone) and moves on when it is done; a reader takes what it
 * copied only when the count was even and unchanged across its copy.
 * Every word is accessed atomically.
 */
constexpr uint32_t k_sdt_hash_words = sizeof(DPP_SDTTBL_HASH_T) / sizeof(uint64_t);
static_assert(sizeof(DPP_SDTTBL_HASH_T) % sizeof(uint64_t) == 0);

// One cache entry per (device, descriptor number), read and written by dpp_hash_sdt_get through
// the two helpers below.
struct HashSdtSeen {
    uint32_t seq;     /* 0: never filled; odd: being filled */
    uint64_t words;   /* the descriptor's high word, then its low word */
    // The parsed descriptor as 64-bit words, so each part is loaded and stored with one atomic
    // access.
    uint64_t rec[k_sdt_hash_words];
};

// Global, hence zero-initialised: every entry starts with seq 0, meaning never filled.
HashSdtSeen g_hash_sdt_seen[DPP_SDT_DEV_NUM_MAX][DPP_SDT_NUM_MAX];

// Packs the two 32-bit descriptor halves into one key. Example: high 0x1, low 0x2 give
// 0x0000000100000002.
inline uint64_t dpp_hash_sdt_words(uint32_t hig32, uint32_t low32)
{
    return static_cast<uint64_t>(hig32) << 32 | low32;
}

// Returns true only with a copy that matches words and was not disturbed by a filler; false sends
// dpp_hash_sdt_get to the full parse.
bool dpp_hash_sdt_seen_get(const HashSdtSeen &e, uint64_t words, DPP_SDTTBL_HASH_T *p_sdt)
{
    uint32_t seq = __atomic_load_n(&e.seq, __ATOMIC_ACQUIRE);
    // 0 is never filled and an odd count is being filled; either way nothing can be taken.
    if (seq == 0 || (seq & 1u) != 0) {
        return false;
    }
    /* acquire loads: the count's second read cannot come before them, and
     * a word a filler stored makes its odd count visible */
    if (__atomic_load_n(&e.words, __ATOMIC_ACQUIRE) != words) {
        return false;
    }
    // The words are gathered locally first, so p_sdt is written only after the count has been
    // checked again.
    uint64_t rec[k_sdt_hash_words];
    for (uint32_t i = 0; i < k_sdt_hash_words; i++) {
        rec[i] = __atomic_load_n(&e.rec[i], __ATOMIC_ACQUIRE);
    }
    // A filler that started after the first read changed the count, even if it has already
    // finished, so the copy is dropped.
    if (__atomic_load_n(&e.seq, __ATOMIC_RELAXED) != seq) {
        return false;
    }
    __builtin_memcpy(p_sdt, rec, sizeof(rec));
    return true;
}

// Best effort: if another thread is filling the entry, this call skips caching and the caller's
// result is unaffected.
void dpp_hash_sdt_seen_put(HashSdtSeen &e, uint64_t words, const DPP_SDTTBL_HASH_T &sdt)
{
    uint32_t seq = __atomic_load_n(&e.seq, __ATOMIC_RELAXED);
    // The count is claimed by moving it from an even value to the next odd one; a failed exchange
    // means another thread claimed it first.
    if ((seq & 1u) != 0 ||
        !__atomic_compare_exchange_n(&e.seq, &seq, seq + 1, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
        return;   /* another thread fills it */
    }
    /* release stores: whoever reads one of these words sees the odd count */
    uint64_t rec[k_sdt_hash_words];
    // Copied into words first because the atomic stores below work on uint64_t.
    __builtin_memcpy(rec, &sdt, sizeof(rec));
    __atomic_store_n(&e.words, words, __ATOMIC_RELEASE);
    for (uint32_t i = 0; i < k_sdt_hash_words; i++) {
        __atomic_store_n(&e.rec[i], rec[i], __ATOMIC_RELEASE);
    }
    /* never back to 0, which means never filled */
    uint32_t next = seq + 2 == 0 ? 2 : seq + 2;
    __atomic_store_n(&e.seq, next, __ATOMIC_RELEASE);
}

} // namespace

extern "C" {

// Per-device, per-function and per-table parameters; dpp_hash_tbl_id_info_init fills them and
// dpp_hash_tbl_clr zeroes one device's share.
DPP_HASH_TBL_ID_INFO g_tbl_id_info[DPP_DEV_CHANNEL_MAX][HASH_FUNC_ID_NUM][HASH_TBL_ID_NUM];

// Unlike dpp_hash_cfg_of, this validates the function id through dpp_se_fun_hash_check before
// handing out the config.
DPP_STATUS dpp_hash_cfg_get(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, DPP_HASH_CFG **pp_hash_cfg)
{
    if (p_se_cfg == nullptr || pp_hash_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    FUNC_ID_INFO *p_fun = nullptr;
    if (DPP_STATUS rc = dpp_se_fun_hash_check(p_se_cfg, fun_id, &p_fun)) {
        return rc;
    }
    *pp_hash_cfg = static_cast<DPP_HASH_CFG *>(p_fun->fun_ptr);
    return DPP_OK;
}

/* ---- comparisons --------------------------------------------------------------------------------- */

/*
 * Byte order of the 49-byte records, as memcmp gives it; the first eight
 * bytes (header and the start of the key) decide almost every step of a
 * walk, so they are compared as one big-endian word first.
 */
int32_t dpp_hash_rb_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;
    // key_size is ignored: all HASH_KEY_MAX bytes are compared, giving the same order as
    // dpp_hash_rb_entry_cmp.
    const uint8_t *a = static_cast<const DPP_HASH_RBKEY_INFO *>(p_new)->key;
    const uint8_t *b = static_cast<const DPP_HASH_RBKEY_INFO *>(p_old)->key;
    uint64_t wa = 0;
    uint64_t wb = 0;
    // memcpy loads the first eight bytes without an alignment requirement.
    __builtin_memcpy(&wa, a, sizeof(wa));
    __builtin_memcpy(&wb, b, sizeof(wb));
    // Equality needs no byte swap; the swap is done only when the order has to be decided.
    if (wa != wb) {
        wa = __builtin_bswap64(wa);
        wb = __builtin_bswap64(wb);
        return wa < wb ? -1 : 1;
    }
    return __builtin_memcmp(a + sizeof(wa), b + sizeof(wb), HASH_KEY_MAX - sizeof(wa));
}

int32_t dpp_hash_ddr_cfg_rb_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;
    // Only a consistent order and equality are needed here. Two bulks that give the same ddr_baddr
    // meet as one key, which is how dpp_hash_bulk_init lets them share a descriptor.
    return __builtin_memcmp(&static_cast<const HASH_DDR_CFG *>(p_new)->ddr_baddr,
                  &static_cast<const HASH_DDR_CFG *>(p_old)->ddr_baddr, sizeof(uint32_t));
}

int32_t dpp_hash_list_cmp(D_NODE *data1, D_NODE *data2, void *data)
{
    // The mode is carried in the pointer value, not pointed to.
    uint32_t mode = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    uint32_t a = 0;
    uint32_t b = 0;
    if (mode == k_list_cmp_zcell) {
        a = static_cast<SE_ZCELL_CFG *>(data1->data)->zcell_idx;
        b = static_cast<SE_ZCELL_CFG *>(data2->data)->zcell_idx;
    } else if (mode == k_list_cmp_zblk) {
        a = static_cast<SE_ZBLK_CFG *>(data1->data)->zblk_idx;
        b = static_cast<SE_ZBLK_CFG *>(data2->data)->zblk_idx;
    }
    // Ascending by index, so the insert-sorted lists keep zcells and zblocks in index order.
    return a > b ? 1 : (a == b ? 0 : -1);
}

/* ---- resources --------------------------------------------------------------------------------------- */

DPP_STATUS dpp_hash_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t zblk_num, const uint32_t *zblk_idx,
                         uint32_t ddr_dis)
{
    // zblk_idx may be null only when zblk_num is 0.
    if (p_se_cfg == nullptr || (zblk_num != 0 && zblk_idx == nullptr)) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(fun_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    // The upper bound is SE_ZBLK_NUM itself, so a function may claim every zblock.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(zblk_num, 0, SE_ZBLK_NUM)) {
        return rc;
    }
    // ddr_dis 1 turns DDR placement off (ddr_valid 0 below).
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(ddr_dis, 0, 1)) {
        return rc;
    }
    uint32_t dev_id = p_se_cfg->dev_id;
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(dev_id, DPP_SE_DEV_ID_MAX)) {
        return rc;
    }
    // DPP_RC_SE_FUN_ID_INVALID is taken to mean the function was set up before, so a repeated init
    // succeeds and changes nothing.
    DPP_STATUS rc = dpp_se_fun_init(p_se_cfg, fun_id, FUN_HASH);
    if (rc == DPP_RC_SE_FUN_ID_INVALID) {
        /* initialised before: nothing to do */
        return DPP_OK;
    }
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_fun_init");
    }
    // fun_ptr is set by dpp_se_fun_init, so it is read only after that call succeeds.
    DPP_HASH_CFG *p_hash_cfg = dpp_hash_cfg_of(p_se_cfg, fun_id);
    p_hash_cfg->fun_id = fun_id;
    // The 32-bit CRC picks DDR buckets and the 16-bit CRC picks zcell rows, in the insert
    // functions below.
    p_hash_cfg->p_hash32_fun = dpp_crc32_calc;
    p_hash_cfg->p_hash16_fun = dpp_crc16_calc;
    p_hash_cfg->p_se_info = p_se_cfg;
    p_hash_cfg->ddr_valid = ddr_dis == 1 ? 0 : 1;

    // The zblocks are claimed first; the zblock array is copied only once every claim has
    // succeeded.
    rc = dpp_hash_zcam_resource_init(p_hash_cfg, zblk_num, zblk_idx);
    if (rc == DPP_OK) {
        for (uint32_t i = 0; i < zblk_num; i++) {
            p_hash_cfg->hash_shareram.zblk_array[i] = zblk_idx[i];
        }
        // The entry tree compares with dpp_hash_rb_entry_cmp, which reads the stored heads from
        // the blocks, so each node put into hash_rb must come from dpp_hash_red_black_node_alloc
        // and be linked through dpp_hash_rb_entry_link.
        rc = vexa_comm_rb_init(&p_hash_cfg->hash_rb, 0, sizeof(DPP_HASH_RBKEY_INFO), dpp_hash_rb_entry_cmp);
        if (rc == DPP_OK) {
            /* every entry's block keeps its key head right before its node */
            rc = vexa_comm_rb_key_head_enable(&p_hash_cfg->hash_rb);
        }
        if (rc == DPP_OK) {
            // DDR descriptors are keyed by base address, one node per distinct address.
            rc = vexa_comm_rb_init(&p_hash_cfg->ddr_cfg_rb, 0, sizeof(HASH_DDR_CFG), dpp_hash_ddr_cfg_rb_key_cmp);
        }
        if (rc == DPP_OK) {
            // wr_mutex_ready records whether the mutex exists, so uninstall destroys only a mutex
            // that was created.
            rc = vexa_comm_mutex_create(&p_hash_cfg->wr_mutex);
            p_hash_cfg->wr_mutex_ready = rc == DPP_OK ? 1 : 0;
        }
    }
    if (rc != DPP_OK) {
        /* the slot goes back as it was, so a later init can try again */
        (void)dpp_hash_zcam_resource_deinit(p_hash_cfg);
        (void)dpp_se_fun_deinit(p_se_cfg, fun_id, FUN_HASH);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_zcam_resource_init");
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_zcam_resource_init(DPP_HASH_CFG *p_hash_cfg, uint32_t zblk_num, const uint32_t *zblk_idx_array)
{
    // zblk_idx_array may be null only when zblk_num is 0; p_se_info must already be set, as
    // dpp_hash_init does before calling.
    if (p_hash_cfg == nullptr || p_hash_cfg->p_se_info == nullptr || (zblk_num != 0 && zblk_idx_array == nullptr)) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(zblk_num, 0, SE_ZBLK_NUM)) {
        return rc;
    }
    DPP_SE_CFG *p_se_cfg = p_hash_cfg->p_se_info;
    SHARE_RAM *p_ram = &p_hash_cfg->hash_shareram;
    // Both lists are set up afresh, with room for every zblock and every zcell.
    if (DPP_STATUS rc = vexa_comm_double_link_init(SE_ZBLK_NUM, &p_ram->zblk_list)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_init");
    }
    if (DPP_STATUS rc = vexa_comm_double_link_init(SE_ZCELL_TOTAL, &p_ram->zcell_free_list)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_init");
    }
    for (uint32_t i = 0; i < zblk_num; i++) {
        uint32_t z = zblk_idx_array[i];
        // Each index is checked before it is used to index zblk_info.
        if (DPP_STATUS rc = VEXA_CHECK_INDEX(z, 0, SE_ZBLK_NUM - 1)) {
            return rc;
        }
        SE_ZBLK_CFG *p_zblk = &p_se_cfg->zblk_info[z];
        // A zblock in use elsewhere, or one listed twice in the array, stops the call; zblocks
        // claimed earlier in the same call stay claimed until dpp_hash_zcam_resource_deinit runs.
        if (p_zblk->is_used != 0) {
            VEXA_COMM_TRACE_ERROR("ErrorCode:[0x%x], ZBlock[%d] is already used by other function!\n",
                                  DPP_RC_HASH_ZBLK_USED, z);
            return DPP_RC_HASH_ZBLK_USED;
        }
        // Every zcell is checked before any is marked, so a conflict leaves this zblock untouched.
        for (uint32_t j = 0; j < SE_ZCELL_NUM; j++) {
            SE_ZCELL_CFG *p_zcell = &p_zblk->zcell_info[j];
            if (p_zcell->is_used != 0) {
                VEXA_COMM_TRACE_ERROR("ErrorCode:[0x%x], ZBlk[%d], ZCell[%d] is already used by other function!\n",
                                      DPP_RC_HASH_ZCELL_USED, z, p_zcell->zcell_idx);
                return DPP_RC_HASH_ZCELL_USED;
            }
        }
        // Sorted insertion keeps the free list in zcell_idx order; dpp_hash_insert_zcell relies on
        // this to keep a zblock's zcells together.
        for (uint32_t j = 0; j < SE_ZCELL_NUM; j++) {
            SE_ZCELL_CFG *p_zcell = &p_zblk->zcell_info[j];
            p_zcell->is_used = 1;
            // The back pointer lets list walkers reach the zcell config from the list node.
            p_zcell->zcell_dn.data = p_zcell;
            if (DPP_STATUS rc = vexa_comm_double_link_insert_sort(
                    &p_zcell->zcell_dn, &p_ram->zcell_free_list, dpp_hash_list_cmp,
                    reinterpret_cast<void *>(static_cast<uintptr_t>(k_list_cmp_zcell)))) {
                return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_sort");
            }
        }
        p_zblk->is_used = 1;
        p_zblk->zblk_dn.data = p_zblk;
        if (DPP_STATUS rc = vexa_comm_double_link_insert_sort(
                &p_zblk->zblk_dn, &p_ram->zblk_list, dpp_hash_list_cmp,
                reinterpret_cast<void *>(static_cast<uintptr_t>(k_list_cmp_zblk)))) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_sort");
        }
        // The stat array records the claimed zblocks in call order; the bound keeps the index
        // inside the array.
        DPP_HASH_STAT *p_stat = &p_hash_cfg->hash_stat;
        if (p_stat->zblock_num < SE_ZBLK_NUM) {
            p_stat->zblock_array[p_stat->zblock_num++] = z;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_zcam_resource_deinit(DPP_HASH_CFG *p_hash_cfg)
{
    if (p_hash_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    SHARE_RAM *p_ram = &p_hash_cfg->hash_shareram;
    // Drains from the head; dpp_hash_vexa_comm_double_link_del must unlink the head each time for
    // the loop to end, and is_used is cleared so another function can claim the zcell.
    while (p_ram->zcell_free_list.p_next != nullptr) {
        D_NODE *p_dn = p_ram->zcell_free_list.p_next;
        static_cast<SE_ZCELL_CFG *>(p_dn->data)->is_used = 0;
        if (DPP_STATUS rc = vexa_comm_double_link_del(p_dn, &p_ram->zcell_free_list)) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del");
        }
    }
    // Same drain for the zblocks, which makes them claimable again.
    while (p_ram->zblk_list.p_next != nullptr) {
        D_NODE *p_dn = p_ram->zblk_list.p_next;
        static_cast<SE_ZBLK_CFG *>(p_dn->data)->is_used = 0;
        if (DPP_STATUS rc = vexa_comm_double_link_del(p_dn, &p_ram->zblk_list)) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_bulk_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                              const DPP_HASH_DDR_RESC_CFG_T *p_ddr_resc_cfg, uint32_t zcell_num, uint32_t zreg_num)
{
    if (p_se_cfg == nullptr || p_ddr_resc_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // ddr_crc_sel indexes g_ddr_hash_arg below, so it is checked first.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(p_ddr_resc_cfg->ddr_crc_sel, 0, DPP_HASH_DDR_CRC_POLY_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(fun_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(bulk_id, 0, HASH_BULK_NUM - 1)) {
        return rc;
    }
    // Up to SE_ZCELL_TOTAL zcells and SE_ZBLK_NUM * SE_ZREG_NUM zregs may be asked for; 0 reserves
    // none of that kind.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(zcell_num, 0, SE_ZCELL_TOTAL)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(zreg_num, 0, SE_ZBLK_NUM * SE_ZREG_NUM)) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = dpp_hash_cfg_of(p_se_cfg, fun_id);
    // A null config means the function id was never set up.
    if (p_hash_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = p_se_cfg->dev_id;
    VEXA_COMM_TRACE_INFO("p_hash_cfg->ddr_valid = %d!\n", p_hash_cfg->ddr_valid);
    DPP_HASH_STAT *p_stat = &p_hash_cfg->hash_stat;
    // A non-null mono stat marks the bulk as set up; a repeated call returns DPP_OK without
    // change, and fun_id is left out of the check.
    if (p_stat->p_bulk_zcam_mono[bulk_id] != nullptr) {
        VEXA_COMM_TRACE_ERROR("slot[%d] fun_id[%u] bulk_id[%u] is already init,do not init again!\n",
                              p_se_cfg->dev.pcie_channel.slot, fun_id, bulk_id);
        return DPP_OK;
    }

    // The DDR part runs only when dpp_hash_init left DDR enabled.
    if (p_hash_cfg->ddr_valid == 1) {
        uint32_t item_num = p_ddr_resc_cfg->ddr_item_num;
        // The item count is checked, then halved in 512-bit mode, and the halved count must still
        // reach HASH_DDR_ITEM_MIN; so a count near the minimum can pass the first check and fail
        // the second.
        if (DPP_STATUS rc = VEXA_CHECK_INDEX(item_num, HASH_DDR_ITEM_MIN, HASH_DDR_ITEM_MAX)) {
            return rc;
        }
        if (p_ddr_resc_cfg->ddr_width_mode == DDR_WIDTH_512b) {
            item_num /= 2;
        }
        if (DPP_STATUS rc = VEXA_CHECK_LOWER(item_num, HASH_DDR_ITEM_MIN)) {
            return rc;
        }
        // A descriptor keyed by base address; whether it is new or shared is decided by the tree
        // insert.
        auto *p_ddr = static_cast<HASH_DDR_CFG *>(ic_comm_malloc_memory(sizeof(HASH_DDR_CFG)));
        if (p_ddr == nullptr) {
            return VEXA_ERR_POINT_NULL();
        }
        __builtin_memset(p_ddr, 0, sizeof(*p_ddr));
        p_ddr->ddr_baddr = p_ddr_resc_cfg->ddr_baddr;
        auto *p_tn = static_cast<VEXA_RB_TN *>(ic_comm_malloc_memory(sizeof(VEXA_RB_TN)));
        if (p_tn == nullptr) {
            vexa_comm_free(p_ddr);
            return VEXA_ERR_POINT_NULL();
        }
        __builtin_memset(p_tn, 0, sizeof(*p_tn));
        // The node's key is the descriptor, and tn_ln.data points back at the node so the
        // uninstall drain can get from the list to the node.
        p_tn->p_key = p_ddr;
        p_tn->tn_ln.data = p_tn;
        VEXA_RB_TN *p_tn_rtn = nullptr;
        DPP_STATUS rc = vexa_comm_rb_insert(&p_hash_cfg->ddr_cfg_rb, p_tn, &p_tn_rtn);
        // On a full tree both new allocations are freed and the bulk stays unset, so the call can
        // be repeated.
        if (rc == VEXA_RC_RB_FULL) {
            VEXA_COMM_TRACE_ERROR("The red black tree is full!\n");
            vexa_comm_free(p_tn);
            vexa_comm_free(p_ddr);
            return DPP_RC_HASH_RB_FULL;
        }
        // The base address is already in use by another bulk. The new node and descriptor are
        // freed, and the existing one is reused if its attributes agree.
        if (rc == VEXA_RC_RB_KEY_EXIST) {
            VEXA_COMM_TRACE_DEBUG("some bulk_id share one bulk!\n");
            vexa_comm_free(p_tn);
            vexa_comm_free(p_ddr);
            // p_tn_rtn is the node already in the tree, not the freed p_tn.
            auto *p_old = static_cast<HASH_DDR_CFG *>(p_tn_rtn->p_key);
            // The item count is compared after halving, so both bulks must give the same count and
            // width. A mismatch leaves this bulk with no DDR and no mono stat, and it can be set
            // up again.
            if (p_old->hash_ddr_arg != g_ddr_hash_arg[p_ddr_resc_cfg->ddr_crc_sel] ||
                p_old->width_mode != p_ddr_resc_cfg->ddr_width_mode ||
                p_old->ddr_ecc_en != p_ddr_resc_cfg->ddr_ecc_en || p_old->item_num != item_num) {
                VEXA_COMM_TRACE_ERROR("The base address is same but other ddr attribute is different\n");
                return DPP_RC_HASH_CFG_INVALID;
            }
            // Both bulks now point at one descriptor, whose bulk_id stays that of the first bulk.
            p_hash_cfg->p_bulk_ddr_info[bulk_id] = p_old;
            if (dpp_hash_dbg_on()) {
                VEXA_COMM_TRACE_DEBUG("bulk id init bulk_ddr_cfg ptr is:");
                for (uint32_t b = 0; b < HASH_BULK_NUM; b++) {
                    VEXA_COMM_TRACE_DEBUG(" 0x%llx",
                                          static_cast<unsigned long long>(
                                              reinterpret_cast<uintptr_t>(p_hash_cfg->p_bulk_ddr_info[b])));
                }
                VEXA_COMM_TRACE_DEBUG("\n");
            }
        } else if (rc != DPP_OK) {
            vexa_comm_free(p_tn);
            vexa_comm_free(p_ddr);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_rb_insert");
        } else {
            // Worked out in 64 bits so that item_num times the pointer size cannot wrap before it
            // is compared with VEXA_COMM_MEM_MAX_SIZE.
            uint64_t array_bytes = static_cast<uint64_t>(item_num) * sizeof(SE_ITEM_CFG *);
            p_ddr->p_item_array = array_bytes <= VEXA_COMM_MEM_MAX_SIZE
                                      ? static_cast<SE_ITEM_CFG **>(
                                            ic_comm_malloc_memory(static_cast<uint32_t>(array_bytes)))
                                      : nullptr;
            if (p_ddr->p_item_array == nullptr) {
                // The descriptor is taken back out of the tree before it is freed, so no freed key
                // stays linked.
                VEXA_RB_TN *p_gone = nullptr;
                (void)vexa_comm_rb_delete(&p_hash_cfg->ddr_cfg_rb, p_ddr, &p_gone);
                vexa_comm_free(p_tn);
                vexa_comm_free(p_ddr);
                return VEXA_ERR_POINT_NULL();
            }
            // A null slot means the bucket has no row yet; dpp_hash_insert_ddr makes rows on
            // demand.
            __builtin_memset(p_ddr->p_item_array, 0, static_cast<size_t>(array_bytes));
            p_ddr->bulk_use = 1;
            p_ddr->bulk_id = bulk_id;
            // A row's hardware address is its bucket plus hw_baddr.
            p_ddr->hw_baddr = 0;
            p_ddr->width_mode = p_ddr_resc_cfg->ddr_width_mode;
            p_ddr->item_num = item_num;
            p_ddr->ddr_ecc_en = p_ddr_resc_cfg->ddr_ecc_en;
            p_ddr->hash_ddr_arg = g_ddr_hash_arg[p_ddr_resc_cfg->ddr_crc_sel];
            p_ddr->zcell_num = zcell_num;
            p_ddr->zreg_num = zreg_num;
            p_hash_cfg->p_bulk_ddr_info[bulk_id] = p_ddr;
            VEXA_COMM_TRACE_DEBUG("one new ddr_bulk init!\n");
        }
        // Programs the bulk's hash table in the SMMU for new and shared descriptors alike.
        if (DPP_STATUS set_rc = dpp_se_smmu1_hash_tbl_cfg_set(&p_se_cfg->dev, fun_id, bulk_id,
                                                              p_ddr_resc_cfg->ddr_ecc_en, p_ddr_resc_cfg->ddr_baddr)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, set_rc, "dpp_se_smmu1_hash_tbl_cfg_set");
        }
    }

    // Made after the DDR part; its presence is what marks the bulk as set up.
    auto *p_mono = static_cast<DPP_HASH_BULK_ZCAM_STAT *>(ic_comm_malloc_memory(sizeof(DPP_HASH_BULK_ZCAM_STAT)));
    if (p_mono == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Every slot starts as all-ones; only the slots this bulk reserves get their own index
    // written.
    __builtin_memset(p_mono, 0xFF, sizeof(*p_mono));
    p_stat->p_bulk_zcam_mono[bulk_id] = p_mono;

    SHARE_RAM *p_ram = &p_hash_cfg->hash_shareram;
    // bulk_ram_mono is set even if fewer zcells are found. Example: zcell_num 4 with only 2
    // unreserved zcells left takes those 2, logs the shortfall and returns DPP_OK, and the bulk is
    // then limited to those 2.
    if (zcell_num > 0) {
        p_hash_cfg->bulk_ram_mono[bulk_id] = 1;
        uint32_t taken = 0;
        // The walk follows ascending zcell_idx, skipping zcells another bulk already reserved.
        for (D_NODE *p_dn = p_ram->zcell_free_list.p_next; p_dn != nullptr && taken < zcell_num; p_dn = p_dn->next) {
            auto *p_zcell = static_cast<SE_ZCELL_CFG *>(p_dn->data);
            // A zcell on this function's list must have been claimed by
            // dpp_hash_zcam_resource_init.
            if (p_zcell->is_used == 0) {
                VEXA_COMM_TRACE_ERROR("zcell[ %d ] is not init before used!\n", p_zcell->zcell_idx);
                return DPP_RC_HASH_CFG_INVALID;
            }
            if ((p_zcell->flag & SE_RAM_FLAG_MONO) != 0) {
                continue;
            }
            p_zcell->flag |= SE_RAM_FLAG_MONO;
            p_zcell->bulk_id = bulk_id;
            p_mono->zcell_mono_idx[p_zcell->zcell_idx] = p_zcell->zcell_idx;
            taken++;
        }
        if (taken < zcell_num) {
            VEXA_COMM_TRACE_ERROR("Input param 'zcell_num' is [ %d ], actually bulk[ %d ]monopolize zcells is [ %d ]!\n",
                                  zcell_num, bulk_id, taken);
        }
    }
    // zregs are taken zblock by zblock in index order, and within a zblock from zreg 0 up, until
    // zreg_num are held.
    if (zreg_num > 0) {
        p_hash_cfg->bulk_ram_mono[bulk_id] = 1;
        uint32_t taken = 0;
        for (D_NODE *p_dn = p_ram->zblk_list.p_next; p_dn != nullptr && taken < zreg_num; p_dn = p_dn->next) {
            auto *p_zblk = static_cast<SE_ZBLK_CFG *>(p_dn->data);
            if (DPP_STATUS rc = VEXA_CHECK_INDEX(p_zblk->zblk_idx, 0, SE_ZBLK_NUM - 1)) {
                return rc;
            }
            if (p_zblk->is_used == 0) {
                VEXA_COMM_TRACE_ERROR("zblk [ %d ] is not init before used!\n", p_zblk->zblk_idx);
                return DPP_RC_HASH_CFG_INVALID;
            }
            for (uint32_t i = 0; i < SE_ZREG_NUM && taken < zreg_num; i++) {
                SE_ZREG_CFG *p_zreg = &p_zblk->zreg_info[i];
                if ((p_zreg->flag & SE_RAM_FLAG_MONO) != 0) {
                    continue;
                }
                p_zreg->flag |= SE_RAM_FLAG_MONO;
                p_zreg->bulk_id = bulk_id;
                // The (zblock, zreg) pair is recorded at the reserved slot; other slots keep the
                // all-ones fill.
                p_mono->zreg_mono_id[p_zblk->zblk_idx][i].zblk_id = p_zblk->zblk_idx;
                p_mono->zreg_mono_id[p_zblk->zblk_idx][i].zreg_id = i;
                taken++;
            }
        }
        if (taken < zreg_num) {
            VEXA_COMM_TRACE_ERROR("Input param 'zreg_num' is [ %d ], actually bulk[ %d ]monopolize zregs is [ %d ]!\n",
                                  zreg_num, bulk_id, taken);
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_tbl_id_info_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t tbl_id, uint32_t tbl_flag,
                                     uint32_t key_type, uint32_t actu_key_size)
{
    if (p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(tbl_id, 0, HASH_TBL_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(fun_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    // Both sizes are checked for range before the width comparison below.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(actu_key_size, HASH_ACTU_KEY_MIN, HASH_ACTU_KEY_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(key_type, HASH_KEY_128b, HASH_KEY_512b)) {
        return rc;
    }
    uint32_t dev_id = p_se_cfg->dev_id;
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(dev_id, DPP_SE_DEV_ID_MAX)) {
        return rc;
    }
    // The key plus one header byte must fit the entry: an entry of W bytes takes at most W-1 key
    // bytes.
    uint32_t width = dpp_hash_entry_bytes(key_type);
    if (width < actu_key_size + 1) {
        VEXA_COMM_TRACE_ERROR("ErrorCode[%x]: actu_key_size[%d] not match to key_type[%d].\n",
                              DPP_RC_HASH_CFG_INVALID, actu_key_size + 1, width);
        return DPP_RC_HASH_CFG_INVALID;
    }
    DPP_HASH_TBL_ID_INFO *p_info = &g_tbl_id_info[dev_id][fun_id][tbl_id];
    // The first init of a table wins; later calls with other parameters return DPP_OK and change
    // nothing until dpp_hash_tbl_clr.
    if (p_info->is_init != 0) {
        VEXA_COMM_TRACE_DEBUG("slot[%d] fun_id[%d],table_id[%d] is already init, do not init again!\n",
                              p_se_cfg->dev.pcie_channel.slot, fun_id, tbl_id);
        return DPP_OK;
    }
    p_info->fun_id = fun_id;
    p_info->actu_key_size = actu_key_size;
    p_info->key_type = key_type;
    p_info->is_init = 1;
    // Bit 0 sets is_age, bit 1 is_lrn and bit 2 is_mc_wrt; example tbl_flag 0x5 gives 1, 0, 1.
    p_info->is_age = static_cast<uint8_t>(tbl_flag & 0x1u);
    p_info->is_lrn = static_cast<uint8_t>((tbl_flag >> 1) & 0x1u);
    p_info->is_mc_wrt = static_cast<uint8_t>((tbl_flag >> 2) & 0x1u);
    return DPP_OK;
}

DPP_STATUS dpp_hash_sdt_get(uint32_t dev_id, uint32_t sdt_no, DPP_SDTTBL_HASH_T *p_sdt)
{
    /* what the full read reports (a bad index, no record) it reports itself */
    if (p_sdt == nullptr || dev_id >= DPP_SDT_DEV_NUM_MAX || sdt_no >= DPP_SDT_NUM_MAX) {
        return dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_HASH, p_sdt);
    }
    // e and d are only formed after the index checks above.
    HashSdtSeen &e = g_hash_sdt_seen[dev_id][sdt_no];
    const DPP_SDT_TBL_DATA_T &d = g_sdt_info[dev_id][sdt_no];
    // The two halves are read once and the same values are used for the lookup and for the check
    // after the parse.
    uint32_t hig32 = d.data_high32;
    uint32_t low32 = d.data_low32;
    // A hit returns the stored parse and skips dpp_soft_sdt_tbl_get.
    if (dpp_hash_sdt_seen_get(e, dpp_hash_sdt_words(hig32, low32), p_sdt)) {
        return DPP_OK;
    }
    DPP_SDTTBL_HASH_T sdt = {};
    // On a miss the descriptor is parsed in full, and its result is returned whether or not it is
    // kept.
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_HASH, &sdt)) {
        return rc;
    }
    *p_sdt = sdt;
    /* kept only under the words it packs back to: those are the words it
     * was parsed from whatever changed the descriptor meanwhile, and a
     * descriptor with bits no field holds is simply never kept */
    DPP_SDT_TBL_DATA_T packed = {};
    // A pack failure only means nothing is kept; the call still returns DPP_OK.
    if (dpp_sdt_tbl_data_pack(DPP_SDT_TBLT_HASH, &sdt, &packed) == DPP_OK && packed.data_high32 == hig32 &&
        packed.data_low32 == low32) {
        dpp_hash_sdt_seen_put(e, dpp_hash_sdt_words(hig32, low32), sdt);
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_get_hash_info_from_sdt(DPP_DEV_T *dev, uint32_t sdt_no, HASH_ENTRY_CFG *p_hash_entry_cfg)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_SDTTBL_HASH_T sdt_hash{};
    // The descriptor comes through the cache in dpp_hash_sdt_get.
    if (DPP_STATUS rc = dpp_hash_sdt_get(dev_id, sdt_no, &sdt_hash)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_read");
    }
    return dpp_hash_get_hash_info_from_sdt(dev, sdt_hash, p_hash_entry_cfg);
}

} // extern "C"

DPP_STATUS dpp_hash_get_hash_info_from_sdt(DPP_DEV_T *dev, const DPP_SDTTBL_HASH_T &sdt_hash,
                                           HASH_ENTRY_CFG *p_hash_entry_cfg)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // hash_id indexes the function configs, so every field used below is range-checked first.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_hash.hash_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, sdt_hash.hash_table_id, HASH_TBL_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_hash.hash_table_width, HASH_KEY_128b, HASH_KEY_512b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_hash.key_size, HASH_ACTU_KEY_MIN, HASH_ACTU_KEY_MAX)) {
        return rc;
    }
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    cfg.fun_id = sdt_hash.hash_id;
    cfg.table_id = static_cast<uint8_t>(sdt_hash.hash_table_id);
    // Four table ids share one bulk: tables 0 to 3 map to bulk 0, table 9 to bulk 2.
    cfg.bulk_id = static_cast<uint8_t>(sdt_hash.hash_table_id / 4);
    cfg.key_type = static_cast<uint8_t>(sdt_hash.hash_table_width);
    cfg.rsp_mode = static_cast<uint8_t>(sdt_hash.rsp_mode);
    cfg.actu_key_size = sdt_hash.key_size;
    // One header byte precedes the key; example key_size 15 gives key_by_size 16.
    cfg.key_by_size = sdt_hash.key_size + 1;
    uint32_t width = dpp_hash_entry_bytes(sdt_hash.hash_table_width);
    if (cfg.key_by_size > width) {
        /* a key that does not fit its entry would spill into the next slot */
        VEXA_COMM_TRACE_ERROR("ErrorCode[%x]: actu_key_size[%d] not match to key_type[%d].\n",
                              DPP_RC_HASH_CFG_INVALID, cfg.key_by_size, width);
        return DPP_RC_HASH_CFG_INVALID;
    }
    // The rest of the entry holds the result: for an entry of W bytes and a key of K bytes, W-K-1
    // bytes.
    cfg.rst_by_size = width - cfg.key_by_size;

    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc = dpp_se_cfg_get(dev, &p_se_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_get");
    }
    cfg.p_se_cfg = p_se_cfg;
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    // Fails unless the function has been set up by dpp_hash_init.
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, cfg.fun_id, &p_hash_cfg)) {
        return rc;
    }
    cfg.p_hash_cfg = p_hash_cfg;
    return DPP_OK;
}

extern "C" {

DPP_STATUS dpp_hash_tbl_clr(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(dev_id, DPP_SE_DEV_ID_MAX)) {
        return rc;
    }
    // Zeroing resets is_init, so each table of the device can be set up again.
    __builtin_memset(g_tbl_id_info[dev_id], 0, sizeof(g_tbl_id_info[dev_id]));
    return DPP_OK;
}

/* ---- entries --------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_hash_red_black_node_alloc(DPP_DEV_T *dev, VEXA_RB_TN **p_rb_tn_new, DPP_HASH_RBKEY_INFO **p_rbkey_new)
{
    // Each entry is made here, and the caller fills the key before linking it with
    // dpp_hash_rb_entry_link.
    if (dev == nullptr || p_rb_tn_new == nullptr || p_rbkey_new == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // k_entry_line - 1 spare bytes ensure an aligned block always fits in the allocation.
    void *p_raw = ic_comm_malloc_memory(sizeof(HashEntryBlock) + k_entry_line - 1);
    if (p_raw == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // Rounds up to the next 64-byte boundary; example p_raw 0x1008 gives 0x1040, while 0x1040
    // stays 0x1040.
    uintptr_t at = (reinterpret_cast<uintptr_t>(p_raw) + k_entry_line - 1) & ~uintptr_t{k_entry_line - 1};
    auto *p_blk = reinterpret_cast<HashEntryBlock *>(at);
    // Zeroing matters because every comparison reads all HASH_KEY_MAX key bytes, including those
    // the caller does not write.
    __builtin_memset(p_blk, 0, sizeof(*p_blk));
    p_blk->p_raw = p_raw;
    // Node, list node and record are wired to each other inside the block.
    p_blk->tn.p_key = &p_blk->rbkey;
    p_blk->tn.tn_ln.data = &p_blk->tn;
    p_blk->rbkey.entry_dn.data = &p_blk->rbkey;
    *p_rb_tn_new = &p_blk->tn;
    *p_rbkey_new = &p_blk->rbkey;
    return DPP_OK;
}

void dpp_hash_red_black_node_free(VEXA_RB_TN *p_rb_tn, DPP_HASH_RBKEY_INFO *p_rbkey)
{
    // Either pointer leads to the block, the record being tried first; with both null nothing is
    // freed.
    if (p_rbkey != nullptr) {
        // The raw allocation is freed, not the aligned block start.
        vexa_comm_free(dpp_hash_block_of(p_rbkey)->p_raw);
    } else if (p_rb_tn != nullptr) {
        vexa_comm_free(dpp_hash_block_of_tn(p_rb_tn)->p_raw);
    }
}

DPP_STATUS dpp_hash_rb_entry_link(DPP_HASH_CFG *p_hash_cfg, VEXA_RB_TN *p_rb_tn, VEXA_RB_TN **p_rb_tn_rtn)
{
    if (p_hash_cfg == nullptr || p_rb_tn == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    HashEntryBlock *p_blk = dpp_hash_block_of_tn(p_rb_tn);
    // The stored head must be set from the final key bytes before the insert, since the comparator
    // reads it for every stored node; changing the key after linking would break the tree's order.
    p_blk->key_head = dpp_hash_key_head(p_blk->rbkey.key);
    return vexa_comm_rb_insert(&p_hash_cfg->hash_rb, p_rb_tn, p_rb_tn_rtn);
}

DPP_STATUS dpp_hash_rb_insert(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg, DPP_HASH_ENTRY *p_entry)
{
    // p_rst is required because the result is copied on both the new and the existing path.
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_entry == nullptr || p_entry->p_rst == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    // The new node and record must come from dpp_hash_red_black_node_alloc.
    if (p_hash_cfg == nullptr || cfg.p_rb_tn_new == nullptr || cfg.p_rbkey_new == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The copy is capped at HASH_RST_MAX whatever rst_by_size says.
    uint32_t rst_bytes = cfg.rst_by_size < HASH_RST_MAX ? cfg.rst_by_size : HASH_RST_MAX;
    VEXA_RB_TN *p_rb_tn_rtn = nullptr;
    DPP_STATUS rc = dpp_hash_rb_entry_link(p_hash_cfg, cfg.p_rb_tn_new, &p_rb_tn_rtn);
    // The node is freed and the config pointers cleared, so later steps cannot use a freed node.
    if (rc == VEXA_RC_RB_FULL) {
        VEXA_COMM_TRACE_ERROR("The red black tree is full!\n");
        dpp_hash_red_black_node_free(cfg.p_rb_tn_new, cfg.p_rbkey_new);
        cfg.p_rb_tn_new = nullptr;
        cfg.p_rbkey_new = nullptr;
        return DPP_RC_HASH_RB_FULL;
    }
    // The key is already present: its result is overwritten in place, the new node is freed, and
    // the config is pointed at the stored entry so later steps act on it. DPP_RC_HASH_ENTRY_EXIST
    // lets the caller tell an update from an insert.
    if (rc == VEXA_RC_RB_KEY_EXIST) {
        dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_same, 1);
        if (dpp_hash_dbg_on()) {   /* the level first: no call on every insert */
            VEXA_COMM_TRACE_DEBUG("Hash update exist entry!\n");
        }
        auto *p_old = static_cast<DPP_HASH_RBKEY_INFO *>(p_rb_tn_rtn->p_key);
        // When asked for, the previous result is saved in full HASH_RST_MAX bytes before it is
        // overwritten.
        if (cfg.p_rst_old != nullptr) {
            __builtin_memcpy(cfg.p_rst_old, p_old->rst, HASH_RST_MAX);
        }
        __builtin_memcpy(p_old->rst, p_entry->p_rst, rst_bytes);
        dpp_hash_red_black_node_free(cfg.p_rb_tn_new, cfg.p_rbkey_new);
        cfg.p_rb_tn_new = p_rb_tn_rtn;
        cfg.p_rbkey_new = p_old;
        return DPP_RC_HASH_ENTRY_EXIST;
    }
    if (rc != DPP_OK) {
        /* the node was not linked: the caller still owns it */
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "vexa_comm_rb_insert");
    }
    if (dpp_hash_dbg_on()) {   /* the level first: no call on every insert */
        VEXA_COMM_TRACE_DEBUG("Hash insert new entry!\n");
    }
    // Only the result and the sizes are set here; the row, position and mask are filled in later
    // by placement.
    DPP_HASH_RBKEY_INFO *p_new = cfg.p_rbkey_new;
    __builtin_memcpy(p_new->rst, p_entry->p_rst, rst_bytes);
    p_new->entry_size = dpp_hash_entry_bytes(cfg.key_type);
    p_new->key_size = cfg.actu_key_size;
    p_new->entry_dn.data = p_new;
    return DPP_OK;
}

DPP_STATUS dpp_hash_set_crc_key(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg, DPP_HASH_ENTRY *p_entry,
                                uint8_t *p_temp_key)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_entry == nullptr || p_entry->p_key == nullptr ||
        p_temp_key == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // key_by_size includes the header byte, so the rotated key has the same length as the
    // original.
    uint32_t n = p_hash_entry_cfg->key_by_size;
    if (n < 1) {   /* the check's call only where it fails */
        if (DPP_STATUS rc = VEXA_DEV_CHECK_SUB_OVF(dev->device_id, n, 1)) {
            return rc;
        }
    }
    // At most HASH_KEY_MAX bytes, so the copy stays within a key-sized buffer.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev->device_id, n, HASH_KEY_MAX)) {
        return rc;
    }
    /* rotated left by one byte, the header reduced to its table id */
    __builtin_memcpy(p_temp_key, p_entry->p_key + 1, n - 1);
    // Example with n 4: key H k0 k1 k2 becomes k0 k1 k2 (H & 0x1F).
    p_temp_key[n - 1] = static_cast<uint8_t>(p_entry->p_key[0] & 0x1Fu);
    return DPP_OK;
}

uint8_t dpp_hash_entry_mask(uint32_t entry_pos, uint32_t entry_size)
{
    // An entry occupies entry_size / HASH_ENTRY_POS_STEP units of its row.
    uint32_t units = entry_size / HASH_ENTRY_POS_STEP;
    // Sizes below one unit, or that run past the row, give an empty mask.
    if (units == 0 || units > SE_ITEM_UNITS || entry_pos + units > SE_ITEM_UNITS) {
        return 0;
    }
    // Position 0 is the highest of the SE_ITEM_UNITS bits. Where SE_ITEM_UNITS is 4, a two-unit
    // entry gives 0b1100 at position 0 and 0b0011 at position 2.
    return static_cast<uint8_t>((((1u << units) - 1u) << (SE_ITEM_UNITS - units - entry_pos)) & 0xFu);
}

uint32_t dpp_hash_get_item_free_pos(uint32_t item_entry_max, uint32_t wrt_mask, uint32_t entry_size)
{
    uint32_t units = entry_size / HASH_ENTRY_POS_STEP;
    if (units == 0 || units > SE_ITEM_UNITS) {
        return k_no_pos;
    }
    // Positions step by the entry's own size, so entries sit on multiples of their size. Example:
    // a two-unit entry with position 0 taken tries position 2, but a row limited to two units
    // stops after position 0.
    for (uint32_t pos = 0; pos < item_entry_max && pos + units <= SE_ITEM_UNITS; pos += units) {
        if ((dpp_hash_entry_mask(pos, entry_size) & wrt_mask) == 0) {
            return pos;
        }
    }
    return k_no_pos;
}

DPP_STATUS dpp_hash_insrt_to_item(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey, SE_ITEM_CFG *p_item,
                                  uint32_t item_idx, uint32_t item_type, uint32_t insrt_key_type)
{
    if (p_hash_cfg == nullptr || p_rbkey == nullptr || p_item == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // An unknown key type gives size 0 and is rejected before any state changes.
    uint32_t entry_size = dpp_hash_entry_bytes(insrt_key_type);
    if (entry_size == 0) {
        return DPP_RC_HASH_KEY_TYPE_INVALID;
    }
    // A 256-bit DDR row holds two units; other rows hold SE_ITEM_UNITS.
    uint32_t item_entry_max = item_type == ITEM_DDR_256 ? 2u : SE_ITEM_UNITS;
    uint32_t pos = 0;
    // An empty row takes its first entry at position 0 after its list is set up, as long as the
    // entry fits; a four-unit entry in a two-unit row is reported full.
    if (p_item->valid == 0) {
        if (entry_size / HASH_ENTRY_POS_STEP > item_entry_max) {
            return DPP_RC_HASH_ITEM_FULL;
        }
        if (DPP_STATUS rc = vexa_comm_double_link_init(item_entry_max, &p_item->item_list)) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_init");
        }
        p_item->valid = 1;
        p_item->item_index = item_idx;
        p_item->item_type = item_type;
        p_item->wrt_mask = 0;
    } else {
        pos = dpp_hash_get_item_free_pos(item_entry_max, p_item->wrt_mask, entry_size);
        if (pos == k_no_pos) {
            return DPP_RC_HASH_ITEM_FULL;
        }
    }
    // The row's list length later tells dpp_hash_item_release whether the row is empty.
    if (DPP_STATUS rc = vexa_comm_double_link_insert_last(&p_rbkey->entry_dn, &p_item->item_list)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_insert_last");
    }
    p_rbkey->entry_pos = pos;
    p_rbkey->entry_size = entry_size;
    // The mask marks the taken units; dpp_hash_item_entry_unlink clears the same bits.
    p_item->wrt_mask = static_cast<uint8_t>(p_item->wrt_mask | dpp_hash_entry_mask(pos, entry_size));
    // The back pointer lets the entry be unlinked from its row on delete.
    p_rbkey->p_item_info = p_item;
    if (dpp_hash_dbg_on()) {   /* the level first: no call on every insert */
        VEXA_COMM_TRACE_DEBUG("Entry in item pos is: [%d], entry size is: [%d].\n", pos, entry_size);
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_insert_ddr(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg, const uint8_t *p_temp_key,
                               uint8_t *p_end_flag)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_temp_key == nullptr || p_end_flag == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    uint32_t dev_id = dev->device_id;
    if (p_hash_cfg == nullptr || cfg.p_rbkey_new == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, cfg.bulk_id, HASH_BULK_NUM - 1)) {
        return rc;
    }
    HASH_DDR_CFG *p_ddr = p_hash_cfg->p_bulk_ddr_info[cfg.bulk_id];
    // The bulk must have been given DDR by dpp_hash_bulk_init.
    if (p_ddr == nullptr || p_ddr->p_item_array == nullptr || p_ddr->item_num == 0) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, cfg.table_id, HASH_TBL_ID_NUM - 1)) {
        return rc;
    }
    // A 512-bit key does not fit a 256-bit DDR row.
    if (cfg.key_type == HASH_KEY_512b && p_ddr->width_mode == DDR_WIDTH_256b) {
        VEXA_COMM_TRACE_ERROR("ErrorCode[0x%x]: Hash DDR width mode is not match to the key type.\n",
                              DPP_RC_HASH_DDR_WIDTH_MISMATCH);
        return DPP_RC_HASH_DDR_WIDTH_MISMATCH;
    }
    // The bucket is the CRC32 of the rotated key, with the bulk's DDR polynomial, modulo the item
    // count. Example: CRC 1000 with 256 items picks bucket 232.
    uint32_t crc = p_hash_cfg->p_hash32_fun(p_temp_key, cfg.key_by_size, p_ddr->hash_ddr_arg);
    uint32_t bucket = crc % p_ddr->item_num;
    bool wide = p_ddr->width_mode == DDR_WIDTH_512b;
    VEXA_COMM_TRACE_DEBUG("hash ddr arg is: 0x%x.crc_value is 0x%x\n", p_ddr->hash_ddr_arg, crc);
    VEXA_COMM_TRACE_DEBUG("Hash insert in ITEM_DDR_%s, item_idx is: 0x%x.\n", wide ? "512" : "256", bucket);

    // Rows are allocated only when a bucket is first used.
    SE_ITEM_CFG *p_item = p_ddr->p_item_array[bucket];
    bool fresh = false;
    if (p_item == nullptr) {
        p_item = static_cast<SE_ITEM_CFG *>(ic_comm_malloc_memory(sizeof(SE_ITEM_CFG)));
        if (p_item == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        __builtin_memset(p_item, 0, sizeof(*p_item));
        fresh = true;
    }
    DPP_STATUS rc = dpp_hash_insrt_to_item(p_hash_cfg, cfg.p_rbkey_new, p_item, bucket,
                                           wide ? ITEM_DDR_512 : ITEM_DDR_256, cfg.key_type);
    // Only a row allocated by this call is freed. A full bucket returns DPP_OK with p_end_flag
    // unchanged, which is the cue to try the ZCAM.
    if (rc != DPP_OK) {
        if (fresh) {
            vexa_comm_free(p_item);
        }
        /* a full bucket sends the entry on to the ZCAM */
        return rc == DPP_RC_HASH_ITEM_FULL ? DPP_OK : VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_insrt_to_item");
    }
    // The row is stored only once an entry sits in it, so a slot never holds an empty fresh row.
    if (fresh) {
        p_ddr->p_item_array[bucket] = p_item;
    }
    // Checked so that bucket plus base cannot wrap into a wrong hardware address.
    if (DPP_STATUS ovf = VEXA_DEV_CHECK_ADD_OVF(dev_id, bucket, p_ddr->hw_baddr)) {
        return ovf;
    }
    p_item->hw_addr = bucket + p_ddr->hw_baddr;
    p_item->bulk_id = cfg.bulk_id;
    dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_ddr, 1);
    dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id].ddr, 1);
    dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id].sum, 1);
    *p_end_flag = 1;
    return DPP_OK;
}

DPP_STATUS dpp_hash_insert_zcell(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                 const uint8_t *p_temp_key, uint8_t *p_end_flag)
{
    if (dev == nullptr || p_se_cfg == nullptr || p_hash_entry_cfg == nullptr || p_temp_key == nullptr ||
        p_end_flag == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    uint32_t dev_id = dev->device_id;
    if (p_hash_cfg == nullptr || cfg.p_rbkey_new == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, cfg.bulk_id, HASH_BULK_NUM - 1)) {
        return rc;
    }
    bool dbg = dpp_hash_dbg_on();
    if (dbg) {
        VEXA_COMM_TRACE_DEBUG("insert zcell start\n");
    }
    uint8_t bulk_mono = p_hash_cfg->bulk_ram_mono[cfg.bulk_id];
    // SE_ZBLK_NUM is not a zblock index, so the first usable zcell computes its CRC. Because the
    // free list is in zcell order, one zblock's zcells are adjacent and the CRC is computed once
    // per zblock.
    uint32_t crc_zblk = SE_ZBLK_NUM;   /* zblock whose CRC is at hand */
    uint16_t crc = 0;
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zcell_free_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        auto *p_zcell = static_cast<SE_ZCELL_CFG *>(p_dn->data);
        // Reserved and foreign space is skipped according to the bulk's reservation.
        if (!dpp_hash_space_usable(p_zcell->flag, dpp_hash_bulk_of_zcell(p_zcell), cfg.bulk_id, bulk_mono)) {
            continue;
        }
        uint32_t zcell_idx = p_zcell->zcell_idx;
        // The zblock is found from the zcell index, since zcells are numbered zblock by zblock.
        uint32_t zblk_idx = zcell_idx / SE_ZCELL_NUM;
        SE_ZBLK_CFG *p_zblk = &p_se_cfg->zblk_info[zblk_idx];
        if (zblk_idx != crc_zblk) {
            // Each zblock has its own CRC argument, so the same key gives different CRCs in
            // different zblocks.
            crc = p_hash_cfg->p_hash16_fun(p_temp_key, cfg.key_by_size, p_zblk->hash_arg);
            crc_zblk = zblk_idx;
            if (dbg) {
                VEXA_COMM_TRACE_DEBUG("zblk_idx is [0x%x],p_zblk->hash_arg is [0x%x],crc_value is [0x%x]\n",
                                      zblk_idx, p_zblk->hash_arg, crc);
            }
        }
        // The CRC is shifted by the zcell's place in its zblock, then masked to the RAM depth.
        // Example: CRC 0x1234 in the second zcell of a zblock shifts to 0x91A before the mask.
        uint32_t row = (static_cast<uint32_t>(crc) >> (zcell_idx % SE_ZCELL_NUM)) & (SE_RAM_DEPTH - 1);
        if (dbg) {
            VEXA_COMM_TRACE_DEBUG("zcell_id is [0x%x],item_idx is [0x%x]\n", zcell_idx, row);
        }
        SE_ITEM_CFG *p_item = &p_zcell->item_info[row];
        DPP_STATUS rc = dpp_hash_insrt_to_item(p_hash_cfg, cfg.p_rbkey_new, p_item, row, ITEM_RAM, cfg.key_type);
        // A full row sends the search on to the next zcell.
        if (rc == DPP_RC_HASH_ITEM_FULL) {
            if (dbg) {
                VEXA_COMM_TRACE_DEBUG("The item is full, check next. \n");
            }
            continue;
        }
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_insrt_to_item");
        }
        p_item->hw_addr = dpp_hash_zcell_hw_addr(zcell_idx, row);
        p_item->bulk_id = cfg.bulk_id;
        dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_zcell, 1);
        dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id & 0x1Fu].zcell, 1);
        dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id & 0x1Fu].sum, 1);
        *p_end_flag = 1;
        return DPP_OK;
    }
    // No zcell took the entry: DPP_OK with p_end_flag unchanged lets the caller try the next kind
    // of space.
    return DPP_OK;
}

DPP_STATUS dpp_hash_insert_zreg(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg, const uint8_t *p_temp_key,
                                uint8_t *p_end_flag)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_temp_key == nullptr || p_end_flag == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    uint32_t dev_id = dev->device_id;
    if (p_hash_cfg == nullptr || cfg.p_rbkey_new == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, cfg.bulk_id, HASH_BULK_NUM - 1)) {
        return rc;
    }
    bool dbg = dpp_hash_dbg_on();
    if (dbg) {
        VEXA_COMM_TRACE_DEBUG("insert zreg start\n");
    }
    uint8_t bulk_mono = p_hash_cfg->bulk_ram_mono[cfg.bulk_id];
    // zblocks are tried in index order, and within each zblock zregs from 0 up; the first usable
    // zreg with room wins.
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zblk_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        auto *p_zblk = static_cast<SE_ZBLK_CFG *>(p_dn->data);
        for (uint32_t i = 0; i < SE_ZREG_NUM; i++) {
            SE_ZREG_CFG *p_zreg = &p_zblk->zreg_info[i];
            if (!dpp_hash_space_usable(p_zreg->flag, p_zreg->bulk_id, cfg.bulk_id, bulk_mono)) {
                continue;
            }
            // A zreg holds a single row, indexed by the zreg's number within its zblock.
            SE_ITEM_CFG *p_item = &p_zreg->item_info;
            DPP_STATUS rc = dpp_hash_insrt_to_item(p_hash_cfg, cfg.p_rbkey_new, p_item, i, ITEM_REG, cfg.key_type);
            if (rc == DPP_RC_HASH_ITEM_FULL) {
                if (dbg) {
                    VEXA_COMM_TRACE_DEBUG("The item is full, check next. \n");
                }
                continue;
            }
            if (rc != DPP_OK) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_insrt_to_item");
            }
            p_item->hw_addr = dpp_hash_zreg_hw_addr(p_zblk->zblk_idx, i);
            p_item->bulk_id = cfg.bulk_id;
            dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_zreg, 1);
            dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id & 0x1Fu].zreg, 1);
            dpp_hash_stat_table_add(&p_hash_cfg->hash_stat.insert_table[cfg.table_id & 0x1Fu].sum, 1);
            *p_end_flag = 1;
            return DPP_OK;
        }
    }
    // No zreg took the entry; p_end_flag stays unchanged.
    return DPP_OK;
}

DPP_STATUS dpp_hash_item_entry_unlink(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey)
{
    if (p_hash_cfg == nullptr || p_rbkey == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
    // An entry that was never placed has no row to leave.
    if (p_item == nullptr) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = vexa_comm_double_link_del(&p_rbkey->entry_dn, &p_item->item_list)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_double_link_del");
    }
    // The back pointer is set again so the list node still names its record, whatever the removal
    // left in it.
    p_rbkey->entry_dn.data = p_rbkey;
    p_rbkey->p_item_info = nullptr;
    // Only this entry's bits are cleared. Where SE_ITEM_UNITS is 4, a two-unit entry at position 2
    // clears 0b0011 and leaves position 0 as it was.
    p_item->wrt_mask = static_cast<uint8_t>(p_item->wrt_mask & ~dpp_hash_entry_mask(p_rbkey->entry_pos,
                                                                                      p_rbkey->entry_size));
    return DPP_OK;
}

DPP_STATUS dpp_hash_item_release(DPP_HASH_CFG *p_hash_cfg, SE_ITEM_CFG *p_item)
{
    if (p_hash_cfg == nullptr || p_item == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // A row that still holds entries is kept as it is.
    if (p_item->item_list.used != 0) {
        return DPP_OK;
    }
    // DDR rows are heap rows and are freed along with their bucket slot.
    if (p_item->item_type == ITEM_DDR_256 || p_item->item_type == ITEM_DDR_512) {
        return dpp_hash_ddr_item_release(p_hash_cfg, p_item);
    }
    // zcell and zreg rows live inside their configs, so they are only marked empty; the next
    // insert sets up their list again.
    p_item->valid = 0;
    p_item->wrt_mask = 0;
    return DPP_OK;
}

DPP_STATUS dpp_hash_soft_entry_delete(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey)
{
    if (p_hash_cfg == nullptr || p_rbkey == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    VEXA_RB_TN *p_rb_tn_rtn = nullptr;
    // Found by key, so p_rbkey may be any record carrying the key; the stored record is the one
    // returned.
    DPP_STATUS rc = vexa_comm_rb_delete(&p_hash_cfg->hash_rb, p_rbkey, &p_rb_tn_rtn);
    if (rc == VEXA_RC_RB_KEY_NOT_FOUND) {
        dpp_hash_stat_add(&p_hash_cfg->hash_stat.delete_fail, 1);
        VEXA_COMM_TRACE_DEBUG("Error!there is not item in hash!\n");
        return DPP_RC_HASH_EMPTY;
    }
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_delete");
    }
    auto *p_found = static_cast<DPP_HASH_RBKEY_INFO *>(p_rb_tn_rtn->p_key);
    // The row is captured first because unlinking clears p_item_info.
    SE_ITEM_CFG *p_item = p_found->p_item_info;
    DPP_STATUS unlink_rc = dpp_hash_item_entry_unlink(p_hash_cfg, p_found);
    if (unlink_rc == DPP_OK && p_item != nullptr) {
        unlink_rc = dpp_hash_item_release(p_hash_cfg, p_item);
    }
    // The node is already out of the tree, so it is freed even if unlinking from its row failed.
    dpp_hash_red_black_node_free(p_rb_tn_rtn, p_found);
    if (unlink_rc != DPP_OK) {
        return VEXA_ERR_CALLEE(unlink_rc, "dpp_hash_item_entry_unlink");
    }
    dpp_hash_stat_add(&p_hash_cfg->hash_stat.delete_ok, 1);
    return DPP_OK;
}

DPP_STATUS dpp_hash_soft_all_entry_delete(DPP_SE_CFG *p_se_cfg, uint32_t hash_id)
{
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, hash_id, &p_hash_cfg)) {
        return rc;
    }
    // Each successful delete removes the head, so the loop advances; it stops at the first error,
    // leaving the remaining entries in place.
    while (p_hash_cfg->hash_rb.tn_list.p_next != nullptr) {
        auto *p_tn = static_cast<VEXA_RB_TN *>(p_hash_cfg->hash_rb.tn_list.p_next->data);
        auto *p_rbkey = static_cast<DPP_HASH_RBKEY_INFO *>(p_tn->p_key);
        if (DPP_STATUS rc = dpp_hash_soft_entry_delete(p_hash_cfg, p_rbkey)) {
            return rc;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_one_hash_soft_uninstall(DPP_DEV_T *dev, uint32_t hash_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // Checks dev_id before it is used in the device-tagged checks below.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_SE_DEV_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, hash_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc = dpp_se_cfg_get(dev, &p_se_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_get");
    }
    FUNC_ID_INFO *p_fun = &p_se_cfg->fun_info[hash_id];
    // A function that was never set up is a no-op that returns DPP_OK.
    if (p_fun->is_used == 0) {
        VEXA_COMM_TRACE_DEBUG("Error[0x%x], fun_id [%d] is not init\n!", DPP_RC_SE_FUN_ID_INVALID, hash_id);
        return DPP_OK;
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, hash_id, &p_hash_cfg)) {
        return rc;
    }
    // Entries go first, and deleting them also frees the DDR rows they held, before the
    // descriptors that own the rows are freed.
    if (DPP_STATUS rc = dpp_hash_soft_all_entry_delete(p_se_cfg, hash_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_soft_all_entry_delete");
    }
    for (uint32_t b = 0; b < HASH_BULK_NUM; b++) {
        vexa_comm_free(p_hash_cfg->hash_stat.p_bulk_zcam_mono[b]);
        p_hash_cfg->hash_stat.p_bulk_zcam_mono[b] = nullptr;
    }
    // Each descriptor appears once in the tree even when several bulks share it, so it is freed
    // once.
    while (p_hash_cfg->ddr_cfg_rb.tn_list.p_next != nullptr) {
        auto *p_tn = static_cast<VEXA_RB_TN *>(p_hash_cfg->ddr_cfg_rb.tn_list.p_next->data);
        auto *p_ddr = static_cast<HASH_DDR_CFG *>(p_tn->p_key);
        VEXA_RB_TN *p_gone = nullptr;
        if (vexa_comm_rb_delete(&p_hash_cfg->ddr_cfg_rb, p_ddr, &p_gone) != DPP_OK) {
            VEXA_COMM_TRACE_ERROR("ddr_cfg_rb delete key is not exist, key: 0x%x\n", p_ddr->ddr_baddr);
            /* unlink it by hand so that the drain ends */
            (void)vexa_comm_double_link_del(&p_tn->tn_ln, &p_hash_cfg->ddr_cfg_rb.tn_list);
        }
        if (p_ddr->p_item_array != nullptr) {
            /* rows still held were freed with their entries; any left are stray */
            for (uint32_t i = 0; i < p_ddr->item_num; i++) {
                vexa_comm_free(p_ddr->p_item_array[i]);
            }
            vexa_comm_free(p_ddr->p_item_array);
        }
        // Clears every bulk that pointed at this descriptor, shared ones included, so none is left
        // pointing at freed memory.
        for (uint32_t b = 0; b < HASH_BULK_NUM; b++) {
            if (p_hash_cfg->p_bulk_ddr_info[b] == p_ddr) {
                p_hash_cfg->p_bulk_ddr_info[b] = nullptr;
            }
        }
        vexa_comm_free(p_ddr);
        vexa_comm_free(p_tn);
    }
    if (DPP_STATUS rc = dpp_hash_zcam_resource_deinit(p_hash_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_zcam_resource_deinit");
    }
    if (p_hash_cfg->wr_mutex_ready != 0) {
        (void)vexa_comm_mutex_destroy(&p_hash_cfg->wr_mutex);
        p_hash_cfg->wr_mutex_ready = 0;
    }
    // The function slot is released last, after everything it owned is gone.
    if (DPP_STATUS rc = dpp_se_fun_deinit(p_se_cfg, hash_id, FUN_HASH)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_fun_deinit");
    }
    return DPP_OK;
}

DPP_STATUS dpp_hash_soft_uninstall(DPP_DEV_T *dev)
{
    // Function ids are uninstalled in order, and the first error stops the loop, leaving the later
    // ones installed.
    for (uint32_t hash_id = 0; hash_id < HASH_FUNC_ID_NUM; hash_id++) {
        if (DPP_STATUS rc = dpp_one_hash_soft_uninstall(dev, hash_id)) {
            return rc;
        }
    }
    return DPP_OK;
}

} // extern "C"
