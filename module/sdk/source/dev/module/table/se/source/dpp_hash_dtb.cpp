/*
 * Hash entries over DTB.
 *
 * Insert and delete change the mirror under the hash mutex, turn every
 * changed row into a write element of one batch buffer, release the hash
 * mutex and write the batch.  The function's write mutex is held from the
 * first mirror change until the batch is written, so rows that several
 * PFs change reach the NP in the order their images were taken.  When a
 * write fails, every row the batch changed is read back and the mirror is
 * made to hold exactly what the NP holds.
 */
#include "dpp_hash_dtb.h"

#include "dpp_dtb_table_api.h"
#include "dpp_hash_crc.h"
#include "dpp_kernel_init.h"

namespace {

// The DTB length unit in bytes. The C entry points that append to a caller's buffer take and
// return its length counted in these units, so a block length is always divided or multiplied by
// 16 at that boundary.
constexpr uint32_t k_dtb_unit = 16;
constexpr uint32_t k_zcam_dump_width = DTB_DUMP_ZCAM_512b;
constexpr uint32_t k_zcam_type_mode = DPP_DTB_TABLE_MODE_ZCAM;
// The number printed as "table type" when the DTB print traces a ZCAM element; it is used only for
// that trace.
constexpr uint32_t k_zcam_table_type_print = 2;
// The size of a row in 32-bit words, used to size the word buffers the DMA dumps fill before the
// bytes are copied into a row image.
constexpr uint32_t k_row_words = DPP_DTB_HASH_ROW_BYTES / 4;

// A full chunk of entries, each producing at most one ZCAM-sized element, must fit a single down
// table. The same holds for one run of zcell clearing rows, so neither ever needs a second buffer.
static_assert(DPP_DTB_HASH_CHUNK_ENTRY_NUM * DPP_DTB_HASH_ZCAM_ELEMENT_SIZE <= DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(DPP_DTB_HASH_ZCELL_CLR_ROWS * DPP_DTB_HASH_ZCAM_ELEMENT_SIZE <= DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(DPP_DTB_HASH_ZCAM_ELEMENT_SIZE == DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_ZCAM_DATA_SIZE);
// The dump command buffer holds exactly one command per zcell plus one per zreg of every zblock.
// That is the most commands a mono-space dump can issue.
static_assert(DPP_DTB_HASH_DUMP_CMD_BUFF_SIZE / DPP_DTB_TABLE_CMD_SIZE_BYTE == SE_ZCELL_TOTAL + SE_ZBLK_NUM * SE_ZREG_NUM);
// A copy record is exactly a key followed by a result with no padding, so copies can be made field
// by field with HASH_KEY_MAX and HASH_RST_MAX bytes.
static_assert(sizeof(DPP_HASH_ENTRY_COPY_T) == HASH_KEY_MAX + HASH_RST_MAX);

/* batch limit by key type: the DDR elements of that width one buffer holds */
constexpr uint32_t k_batch_max[4] = {0, DPP_DTB_HASH_BATCH_MAX_128b, DPP_DTB_HASH_BATCH_MAX_256b,
                                     DPP_DTB_HASH_BATCH_MAX_512b};
/* DDR access length code by key type */
constexpr uint32_t k_ddr_rw_len[4] = {0, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_256b, SMMU1_DDR_WRT_512b};

inline bool dpp_hash_dtb_dbg_on()
{
    // Debug output counts as on when the print level lies between VEXA_TRACE_LEVEL_DEBUG and
    // VEXA_TRACE_LEVEL_ALL inclusive.
    return g_vexa_print_level >= VEXA_TRACE_LEVEL_DEBUG && g_vexa_print_level <= VEXA_TRACE_LEVEL_ALL;
}

/* The INFO line after every insert batch: the level first, no call when
 * the line would not print (the trace's own rule). */
inline bool dpp_hash_dtb_info_on()
{
    // A single relaxed load, so both bounds are tested against the same value even if another
    // thread changes the level meanwhile.
    uint32_t level = __atomic_load_n(&g_vexa_print_level, __ATOMIC_RELAXED);
    return level >= VEXA_TRACE_LEVEL_INFO && level <= VEXA_TRACE_LEVEL_ALL;
}

inline uint32_t dpp_min(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

/* vexa_comm_swap of one row, a word at a time: each 32-bit word's bytes
 * reversed (the row is whole words), nothing when swapping is off. */
inline void dpp_hash_row_swap(uint8_t *p_row)
{
    // With swapping off, the row is left exactly as built, so the image bytes are the bytes the
    // block carries.
    if (g_vexa_byte_swap_en == 0) {
        return;
    }
    for (uint32_t i = 0; i < DPP_DTB_HASH_ROW_BYTES; i += 4) {
        uint32_t w;
        // Each word goes through a local copy, so the row may sit at any alignment, for instance
        // just after a command inside a byte buffer.
        __builtin_memcpy(&w, p_row + i, sizeof(w));
        w = __builtin_bswap32(w);
        __builtin_memcpy(p_row + i, &w, sizeof(w));
    }
}

inline bool dpp_item_is_ddr(uint32_t item_type)
{
    // Only the two DDR item types count; ITEM_RAM and ITEM_REG are ZCAM rows (zcell rows and
    // zregs), and any other value is neither.
    return item_type == ITEM_DDR_256 || item_type == ITEM_DDR_512;
}

/*
 * A buffer freed when the scope ends: one entry's batch (its element and
 * its record) lives in the object itself, a larger one comes from the
 * module's allocator.
 */
class HashBuf {
public:
    // Requests of up to this many bytes use the object's own array. A one-entry batch (element
    // plus record) therefore makes no allocator call, as the static_assert after HashBatchRec
    // checks.
    static constexpr uint32_t k_inline = 256;

    // Larger sizes come from ic_comm_malloc_memory. On failure, get() returns the allocator's
    // null, and callers test get() before use.
    explicit HashBuf(uint32_t size)
        : p_(size <= k_inline ? inline_ : static_cast<uint8_t *>(ic_comm_malloc_memory(size)))
    {
    }
    ~HashBuf()
    {
        // Frees only heap storage; the inline array belongs to the object.
        if (p_ != inline_) {
            vexa_comm_free(p_);
        }
    }
    // Copying is disabled: a copy would either free the same heap block twice or point into
    // another object's inline array.
    HashBuf(const HashBuf &) = delete;
    HashBuf &operator=(const HashBuf &) = delete;
    uint8_t *get() const { return p_; }

private:
    // Aligned to 8 so the batch records placed right after the elements in this array meet their
    // alignment when the batch is inline.
    alignas(8) uint8_t inline_[k_inline];
    uint8_t *p_;
};

/*
 * An entry a batch changed, with what is needed to compare it with the
 * hardware after a failed write.  ZCAM rows live in the configuration and
 * stay put; a DDR row is found again by its bucket.
 */
struct HashBatchRec {
    // The whole key, header byte included. key[0] carries the key type, bulk and validity that
    // dpp_hash_key_type, dpp_hash_key_bulk and dpp_hash_key_valid read.
    uint8_t key[HASH_KEY_MAX];
    uint8_t rst[HASH_RST_MAX];       /* the result before the batch */
    uint8_t existed;                 /* in the mirror before the batch */
    uint8_t pad[2];
    // The row config at the time of the change. Restore uses it directly only for ZCAM rows. A DDR
    // row is looked up again through bulk_id and item_index, because its config may have been
    // released when its last entry left.
    SE_ITEM_CFG *p_item;
    uint32_t item_type;
    // The row address: the ZCAM address for zcells and zregs, or the DDR item address that
    // dpp_hash_ddr_index_get turns into an entry index.
    uint32_t hw_addr;
    uint32_t item_index;
    uint32_t bulk_id;
    // The entry's place in its row, in HASH_ENTRY_POS_STEP units. Its byte offset is entry_pos *
    // HASH_ENTRY_POS_STEP.
    uint32_t entry_pos;
    // Reconcile uses this as the entry's byte width in the row, and restore uses it with entry_pos
    // to build the unit mask the entry occupies.
    uint32_t entry_size;
    // The key length without the header byte; the bytes compared in a row are key_size + 1.
    uint32_t key_size;
};

// Elements are whole multiples of the record's alignment, so records placed right after the buffer
// bytes are aligned. One element plus one record fits the inline 256 bytes.
static_assert(DPP_DTB_HASH_ZCAM_ELEMENT_SIZE % alignof(HashBatchRec) == 0 &&
                  DPP_DTB_HASH_ZCAM_ELEMENT_SIZE + sizeof(HashBatchRec) <= HashBuf::k_inline,
              "a one-entry batch needs no allocation");

/* A batch buffer holds the elements of its entries, each at most a command
 * and a row, within the 16 KB of one batch. */
inline uint32_t dpp_dtb_hash_batch_buff_size(uint32_t entry_num)
{
    // The product is computed in 64 bits so a huge entry_num cannot wrap before the cap. For
    // example, one entry gives exactly one element's size, while a count whose elements exceed
    // DPP_DTB_HASH_BUFF_SIZE gets that size.
    uint64_t need = static_cast<uint64_t>(entry_num) * DPP_DTB_HASH_ZCAM_ELEMENT_SIZE;
    return need < DPP_DTB_HASH_BUFF_SIZE ? static_cast<uint32_t>(need) : DPP_DTB_HASH_BUFF_SIZE;
}

/* One batch: the elements in a down block, and the entries behind them. */
struct HashBatch {
    // The down block's buffer, size and used length. Elements are appended at len, and len is what
    // the batch write sends.
    DPP_DTB_DOWN_BLOCK_T block;
    // Points into the same HashBuf, right after the block's buff_size bytes; rec_num is the number
    // filled so far.
    HashBatchRec *recs;
    uint32_t rec_num;
};

// Takes a snapshot of an entry before or after a change, so that reconcile can still compare and
// restore it after the mirror node is freed. p_old_rst, when given, is the result an update
// replaced; otherwise the entry's current result is kept.
void dpp_hash_rec_fill(HashBatchRec *p_rec, const DPP_HASH_RBKEY_INFO *p_rbkey, uint8_t existed,
                       const uint8_t *p_old_rst)
{
    const SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
    __builtin_memcpy(p_rec->key, p_rbkey->key, HASH_KEY_MAX);
    __builtin_memcpy(p_rec->rst, p_old_rst != nullptr ? p_old_rst : p_rbkey->rst, HASH_RST_MAX);
    p_rec->existed = existed;
    p_rec->p_item = p_rbkey->p_item_info;
    p_rec->item_type = p_item->item_type;
    p_rec->hw_addr = p_item->hw_addr;
    p_rec->item_index = p_item->item_index;
    p_rec->bulk_id = dpp_hash_key_bulk(p_rbkey->key[0]);
    p_rec->entry_pos = p_rbkey->entry_pos;
    p_rec->entry_size = p_rbkey->entry_size;
    p_rec->key_size = p_rbkey->key_size;
}

/* ---- row images -------------------------------------------------------------------------------------- */

/* The row's image from its entries, leaving out p_skip (an entry being deleted). */
DPP_STATUS dpp_hash_item_image_build(const SE_ITEM_CFG *p_item, const DPP_HASH_RBKEY_INFO *p_skip,
                                     uint32_t actu_key_size, uint8_t *p_image)
{
    // The image is zeroed first, so unused units and a row marked invalid read as zeros, which is
    // what a delete of a row's last entry writes.
    __builtin_memset(p_image, 0, DPP_DTB_HASH_ROW_BYTES);
    if (p_item->valid == 0) {
        return DPP_OK;
    }
    // Walks the entries linked into this row. Each one is copied at its own offset, so the order
    // of the list does not matter.
    for (const D_NODE *p_dn = p_item->item_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_e = static_cast<const DPP_HASH_RBKEY_INFO *>(p_dn->data);
        if (p_e == p_skip) {
            continue;
        }
        // The entry's width comes from the key type in its header byte; 0 means the header names
        // no known type.
        uint32_t width = dpp_hash_entry_bytes(dpp_hash_key_type(p_e->key[0]));
        /* every entry keeps its own table's key size, so tables of
         * different key sizes can share a row */
        uint32_t key_by_size = (p_e->key_size != 0 ? p_e->key_size : actu_key_size) + 1;
        // A key plus header longer than HASH_KEY_MAX stops the image with the check's status.
        if (DPP_STATUS rc = VEXA_CHECK_UPPER(key_by_size, HASH_KEY_MAX)) {
            return rc;
        }
        // The byte offset of the entry in the row. Example: entry_pos 2 places the entry at 2 *
        // HASH_ENTRY_POS_STEP.
        uint32_t off = p_e->entry_pos * HASH_ENTRY_POS_STEP;
        // An entry is copied only when it has a width, its key fits inside that width, and the
        // whole entry ends within the row.
        if (width == 0 || key_by_size > width || off + width > DPP_DTB_HASH_ROW_BYTES) {
            return VEXA_CHECK_UPPER(off + width, DPP_DTB_HASH_ROW_BYTES - (width == 0 ? 1 : 0));
        }
        __builtin_memcpy(p_image + off, p_e->key, key_by_size);
        // The result fills the rest of the entry's width, capped at HASH_RST_MAX. Any width beyond
        // that stays zero from the memset.
        __builtin_memcpy(p_image + off + key_by_size, p_e->rst, dpp_min(width - key_by_size, HASH_RST_MAX));
    }
    return DPP_OK;
}

// Prints only through the debug trace. A per_line of 0 keeps every byte on one line until the
// final newline.
void dpp_dtb_hash_bytes_print(const char *title, const uint8_t *p, uint32_t n, uint32_t per_line)
{
    VEXA_COMM_TRACE_DEBUG("%s", title);
    for (uint32_t i = 0; i < n; i++) {
        VEXA_COMM_TRACE_DEBUG("0x%02x ", p[i]);
        if (per_line != 0 && (i + 1) % per_line == 0) {
            VEXA_COMM_TRACE_DEBUG("\n");
        }
    }
    VEXA_COMM_TRACE_DEBUG("\n");
}

/* ---- elements ------------------------------------------------------------------------------------------- */

/* A ZCAM write command whose first word is w0, in the order the NP reads it. */
inline void dpp_dtb_hash_zcam_cmd_put(uint32_t w0, uint8_t *p_cmd)
{
    // The command is zeroed, then w0 is stored most significant byte first in its first four
    // bytes; all later command words stay zero. For example, w0 0x12345678 becomes bytes 12 34 56
    // 78.
    __builtin_memset(p_cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    p_cmd[0] = static_cast<uint8_t>(w0 >> 24);
    p_cmd[1] = static_cast<uint8_t>(w0 >> 16);
    p_cmd[2] = static_cast<uint8_t>(w0 >> 8);
    p_cmd[3] = static_cast<uint8_t>(w0);
}

/*
 * The element of p_rbkey's row (ZCAM) or of p_rbkey alone (DDR).
 *
 * in_block: p_entry's command and data are the next 80 bytes of a down
 * block, and no debug or DTB print is on (see dpp_dtb_hash_element_append).
 * A ZCAM row then goes straight into place: its image is the bytes the
 * block carries (the general path turns the words and the append turns
 * them back), and its command is put whole from the row address.
 */
DPP_STATUS dpp_dtb_hash_element_build(uint32_t dev_id, DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey,
                                      uint32_t actu_key_size, DPP_DTB_ENTRY_T *p_entry, uint32_t opr_mode,
                                      bool in_block = false)
{
    SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
    // The caller must supply both the command and the data storage; this function only fills them.
    if (p_item == nullptr || p_entry->cmd == nullptr || p_entry->data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The table's key size plus its header byte must fit HASH_KEY_MAX before any key is copied.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, actu_key_size + 1, HASH_KEY_MAX)) {
        return rc;
    }
    uint8_t *p_data = p_entry->data;
    bool dbg = !in_block && dpp_hash_dtb_dbg_on();   /* in a block: found off just before */
    if (p_item->item_type == ITEM_RAM || p_item->item_type == ITEM_REG) {
        if (dbg) {
            VEXA_COMM_TRACE_DEBUG("zcam p_item_info->hw_addr is 0x%x \n", p_item->hw_addr);
        }
        // For a delete, the row image is rebuilt without this entry, so the other entries of the
        // row are written back unchanged and this entry's units become zero.
        const DPP_HASH_RBKEY_INFO *p_skip = opr_mode == DPP_DTB_HASH_OPR_DEL ? p_rbkey : nullptr;
        if (DPP_STATUS rc = dpp_hash_item_image_build(p_item, p_skip, actu_key_size, p_data)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_item_image_build");
        }
        // In a block, the image already sits where the block carries its data. Only the command is
        // written here, from the row address, and the swap and the general command builder are
        // skipped.
        if (in_block) {
            dpp_dtb_hash_zcam_cmd_put(dpp_dtb_zcam_write_cmd_word0(p_item->hw_addr), p_entry->cmd);
            p_entry->data_in_cmd_flag = 0;
            p_entry->data_size = DPP_DTB_ZCAM_DATA_SIZE;
            return DPP_OK;
        }
        if (dbg) {
            dpp_dtb_hash_bytes_print("zcam_item_data is:", p_data, DPP_DTB_HASH_ROW_BYTES, 0);
        }
        /* the append turns the words back, so the block carries the image */
        dpp_hash_row_swap(p_data);
        // Fills the command from the row address and, since p_data is the entry's own data
        // storage, leaves the swapped bytes in place.
        if (DPP_STATUS rc = dpp_dtb_se_alg_zcam_data_write(dev_id, p_item->hw_addr, p_data, p_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_alg_zcam_data_write");
        }
        return DPP_OK;
    }
    if (!dpp_item_is_ddr(p_item->item_type)) {
        // Any item type other than the two ZCAM and the two DDR types reaches this index check.
        return VEXA_DEV_CHECK_INDEX(dev_id, p_item->item_type, ITEM_RAM, ITEM_REG);
    }
    uint32_t key_type = dpp_hash_key_type(p_rbkey->key[0]);
    uint32_t width = dpp_hash_entry_bytes(key_type);
    if (width == 0) {
        VEXA_COMM_TRACE_ERROR("\n ErrorCode[%x]: Invalid key type.", DPP_RC_HASH_KEY_TYPE_INVALID);
        return DPP_RC_HASH_KEY_TYPE_INVALID;
    }
    // The DDR area is chosen by the bulk encoded in the key header; a bulk without a DDR config is
    // treated as a null-pointer error.
    HASH_DDR_CFG *p_ddr = p_hash_cfg->p_bulk_ddr_info[dpp_hash_key_bulk(p_rbkey->key[0])];
    if (p_ddr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The index counts entries of this key's width from the area base; see dpp_hash_ddr_index_get
    // for how hw_addr and entry_pos combine.
    uint32_t index = dpp_hash_ddr_index_get(key_type, p_ddr->width_mode, p_item->hw_addr, p_rbkey->entry_pos);
    if (dbg) {
        VEXA_COMM_TRACE_DEBUG("ddr index(unit by key_type) is 0x%x \n", index);
    }
    /* built apart: the writer copies it into the element's data */
    alignas(4) uint8_t entry_data[DPP_DTB_HASH_ROW_BYTES] = {};
    // For a delete, entry_data stays all zeros, so the DDR entry at the index is overwritten with
    // zeros.
    if (opr_mode == DPP_DTB_HASH_OPR_ADD) {
        uint32_t key_size = p_rbkey->key_size != 0 ? p_rbkey->key_size : actu_key_size;
        uint32_t key_by_size = key_size + 1;
        // The key and header must fit the entry width, since the result is copied right after
        // them.
        if (key_by_size > width) {
            return VEXA_DEV_CHECK_UPPER(dev_id, key_by_size, width);
        }
        __builtin_memcpy(entry_data, p_rbkey->key, key_by_size);
        __builtin_memcpy(entry_data + key_by_size, p_rbkey->rst, dpp_min(width - key_by_size, HASH_RST_MAX));
    }
    if (dbg) {
        dpp_dtb_hash_bytes_print("entry_data is:", entry_data, DPP_DTB_HASH_ROW_BYTES, 0);
    }
    // Only the entry's own width is swapped and written; the rest of the local row is never sent.
    vexa_comm_swap(entry_data, width);
    if (DPP_STATUS rc = dpp_dtb_ddr_hash_table_data_write(dev_id, p_ddr->ddr_baddr, k_ddr_rw_len[key_type], index,
                                                          p_ddr->ddr_ecc_en, entry_data, p_entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_ddr_hash_table_data_write");
    }
    return DPP_OK;
}

/*
 * What dpp_dtb_zcam_write_entry_data and dpp_dtb_down_block_entry_add
 * check of a ZCAM row element, all true: a device id in range, a zgroup,
 * zblock and zcell no address can exceed (below), and room for the element
 * in the block.  No debug or DTB print is on, as those print the element
 * on its way.  Anything else takes the general path, which logs what fails.
 */
static_assert(SE_ZGROUP_ZBLK_NUM == 8 && SE_ZCELL_NUM == 4, "every zblock and zcell field of an address is valid");
static_assert(DPP_DTB_HASH_ZCAM_ELEMENT_SIZE == DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_ZCAM_DATA_SIZE &&
              DPP_DTB_ZCAM_DATA_SIZE % 16u == 0 && DPP_DTB_ZCAM_DATA_SIZE <= DPP_DTB_DOWN_TABLE_LEN_MAX);

inline bool dpp_dtb_hash_zcam_in_block(uint32_t dev_id, const DPP_HASH_RBKEY_INFO *p_rbkey,
                                       const DPP_DTB_DOWN_BLOCK_T *p_block)
{
    // Only ZCAM rows can be built in place, so DDR items and items without a config always take
    // the general path.
    const SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
    if (p_item == nullptr || (p_item->item_type != ITEM_RAM && p_item->item_type != ITEM_REG) ||
        dev_id >= DPP_DEV_CHANNEL_MAX || p_block == nullptr || p_block->p_buff == nullptr) {
        return false;
    }
    // The room check is written as a subtraction after len is checked against the limit, so it
    // cannot underflow. A block with exactly one element's room left passes; one byte less fails.
    uint32_t limit = dpp_min(p_block->buff_size, DPP_DTB_DOWN_TABLE_LEN_MAX);
    if (p_block->len > limit || DPP_DTB_HASH_ZCAM_ELEMENT_SIZE > limit - p_block->len) {
        return false;
    }
    // Any debug trace or DTB print forces the general path, because those prints happen while the
    // element is built there.
    return !dpp_hash_dtb_dbg_on() && dpp_dtb_switch_get(g_dtb_print_en) == 0;
}

/* Build p_rbkey's element and append it at the end of the block. */
DPP_STATUS dpp_dtb_hash_element_append(uint32_t dev_id, DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey,
                                       uint32_t actu_key_size, DPP_DTB_DOWN_BLOCK_T *p_block, uint32_t opr_mode)
{
    if (dpp_dtb_hash_zcam_in_block(dev_id, p_rbkey, p_block)) {
        // The command goes at the block's current end and its data right after the command bytes,
        // so the element is assembled in place.
        uint8_t *p_at = p_block->p_buff + p_block->len;
        DPP_DTB_ENTRY_T entry = {p_at, p_at + DPP_DTB_TABLE_CMD_SIZE_BYTE, 0, 0};
        if (DPP_STATUS rc =
                dpp_dtb_hash_element_build(dev_id, p_hash_cfg, p_rbkey, actu_key_size, &entry, opr_mode, true)) {
            return rc;
        }
        // The length grows by one whole element only after a successful build. A failed build
        // leaves len unchanged, and bytes written past len are never sent.
        p_block->len += DPP_DTB_HASH_ZCAM_ELEMENT_SIZE;
        return DPP_OK;
    }
    // The general path builds into locals; dpp_dtb_down_block_entry_add then copies the element
    // into the block and checks the room itself.
    uint8_t cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE] = {};
    alignas(4) uint8_t data[DPP_DTB_HASH_ROW_BYTES] = {};
    DPP_DTB_ENTRY_T entry = {cmd, data, 0, 0};
    if (DPP_STATUS rc = dpp_dtb_hash_element_build(dev_id, p_hash_cfg, p_rbkey, actu_key_size, &entry, opr_mode)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(p_block, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
    }
    return DPP_OK;
}

/* ---- context and locks --------------------------------------------------------------------------------------- */

/* p_sdt: the table's hash descriptor as the caller read it, or null to read it. */
DPP_STATUS dpp_dtb_hash_ctx_get(DPP_DEV_T *dev, uint32_t sdt_no, HASH_ENTRY_CFG *p_cfg,
                                const DPP_SDTTBL_HASH_T *p_sdt = nullptr)
{
    // The whole config is zeroed first, so any field the SDT lookup does not set reads as zero.
    __builtin_memset(p_cfg, 0, sizeof(*p_cfg));
    // A descriptor the caller already read is used as given; otherwise the descriptor is read by
    // sdt number.
    DPP_STATUS rc = p_sdt != nullptr ? dpp_hash_get_hash_info_from_sdt(dev, *p_sdt, p_cfg)
                                     : dpp_hash_get_hash_info_from_sdt(dev, sdt_no, p_cfg);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_hash_get_hash_info_from_sdt");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_mutex_get(DPP_DEV_T *dev, uint32_t fun_id, VEXA_MUTEX_T **pp_mutex)
{
    // The mutex is chosen by function id. It is the hash mutex that guards this function's mirror
    // (tree, row lists and statistics), as distinct from the write mutex in DPP_HASH_CFG.
    if (DPP_STATUS rc = dpp_dev_hash_opr_mutex_get(dev, fun_id, pp_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dev_opr_mutex_get");
    }
    return DPP_OK;
}

inline DPP_STATUS dpp_dtb_hash_args_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The device id and queue id are range checked; sdt_no is checked from 0 up to and including
    // DPP_SDT_NO_MAX.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev->device_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, queue_id, 0, DPP_DTB_QUEUE_NUM_MAX - 1)) {
        return rc;
    }
    return VEXA_DEV_CHECK_INDEX(dev->device_id, sdt_no, 0, DPP_SDT_NO_MAX);
}

/* ---- reading rows back ------------------------------------------------------------------------------------------- */

/* One ZCAM row (zcell row or zreg) in image order. */
DPP_STATUS dpp_dtb_hash_zcam_row_read(DPP_DEV_T *dev, uint32_t queue_id, uint32_t hw_addr, uint8_t *p_row)
{
    uint32_t words[k_row_words] = {};
    uint32_t element_id = 0;
    // Dumps one row at the ZCAM dump width into the local words. The element id is not used
    // afterwards.
    if (DPP_STATUS rc = dpp_dtb_se_zcam_dma_dump(dev, queue_id, hw_addr, k_zcam_dump_width, 1, words, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_se_zcam_dma_dump");
    }
    /* the copy out turned the NP's words to host order; turn them back */
    __builtin_memcpy(p_row, words, DPP_DTB_HASH_ROW_BYTES);
    dpp_hash_row_swap(p_row);
    return DPP_OK;
}

/* The 64-byte DDR row holding an entry of a batch record, and the entry's
 * offset in it. */
DPP_STATUS dpp_dtb_hash_ddr_row_read(DPP_DEV_T *dev, uint32_t queue_id, const HASH_DDR_CFG *p_ddr,
                                     const HashBatchRec &rec, uint8_t *p_row, uint32_t *p_offset)
{
    uint32_t key_type = dpp_hash_key_type(rec.key[0]);
    uint32_t unit = dpp_hash_entry_bytes(key_type);
    // The DDR address is derived the way the write derived it: entry index times entry width gives
    // the byte offset from the area base.
    uint64_t index = dpp_hash_ddr_index_get(key_type, p_ddr->width_mode, rec.hw_addr, rec.entry_pos);
    uint64_t byte = index * unit;
    // The area base is multiplied by 1024 and the byte offset is divided into 64-byte rows, in 64
    // bits before truncation. Example: an index of 5 with a 32-byte unit gives byte 160, row
    // ddr_baddr * 1024 + 2 and offset 32.
    uint32_t row = static_cast<uint32_t>(static_cast<uint64_t>(p_ddr->ddr_baddr) * 1024u + byte / 64u);
    uint32_t words[k_row_words] = {};
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_se_smmu1_dma_dump(dev, queue_id, row, 1, words, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_se_smmu1_dma_dump");
    }
    // Like the ZCAM read, the dumped words are copied and swapped back so the row is in image
    // order.
    __builtin_memcpy(p_row, words, DPP_DTB_HASH_ROW_BYTES);
    dpp_hash_row_swap(p_row);
    *p_offset = static_cast<uint32_t>(byte % 64u);
    return DPP_OK;
}

/* Put an entry the batch had deleted back where it was. */
DPP_STATUS dpp_hash_entry_restore(DPP_DEV_T *dev, DPP_HASH_CFG *p_hash_cfg, const HashBatchRec &rec,
                                  const uint8_t *p_rst)
{
    // A ZCAM row keeps its config for the life of the configuration, so the snapshot pointer is
    // used as is.
    SE_ITEM_CFG *p_item = rec.p_item;
    HASH_DDR_CFG *p_ddr = nullptr;
    bool fresh = false;
    if (dpp_item_is_ddr(rec.item_type)) {
        // The bulk id is masked with HASH_BULK_NUM - 1 so a stored value cannot index past
        // p_bulk_ddr_info.
        p_ddr = p_hash_cfg->p_bulk_ddr_info[rec.bulk_id & (HASH_BULK_NUM - 1)];
        if (p_ddr == nullptr || p_ddr->p_item_array == nullptr || rec.item_index >= p_ddr->item_num) {
            return VEXA_ERR_POINT_NULL();
        }
        p_item = p_ddr->p_item_array[rec.item_index];
        // The DDR row was released when it lost its last entry, so a zeroed config is allocated.
        // It is stored into p_item_array only at the very end, and every earlier failure frees it.
        if (p_item == nullptr) {
            p_item = static_cast<SE_ITEM_CFG *>(ic_comm_malloc_memory(sizeof(SE_ITEM_CFG)));
            if (p_item == nullptr) {
                return VEXA_ERR_POINT_NULL();
            }
            __builtin_memset(p_item, 0, sizeof(*p_item));
            fresh = true;
        }
    }
    // The units the entry occupied. If another entry has taken any of them since, the old entry
    // cannot return and DPP_RC_HASH_ITEM_FULL is reported.
    uint8_t mask = dpp_hash_entry_mask(rec.entry_pos, rec.entry_size);
    if (p_item->valid != 0 && (p_item->wrt_mask & mask) != 0) {
        if (fresh) {
            vexa_comm_free(p_item);
        }
        VEXA_COMM_TRACE_ERROR("hash row 0x%x: units 0x%x are taken, the entry cannot go back.\n", rec.hw_addr, mask);
        return DPP_RC_HASH_ITEM_FULL;
    }
    VEXA_RB_TN *p_tn = nullptr;
    DPP_HASH_RBKEY_INFO *p_rbkey = nullptr;
    // The restored entry gets a new tree node and key record; the snapshot keeps only the key,
    // result and placement.
    if (DPP_STATUS rc = dpp_hash_red_black_node_alloc(dev, &p_tn, &p_rbkey)) {
        if (fresh) {
            vexa_comm_free(p_item);
        }
        return rc;
    }
    __builtin_memcpy(p_rbkey->key, rec.key, HASH_KEY_MAX);
    __builtin_memcpy(p_rbkey->rst, p_rst, HASH_RST_MAX);
    p_rbkey->entry_size = rec.entry_size;
    p_rbkey->entry_pos = rec.entry_pos;
    p_rbkey->key_size = rec.key_size;
    // Linking fails when the key is already in the tree; the new node is then freed and
    // DPP_RC_HASH_ENTRY_EXIST returned.
    if (dpp_hash_rb_entry_link(p_hash_cfg, p_tn, nullptr) != DPP_OK) {
        dpp_hash_red_black_node_free(p_tn, p_rbkey);
        if (fresh) {
            vexa_comm_free(p_item);
        }
        return DPP_RC_HASH_ENTRY_EXIST;
    }
    // A row that is empty or new gets its entry list initialised and its identity taken from the
    // snapshot. The list holds 2 entries for ITEM_DDR_256 and SE_ITEM_UNITS otherwise.
    if (p_item->valid == 0) {
        (void)vexa_comm_double_link_init(rec.item_type == ITEM_DDR_256 ? 2u : SE_ITEM_UNITS, &p_item->item_list);
        p_item->valid = 1;
        p_item->item_index = rec.item_index;
        p_item->item_type = rec.item_type;
        p_item->hw_addr = rec.hw_addr;
        p_item->bulk_id = rec.bulk_id;
        p_item->wrt_mask = 0;
    }
    (void)vexa_comm_double_link_insert_last(&p_rbkey->entry_dn, &p_item->item_list);
    // The entry's units are marked taken in the row's write mask, mirroring what
    // dpp_hash_rb_entry_link left for the tree.
    p_item->wrt_mask = static_cast<uint8_t>(p_item->wrt_mask | mask);
    p_rbkey->p_item_info = p_item;
    if (fresh) {
        p_ddr->p_item_array[rec.item_index] = p_item;
    }
    return DPP_OK;
}

/*
 * After a failed write: read back each row the batch changed and make the
 * mirror hold what the NP holds.  An entry whose row cannot be read is
 * taken as not written (a deleted one goes back, a new one goes away).
 */
void dpp_dtb_hash_batch_reconcile(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_cfg, const HashBatch &batch,
                                  VEXA_MUTEX_T *p_hash_mutex)
{
    DPP_HASH_CFG *p_hash_cfg = p_cfg->p_hash_cfg;
    uint32_t dev_id = dev->device_id;
    // Records are walked from last to first. A record is skipped when a later record has the same
    // key, so only the final change of each key is compared. Example: an insert followed by an
    // update of one key gives two records, and only the update's (existed 1, old result) is
    // reconciled.
    for (uint32_t i = batch.rec_num; i-- > 0;) {
        const HashBatchRec &rec = batch.recs[i];
        bool later = false;
        for (uint32_t j = i + 1; j < batch.rec_num && !later; j++) {
            later = __builtin_memcmp(batch.recs[j].key, rec.key, HASH_KEY_MAX) == 0;
        }
        if (later) {
            continue;   /* the last change of a key decides */
        }
        uint32_t key_by_size = rec.key_size + 1;
        uint32_t width = rec.entry_size;
        uint8_t row[DPP_DTB_HASH_ROW_BYTES] = {};
        // For ZCAM rows the offset comes from entry_pos. The DDR read replaces it with the entry's
        // offset inside the 64-byte row it read.
        uint32_t offset = rec.entry_pos * HASH_ENTRY_POS_STEP;
        DPP_STATUS rd = DPP_OK;
        if (dpp_item_is_ddr(rec.item_type)) {
            const HASH_DDR_CFG *p_ddr = p_hash_cfg->p_bulk_ddr_info[rec.bulk_id & (HASH_BULK_NUM - 1)];
            rd = p_ddr == nullptr ? VEXA_RC_POINT_NULL : dpp_dtb_hash_ddr_row_read(dev, queue_id, p_ddr, rec, row, &offset);
        } else {
            rd = dpp_dtb_hash_zcam_row_read(dev, queue_id, rec.hw_addr, row);
        }
        // Until the row has been read, the NP is assumed to hold what it held before the batch;
        // existed records that.
        bool hw_present = rec.existed != 0;
        const uint8_t *p_hw_rst = nullptr;
        // Presence is decided by comparing the key bytes, header included, at the entry's place.
        // The result read back is whatever follows the key there.
        if (rd == DPP_OK && offset + width <= DPP_DTB_HASH_ROW_BYTES && key_by_size <= width) {
            hw_present = __builtin_memcmp(row + offset, rec.key, key_by_size) == 0;
            p_hw_rst = row + offset + key_by_size;
        } else {
            VEXA_COMM_TRACE_ERROR("hash row 0x%x of a failed write could not be read back (0x%x).\n", rec.hw_addr, rd);
        }
        uint8_t rst[HASH_RST_MAX] = {};
        if (p_hw_rst != nullptr) {
            // The result taken from the NP is capped at the entry's width beyond the key and at
            // HASH_RST_MAX; the rest stays zero.
            __builtin_memcpy(rst, p_hw_rst, dpp_min(width - key_by_size, HASH_RST_MAX));
        } else {
            __builtin_memcpy(rst, rec.rst, HASH_RST_MAX);
        }

        // The hash mutex is taken per record because the batch write runs with it released. A
        // failed lock abandons the remaining records.
        VexaMutexGuard lock(p_hash_mutex);
        if (lock.status() != DPP_OK) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
            return;
        }
        DPP_HASH_RBKEY_INFO probe;
        __builtin_memcpy(probe.key, rec.key, HASH_KEY_MAX);
        VEXA_RB_TN *p_tn = nullptr;
        bool in_mirror = vexa_comm_rb_search(&p_hash_cfg->hash_rb, &probe, &p_tn) == DPP_OK;
        // Present in both NP and mirror: the mirror takes the NP's result. Present only in the NP:
        // the entry is restored. Present only in the mirror: it is deleted softly. Present in
        // neither: nothing changes.
        if (hw_present && in_mirror) {
            auto *p_rbkey = static_cast<DPP_HASH_RBKEY_INFO *>(p_tn->p_key);
            __builtin_memcpy(p_rbkey->rst, rst, HASH_RST_MAX);
        } else if (hw_present) {
            if (DPP_STATUS rc = dpp_hash_entry_restore(dev, p_hash_cfg, rec, rst)) {
                (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_entry_restore");
            }
        } else if (in_mirror) {
            if (DPP_STATUS rc = dpp_hash_soft_entry_delete(p_hash_cfg, static_cast<DPP_HASH_RBKEY_INFO *>(p_tn->p_key))) {
                (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_soft_entry_delete");
            }
        }
    }
}

/* Write a finished batch; a failed write is reconciled with the NP. */
DPP_STATUS dpp_dtb_hash_batch_write(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_cfg, const HashBatch &batch,
                                    VEXA_MUTEX_T *p_hash_mutex, uint32_t *element_id)
{
    // An empty block sends nothing, and so never triggers a reconcile.
    if (batch.block.len == 0) {
        return DPP_OK;
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        (void)dpp_data_buff_print(batch.block.p_buff, batch.block.len);
    }
    // Callers invoke this with the hash mutex released and the write mutex held. The reconcile can
    // therefore relock the hash mutex, while no other batch of this function reaches the NP in
    // between.
    DPP_STATUS rc = dpp_dtb_write_down_table_data(dev, queue_id, batch.block.len, batch.block.p_buff, element_id);
    if (rc != DPP_OK) {
        // The reconcile runs before the error is returned, so on return the mirror already matches
        // what could be read back.
        dpp_dtb_hash_batch_reconcile(dev, queue_id, p_cfg, batch, p_hash_mutex);
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_write_down_table_data");
    }
    return DPP_OK;
}

/* Take a new entry out of the mirror again (it never got a row element). */
void dpp_hash_new_entry_drop(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey, VEXA_RB_TN *p_tn)
{
    // The row link and row release happen only if placement had attached the entry to a row. The
    // tree node and key record are always removed and freed.
    SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
    if (p_item != nullptr) {
        (void)dpp_hash_item_entry_unlink(p_hash_cfg, p_rbkey);
        (void)dpp_hash_item_release(p_hash_cfg, p_item);
    }
    VEXA_RB_TN *p_gone = nullptr;
    (void)vexa_comm_rb_delete(&p_hash_cfg->hash_rb, p_rbkey, &p_gone);
    dpp_hash_red_black_node_free(p_tn, p_rbkey);
}

/* ---- hardware search --------------------------------------------------------------------------------------------- */

/*
 * Search the hardware as the NP does: the candidate row of every zcell of
 * the function, then every zreg.  On a hit the row, its address and the
 * entry's offset are reported.
 */
DPP_STATUS dpp_dtb_hash_hw_find(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_cfg, DPP_HASH_ENTRY *p_entry,
                                uint8_t *p_row, uint32_t *p_hw_addr, uint32_t *p_offset, uint32_t *p_found)
{
    uint32_t dev_id = dev->device_id;
    DPP_HASH_CFG *p_hash_cfg = p_cfg->p_hash_cfg;
    DPP_SE_CFG *p_se_cfg = p_cfg->p_se_cfg;
    uint8_t temp_key[HASH_KEY_MAX] = {};
    *p_found = 0;
    // The key is prepared for the CRC exactly as inserts prepare it, so the candidate rows are the
    // ones an insert would have tried.
    if (DPP_STATUS rc = dpp_hash_set_crc_key(dev, p_cfg, p_entry, temp_key)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_set_crc_key");
    }
    // SE_ZBLK_NUM matches no zblock, so the first zcell always computes a CRC. After that, a CRC
    // is recomputed only when the zblock changes, because zcells of one zblock share its hash_arg.
    uint32_t crc_zblk = SE_ZBLK_NUM;
    uint16_t crc = 0;
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zcell_free_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_zcell = static_cast<const SE_ZCELL_CFG *>(p_dn->data);
        uint32_t zblk_idx = p_zcell->zcell_idx / SE_ZCELL_NUM;
        if (zblk_idx != crc_zblk) {
            crc = p_hash_cfg->p_hash16_fun(temp_key, p_cfg->key_by_size, p_se_cfg->zblk_info[zblk_idx].hash_arg);
            crc_zblk = zblk_idx;
        }
        // Each zcell of a zblock takes the zblock's CRC shifted right by its position in the
        // zblock, masked to the RAM depth. Example: zcell 6 with CRC 0x00A0 lies in zblock 1,
        // shifts by 2 and picks row 0x28.
        uint32_t row = (static_cast<uint32_t>(crc) >> (p_zcell->zcell_idx % SE_ZCELL_NUM)) & (SE_RAM_DEPTH - 1);
        uint32_t hw_addr = dpp_hash_zcell_hw_addr(p_zcell->zcell_idx, row);
        if (DPP_STATUS rc = dpp_dtb_hash_zcam_row_read(dev, queue_id, hw_addr, p_row)) {
            return rc;
        }
        // The first row holding the key wins, and p_row and p_offset describe that row.
        if (dpp_dtb_hash_data_parse(ITEM_RAM, p_cfg->key_by_size, p_entry, p_row, p_offset) == DPP_OK) {
            VEXA_COMM_TRACE_DEBUG("Hash search hardware succ in zcell. \n");
            *p_hw_addr = hw_addr;
            *p_found = 1;
            return DPP_OK;
        }
    }
    // Without a zcell hit, each zreg of each zblock in zblk_list is read in turn, in the order the
    // NP checks them.
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zblk_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_zblk = static_cast<const SE_ZBLK_CFG *>(p_dn->data);
        for (uint32_t i = 0; i < SE_ZREG_NUM; i++) {
            uint32_t hw_addr = dpp_hash_zreg_hw_addr(p_zblk->zblk_idx, i);
            if (DPP_STATUS rc = dpp_dtb_hash_zcam_row_read(dev, queue_id, hw_addr, p_row)) {
                return rc;
            }
            if (dpp_dtb_hash_data_parse(ITEM_REG, p_cfg->key_by_size, p_entry, p_row, p_offset) == DPP_OK) {
                VEXA_COMM_TRACE_DEBUG("Hash search hardware succ in zreg. \n");
                *p_hw_addr = hw_addr;
                *p_found = 1;
                return DPP_OK;
            }
        }
    }
    // A miss is not an error: *p_found stays 0, and p_row holds the last row read.
    return DPP_OK;
}

void dpp_dtb_hash_dump_row_print(const uint8_t *p_row)
{
    VEXA_COMM_PRINT("dump data:\n");
    // Prints the row sixteen bytes to a line.
    for (uint32_t i = 0; i < DPP_DTB_HASH_ROW_BYTES; i += 16) {
        for (uint32_t k = 0; k < 16; k++) {
            VEXA_COMM_PRINT("%02x ", p_row[i + k]);
        }
        VEXA_COMM_PRINT("\n");
    }
}

/* Zero one entry found in the hardware and write its row back alone. */
DPP_STATUS dpp_dtb_hash_zcam_delete_hardware(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_cfg,
                                             DPP_HASH_ENTRY *p_entry, uint32_t *p_deleted)
{
    uint32_t dev_id = dev->device_id;
    uint8_t row[DPP_DTB_HASH_ROW_BYTES] = {};
    uint32_t hw_addr = 0;
    uint32_t offset = 0;
    uint32_t found = 0;
    *p_deleted = 0;
    if (DPP_STATUS rc = dpp_dtb_hash_hw_find(dev, queue_id, p_cfg, p_entry, row, &hw_addr, &offset, &found)) {
        return rc;
    }
    if (found == 0) {
        return DPP_OK;
    }
    uint32_t width = dpp_hash_entry_bytes(dpp_hash_key_type(p_entry->p_key[0]));
    // Only the entry's own bytes are zeroed, clipped at the end of the row; the rest of the row is
    // written back as read.
    __builtin_memset(row + offset, 0, dpp_min(width, DPP_DTB_HASH_ROW_BYTES - offset));
    // The row was turned to image order on read, so it is turned back before the write.
    dpp_hash_row_swap(row);
    uint8_t cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE] = {};
    uint8_t block[DPP_DTB_HASH_ZCAM_ELEMENT_SIZE] = {};
    DPP_DTB_ENTRY_T entry = {cmd, row, 0, 0};
    if (DPP_STATUS rc = dpp_dtb_se_alg_zcam_data_write(dev_id, hw_addr, row, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_alg_zcam_data_write");
    }
    // The command and data are packed into one element in the local block.
    if (DPP_STATUS rc = dpp_dtb_data_write(block, 0, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_data_write");
    }
    // The element's length is rounded down to whole 16-byte units, and this is the length sent.
    uint32_t len = (DPP_DTB_TABLE_CMD_SIZE_BYTE + entry.data_size) / k_dtb_unit * k_dtb_unit;
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_write_down_table_data(dev, queue_id, len, block, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_down_table_data");
    }
    // Only the hardware and the statistic change here; taking the entry out of the mirror is the
    // caller's step.
    dpp_hash_stat_add(&p_cfg->p_hash_cfg->hash_stat.delete_ok, 1);
    *p_deleted = 1;
    return DPP_OK;
}

/* ---- zero rows ------------------------------------------------------------------------------------------------------ */

/* One DTB write of zero rows at consecutive row addresses (at most 204). */
DPP_STATUS dpp_dtb_hash_zero_rows_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t first_addr, uint32_t rows)
{
    uint32_t dev_id = dev->device_id;
    // One buffer of a full batch's size, since a run of rows may fill it.
    HashBuf buf(DPP_DTB_HASH_BUFF_SIZE);
    if (buf.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_DOWN_BLOCK_T block = {buf.get(), DPP_DTB_HASH_BUFF_SIZE, 0};
    for (uint32_t r = 0; r < rows; r++) {
        uint8_t cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE] = {};
        uint8_t data[DPP_DTB_HASH_ROW_BYTES] = {};
        DPP_DTB_ENTRY_T entry = {cmd, data, 0, 0};
        // Each zero row is addressed consecutively from first_addr, so the run must stay within
        // one zcell; the callers split runs at the RAM depth.
        if (DPP_STATUS rc = dpp_dtb_se_alg_zcam_data_write(dev_id, first_addr + r, data, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_alg_zcam_data_write");
        }
        if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(&block, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
        }
    }
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_write_down_table_data(dev, queue_id, block.len, block.p_buff, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_down_table_data");
    }
    return DPP_OK;
}

/* ---- whole-function operations, with the write mutex held ------------------------------------------------------------- */

DPP_STATUS dpp_dtb_zcam_space_clr_locked(DPP_DEV_T *dev, DPP_HASH_CFG *p_hash_cfg, uint32_t queue_id)
{
    uint32_t dev_id = dev->device_id;
    // Clears every zcell and zreg of every zblock the function holds, stopping at the first
    // failure. The mirror is not touched here.
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zblk_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_zblk = static_cast<const SE_ZBLK_CFG *>(p_dn->data);
        for (uint32_t j = 0; j < SE_ZCELL_NUM; j++) {
            if (DPP_STATUS rc = dpp_dtb_hash_zcell_clr(dev, queue_id, p_zblk->zcell_info[j].zcell_idx)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_zcell_clr");
            }
        }
        for (uint32_t i = 0; i < SE_ZREG_NUM; i++) {
            if (DPP_STATUS rc = dpp_dtb_hash_zreg_clr(dev, queue_id, p_zblk->zblk_idx, i)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_zreg_clr");
            }
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_specify_zcam_space_clr_locked(DPP_DEV_T *dev, DPP_HASH_CFG *p_hash_cfg, uint32_t queue_id,
                                                 uint32_t bulk_id)
{
    uint32_t dev_id = dev->device_id;
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zblk_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_zblk = static_cast<const SE_ZBLK_CFG *>(p_dn->data);
        for (uint32_t j = 0; j < SE_ZCELL_NUM; j++) {
            const SE_ZCELL_CFG *p_zcell = &p_zblk->zcell_info[j];
            // Only zcells flagged SE_RAM_FLAG_MONO for this bulk are cleared; shared zcells and
            // other bulks keep their rows.
            if ((p_zcell->flag & SE_RAM_FLAG_MONO) == 0 || p_zcell->bulk_id != bulk_id) {
                continue;
            }
            if (DPP_STATUS rc = dpp_dtb_hash_zcell_clr(dev, queue_id, p_zcell->zcell_idx)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_zcell_clr");
            }
            VEXA_COMM_TRACE_INFO("the Zblock[%d]'s Mono Zcell_id :%d \n", p_zblk->zblk_idx, j);
        }
        for (uint32_t i = 0; i < SE_ZREG_NUM; i++) {
            const SE_ZREG_CFG *p_zreg = &p_zblk->zreg_info[i];
            // The same rule applies to zregs: only monopolised ones of this bulk.
            if ((p_zreg->flag & SE_RAM_FLAG_MONO) == 0 || p_zreg->bulk_id != bulk_id) {
                continue;
            }
            if (DPP_STATUS rc = dpp_dtb_hash_zreg_clr(dev, queue_id, p_zblk->zblk_idx, i)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_zreg_clr");
            }
            VEXA_COMM_TRACE_INFO("the Zblock[%d]'s Mono Zreg_id :%d \n", p_zblk->zblk_idx, i);
        }
    }
    return DPP_OK;
}

/* Caller holds the hash mutex. */
DPP_STATUS dpp_hash_specify_entry_delete_locked(DPP_HASH_CFG *p_hash_cfg, uint32_t bulk_id)
{
    // Walks the tree's node list rather than the tree itself.
    D_NODE *p_dn = p_hash_cfg->hash_rb.tn_list.p_next;
    while (p_dn != nullptr) {
        // The next node is saved first, because the soft delete unlinks the current node from this
        // list and frees it.
        D_NODE *p_next = p_dn->next;
        auto *p_rbkey = static_cast<DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p_dn->data)->p_key);
        uint8_t header = p_rbkey->key[0];
        // Only entries with a valid header whose bulk matches are deleted; the first failure stops
        // the walk, leaving earlier deletions done.
        if (dpp_hash_key_valid(header) != 0 && dpp_hash_key_bulk(header) == bulk_id) {
            if (DPP_STATUS rc = dpp_hash_soft_entry_delete(p_hash_cfg, p_rbkey)) {
                return rc;
            }
        }
        p_dn = p_next;
    }
    return DPP_OK;
}

/* Flush the DDR area of one bulk (a bulk without one has nothing to flush). */
DPP_STATUS dpp_dtb_hash_bulk_ddr_flush(DPP_DEV_T *dev, uint32_t queue_id, DPP_HASH_CFG *p_hash_cfg, uint32_t bulk_id)
{
    const HASH_DDR_CFG *p_ddr = p_hash_cfg->p_bulk_ddr_info[bulk_id];
    if (p_ddr == nullptr) {
        return DPP_OK;
    }
    // A 512-bit width mode flushes with 512-bit writes; any other mode uses 256-bit writes, over
    // item_num items from ddr_baddr.
    uint32_t wr_mode = p_ddr->width_mode == DDR_WIDTH_512b ? SMMU1_DDR_WRT_512b : SMMU1_DDR_WRT_256b;
    VEXA_COMM_TRACE_INFO("%s--[%d]:ddr_baddr is %d.\n", __func__, __LINE__, p_ddr->ddr_baddr);
    VEXA_COMM_TRACE_INFO("%s--[%d]:ddr_item_num is %d.\n", __func__, __LINE__, p_ddr->item_num);
    VEXA_COMM_TRACE_INFO("%s--[%d]:ddr_tbl_wr_mode is %d.\n", __func__, __LINE__, wr_mode);
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_smmu1_flush(dev, queue_id, p_ddr->ddr_baddr, wr_mode, p_ddr->ddr_ecc_en,
                                            p_ddr->item_num, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_smmu1_flush");
    }
    return DPP_OK;
}

/* ---- batches ---------------------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_hash_delete_cycle(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_cfg, uint32_t entry_num,
                                     DPP_DTB_HASH_ENTRY_INFO_T *p_arr, uint32_t *element_id)
{
    uint32_t dev_id = dev->device_id;
    DPP_HASH_CFG *p_hash_cfg = p_cfg->p_hash_cfg;
    uint32_t buff_size = dpp_dtb_hash_batch_buff_size(entry_num);
    // The buffer holds the elements first, then one record per entry, in a single allocation.
    HashBuf buf(buff_size + entry_num * static_cast<uint32_t>(sizeof(HashBatchRec)));
    if (buf.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    HashBatch batch = {{buf.get(), buff_size, 0}, reinterpret_cast<HashBatchRec *>(buf.get() + buff_size), 0};
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, p_cfg->fun_id, &p_mutex)) {
        return rc;
    }
    // The write mutex is taken before the hash mutex here and in every other function of this file
    // that takes both, so no two of them can wait on each other.
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    DPP_STATUS rc = DPP_OK;
    // Every key of the batch gets the same header from the table's key type and id, then the
    // caller's actual key.
    uint8_t header = dpp_hash_key_header(p_cfg->key_type, p_cfg->table_id);
    for (uint32_t i = 0; i < entry_num && rc == DPP_OK; i++) {
        if (p_arr[i].p_actu_key == nullptr) {
            rc = VEXA_DEV_ERR_POINT_NULL(dev_id);
            break;
        }
        DPP_HASH_RBKEY_INFO probe;
        // The probe key is zeroed beyond the actual key before the tree compares it.
        __builtin_memset(probe.key, 0, HASH_KEY_MAX);
        probe.key[0] = header;
        __builtin_memcpy(probe.key + 1, p_arr[i].p_actu_key, p_cfg->actu_key_size);
        VEXA_RB_TN *p_tn = nullptr;
        // The delete removes the node from the tree and returns it. A key that is absent counts as
        // delete_fail and is skipped rather than treated as an error.
        if (vexa_comm_rb_delete(&p_hash_cfg->hash_rb, &probe, &p_tn) != DPP_OK) {
            dpp_hash_stat_add(&p_hash_cfg->hash_stat.delete_fail, 1);
            VEXA_COMM_TRACE_DEBUG("Error!there is not item in hash!\n");
            continue;
        }
        auto *p_rbkey = static_cast<DPP_HASH_RBKEY_INFO *>(p_tn->p_key);
        HashBatchRec *p_rec = &batch.recs[batch.rec_num++];
        // The snapshot is taken before the entry leaves its row, recording that it existed with
        // its current result.
        dpp_hash_rec_fill(p_rec, p_rbkey, 1, nullptr);
        __builtin_memset(p_rbkey->rst, 0, HASH_RST_MAX);
        SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
        // The element is built while the entry is still linked in its row: the delete image skips
        // it by pointer, and a DDR delete needs its item to find the address.
        rc = dpp_dtb_hash_element_append(dev_id, p_hash_cfg, p_rbkey, p_cfg->actu_key_size, &batch.block,
                                         DPP_DTB_HASH_OPR_DEL);
        // The row is released only after a successful unlink; the node is freed in either case,
        // since the tree no longer holds it.
        DPP_STATUS unlink_rc = dpp_hash_item_entry_unlink(p_hash_cfg, p_rbkey);
        if (unlink_rc == DPP_OK) {
            unlink_rc = dpp_hash_item_release(p_hash_cfg, p_item);
        }
        dpp_hash_red_black_node_free(p_tn, p_rbkey);
        if (rc != DPP_OK) {
            /* no element for it: it goes back as it was */
            batch.rec_num--;
            (void)dpp_hash_entry_restore(dev, p_hash_cfg, batch.recs[batch.rec_num], batch.recs[batch.rec_num].rst);
            break;
        }
        if (unlink_rc != DPP_OK) {
            rc = VEXA_DEV_ERR_CALLEE(dev_id, unlink_rc, "dpp_hash_item_entry_unlink");
            break;
        }
        dpp_hash_stat_add(&p_hash_cfg->hash_stat.delete_ok, 1);
    }
    // Releasing the hash mutex lets lookups proceed during the write. The write mutex stays held
    // until the function returns, keeping batch order.
    lock.release();
    DPP_STATUS wrc = dpp_dtb_hash_batch_write(dev, queue_id, p_cfg, batch, p_mutex, element_id);
    // Entries handled before a failure are still written. The loop's own error takes precedence
    // over the write's.
    return rc != DPP_OK ? rc : wrc;
}

inline DPP_STATUS dpp_dtb_hash_chunks_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                     const DPP_DTB_HASH_ENTRY_INFO_T *p_arr, const uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    if (p_arr == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    /* the check's call only where it fails */
    return entry_num >= 1 ? DPP_OK : VEXA_DEV_CHECK_LOWER(dev->device_id, entry_num, 1);
}

/* Entries of the table in dumped rows, those pick takes (all with no pick). */
DPP_STATUS dpp_dtb_dump_hash_parse_pick(HASH_ENTRY_CFG *p_hash_entry_cfg, uint32_t item_type, const uint8_t *pdata,
                                        uint32_t dump_len, DPP_HASH_ENTRY *pOutData, uint32_t *p_item_num,
                                        uint32_t *p_found, const DPP_HASH_ENTRY_PICK_T *pick);

} // namespace

extern "C" {

/* ---- elements ------------------------------------------------------------------------------------------------------ */

uint32_t dpp_hash_ddr_index_get(uint32_t key_type, uint32_t width_mode, uint32_t hw_addr, uint32_t entry_pos)
{
    // Converts a row address and position into an entry index counted in units of the key's width.
    // Example: 128-bit key, hw_addr 3, entry_pos 1 gives 13 in 512-bit mode and 7 otherwise; a
    // 256-bit key in 512-bit mode gives (1 + 12) / 2 = 6.
    bool wide = width_mode == DDR_WIDTH_512b;
    switch (key_type) {
    case HASH_KEY_128b:
        return wide ? entry_pos + hw_addr * 4 : entry_pos + hw_addr * 2;
    case HASH_KEY_256b:
        return wide ? (entry_pos + hw_addr * 4) / 2 : hw_addr;
    case HASH_KEY_512b:
        // A 512-bit key outside 512-bit mode, and an unknown key type, both give index 0.
        return wide ? hw_addr : 0;
    default:
        return 0;
    }
}

DPP_STATUS dpp_hash_item_image_get(const SE_ITEM_CFG *p_item, uint8_t *p_image)
{
    if (p_item == nullptr || p_image == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // No entry is skipped. An actual key size of 0 means an entry without its own key_size is
    // copied with its header byte only.
    return dpp_hash_item_image_build(p_item, nullptr, 0, p_image);
}

DPP_STATUS dpp_dtb_zcam_write_entry_data(uint32_t dev_id, uint32_t reg_sram_flag, uint32_t zgroup_id,
                                         uint32_t zblock_id, uint32_t zcell_id, uint32_t sram_addr, uint32_t mask,
                                         const uint8_t *p_data, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (p_data == nullptr || p_entry == nullptr || p_entry->cmd == nullptr || p_entry->data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // zgroup must be 0..3, zblock below SE_ZGROUP_ZBLK_NUM and zcell below SE_ZCELL_NUM; the
    // address decoder's bit fields cannot exceed these.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zgroup_id, 0, 3)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zblock_id, 0, SE_ZGROUP_ZBLK_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zcell_id, 0, SE_ZCELL_NUM - 1)) {
        return rc;
    }
    DPP_DTB_ZCAM_TABLE_FORM_T form = {1, k_zcam_type_mode, reg_sram_flag, zgroup_id, zblock_id, zcell_id, mask,
                                      sram_addr};
    __builtin_memset(p_entry->cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    // The command is built from the form by the generic table command writer for ZCAM tables.
    if (DPP_STATUS rc = dpp_dtb_write_table_cmd(dev_id, DTB_TABLE_ZCAM, &form, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_table_cmd");
    }
    p_entry->data_in_cmd_flag = 0;
    p_entry->data_size = DPP_DTB_ZCAM_DATA_SIZE;
    // The copy is skipped when the caller built the data in the entry's own storage, as
    // element_build does.
    if (p_entry->data != p_data) {
        __builtin_memcpy(p_entry->data, p_data, DPP_DTB_ZCAM_DATA_SIZE);
    }
    // With the DTB print on, the command words are printed as big-endian words and the data words
    // in host order, four to a line.
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("table type: %d\n", k_zcam_table_type_print);
        VEXA_COMM_PRINT("cmd: ");
        for (uint32_t w = 0; w < DPP_DTB_TABLE_CMD_SIZE_WORD; w++) {
            const uint8_t *b = p_entry->cmd + 4 * w;
            VEXA_COMM_PRINT("0x%08x  ", static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                            static_cast<uint32_t>(b[2]) << 8 | b[3]);
        }
        VEXA_COMM_PRINT("\ndata:");
        for (uint32_t w = 0; w < DPP_DTB_ZCAM_DATA_SIZE / 4; w++) {
            uint32_t word = 0;
            __builtin_memcpy(&word, p_entry->data + 4 * w, sizeof(word));
            if (w % 4 == 0) {
                VEXA_COMM_PRINT("\n");
            }
            VEXA_COMM_PRINT("0x%08x  ", word);
        }
        VEXA_COMM_PRINT("\n");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_se_alg_zcam_data_write(uint32_t dev_id, uint32_t addr, const uint8_t *p_data,
                                          DPP_DTB_ENTRY_T *p_entry)
{
    // The address packs its fields as bits 17..20 mask, 16 reg/sram flag, 14..15 zgroup, 11..13
    // zblock, 9..10 zcell and 0..8 row. Example: 0x2A03 gives mask 0, flag 0, zgroup 0, zblock 5,
    // zcell 1, row 3.
    uint32_t mask = (addr >> 17) & 0xFu;
    uint32_t reg_sram_flag = (addr >> 16) & 0x1u;
    uint32_t zgroup_id = (addr >> 14) & 0x3u;
    uint32_t zblock_id = (addr >> 11) & 0x7u;
    uint32_t zcell_id = (addr >> 9) & 0x3u;
    uint32_t sram_addr = addr & 0x1FFu;
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("dpp_dtb_se_alg_zcam_data_write: \n");
        VEXA_COMM_DBGCNT32_PRINT("addr", addr);
        VEXA_COMM_DBGCNT32_PRINT("mask", mask);
        VEXA_COMM_DBGCNT32_PRINT("reg_sram_flag", reg_sram_flag);
        VEXA_COMM_DBGCNT32_PRINT("zgroup_id", zgroup_id);
        VEXA_COMM_DBGCNT32_PRINT("zblock_id", zblock_id);
        VEXA_COMM_DBGCNT32_PRINT("zcell_id", zcell_id);
        VEXA_COMM_DBGCNT32_PRINT("sram_addr", sram_addr);
    }
    return dpp_dtb_zcam_write_entry_data(dev_id, reg_sram_flag, zgroup_id, zblock_id, zcell_id, sram_addr, mask,
                                         p_data, p_entry);
}

DPP_STATUS dpp_dtb_ddr_hash_table_data_write(uint32_t dev_id, uint32_t base_addr, uint32_t rw_len, uint32_t index,
                                             uint32_t ecc_en, const uint8_t *p_data, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (p_data == nullptr || p_entry == nullptr || p_entry->cmd == nullptr || p_entry->data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    /* the direct tables' DDR entry write: the entry's bytes behind one DDR command */
    if (DPP_STATUS rc = dpp_dtb_ddr_dir_table_data_write(dev_id, base_addr, rw_len, index, ecc_en,
                                                         reinterpret_cast<const uint32_t *>(p_data), p_entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_ddr_dir_table_data_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_form_write(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey_new, uint32_t actu_key_size,
                                   DPP_DTB_ENTRY_T *p_entry, uint32_t opr_mode)
{
    // The device id comes from the hash config's SE info, so that must be set.
    if (p_hash_cfg == nullptr || p_rbkey_new == nullptr || p_entry == nullptr || p_hash_cfg->p_se_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_dtb_hash_element_build(p_hash_cfg->p_se_info->dev_id, p_hash_cfg, p_rbkey_new, actu_key_size, p_entry,
                                      opr_mode);
}

DPP_STATUS dpp_dtb_add_hash_buf_write(uint32_t dev_id, HASH_ENTRY_CFG *p_hash_entry_cfg, uint8_t *p_data_buff,
                                      uint32_t index, uint32_t *p_dtb_len)
{
    (void)index;
    if (p_hash_entry_cfg == nullptr || p_data_buff == nullptr || p_dtb_len == nullptr ||
        p_hash_entry_cfg->p_rbkey_new == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The caller's length arrives and returns in 16-byte units, and the buffer is taken to be a
    // full batch's size. Example: 5 units start the next element at byte 80. index is not used.
    DPP_DTB_DOWN_BLOCK_T block = {p_data_buff, DPP_DTB_HASH_BUFF_SIZE, *p_dtb_len * k_dtb_unit};
    if (DPP_STATUS rc = dpp_dtb_hash_element_append(dev_id, p_hash_entry_cfg->p_hash_cfg,
                                                    p_hash_entry_cfg->p_rbkey_new, p_hash_entry_cfg->actu_key_size,
                                                    &block, DPP_DTB_HASH_OPR_ADD)) {
        return rc;
    }
    *p_dtb_len = block.len / k_dtb_unit;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_delete_hash_buf_write(uint32_t dev_id, HASH_ENTRY_CFG *p_hash_entry_cfg, uint8_t *p_data_buff,
                                         uint32_t index, uint32_t *p_dtb_len)
{
    (void)index;
    if (p_hash_entry_cfg == nullptr || p_data_buff == nullptr || p_dtb_len == nullptr ||
        p_hash_entry_cfg->p_rbkey_new == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Same unit handling as the add, but the element removes the entry: a ZCAM row image without
    // it, or a zeroed DDR entry.
    DPP_DTB_DOWN_BLOCK_T block = {p_data_buff, DPP_DTB_HASH_BUFF_SIZE, *p_dtb_len * k_dtb_unit};
    if (DPP_STATUS rc = dpp_dtb_hash_element_append(dev_id, p_hash_entry_cfg->p_hash_cfg,
                                                    p_hash_entry_cfg->p_rbkey_new, p_hash_entry_cfg->actu_key_size,
                                                    &block, DPP_DTB_HASH_OPR_DEL)) {
        return rc;
    }
    *p_dtb_len = block.len / k_dtb_unit;
    return DPP_OK;
}

} // extern "C"

/* ---- batches ----------------------------------------------------------------------------------------------------------- */

namespace {

/* One insert batch, its arguments checked by the caller; p_sdt as for
 * dpp_dtb_hash_ctx_get. */
DPP_STATUS dpp_dtb_hash_dma_insert_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                         const DPP_SDTTBL_HASH_T *p_sdt, uint32_t entry_num,
                                         DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id)
{
    uint32_t dev_id = dev->device_id;
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg, p_sdt)) {
        return rc;
    }
    // The entry count is bounded by the number of DDR elements of this key width one buffer holds.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, entry_num, k_batch_max[cfg.key_type])) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    uint32_t buff_size = dpp_dtb_hash_batch_buff_size(entry_num);
    HashBuf buf(buff_size + entry_num * static_cast<uint32_t>(sizeof(HashBatchRec)));
    if (buf.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    HashBatch batch = {{buf.get(), buff_size, 0}, reinterpret_cast<HashBatchRec *>(buf.get() + buff_size), 0};
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, cfg.fun_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    DPP_STATUS rc = DPP_OK;
    uint8_t header = dpp_hash_key_header(cfg.key_type, cfg.table_id);
    // The caller's result is copied up to the table's result size, capped at HASH_RST_MAX.
    uint32_t rst_bytes = dpp_min(cfg.rst_by_size, HASH_RST_MAX);
    for (uint32_t i = 0; i < entry_num; i++) {
        if (p_arr_hash_entry[i].p_actu_key == nullptr || p_arr_hash_entry[i].p_rst == nullptr) {
            rc = VEXA_DEV_ERR_POINT_NULL(dev_id);
            break;
        }
        // Each key is zero padded, then given the table header and the caller's actual key, so
        // equal inputs build equal keys.
        uint8_t key[HASH_KEY_MAX] = {};
        uint8_t rst[HASH_RST_MAX] = {};
        uint8_t old_rst[HASH_RST_MAX] = {};
        key[0] = header;
        __builtin_memcpy(key + 1, p_arr_hash_entry[i].p_actu_key, cfg.actu_key_size);
        __builtin_memcpy(rst, p_arr_hash_entry[i].p_rst, rst_bytes);
        DPP_HASH_ENTRY entry = {key, rst};

        // A new tree node is allocated per entry; the insert below uses cfg.p_rb_tn_new and
        // cfg.p_rbkey_new.
        rc = dpp_hash_red_black_node_alloc(dev, &cfg.p_rb_tn_new, &cfg.p_rbkey_new);
        if (rc != DPP_OK) {
            rc = VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_red_black_node_alloc");
            break;
        }
        __builtin_memcpy(cfg.p_rbkey_new->key, key, cfg.key_by_size);
        // The allocated pair is kept apart, because the update path leaves cfg.p_rbkey_new
        // pointing at the existing key record.
        VEXA_RB_TN *p_tn_alloc = cfg.p_rb_tn_new;
        DPP_HASH_RBKEY_INFO *p_rbkey_alloc = cfg.p_rbkey_new;
        /* an update reports the result it replaces, for a failed write */
        cfg.p_rst_old = old_rst;
        rc = dpp_hash_rb_insert(dev, &cfg, &entry);
        // Cleared at once, so cfg never keeps a pointer to this iteration's stack array.
        cfg.p_rst_old = nullptr;
        if (rc == DPP_OK) {
            uint8_t temp_key[HASH_KEY_MAX] = {};
            uint8_t end_flag = 0;
            // Placement tries the DDR area (when the function has one), then zcells, then zregs.
            // end_flag is set by whichever placed the entry, and later stages are skipped.
            rc = dpp_hash_set_crc_key(dev, &cfg, &entry, temp_key);
            if (rc == DPP_OK && p_hash_cfg->ddr_valid == 1) {
                rc = dpp_hash_insert_ddr(dev, &cfg, temp_key, &end_flag);
            }
            if (rc == DPP_OK && end_flag == 0) {
                rc = dpp_hash_insert_zcell(dev, cfg.p_se_cfg, &cfg, temp_key, &end_flag);
            }
            if (rc == DPP_OK && end_flag == 0) {
                rc = dpp_hash_insert_zreg(dev, &cfg, temp_key, &end_flag);
            }
            // Nothing took the entry: it leaves the mirror, insert_fail is counted, and the batch
            // stops with DPP_RC_DTB_HASH_TBL_FULL. Earlier entries are still written.
            if (rc == DPP_OK && end_flag == 0) {
                dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_fail, 1);
                dpp_hash_new_entry_drop(p_hash_cfg, cfg.p_rbkey_new, cfg.p_rb_tn_new);
                (void)dpp_dtb_data_print(key, cfg.key_by_size);
                VEXA_COMM_TRACE_ERROR("DPP_HASH_RC_TBL_FULL.\n");
                rc = DPP_RC_DTB_HASH_TBL_FULL;
                break;
            }
            if (rc == DPP_OK) {
                // The element is built only after placement, since the row image needs the entry's
                // row and position.
                rc = dpp_dtb_hash_element_append(dev_id, p_hash_cfg, cfg.p_rbkey_new, cfg.actu_key_size,
                                                 &batch.block, DPP_DTB_HASH_OPR_ADD);
            }
            if (rc != DPP_OK) {
                dpp_hash_new_entry_drop(p_hash_cfg, cfg.p_rbkey_new, cfg.p_rb_tn_new);
                break;
            }
            // Recorded as new (existed 0), so a failed write can remove it again if the NP lacks
            // it.
            dpp_hash_rec_fill(&batch.recs[batch.rec_num++], cfg.p_rbkey_new, 0, nullptr);
            dpp_hash_stat_add(&p_hash_cfg->hash_stat.insert_ok, 1);
        } else if (rc == DPP_RC_HASH_ENTRY_EXIST) {
            // The key already existed: the existing record now carries the new result, and its row
            // is rewritten with it.
            rc = dpp_dtb_hash_element_append(dev_id, p_hash_cfg, cfg.p_rbkey_new, cfg.actu_key_size, &batch.block,
                                             DPP_DTB_HASH_OPR_ADD);
            if (rc != DPP_OK) {
                // Without an element, the old result goes back so the mirror matches the NP.
                __builtin_memcpy(cfg.p_rbkey_new->rst, old_rst, HASH_RST_MAX);
                break;
            }
            // The record keeps the result the update replaced, for a reconcile after a failed
            // write.
            dpp_hash_rec_fill(&batch.recs[batch.rec_num++], cfg.p_rbkey_new, 1, old_rst);
        } else {
            /* the mirror refused the entry: it is not installed, and the
             * caller hears why */
            if (rc != DPP_RC_HASH_RB_FULL) {
                dpp_hash_red_black_node_free(p_tn_alloc, p_rbkey_alloc);
            }
            rc = VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_rb_insert");
            break;
        }
    }
    lock.release();
    /* entries placed before a failure are written, so mirror and NP agree */
    DPP_STATUS wrc = dpp_dtb_hash_batch_write(dev, queue_id, &cfg, batch, p_mutex, element_id);
    return rc != DPP_OK ? rc : wrc;
}

} // namespace

DPP_STATUS dpp_dtb_hash_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, const DPP_SDTTBL_HASH_T *p_sdt,
                                   uint32_t entry_num, DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry,
                                   uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_hash_chunks_check(dev, queue_id, sdt_no, entry_num, p_arr_hash_entry, element_id)) {
        return rc;
    }
    // Entries are sent in chunks of DPP_DTB_HASH_CHUNK_ENTRY_NUM, each with its own locks and
    // write. Example: 500 entries with a chunk of 204 go as 204, 204 and 92.
    for (uint32_t done = 0; done < entry_num; done += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
        uint32_t n = dpp_min(DPP_DTB_HASH_CHUNK_ENTRY_NUM, entry_num - done);
        if (DPP_STATUS rc = dpp_dtb_hash_dma_insert_cycle(dev, queue_id, sdt_no, p_sdt, n, p_arr_hash_entry + done,
                                                          element_id)) {
            // A failing chunk stops the insert; earlier chunks stay written, and *element_id holds
            // the last chunk that was written.
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_hash_dma_insert_cycle");
        }
        // Tested before the trace call, so no trace is formatted when INFO is off.
        if (dpp_hash_dtb_info_on()) {
            VEXA_COMM_TRACE_INFO("dpp_dtb_hash_dma_insert_cycle: slot [%d] queue [%d] element_id [%d] done.\n",
                                 dev->pcie_channel.slot, queue_id, *element_id);
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_dma_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, const DPP_SDTTBL_HASH_T *p_sdt,
                                   uint32_t entry_num, DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry,
                                   uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_hash_chunks_check(dev, queue_id, sdt_no, entry_num, p_arr_hash_entry, element_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // The table config is read once here and shared by every chunk, while an insert reads it per
    // chunk.
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg, p_sdt)) {
        return rc;
    }
    // The whole request is bounded here, not each chunk, so entry_num itself must not exceed the
    // key type's batch limit.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, entry_num, k_batch_max[cfg.key_type])) {
        return rc;
    }
    /* every deleted entry may rewrite a whole row: 204 rows fill a batch */
    for (uint32_t done = 0; done < entry_num; done += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
        uint32_t n = dpp_min(DPP_DTB_HASH_CHUNK_ENTRY_NUM, entry_num - done);
        if (DPP_STATUS rc = dpp_dtb_hash_delete_cycle(dev, queue_id, &cfg, n, p_arr_hash_entry + done, element_id)) {
            return rc;
        }
    }
    return DPP_OK;
}

extern "C" {

DPP_STATUS dpp_dtb_hash_dma_insert_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                         DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_hash_chunks_check(dev, queue_id, sdt_no, entry_num, p_arr_hash_entry, element_id)) {
        return rc;
    }
    // The whole entry count goes into one batch; there is no chunking on this path.
    return dpp_dtb_hash_dma_insert_cycle(dev, queue_id, sdt_no, nullptr, entry_num, p_arr_hash_entry, element_id);
}

DPP_STATUS dpp_dtb_hash_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                   DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id)
{
    return dpp_dtb_hash_dma_insert(dev, queue_id, sdt_no, nullptr, entry_num, p_arr_hash_entry, element_id);
}

DPP_STATUS dpp_dtb_hash_dma_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                   DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id)
{
    return dpp_dtb_hash_dma_delete(dev, queue_id, sdt_no, nullptr, entry_num, p_arr_hash_entry, element_id);
}

/* ---- lookups ------------------------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_hash_software_item_check(DPP_HASH_ENTRY *p_entry, uint32_t key_by_size, uint32_t rst_by_size,
                                            SE_ITEM_CFG *p_item_info)
{
    if (p_entry == nullptr || p_entry->p_key == nullptr || p_entry->p_rst == nullptr || p_item_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(key_by_size, HASH_KEY_MAX)) {
        return rc;
    }
    uint8_t header = p_entry->p_key[0];
    for (const D_NODE *p_dn = p_item_info->item_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_e = static_cast<const DPP_HASH_RBKEY_INFO *>(p_dn->data);
        // Entries with an invalid header or a different key type are skipped before any bytes are
        // compared.
        if (dpp_hash_key_valid(p_e->key[0]) == 0 || dpp_hash_key_type(p_e->key[0]) != dpp_hash_key_type(header)) {
            continue;
        }
        // The compared bytes include the header, so a key of another table with the same bytes
        // does not match.
        if (__builtin_memcmp(p_e->key, p_entry->p_key, key_by_size) == 0) {
            __builtin_memcpy(p_entry->p_rst, p_e->rst, dpp_min(rst_by_size, HASH_RST_MAX));
            return DPP_OK;
        }
    }
    VEXA_COMM_TRACE_DEBUG("dpp_dtb_hash_software_item_check fail!\n");
    return DPP_RC_HASH_ITEM_CHECK_FAIL;
}

DPP_STATUS dpp_dtb_hash_get_software(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg, DPP_HASH_ENTRY *p_entry,
                                     uint32_t *p_found)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_entry == nullptr || p_entry->p_key == nullptr ||
        p_found == nullptr || p_hash_entry_cfg->p_hash_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    *p_found = 0;
    // The key size, header included, must fit HASH_KEY_MAX before the probe is built.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, cfg.key_by_size, HASH_KEY_MAX)) {
        return rc;
    }
    DPP_HASH_RBKEY_INFO probe;
    __builtin_memset(probe.key, 0, HASH_KEY_MAX);
    __builtin_memcpy(probe.key, p_entry->p_key, cfg.key_by_size);
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, cfg.fun_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    VEXA_RB_TN *p_tn = nullptr;
    // A miss returns DPP_OK with *p_found 0; only the caller turns it into a search failure.
    if (vexa_comm_rb_search(&cfg.p_hash_cfg->hash_rb, &probe, &p_tn) != DPP_OK) {
        VEXA_COMM_TRACE_DEBUG("vexa_comm_rb_search fail. \n");
        return DPP_OK;
    }
    const auto *p_rbkey = static_cast<const DPP_HASH_RBKEY_INFO *>(p_tn->p_key);
    /* keys are unique in the mirror, so the record found is the one its
     * row lists: take it at once, and walk the row only if it disagrees */
    if (p_rbkey->p_item_info != nullptr && p_rbkey->key[0] == p_entry->p_key[0] &&
        dpp_hash_key_valid(p_rbkey->key[0]) != 0) {
        // The result is copied up to the table's result size, capped at HASH_RST_MAX.
        __builtin_memcpy(p_entry->p_rst, p_rbkey->rst, dpp_min(cfg.rst_by_size, HASH_RST_MAX));
    } else if (DPP_STATUS rc = dpp_dtb_hash_software_item_check(p_entry, cfg.key_by_size, cfg.rst_by_size,
                                                                 p_rbkey->p_item_info)) {
        return rc;
    }
    VEXA_COMM_TRACE_DEBUG("Hash search software succ. \n");
    *p_found = 1;
    // search_ok counts each found entry, from either path.
    dpp_hash_stat_add(&cfg.p_hash_cfg->hash_stat.search_ok, 1);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_data_parse(uint32_t item_type, uint32_t key_by_size, DPP_HASH_ENTRY *p_entry,
                                   const uint8_t *p_item_data, uint32_t *p_data_offset)
{
    if (p_entry == nullptr || p_entry->p_key == nullptr || p_entry->p_rst == nullptr || p_item_data == nullptr ||
        p_data_offset == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(key_by_size, 1, HASH_KEY_MAX)) {
        return rc;
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("srh_key:0x");
        for (uint32_t i = 0; i < key_by_size; i++) {
            VEXA_COMM_PRINT("%02x ", p_entry->p_key[i]);
        }
        VEXA_COMM_PRINT("\n");
    }
    // A DDR_256 row holds half a row's bytes, so only that half is searched.
    uint32_t row_len = item_type == ITEM_DDR_256 ? DPP_DTB_HASH_ROW_BYTES / 2 : DPP_DTB_HASH_ROW_BYTES;
    uint32_t srh_type = dpp_hash_key_type(p_entry->p_key[0]);
    uint32_t off = 0;
    // Walks the row entry by entry. An empty or unknown header advances by HASH_ENTRY_POS_STEP; a
    // valid entry advances by its own width. Example: an empty first unit moves to
    // HASH_ENTRY_POS_STEP, and a valid entry there moves on by its width.
    while (off < row_len) {
        uint8_t byte = p_item_data[off];
        uint32_t type = dpp_hash_key_type(byte);
        uint32_t width = dpp_hash_entry_bytes(type);
        if (dpp_hash_key_valid(byte) == 0 || width == 0) {
            off += HASH_ENTRY_POS_STEP;   /* nothing, or no width to step by */
            continue;
        }
        /* an entry counts only where it (and the key compared) fits the row */
        if (type == srh_type && off + width <= row_len && key_by_size <= width &&
            __builtin_memcmp(p_item_data + off, p_entry->p_key, key_by_size) == 0) {
            VEXA_COMM_TRACE_DEBUG("Hash search hardware successfully. \n");
            // The result is read from just after the key and capped at the entry's width and at
            // HASH_RST_MAX.
            __builtin_memcpy(p_entry->p_rst, p_item_data + off + key_by_size, dpp_min(width - key_by_size, HASH_RST_MAX));
            *p_data_offset = off;
            return DPP_OK;
        }
        off += width;
    }
    VEXA_COMM_TRACE_DEBUG("Hash search hardware fail. \n");
    return DPP_RC_HASH_ITEM_CHECK_FAIL;
}

DPP_STATUS dpp_dtb_hash_zcam_get_hardware(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                          DPP_HASH_ENTRY *p_entry, uint32_t *p_found)
{
    if (dev == nullptr || p_hash_entry_cfg == nullptr || p_entry == nullptr || p_found == nullptr ||
        p_hash_entry_cfg->p_hash_cfg == nullptr || p_hash_entry_cfg->p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint8_t row[DPP_DTB_HASH_ROW_BYTES] = {};
    uint32_t hw_addr = 0;
    uint32_t offset = 0;
    DPP_STATUS rc = dpp_dtb_hash_hw_find(dev, queue_id, p_hash_entry_cfg, p_entry, row, &hw_addr, &offset, p_found);
    // With the DTB print on, the last row read is printed whether the search hit, missed or
    // failed.
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        dpp_dtb_hash_dump_row_print(row);
    }
    if (rc != DPP_OK) {
        return rc;
    }
    if (*p_found != 0) {
        dpp_hash_stat_add(&p_hash_entry_cfg->p_hash_cfg->hash_stat.search_ok, 1);
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_zcam_get(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                 DPP_HASH_ENTRY *p_entry, uint32_t srh_mode, uint32_t *p_found)
{
    // HASH_SRH_MODE_HDW searches the hardware; any other mode searches the mirror.
    if (srh_mode == HASH_SRH_MODE_HDW) {
        return dpp_dtb_hash_zcam_get_hardware(dev, queue_id, p_hash_entry_cfg, p_entry, p_found);
    }
    return dpp_dtb_hash_get_software(dev, p_hash_entry_cfg, p_entry, p_found);
}

DPP_STATUS dpp_dtb_hash_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                 DPP_DTB_HASH_ENTRY_INFO_T *p_dtb_hash_entry, uint32_t srh_mode)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dtb_hash_entry == nullptr || p_dtb_hash_entry->p_actu_key == nullptr || p_dtb_hash_entry->p_rst == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg)) {
        return rc;
    }
    // The table's actual key size must lie within HASH_ACTU_KEY_MIN..HASH_ACTU_KEY_MAX before it
    // sizes the copy.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, cfg.actu_key_size, HASH_ACTU_KEY_MIN, HASH_ACTU_KEY_MAX)) {
        return rc;
    }
    uint8_t key[HASH_KEY_MAX] = {};
    uint8_t rst[HASH_RST_MAX] = {};
    key[0] = dpp_hash_key_header(cfg.key_type, cfg.table_id);
    __builtin_memcpy(key + 1, p_dtb_hash_entry->p_actu_key, cfg.actu_key_size);
    DPP_HASH_ENTRY entry = {key, rst};
    uint32_t found = 0;
    if (DPP_STATUS rc = dpp_dtb_hash_zcam_get(dev, queue_id, &cfg, &entry, srh_mode, &found)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_zcam_get");
    }
    if (found == 0) {
        dpp_hash_stat_add(&cfg.p_hash_cfg->hash_stat.search_fail, 1);
        VEXA_COMM_TRACE_DEBUG("Hash search key fail!\n");
        // A miss counts as search_fail and returns DPP_RC_HASH_SRH_FAIL.
        return DPP_RC_HASH_SRH_FAIL;
    }
    // The result length is 4 << (rsp_mode & 3). Example: rsp_mode 2 copies 16 bytes into the
    // caller's result.
    __builtin_memcpy(p_dtb_hash_entry->p_rst, rst, 4u << (cfg.rsp_mode & 0x3u));
    return DPP_OK;
}

/* ---- mirror copies ------------------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_hash_soft_entry_copy(DPP_DEV_T *dev, DPP_HASH_CFG *p_hash_cfg, uint32_t fun_id, uint8_t header,
                                    DPP_HASH_ENTRY_COPY_T **pp_arr, uint32_t *p_num)
{
    if (dev == nullptr || p_hash_cfg == nullptr || pp_arr == nullptr || p_num == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    *pp_arr = nullptr;
    *p_num = 0;
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, fun_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, lock.status(), "vexa_comm_mutex_lock");
    }
    uint32_t n = 0;
    // Counting and copying both happen under the same hold of the hash mutex, so the count matches
    // what is copied. A header of 0 selects every entry.
    for (const D_NODE *p_dn = p_hash_cfg->hash_rb.tn_list.p_next; p_dn != nullptr; p_dn = p_dn->next) {
        const auto *p_rbkey = static_cast<const DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p_dn->data)->p_key);
        n += header == 0 || p_rbkey->key[0] == header ? 1u : 0u;
    }
    if (n == 0) {
        // With no match, nothing is allocated and *pp_arr stays null.
        return DPP_OK;
    }
    uint64_t bytes = static_cast<uint64_t>(n) * sizeof(DPP_HASH_ENTRY_COPY_T);
    // The size is computed in 64 bits and refused above VEXA_COMM_MEM_MAX_SIZE before the 32-bit
    // allocation.
    if (bytes > VEXA_COMM_MEM_MAX_SIZE) {
        return VEXA_DEV_CHECK_UPPER(dev->device_id, n, VEXA_COMM_MEM_MAX_SIZE / sizeof(DPP_HASH_ENTRY_COPY_T));
    }
    auto *p_arr = static_cast<DPP_HASH_ENTRY_COPY_T *>(ic_comm_malloc_memory(static_cast<uint32_t>(bytes)));
    if (p_arr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    uint32_t k = 0;
    for (const D_NODE *p_dn = p_hash_cfg->hash_rb.tn_list.p_next; p_dn != nullptr && k < n; p_dn = p_dn->next) {
        const auto *p_rbkey = static_cast<const DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p_dn->data)->p_key);
        if (header == 0 || p_rbkey->key[0] == header) {
            __builtin_memcpy(p_arr[k].key, p_rbkey->key, HASH_KEY_MAX);
            __builtin_memcpy(p_arr[k].rst, p_rbkey->rst, HASH_RST_MAX);
            k++;
        }
    }
    *pp_arr = p_arr;
    *p_num = k;
    return DPP_OK;
}

/* ---- whole tables ----------------------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_hash_online_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    return dpp_dtb_hash_online_delete_pick(dev, queue_id, sdt_no, nullptr);
}

DPP_STATUS dpp_dtb_hash_online_delete_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                           const DPP_HASH_ENTRY_PICK_T *pick)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg)) {
        return rc;
    }
    /* the walk is over a copy taken under the hash mutex: other PFs change
     * the same mirror meanwhile */
    DPP_HASH_ENTRY_COPY_T *p_arr = nullptr;
    uint32_t num = 0;
    if (DPP_STATUS rc = dpp_hash_soft_entry_copy(dev, cfg.p_hash_cfg, cfg.fun_id,
                                                 dpp_hash_key_header(cfg.key_type, cfg.table_id), &p_arr, &num)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_soft_entry_copy");
    }
    DPP_STATUS rc = DPP_OK;
    for (uint32_t i = 0; i < num; i++) {
        // A pick function that returns 0 leaves that entry in place.
        if (pick != nullptr && pick->func != nullptr && pick->func(pick->p_ctx, p_arr[i].key, p_arr[i].rst) == 0) {
            continue;
        }
        // key + 1 drops the header byte, because the delete builds the header itself.
        DPP_DTB_HASH_ENTRY_INFO_T one = {p_arr[i].key + 1, p_arr[i].rst};
        uint32_t element_id = 0;
        // Each entry is its own one-entry delete batch. An entry another PF removed meanwhile only
        // counts as a delete failure, and the walk continues.
        rc = dpp_dtb_hash_dma_delete(dev, queue_id, sdt_no, 1, &one, &element_id);
        if (rc != DPP_OK) {
            rc = VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_dma_delete");
            break;
        }
    }
    vexa_comm_free(p_arr);
    return rc;
}

DPP_STATUS dpp_dtb_dump_hash_parse(HASH_ENTRY_CFG *p_hash_entry_cfg, uint32_t item_type, const uint8_t *pdata,
                                   uint32_t dump_len, DPP_HASH_ENTRY *pOutData, uint32_t *p_item_num,
                                   uint32_t *p_found)
{
    return dpp_dtb_dump_hash_parse_pick(p_hash_entry_cfg, item_type, pdata, dump_len, pOutData, p_item_num, p_found,
                                        nullptr);
}

} // extern "C"

namespace {

DPP_STATUS dpp_dtb_dump_hash_parse_pick(HASH_ENTRY_CFG *p_hash_entry_cfg, uint32_t item_type, const uint8_t *pdata,
                                        uint32_t dump_len, DPP_HASH_ENTRY *pOutData, uint32_t *p_item_num,
                                        uint32_t *p_found, const DPP_HASH_ENTRY_PICK_T *pick)
{
    if (p_hash_entry_cfg == nullptr || pdata == nullptr || p_item_num == nullptr ||
        (pOutData == nullptr && *p_item_num != 0)) {
        return VEXA_ERR_POINT_NULL();
    }
    const HASH_ENTRY_CFG &cfg = *p_hash_entry_cfg;
    uint32_t capacity = *p_item_num;
    // A DDR_256 dump stores rows of half length.
    uint32_t row_len = item_type == ITEM_DDR_256 ? DPP_DTB_HASH_ROW_BYTES / 2 : DPP_DTB_HASH_ROW_BYTES;
    uint32_t width = dpp_hash_entry_bytes(cfg.key_type);
    // The width comes from the table's key type, and the key must fit inside it. An unknown key
    // type reports VEXA_RC_VALUE_INVALID; otherwise the size check's status is returned.
    if (width == 0 || cfg.key_by_size > width) {
        return VEXA_CHECK_INDEX(cfg.key_type, HASH_KEY_128b, HASH_KEY_512b) != DPP_OK
                   ? static_cast<DPP_STATUS>(VEXA_RC_VALUE_INVALID)
                   : VEXA_CHECK_UPPER(cfg.key_by_size, width);
    }
    // The result bytes are capped by the table's result size, by the room left in the entry and by
    // HASH_RST_MAX.
    uint32_t rst_bytes = dpp_min(dpp_min(cfg.rst_by_size, width - cfg.key_by_size), HASH_RST_MAX);
    uint8_t header = dpp_hash_key_header(cfg.key_type, cfg.table_id);
    uint32_t n = 0;
    uint32_t seen = 0;
    // Only whole rows are parsed; a partial row at the end of the dump is ignored.
    for (uint32_t row = 0; row + row_len <= dump_len; row += row_len) {
        // Slots are stepped at this table's fixed width, so only entries of this table's width
        // that sit at multiples of it are seen.
        for (uint32_t off = 0; off + width <= row_len; off += width) {
            const uint8_t *p = pdata + row + off;
            // The header must match exactly, which selects this table's key type and id.
            if (p[0] != header) {
                continue;
            }
            if (pick != nullptr && pick->func != nullptr && pick->func(pick->p_ctx, p, p + cfg.key_by_size) == 0) {
                continue;
            }
            // seen counts every match, including those past the capacity. Example: capacity 2 and
            // five matches store two and report five.
            seen++;
            if (n >= capacity) {
                continue;
            }
            // Each output slot must come with its own key and result storage.
            if (pOutData[n].p_key == nullptr || pOutData[n].p_rst == nullptr) {
                return VEXA_ERR_POINT_NULL();
            }
            __builtin_memcpy(pOutData[n].p_key, p, cfg.key_by_size);
            __builtin_memcpy(pOutData[n].p_rst, p + cfg.key_by_size, rst_bytes);
            n++;
        }
    }
    if (seen > capacity) {
        VEXA_COMM_TRACE_ERROR("hash dump of table %d holds %u entries, %u kept: the output is full.\n", cfg.table_id,
                              seen, capacity);
    }
    *p_item_num = n;
    if (p_found != nullptr) {
        *p_found = seen;
    }
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_dtb_sdt_hash_zcam_mono_space_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t fun_id,
                                                 uint32_t bulk_id, uint8_t *p_data, uint32_t *p_dump_len)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || p_dump_len == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, fun_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, bulk_id, 0, HASH_BULK_NUM - 1)) {
        return rc;
    }
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc = dpp_se_cfg_get(dev, &p_se_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_get");
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, fun_id, &p_hash_cfg)) {
        return rc;
    }
    HashBuf cmd_buf(DPP_DTB_HASH_DUMP_CMD_BUFF_SIZE);
    if (cmd_buf.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    __builtin_memset(cmd_buf.get(), 0, DPP_DTB_HASH_DUMP_CMD_BUFF_SIZE);
    uint32_t element_id = 0;
    // Reserves an up-buffer element for the dump. Every exit before the dump descriptor is written
    // releases it.
    if (DPP_STATUS rc = dpp_dtb_dump_addr_set(dev, queue_id, sdt_no, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_set");
    }
    uint32_t offset = 0;
    uint32_t cmd_num = 0;
    DPP_STATUS rc = DPP_OK;
    // Each command dumps rows into the next free part of the up buffer. offset advances by the
    // rows asked for and ends as the dump's total byte length.
    auto add_cmd = [&](uint32_t addr, uint32_t depth) -> DPP_STATUS {
        uint32_t addr_h = 0;
        uint32_t addr_l = 0;
        if (DPP_STATUS r = dpp_dtb_tab_up_item_offset_addr_get(dev, queue_id, element_id, offset, &addr_h, &addr_l)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, r, "dpp_dtb_tab_up_item_offset_addr_get");
        }
        DPP_DTB_ENTRY_T entry = {cmd_buf.get() + cmd_num * DPP_DTB_TABLE_CMD_SIZE_BYTE, nullptr, 1, 0};
        if (DPP_STATUS r = dpp_dtb_zcam_dump_entry(dev, addr, k_zcam_dump_width, depth, addr_h, addr_l, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, r, "dpp_dtb_zcam_dump_entry");
        }
        cmd_num++;
        offset += depth * DPP_DTB_HASH_ROW_BYTES;
        return DPP_OK;
    };
    for (D_NODE *p_dn = p_hash_cfg->hash_shareram.zblk_list.p_next; p_dn != nullptr && rc == DPP_OK; p_dn = p_dn->next) {
        const auto *p_zblk = static_cast<const SE_ZBLK_CFG *>(p_dn->data);
        for (uint32_t j = 0; j < SE_ZCELL_NUM && rc == DPP_OK; j++) {
            const SE_ZCELL_CFG *p_zcell = &p_zblk->zcell_info[j];
            if ((p_zcell->flag & SE_RAM_FLAG_MONO) == 0 || p_zcell->bulk_id != bulk_id) {
                continue;
            }
            // A monopolised zcell is dumped whole, from row 0 through SE_RAM_DEPTH rows.
            rc = add_cmd(dpp_hash_zcell_hw_addr(p_zcell->zcell_idx, 0), SE_RAM_DEPTH);
            VEXA_COMM_TRACE_INFO("the Zblock[%d]'s bulk_id:%d Mono Zcell_id :%d \n", p_zblk->zblk_idx, bulk_id, j);
        }
        for (uint32_t i = 0; i < SE_ZREG_NUM && rc == DPP_OK; i++) {
            const SE_ZREG_CFG *p_zreg = &p_zblk->zreg_info[i];
            if ((p_zreg->flag & SE_RAM_FLAG_MONO) == 0 || p_zreg->bulk_id != bulk_id) {
                continue;
            }
            // A monopolised zreg is a single row.
            rc = add_cmd(dpp_hash_zreg_hw_addr(p_zblk->zblk_idx, i), 1);
            VEXA_COMM_TRACE_INFO("the Zblock[%d]'s bulk_id:%d Mono Zreg_id :%d \n", p_zblk->zblk_idx, bulk_id, i);
        }
    }
    if (rc == DPP_OK && cmd_num == 0) {
        /* nothing reserved: nothing to read */
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, element_id);
        *p_dump_len = 0;
        return DPP_OK;
    }
    if (rc != DPP_OK) {
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, element_id);
        return rc;
    }
    // The command words and the dump length in words go down together. The dump lands in p_data,
    // which must hold offset bytes; callers pass DPP_DTB_HASH_DUMP_DATA_SIZE.
    rc = dpp_dtb_write_dump_desc_info(dev, queue_id, element_id, reinterpret_cast<const uint32_t *>(cmd_buf.get()),
                                      offset / 4, cmd_num * DPP_DTB_DUMP_CMD_SIZE_WORD,
                                      reinterpret_cast<uint32_t *>(p_data));
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_dump_desc_info");
    }
    VEXA_COMM_TRACE_INFO(" dpp_dtb_hash_table_zcam_dump done queue %d element %d.\n", queue_id, element_id);
    // The dumped words are swapped into image order over the whole length, as a single row read
    // does.
    vexa_comm_swap(p_data, offset);
    *p_dump_len = offset;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_table_only_zcam_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                             DPP_HASH_ENTRY *pDumpData, uint32_t *entryNum)
{
    return dpp_dtb_hash_table_only_zcam_dump_pick(dev, queue_id, sdt_no, pDumpData, entryNum, nullptr);
}

DPP_STATUS dpp_dtb_hash_table_only_zcam_dump_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                  DPP_HASH_ENTRY *pDumpData, uint32_t *entryNum,
                                                  const DPP_HASH_ENTRY_PICK_T *pick)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (entryNum == nullptr || (pDumpData == nullptr && *entryNum != 0)) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_COMM_TRACE_INFO("dump hash sdt no: %d\n", sdt_no);
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg)) {
        return rc;
    }
    // The result size is set from rsp_mode, so parsing copies the same length a lookup returns.
    cfg.rst_by_size = 4u << (cfg.rsp_mode & 0x3u);
    HashBuf data(DPP_DTB_HASH_DUMP_DATA_SIZE);
    if (data.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t dump_len = 0;
    if (DPP_STATUS rc = dpp_dtb_sdt_hash_zcam_mono_space_dump(dev, queue_id, sdt_no, cfg.fun_id, cfg.bulk_id,
                                                              data.get(), &dump_len)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_sdt_hash_zcam_mono_space_dump");
    }
    if (DPP_STATUS rc =
            dpp_dtb_dump_hash_parse_pick(&cfg, ITEM_RAM, data.get(), dump_len, pDumpData, entryNum, nullptr, pick)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_hash_parse");
    }
    VEXA_COMM_TRACE_INFO("hash table dump entry num %d end.\n\n", *entryNum);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_offline_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    return dpp_dtb_hash_offline_delete_pick(dev, queue_id, sdt_no, nullptr);
}

DPP_STATUS dpp_dtb_hash_offline_delete_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                            const DPP_HASH_ENTRY_PICK_T *pick)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg)) {
        return rc;
    }
    constexpr uint32_t cap = DPP_DTB_HASH_DUMP_ENTRY_MAX;
    // One allocation holds the entry array, then cap keys, then cap results.
    HashBuf arrays(cap * (static_cast<uint32_t>(sizeof(DPP_HASH_ENTRY)) + HASH_KEY_MAX + HASH_RST_MAX));
    if (arrays.get() == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_entries = reinterpret_cast<DPP_HASH_ENTRY *>(arrays.get());
    uint8_t *p_keys = arrays.get() + cap * sizeof(DPP_HASH_ENTRY);
    uint8_t *p_rsts = p_keys + cap * HASH_KEY_MAX;
    VEXA_MUTEX_T *p_rb_mutex = nullptr;
    // The per-queue DTB dump mutex, held only while the dump buffer is in use.
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB_RB, queue_id, &p_rb_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, cfg.fun_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&cfg.p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    /* a table holding more than one collection is deleted in rounds */
    for (;;) {
        // Reset each round because the dump overwrote the key and result storage and num.
        __builtin_memset(arrays.get(), 0, cap * (sizeof(DPP_HASH_ENTRY) + HASH_KEY_MAX + HASH_RST_MAX));
        for (uint32_t i = 0; i < cap; i++) {
            p_entries[i].p_key = p_keys + i * HASH_KEY_MAX;
            p_entries[i].p_rst = p_rsts + i * HASH_RST_MAX;
        }
        // In: capacity. Out: entries stored.
        uint32_t num = cap;
        {
            VexaMutexGuard rb_lock(p_rb_mutex);
            if (rb_lock.status() != DPP_OK) {
                return VEXAP_DEV_ERR_CALLEE(dev_id, rb_lock.status(), "vexa_comm_mutex_lock");
            }
            DtbSdtDumpBuff dump_buf(dev, queue_id, sdt_no);
            if (DPP_STATUS rc = dump_buf.attach(DPP_DTB_HASH_DUMP_DATA_SIZE)) {
                return VEXAP_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_sdt_dump_buff_attach");
            }
            DPP_STATUS rc = dpp_dtb_hash_table_only_zcam_dump_pick(dev, queue_id, sdt_no, p_entries, &num, pick);
            // The dump's status is handed to the dump buffer object before it is checked.
            dump_buf.dump_status_set(rc);
            if (rc != DPP_OK) {
                return VEXAP_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_table_only_zcam_dump");
            }
            if (DPP_STATUS drc = dump_buf.detach()) {
                return VEXAP_DEV_ERR_CALLEE(dev_id, drc, "dpp_dtb_sdt_dump_buff_detach");
            }
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_hash_table_only_zcam_dump valid entry num is %u\n", num);
        for (uint32_t i = 0; i < num; i++) {
            (void)dpp_dtb_data_print(p_entries[i].p_key, cfg.key_by_size);
            (void)dpp_dtb_data_print(p_entries[i].p_rst, dpp_min(cfg.rst_by_size, HASH_RST_MAX));
        }
        uint32_t deleted = 0;
        for (uint32_t i = 0; i < num; i++) {
            uint8_t rst[HASH_RST_MAX] = {};
            DPP_HASH_ENTRY one = {p_entries[i].p_key, rst};
            uint32_t gone = 0;
            // Each entry is searched again in the hardware and deleted there with a write of its
            // row alone.
            if (DPP_STATUS rc = dpp_dtb_hash_zcam_delete_hardware(dev, queue_id, &cfg, &one, &gone)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_hash_dma_delete_hardware");
            }
            deleted += gone;
            /* the mirror follows: a stale entry would come back with the
             * next write of its row */
            VexaMutexGuard lock(p_mutex);
            if (lock.status() != DPP_OK) {
                return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
            }
            DPP_HASH_RBKEY_INFO probe;
            __builtin_memset(probe.key, 0, HASH_KEY_MAX);
            __builtin_memcpy(probe.key, p_entries[i].p_key, cfg.key_by_size);
            VEXA_RB_TN *p_tn = nullptr;
            // The mirror entry goes only when the hardware delete happened and the key is still in
            // the mirror.
            if (gone != 0 && vexa_comm_rb_search(&cfg.p_hash_cfg->hash_rb, &probe, &p_tn) == DPP_OK) {
                VEXA_RB_TN *p_gone_tn = nullptr;
                auto *p_rbkey = static_cast<DPP_HASH_RBKEY_INFO *>(p_tn->p_key);
                SE_ITEM_CFG *p_item = p_rbkey->p_item_info;
                (void)vexa_comm_rb_delete(&cfg.p_hash_cfg->hash_rb, p_rbkey, &p_gone_tn);
                (void)dpp_hash_item_entry_unlink(cfg.p_hash_cfg, p_rbkey);
                if (p_item != nullptr) {
                    (void)dpp_hash_item_release(cfg.p_hash_cfg, p_item);
                }
                dpp_hash_red_black_node_free(p_tn, p_rbkey);
            }
        }
        // Another round runs only when the dump filled the array and something was deleted. Fewer
        // than cap means every entry was seen; nothing deleted means another round would dump the
        // same entries again.
        if (num < cap || deleted == 0) {
            break;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_zcell_range_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zcell_id, uint32_t start_index,
                                        uint32_t num)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zcell_id, 0, SE_ZCELL_TOTAL - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, start_index, 0, SE_RAM_DEPTH - 1)) {
        return rc;
    }
    // The end is clipped to the RAM depth, with the test written so start_index + num cannot
    // overflow. Example: start SE_RAM_DEPTH - 10 with num 50 clears the last 10 rows.
    uint32_t end = num > SE_RAM_DEPTH - start_index ? SE_RAM_DEPTH : start_index + num;
    /* a batch holds 204 row writes: a longer range takes several */
    for (uint32_t row = start_index; row < end; row += DPP_DTB_HASH_ZCELL_CLR_ROWS) {
        uint32_t rows = dpp_min(DPP_DTB_HASH_ZCELL_CLR_ROWS, end - row);
        // Each run is one write of consecutive zero rows from the row's address in this zcell.
        if (DPP_STATUS rc = dpp_dtb_hash_zero_rows_write(dev, queue_id, dpp_hash_zcell_hw_addr(zcell_id, row), rows)) {
            return rc;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_zcell_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zcell_id)
{
    for (uint32_t start = 0; start < SE_RAM_DEPTH; start += DPP_DTB_HASH_ZCELL_CLR_ROWS) {
        // The whole zcell is cleared in runs of DPP_DTB_HASH_ZCELL_CLR_ROWS rows; each call checks
        // the zcell id.
        if (DPP_STATUS rc = dpp_dtb_hash_zcell_range_clr(dev, queue_id, zcell_id, start, DPP_DTB_HASH_ZCELL_CLR_ROWS)) {
            return rc;
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_zreg_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zblk_id, uint32_t zreg_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zblk_id, 0, SE_ZBLK_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, zreg_id, 0, SE_ZREG_NUM - 1)) {
        return rc;
    }
    // A zreg is a single row, cleared with one zero row.
    return dpp_dtb_hash_zero_rows_write(dev, queue_id, dpp_hash_zreg_hw_addr(zblk_id, zreg_id), 1);
}

DPP_STATUS dpp_dtb_zcam_space_clr(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t queue_id, uint32_t fun_id)
{
    if (dev == nullptr || p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, fun_id, &p_hash_cfg)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    // Only the write mutex is held, so the hardware is cleared while the mirror keeps its entries.
    return dpp_dtb_zcam_space_clr_locked(dev, p_hash_cfg, queue_id);
}

DPP_STATUS dpp_dtb_specify_zcam_space_clr(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t queue_id, uint32_t fun_id,
                                          uint32_t bulk_id)
{
    if (dev == nullptr || p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, bulk_id, 0, HASH_BULK_NUM - 1)) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, fun_id, &p_hash_cfg)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    // Only this bulk's monopolised zcells and zregs are cleared.
    return dpp_dtb_specify_zcam_space_clr_locked(dev, p_hash_cfg, queue_id, bulk_id);
}

DPP_STATUS dpp_hash_specify_entry_delete(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t hash_id, uint32_t bulk_id)
{
    if (dev == nullptr || p_se_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, hash_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, bulk_id, 0, HASH_BULK_NUM - 1)) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, hash_id, &p_hash_cfg)) {
        return rc;
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, hash_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, lock.status(), "vexa_comm_mutex_lock");
    }
    // Only the mirror changes; the hardware keeps its rows.
    return dpp_hash_specify_entry_delete_locked(p_hash_cfg, bulk_id);
}

DPP_STATUS dpp_dtb_hash_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    if (DPP_STATUS rc = dpp_dtb_hash_args_check(dev, queue_id, sdt_no)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    HASH_ENTRY_CFG cfg;
    if (DPP_STATUS rc = dpp_dtb_hash_ctx_get(dev, sdt_no, &cfg)) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = cfg.p_hash_cfg;
    // The bulk is the table id divided by 4, so tables 0..3 share bulk 0, tables 4..7 bulk 1, and
    // so on.
    uint32_t bulk_id = cfg.table_id / 4;
    // Only a bulk with its own RAM can be flushed, since clearing shared rows would erase other
    // bulks' entries.
    if (p_hash_cfg->bulk_ram_mono[bulk_id] != 1) {
        VEXA_COMM_TRACE_ERROR("fush error:hash[%u] bulk[%u] is not monopolize!\n", cfg.fun_id, bulk_id);
        return DPP_RC_HASH_CFG_INVALID;
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, cfg.fun_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    // Under the write mutex, the DDR area is flushed first, then the bulk's ZCAM space, and only
    // then the mirror.
    if (p_hash_cfg->ddr_valid == 1) {
        if (DPP_STATUS rc = dpp_dtb_hash_bulk_ddr_flush(dev, queue_id, p_hash_cfg, bulk_id)) {
            return rc;
        }
    }
    VEXA_COMM_TRACE_INFO("dpp_dtb_hash_table_flush: DDR DONE!!!\n");
    if (DPP_STATUS rc = dpp_dtb_specify_zcam_space_clr_locked(dev, p_hash_cfg, queue_id, bulk_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_specify_zcam_space_clr");
    }
    VEXA_COMM_TRACE_INFO("dpp_dtb_specify_zcam_space_clr DONE!!!\n");
    // The hash mutex is taken last, after the hardware is cleared, and only for the mirror delete.
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    if (DPP_STATUS rc = dpp_hash_specify_entry_delete_locked(p_hash_cfg, bulk_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_specify_entry_delete");
    }
    VEXA_COMM_TRACE_INFO("dpp_hash_specify_entry_delete DONE!!!\n");
    return DPP_OK;
}

DPP_STATUS dpp_dtb_hash_all_entry_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t hash_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, hash_id, 0, HASH_FUNC_ID_NUM - 1)) {
        return rc;
    }
    DPP_SE_CFG *p_se_cfg = nullptr;
    if (DPP_STATUS rc = dpp_se_cfg_get(dev, &p_se_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_cfg_get");
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, hash_id, &p_hash_cfg)) {
        return rc;
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_hash_mutex_get(dev, hash_id, &p_mutex)) {
        return rc;
    }
    VexaMutexGuard wr_lock(&p_hash_cfg->wr_mutex);
    if (wr_lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wr_lock.status(), "vexa_comm_mutex_lock");
    }
    if (p_hash_cfg->ddr_valid == 1) {
        // Every bulk's DDR area is flushed; bulks without one are passed over.
        for (uint32_t b = 0; b < HASH_BULK_NUM; b++) {
            if (DPP_STATUS rc = dpp_dtb_hash_bulk_ddr_flush(dev, queue_id, p_hash_cfg, b)) {
                return rc;
            }
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_hash_table_flush: DDR DONE!!!\n");
    }
    if (DPP_STATUS rc = dpp_dtb_zcam_space_clr_locked(dev, p_hash_cfg, queue_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_zcam_space_clr");
    }
    VEXA_COMM_PRINT("dpp_dtb_zcam_space_clr hash id: %d DONE!!!\n", hash_id);
    VexaMutexGuard lock(p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    // The mirror of the whole function is emptied under the hash mutex, after the hardware is
    // clear.
    if (DPP_STATUS rc = dpp_hash_soft_all_entry_delete(p_se_cfg, hash_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_hash_soft_all_entry_delete");
    }
    VEXA_COMM_PRINT("dpp_hash_soft_all_entry_delete hash id %d DONE!!!\n", hash_id);
    return DPP_OK;
}

} // extern "C"
