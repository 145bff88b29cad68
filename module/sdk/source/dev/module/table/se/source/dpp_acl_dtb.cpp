/*
 * ACL tables over DTB: entries and their AS results written in down
 * elements, and read back, dumped and flushed through up elements.
 *
 * An entry goes down as two eTCAM write elements (X with vbit 0, then Y
 * with vbit 255, so its slices turn valid only when both are in) and, for
 * a table with AS results, one eRAM write at the entry's handle.  A read
 * places several dump commands in one up element, each with its own
 * destination inside the element: X, Y, then the AS row.
 */
#include "dpp_acl.h"

namespace {

// sdt_read accepts only these two as_rsp_mode values, so every other result width is rejected even
// when as_en is 0.
constexpr uint32_t k_acl_as_rsp_64b = 2;    /* as_rsp_mode: 64-bit AS result */
constexpr uint32_t k_acl_as_rsp_128b = 3;   /* 128-bit */
// AS reads always cover whole eRAM rows of this many bytes; a 64-bit result is then cut out of its
// row.
constexpr uint32_t k_acl_eram_row_bytes = DPP_DTB_ERAM128_DATA_SIZE;
/* Rows of one block a table dump reads per element: X and Y of 32 rows
 * and the AS rows of their entries (at most 256 of 16 bytes) take 9 KB. */
constexpr uint32_t k_acl_dump_rows = 32;
constexpr uint32_t k_acl_dump_buff_size = DPP_DTB_ITEM_BUFF_SIZE;

// One entry's share of a down element: an X and a Y eTCAM element, plus the command and data of
// its AS write when results are enabled.
constexpr uint32_t dpp_dtb_acl_entry_bytes(uint32_t as_bytes)
{
    return 2 * DPP_DTB_ETCAM_ELEMENT_BYTES + as_bytes;
}
// Each batch size, times the bytes of one entry, must fit a single down table;
// dpp_dtb_acl_dma_insert_cycle relies on this when it puts a whole batch in one element.
static_assert(DPP_DTB_ACL_BATCH_NUM * dpp_dtb_acl_entry_bytes(0) <= DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(DPP_DTB_ACL_AS64_BATCH_NUM * dpp_dtb_acl_entry_bytes(DPP_DTB_TABLE_CMD_SIZE_BYTE) <=
              DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(DPP_DTB_ACL_AS128_BATCH_NUM *
                  dpp_dtb_acl_entry_bytes(DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_ERAM128_DATA_SIZE) <=
              DPP_DTB_DOWN_TABLE_LEN_MAX);
// One dump chunk of k_acl_dump_rows rows, X and Y plus the AS rows of the most entries a row can
// hold, must fit the dump buffer allocated in dpp_dtb_acl_table_dump.
static_assert(2 * k_acl_dump_rows * DPP_ETCAM_ROW_BYTES +
                  k_acl_dump_rows * dpp_etcam_entries_per_row(DPP_ETCAM_KEY_80b) * k_acl_eram_row_bytes <=
              k_acl_dump_buff_size);
// A row image and a DTB eTCAM data block have one size, so each write element carries exactly one
// row.
static_assert(DPP_DTB_ETCAM_DATA_SIZE == DPP_ETCAM_ROW_BYTES);

/* A buffer from the counted allocator, given back on every way out. */
class AclHeapBuff {
public:
    // The buffer starts zeroed; ok() must be checked before get() is used.
    explicit AclHeapBuff(uint32_t size) : p_(static_cast<uint8_t *>(ic_comm_malloc_memory(size)))
    {
        if (p_ != nullptr) {
            __builtin_memset(p_, 0, size);
        }
    }
    // Freed on every return of the scope, so the DTB paths can return early on any error.
    ~AclHeapBuff() { vexa_comm_free(p_); }
    AclHeapBuff(const AclHeapBuff &) = delete;
    AclHeapBuff &operator=(const AclHeapBuff &) = delete;

    bool ok() const { return p_ != nullptr; }
    uint8_t *get() const { return p_; }

private:
    uint8_t *p_;
};

/* The eTCAM descriptor of sdt_no, its fields inside their ranges. */
DPP_STATUS dpp_dtb_acl_sdt_read(DPP_DEV_T *dev, uint32_t sdt_no, DPP_SDTTBL_ETCAM_T *p_sdt)
{
    uint32_t dev_id = dev->device_id;
    // sdt_no is checked before the descriptor is read; the later checks bound key mode, result
    // width and table id, so acl_tbls can be indexed by the id without another test.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_SDT_NO_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_eTCAM, p_sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_sdt->etcam_key_mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_sdt->as_rsp_mode, k_acl_as_rsp_64b, k_acl_as_rsp_128b)) {
        return rc;
    }
    return VEXA_DEV_CHECK_INDEX(dev_id, p_sdt->etcam_table_id, 0, DPP_ACL_TBL_ID_MAX);
}

/*
 * The table of a descriptor: in use, and of the descriptor's key mode (the
 * handle mapping follows the table, the key length the descriptor).
 */
DPP_STATUS dpp_dtb_acl_tbl_get(uint32_t dev_id, const DPP_SDTTBL_ETCAM_T &sdt, DPP_ACL_TBL_CFG_T **pp_tbl)
{
    DPP_ACL_CFG_EX_T *p_cfg = nullptr;
    if (DPP_STATUS rc = dpp_acl_cfg_get(&p_cfg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_cfg_get");
    }
    DPP_ACL_TBL_CFG_T *p_tbl = &p_cfg->acl_tbls[sdt.etcam_table_id];
    if (p_tbl->is_used == 0) {
        VEXA_COMM_TRACE_ERROR("table[ %d ] is not init!\n", sdt.etcam_table_id);
        return DPP_RC_ACL_TBL_NOT_INIT;
    }
    // The descriptor's key mode must equal the table's, since keys are sized by the descriptor and
    // handles mapped by the table.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_EQUAL(dev_id, sdt.etcam_key_mode, p_tbl->key_mode)) {
        return rc;
    }
    *pp_tbl = p_tbl;
    return DPP_OK;
}

/* Entries per element for the descriptor's AS result. */
uint32_t dpp_dtb_acl_batch_num(const DPP_SDTTBL_ETCAM_T &sdt)
{
    // Entries carry no result when as_en is 0, so the largest batch applies; otherwise the batch
    // shrinks with the result width.
    if (sdt.as_en == 0) {
        return DPP_DTB_ACL_BATCH_NUM;
    }
    return sdt.as_rsp_mode == k_acl_as_rsp_128b ? DPP_DTB_ACL_AS128_BATCH_NUM : DPP_DTB_ACL_AS64_BATCH_NUM;
}

/* Bytes of the descriptor's AS result: 8 or 16. */
uint32_t dpp_dtb_acl_as_len(const DPP_SDTTBL_ETCAM_T &sdt)
{
    // Any mode other than the 128-bit one counts as 64-bit here, which sdt_read has already
    // limited to value 2.
    return sdt.as_rsp_mode == k_acl_as_rsp_128b ? 16u : 8u;
}

/* The handles a table holds: its capacity, within the descriptor's depth. */
uint32_t dpp_dtb_acl_handle_num(const DPP_SDTTBL_ETCAM_T &sdt, const DPP_ACL_TBL_CFG_T &tbl)
{
    // For example, entry_num 1000 in a descriptor 512 deep gives 512 handles.
    return tbl.entry_num < sdt.etcam_table_depth ? tbl.entry_num : sdt.etcam_table_depth;
}

/* The AS result bytes as the eRAM writer takes them: host words, each the
 * big-endian value of four bytes, so the row receives the bytes in order. */
void dpp_dtb_acl_as_words(const uint8_t *p_as, uint32_t len, uint32_t *p_words)
{
    // For example, bytes 12 34 56 78 become the word 0x12345678; 8 bytes make 2 words and 16 bytes
    // make 4.
    for (uint32_t w = 0; w < len / 4; w++) {
        const uint8_t *p = p_as + 4 * w;
        p_words[w] = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                     static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
}

/* The AS result of handle h inside an eRAM row (image order): a 64-bit
 * result is half h & 1, half 1 being bytes 0..7. */
void dpp_dtb_acl_as_cut(uint32_t as_rsp_mode, uint32_t handle, const uint8_t *p_row, uint8_t *p_as)
{
    if (as_rsp_mode == k_acl_as_rsp_128b) {
        __builtin_memcpy(p_as, p_row, 16);
    } else {
        // An odd handle takes bytes 0..7 and an even one bytes 8..15; handle 5 reads from offset
        // 0.
        __builtin_memcpy(p_as, p_row + ((handle & 1u) != 0 ? 0 : 8), 8);
    }
}

/* Slices a mask names (no library call: the kernel has no popcount helper). */
uint32_t dpp_dtb_acl_mask_slices(uint32_t mask)
{
    uint32_t n = 0;
    // Only the lowest DPP_ETCAM_RAM_NUM bits count; for example mask 0x0F names 4 slices.
    for (uint32_t s = 0; s < DPP_ETCAM_RAM_NUM; s++) {
        n += (mask >> s) & 1u;
    }
    return n;
}

/* eRAM row of the AS result of `index` in a table at row `base`. */
uint32_t dpp_dtb_acl_as_row(uint32_t as_rsp_mode, uint32_t base, uint32_t index)
{
    // Two 64-bit results share a row: with base 100 and index 7, a 128-bit table uses row 107 and
    // a 64-bit table row 103.
    return base + (as_rsp_mode == k_acl_as_rsp_128b ? index : index / 2);
}

/*
 * One up element with `cmd_num` dump commands, issued and waited for.
 * add(k, addr_h, addr_l, &entry, &bytes) builds command k with its
 * destination at the running offset inside the element (and traces its own
 * failure) and says how many result bytes it asks for; the results, in
 * image order, go to p_out (*p_total bytes in all).
 */
template <typename Add>
DPP_STATUS dpp_dtb_acl_dump_issue(DPP_DEV_T *dev, uint32_t queue_id, uint32_t cmd_num, Add add, uint8_t *p_out,
                                  uint32_t *p_total)
{
    uint32_t dev_id = dev->device_id;
    uint32_t element_id = 0;
    // The free element is held from here; any failure before the descriptor goes out gives it back
    // below.
    if (DPP_STATUS rc = dpp_dtb_tab_up_free_item_get(dev, queue_id, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_free_item_get");
    }
    VEXA_COMM_TRACE_INFO("dump etcam:queue %d,element id: %d\n", queue_id, element_id);
    // Room for four commands; the callers here issue two (X, Y) or three (X, Y, AS).
    alignas(uint32_t) uint8_t cmds[4 * DPP_DTB_TABLE_CMD_SIZE_BYTE] = {};
    uint32_t offset = 0;
    // Each command's destination is the element's address at the running offset, so results land
    // back to back: X at 0, Y after it, AS after Y.
    for (uint32_t k = 0; k < cmd_num; k++) {
        uint32_t addr_h = 0;
        uint32_t addr_l = 0;
        DPP_STATUS rc = dpp_dtb_tab_up_item_offset_addr_get(dev, queue_id, element_id, offset, &addr_h, &addr_l);
        if (rc != DPP_OK) {
            rc = VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_item_offset_addr_get");
        }
        uint32_t bytes = 0;
        if (rc == DPP_OK) {
            DPP_DTB_ENTRY_T entry = {cmds + k * DPP_DTB_TABLE_CMD_SIZE_BYTE, nullptr, 1, 0};
            rc = add(k, addr_h, addr_l, &entry, &bytes);   /* traced by add */
        }
        if (rc != DPP_OK) {
            /* nothing was handed to the NP: the element goes back */
            (void)dpp_dtb_tab_up_item_release(dev, queue_id, element_id);
            return rc;
        }
        offset += bytes;
    }
    // The total length goes in 32-bit words; p_out receives offset bytes, so it must be at least
    // that large.
    DPP_STATUS rc = dpp_dtb_write_dump_desc_info(dev, queue_id, element_id, reinterpret_cast<const uint32_t *>(cmds),
                                                 offset / 4, cmd_num * DPP_DTB_DUMP_CMD_SIZE_WORD,
                                                 reinterpret_cast<uint32_t *>(p_out));
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_dump_desc_info");
    }
    /* host-order words back to the bytes the NP wrote */
    vexa_comm_swap(p_out, offset);
    *p_total = offset;
    return DPP_OK;
}

/* The key of a read row slot as the caller wants it: X/Y as read, or DM. */
DPP_STATUS dpp_dtb_acl_key_out(uint32_t opr_type, uint32_t mode, const uint8_t *p_x, const uint8_t *p_y,
                               DPP_ETCAM_ENTRY_T *p_entry)
{
    // For XY the raw X and Y are copied as read; otherwise the pair is converted to data and mask
    // in the caller's buffers.
    uint32_t len = dpp_etcam_key_len(mode);
    if (opr_type == DPP_ETCAM_OPR_XY) {
        __builtin_memcpy(p_entry->p_data, p_x, len);
        __builtin_memcpy(p_entry->p_mask, p_y, len);
        p_entry->mode = mode;
        return DPP_OK;
    }
    DPP_ETCAM_ENTRY_T xy = {mode, const_cast<uint8_t *>(p_x), const_cast<uint8_t *>(p_y)};
    return dpp_etcam_xy_to_dm(p_entry, &xy, len);
}

/* The common checks of the SDT-level operations: queue, descriptor, table. */
DPP_STATUS dpp_dtb_acl_ctx_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, DPP_SDTTBL_ETCAM_T *p_sdt,
                               DPP_ACL_TBL_CFG_T **pp_tbl)
{
    // The queue is checked first, then the descriptor, then its table, so later steps can use all
    // three without further checks.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_acl_sdt_read(dev, sdt_no, p_sdt)) {
        return rc;
    }
    return dpp_dtb_acl_tbl_get(dev->device_id, *p_sdt, pp_tbl);
}

} // namespace

extern "C" {

/* ---- DTB write path ------------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_etcam_write_entry_data(DPP_DEV_T *dev, uint32_t block_idx, uint32_t row_or_col_msk, uint32_t vben,
                                          uint32_t reg_tcam_flag, uint32_t flush, uint32_t rd_wr, uint32_t wr_mode,
                                          uint32_t data_or_mask, uint32_t ram_addr, uint32_t vbit,
                                          const uint8_t *p_data, DPP_DTB_ENTRY_T *p_entry)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || p_entry == nullptr || p_entry->cmd == nullptr || p_entry->data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    const struct {
        uint32_t val;
        uint32_t max;
    } ranges[] = {{block_idx, DPP_ETCAM_BLOCK_IDX_MAX}, {row_or_col_msk, 1}, {vben, 1}, {reg_tcam_flag, 1},
                  {flush, DPP_ETCAM_FLUSH_MAX},         {rd_wr, 1},          {wr_mode, DPP_ETCAM_WR_MASK_MAX},
                  {data_or_mask, 1},                    {ram_addr, DPP_ETCAM_ROW_ADDR_MAX},
                  {vbit, DPP_ETCAM_VBIT_MAX}};
    // Every field is checked against its own maximum with a minimum of 0, before anything is
    // written to the entry.
    for (const auto &r : ranges) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, r.val, 0, r.max)) {
            return rc;
        }
    }
    // valid is 1 and init_en 0 for every command built here; the field order must match k_names,
    // since the debug print walks the form as an array of words.
    DPP_DTB_ETCAM_TABLE_FORM_T form = {1,     DPP_DTB_TABLE_MODE_ETCAM, block_idx, 0,            row_or_col_msk,
                                       vben,  reg_tcam_flag,            flush,     rd_wr,        wr_mode,
                                       data_or_mask, ram_addr,          vbit};
    if (g_dtb_print_en != 0) {
        VEXA_COMM_PRINT("dpp etcam form info: \n");
        const uint32_t *p_val = &form.valid;
        static constexpr const char *k_names[] = {"valid", "type_mode", "block_sel", "init_en", "row_or_col_msk",
                                                  "vben", "reg_tcam_flag", "uload", "rd_wr", "wr_mode",
                                                  "data_or_mask", "addr", "vbit"};
        // Ties the name count to the form's size, so a field added to the form without a name
        // stops the build.
        static_assert(sizeof(k_names) / sizeof(k_names[0]) * sizeof(uint32_t) == sizeof(form));
        for (uint32_t i = 0; i < sizeof(k_names) / sizeof(k_names[0]); i++) {
            VEXA_COMM_DBGCNT32_PRINT(k_names[i], p_val[i]);
        }
    }
    // The command area is cleared first, so bits the command writer does not set are zero.
    __builtin_memset(p_entry->cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    if (DPP_STATUS rc = dpp_dtb_write_table_cmd(dev_id, DTB_TABLE_ETCAM, &form, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_table_cmd");
    }
    // The key bytes are placed in the row image according to wr_mode, so only the masked slices
    // carry data.
    if (DPP_STATUS rc = dpp_etcam_row_image_fill(wr_mode, p_data, p_entry->data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_row_image_fill");
    }
    /* the append reverses every word again: the block carries image order */
    vexa_comm_swap(p_entry->data, DPP_DTB_ETCAM_DATA_SIZE);
    // The data travels after the command rather than inside it, and it is always a whole row.
    p_entry->data_in_cmd_flag = 0;
    p_entry->data_size = DPP_DTB_ETCAM_DATA_SIZE;
    if (g_dtb_print_en != 0) {
        VEXA_COMM_PRINT("dpp_dtb_etcam_write_entry_data: \n");
        VEXA_COMM_PRINT("wr_mode:0x%08x\n", wr_mode);
        for (uint32_t w = 0; w < DPP_DTB_ETCAM_DATA_SIZE / 4; w++) {
            uint32_t word = 0;
            __builtin_memcpy(&word, p_entry->data + 4 * w, sizeof(word));
            VEXA_COMM_PRINT("0x%08x ", word);
        }
        VEXA_COMM_PRINT("\n");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_etcam_entry_add(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask,
                                   uint32_t opr_type, DPP_ETCAM_ENTRY_T *p_entry, DPP_DTB_ENTRY_T *p_entry_data,
                                   DPP_DTB_ENTRY_T *p_entry_mask)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, addr, 0, DPP_ETCAM_ROW_ADDR_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, wr_mask, 0, DPP_ETCAM_WR_MASK_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, opr_type, DPP_ETCAM_OPR_DM, DPP_ETCAM_OPR_XY)) {
        return rc;
    }
    if (p_entry == nullptr || p_entry->p_data == nullptr || p_entry->p_mask == nullptr || p_entry_data == nullptr ||
        p_entry_mask == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_entry->mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b)) {
        return rc;
    }
    uint32_t len = dpp_etcam_key_len(p_entry->mode);
    /* whole rows: a mask wider than the key takes zeros, never other memory */
    uint8_t x[DPP_ETCAM_ROW_BYTES] = {};
    uint8_t y[DPP_ETCAM_ROW_BYTES] = {};
    DPP_ETCAM_ENTRY_T xy = {p_entry->mode, x, y};
    // DM input is converted to X/Y; XY input is copied as given.
    if (opr_type == DPP_ETCAM_OPR_DM) {
        if (DPP_STATUS rc = dpp_etcam_dm_to_xy(p_entry, &xy, len)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_dm_to_xy");
        }
    } else {
        __builtin_memcpy(x, p_entry->p_data, len);
        __builtin_memcpy(y, p_entry->p_mask, len);
    }
    if (g_dtb_print_en != 0) {
        VEXA_COMM_PRINT("etcam xy:/n");
        dpp_acl_data_print(x, y, p_entry->mode);
    }
    // X and Y use the same block, row and wr_mask, so both elements write the same slices of the
    // same row.
    if (DPP_STATUS rc = dpp_dtb_etcam_write_entry_data(dev, block_idx, 0, 1, 0, 0, 0, wr_mask, 1, addr, 0, x,
                                                       p_entry_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_write_entry_data");
    }
    if (DPP_STATUS rc = dpp_dtb_etcam_write_entry_data(dev, block_idx, 0, 1, 0, 0, 0, wr_mask, 0, addr,
                                                       DPP_ETCAM_VBIT_MAX, y, p_entry_mask)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_write_entry_data");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_acl_dma_insert_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                        DPP_DTB_ACL_ENTRY_INFO_T *p_acl_entry_arr, uint32_t *element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_SDT_NO_MAX)) {
        return rc;
    }
    if (p_acl_entry_arr == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, entry_num, 1)) {
        return rc;
    }
    DPP_SDTTBL_ETCAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_acl_sdt_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    /* one element holds a batch: more would run past the block */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, entry_num, dpp_dtb_acl_batch_num(sdt))) {
        return rc;
    }
    // The eRAM write width follows the descriptor's result width; any mode but the 128-bit one
    // writes 64 bits.
    uint32_t eram_mode = sdt.as_rsp_mode == k_acl_as_rsp_128b ? ERAM128_OPR_128b : ERAM128_OPR_64b;
    uint32_t as_len = dpp_dtb_acl_as_len(sdt);
    DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
    if (DPP_STATUS rc = dpp_dtb_acl_tbl_get(dev_id, sdt, &p_tbl)) {
        return rc;
    }

    AclHeapBuff blk_buff(DPP_DTB_DOWN_BLOCK_BUFF_SIZE);
    if (!blk_buff.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The block's length starts at 0 and grows with each element added; its final length is what
    // goes down.
    DPP_DTB_DOWN_BLOCK_T blk = {blk_buff.get(), DPP_DTB_DOWN_BLOCK_BUFF_SIZE, 0};
    for (uint32_t k = 0; k < entry_num; k++) {
        DPP_DTB_ACL_ENTRY_INFO_T &e = p_acl_entry_arr[k];
        /* the handle is checked against the table before its block is looked up */
        uint32_t block_idx = 0;
        uint32_t row = 0;
        uint32_t wr_mask = 0;
        // An out-of-range handle fails here, before anything is added to the block.
        if (DPP_STATUS rc = dpp_acl_hdw_addr_get(p_tbl, e.handle, &block_idx, &row, &wr_mask)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_hdw_addr_get");
        }
        if (e.key_data == nullptr || e.key_mask == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        // The key mode is the descriptor's, which dpp_dtb_acl_tbl_get has checked equals the
        // table's.
        DPP_ETCAM_ENTRY_T key = {sdt.etcam_key_mode, e.key_data, e.key_mask};
        uint8_t x_cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE];
        uint8_t x_data[DPP_DTB_ETCAM_DATA_SIZE];
        uint8_t y_cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE];
        uint8_t y_data[DPP_DTB_ETCAM_DATA_SIZE];
        DPP_DTB_ENTRY_T x_entry = {x_cmd, x_data, 0, 0};
        DPP_DTB_ENTRY_T y_entry = {y_cmd, y_data, 0, 0};
        // Keys arrive as data and mask; dpp_dtb_etcam_entry_add turns them into X and Y.
        if (DPP_STATUS rc = dpp_dtb_etcam_entry_add(dev, row, block_idx, wr_mask, DPP_ETCAM_OPR_DM, &key, &x_entry,
                                                    &y_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_entry_add");
        }
        // X is added before Y, so within the element the entry's X write always comes first.
        if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(&blk, &x_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
        }
        if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(&blk, &y_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
        }
        if (sdt.as_en == 0) {
            continue;
        }
        if (e.p_as_rslt == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        // Sized for the largest result; only as_len / 4 words are filled.
        uint32_t as_words[DPP_ACL_AS_RSLT_LEN_MAX / 4] = {};
        dpp_dtb_acl_as_words(e.p_as_rslt, as_len, as_words);
        uint8_t as_cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE];
        uint8_t as_data[DPP_DTB_ERAM128_DATA_SIZE];
        DPP_DTB_ENTRY_T as_entry = {as_cmd, as_data, 0, 0};
        // The result goes to eRAM at the descriptor's base address, indexed by the entry's handle.
        if (DPP_STATUS rc =
                dpp_dtb_se_smmu0_ind_write(dev, sdt.as_eram_baddr, e.handle, eram_mode, as_words, &as_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_smmu0_ind_write");
        }
        if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(&blk, &as_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
        }
    }
    if (g_dtb_print_en != 0) {
        (void)dpp_data_buff_print(blk.p_buff, blk.len);
    }
    // All entries of the call go down in one element; element_id reports which one was used.
    if (DPP_STATUS rc = dpp_dtb_write_down_table_data(dev, queue_id, blk.len, blk.p_buff, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_down_table_data");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_acl_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                  DPP_DTB_ACL_ENTRY_INFO_T *p_acl_entry_arr, uint32_t *element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_acl_entry_arr == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_SDTTBL_ETCAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_acl_sdt_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    // Each element holds up to batch entries of this descriptor's kind.
    uint32_t batch = dpp_dtb_acl_batch_num(sdt);
    /*
     * A run of several elements: every handle inside the table before the
     * first element goes out, so a bad handle late in the run writes
     * nothing at all (one element checks its own entries anyway).
     */
    if (entry_num > batch) {
        DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
        if (DPP_STATUS rc = dpp_dtb_acl_tbl_get(dev_id, sdt, &p_tbl)) {
            return rc;
        }
        for (uint32_t k = 0; k < entry_num; k++) {
            uint32_t block_idx = 0;
            uint32_t row = 0;
            uint32_t wr_mask = 0;
            if (DPP_STATUS rc = dpp_acl_hdw_addr_get(p_tbl, p_acl_entry_arr[k].handle, &block_idx, &row, &wr_mask)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_hdw_addr_get");
            }
        }
    }
    // For example, batch 10 and 25 entries give two full elements and one of 5; entry_num 0 sends
    // nothing and returns DPP_OK.
    uint32_t full = entry_num / batch;
    uint32_t rest = entry_num % batch;
    for (uint32_t i = 0; i < full; i++) {
        if (DPP_STATUS rc = dpp_dtb_acl_dma_insert_cycle(dev, queue_id, sdt_no, batch, p_acl_entry_arr + i * batch,
                                                         element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dma_insert_cycle");
        }
        // element_id is overwritten by each element; after the loop it names the last one sent.
        VEXA_COMM_TRACE_INFO("dpp_dtb_acl_dma_insert_cycle[%d]: element_id = %d\n", i, *element_id);
    }
    if (rest != 0) {
        if (DPP_STATUS rc = dpp_dtb_acl_dma_insert_cycle(dev, queue_id, sdt_no, rest, p_acl_entry_arr + full * batch,
                                                         element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dma_insert_cycle");
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_acl_dma_insert_cycle: element_id = %d\n", *element_id);
    }
    return DPP_OK;
}

/* ---- DTB read path --------------------------------------------------------------------------------- */

DPP_STATUS dtb_etcam_dump_data_len(uint32_t etcam_key_mode, uint32_t *p_etcam_dump_len,
                                   uint32_t *p_etcam_dump_inerval)
{
    if (p_etcam_dump_len == nullptr || p_etcam_dump_inerval == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(etcam_key_mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b)) {
        return rc;
    }
    /* the slices come right-aligned in whole 16-byte units */
    uint32_t key_len = dpp_etcam_key_len(etcam_key_mode);
    // Rounded up to a multiple of 16, with the key at the end of the unit: a 10-byte key gives
    // length 16 and interval 6.
    uint32_t len = (key_len + 15) / 16 * 16;
    *p_etcam_dump_len = len;
    *p_etcam_dump_inerval = len - key_len;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_etcam_entry_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t block_idx, uint32_t addr,
                                   uint32_t rd_mask, uint32_t opr_type, uint32_t as_en, uint32_t as_eram_baddr,
                                   uint32_t as_eram_index, uint32_t as_rsp_mode, DPP_ETCAM_ENTRY_T *p_entry,
                                   uint8_t *p_as_rslt)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_entry == nullptr || p_entry->p_data == nullptr || p_entry->p_mask == nullptr ||
        (as_en != 0 && p_as_rslt == nullptr)) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // rd_mask must name at least one slice, unlike the write path where 0 passes the range check.
    const struct {
        uint32_t val;
        uint32_t min;
        uint32_t max;
    } ranges[] = {{block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX}, {addr, 0, DPP_ETCAM_ROW_ADDR_MAX},
                  {rd_mask, 1, DPP_ETCAM_WR_MASK_MAX},     {opr_type, DPP_ETCAM_OPR_DM, DPP_ETCAM_OPR_XY},
                  {as_en, 0, 1},                            {p_entry->mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b}};
    for (const auto &r : ranges) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, r.val, r.min, r.max)) {
            return rc;
        }
    }
    uint32_t mode = p_entry->mode;
    /* the dump's row width is the mode's: the mask names exactly its slices */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_EQUAL(dev_id, dpp_dtb_acl_mask_slices(rd_mask), dpp_etcam_entry_slices(mode))) {
        return rc;
    }
    uint32_t as_row = 0;
    if (as_en != 0) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, as_rsp_mode, k_acl_as_rsp_64b, k_acl_as_rsp_128b)) {
            return rc;
        }
        // The row is computed in 64 bits so a large base plus index cannot wrap past the eRAM
        // limit; the value shown in the error is clamped to 32 bits.
        uint64_t row = as_rsp_mode == k_acl_as_rsp_128b ? uint64_t{as_eram_baddr} + as_eram_index
                                                         : uint64_t{as_eram_baddr} + as_eram_index / 2;
        if (row > DPP_DTB_ERAM_ROW_MAX) {
            return VEXA_DEV_CHECK_UPPER(dev_id, row > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(row),
                                        DPP_DTB_ERAM_ROW_MAX);
        }
        as_row = static_cast<uint32_t>(row);
    }
    uint32_t dump_len = 0;
    uint32_t offset = 0;
    if (DPP_STATUS rc = dtb_etcam_dump_data_len(mode, &dump_len, &offset)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_etcam_dump_data_len");
    }
    // Room for one dump unit each of X and Y plus one eRAM row.
    alignas(uint32_t) uint8_t out[2 * DPP_ETCAM_ROW_BYTES + k_acl_eram_row_bytes] = {};
    auto add = [&](uint32_t k, uint32_t addr_h, uint32_t addr_l, DPP_DTB_ENTRY_T *p_cmd,
                   uint32_t *p_bytes) -> DPP_STATUS {
        // Command 0 reads X, command 1 reads Y, command 2 (only with results) reads the AS row,
        // each for one row of the block.
        if (k < 2) {
            /* X first (data_or_mask 1), then Y */
            ETCAM_DUMP_INFO_T info = {block_idx, addr, rd_mask, k == 0 ? 1u : 0u, 1, mode};
            *p_bytes = dump_len;
            if (DPP_STATUS rc = dpp_dtb_etcam_dump_entry(dev, &info, addr_h, addr_l, p_cmd)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_dump_entry");
            }
            return DPP_OK;
        }
        *p_bytes = k_acl_eram_row_bytes;
        if (DPP_STATUS rc = dpp_dtb_smmu0_dump_entry(dev, as_row, 1, addr_h, addr_l, p_cmd)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_dump_entry");
        }
        return DPP_OK;
    };
    uint32_t total = 0;
    // Three commands when the result is read, two otherwise; out is filled in that order.
    if (DPP_STATUS rc = dpp_dtb_acl_dump_issue(dev, queue_id, as_en != 0 ? 3u : 2u, add, out, &total)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dump_issue");
    }
    // The key sits offset bytes into each dump unit, so X starts at offset and Y at dump_len +
    // offset.
    if (DPP_STATUS rc = dpp_dtb_acl_key_out(opr_type, mode, out + offset, out + dump_len + offset, p_entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_xy_to_dm");
    }
    if (as_en != 0) {
        // The eRAM row follows the two dump units; as_eram_index picks which half of a 64-bit row
        // holds the result.
        dpp_dtb_acl_as_cut(as_rsp_mode, as_eram_index, out + 2 * dump_len, p_as_rslt);
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_etcam_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                  DPP_DTB_ACL_ENTRY_INFO_T *p_dump_acl_entry)
{
    DPP_SDTTBL_ETCAM_T sdt = {};
    DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
    if (DPP_STATUS rc = dpp_dtb_acl_ctx_get(dev, queue_id, sdt_no, &sdt, &p_tbl)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dump_acl_entry == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t block_idx = 0;
    uint32_t row = 0;
    uint32_t rd_mask = 0;
    // The handle is checked against the table and turned into block, row and slot mask.
    if (DPP_STATUS rc = dpp_acl_hdw_addr_get(p_tbl, p_dump_acl_entry->handle, &block_idx, &row, &rd_mask)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_hdw_addr_get");
    }
    DPP_ETCAM_ENTRY_T key = {sdt.etcam_key_mode, p_dump_acl_entry->key_data, p_dump_acl_entry->key_mask};
    // Data and mask go straight into the caller's buffers, converted from X/Y; the result goes to
    // p_as_rslt when as_en is set.
    if (DPP_STATUS rc = dpp_dtb_etcam_entry_get(dev, queue_id, block_idx, row, rd_mask, DPP_ETCAM_OPR_DM, sdt.as_en,
                                                sdt.as_eram_baddr, p_dump_acl_entry->handle, sdt.as_rsp_mode, &key,
                                                p_dump_acl_entry->p_as_rslt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_entry_get");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_acl_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                DPP_DTB_ACL_ENTRY_INFO_T *p_dump_acl_entry)
{
    DPP_SDTTBL_ETCAM_T sdt = {};
    DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
    if (DPP_STATUS rc = dpp_dtb_acl_ctx_get(dev, queue_id, sdt_no, &sdt, &p_tbl)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dump_acl_entry == nullptr || p_dump_acl_entry->key_data == nullptr ||
        p_dump_acl_entry->key_mask == nullptr || (sdt.as_en != 0 && p_dump_acl_entry->p_as_rslt == nullptr)) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t handle = p_dump_acl_entry->handle;
    uint32_t block_idx = 0;
    uint32_t row = 0;
    uint32_t rd_mask = 0;
    if (DPP_STATUS rc = dpp_acl_hdw_addr_get(p_tbl, handle, &block_idx, &row, &rd_mask)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_hdw_addr_get");
    }
    uint8_t x[DPP_ETCAM_ROW_BYTES] = {};
    uint8_t y[DPP_ETCAM_ROW_BYTES] = {};
    // The hardware copy is read into local buffers, so the caller's key is left untouched on a
    // mismatch.
    uint8_t as[DPP_ACL_AS_RSLT_LEN_MAX] = {};
    DPP_ETCAM_ENTRY_T read = {sdt.etcam_key_mode, x, y};
    if (DPP_STATUS rc = dpp_dtb_etcam_entry_get(dev, queue_id, block_idx, row, rd_mask, DPP_ETCAM_OPR_XY, sdt.as_en,
                                                sdt.as_eram_baddr, handle, sdt.as_rsp_mode, &read, as)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_entry_get");
    }
    DPP_ETCAM_ENTRY_T want = {sdt.etcam_key_mode, p_dump_acl_entry->key_data, p_dump_acl_entry->key_mask};
    // The caller's key and the hardware row must match; on a mismatch nothing is written back and
    // the result buffer is left as it was.
    if (dpp_etcam_entry_cmp(&want, &read) != 0) {
        VEXA_COMM_TRACE_ERROR("Acl table[ %d ] search in hardware fail: handle[ 0x%x ], block[ %d ], ram_addr[ %d ], "
                              "rd_mode[ %x ].\n",
                              sdt.etcam_table_id, handle, block_idx, row, rd_mask);
        return DPP_ACL_DATA_MISMATCH_RC;
    }
    VEXA_COMM_TRACE_INFO("Acl table[ %d ] search in hardware success: handle[ 0x%x ], block[ %d ], ram_addr[ %d ], "
                         "rd_mode[ %x ].\n",
                         sdt.etcam_table_id, handle, block_idx, row, rd_mask);
    if (sdt.as_en != 0) {
        // The result is copied out only after the keys have matched.
        __builtin_memcpy(p_dump_acl_entry->p_as_rslt, as, dpp_dtb_acl_as_len(sdt));
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_acl_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                  DPP_DTB_ACL_ENTRY_INFO_T *p_dump_data_arr, uint32_t *p_entry_num)
{
    DPP_SDTTBL_ETCAM_T sdt = {};
    DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
    if (DPP_STATUS rc = dpp_dtb_acl_ctx_get(dev, queue_id, sdt_no, &sdt, &p_tbl)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dump_data_arr == nullptr || p_entry_num == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t total = dpp_dtb_acl_handle_num(sdt, *p_tbl);
    // The caller's array must hold at least every handle the table has.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, *p_entry_num, total)) {
        return rc;
    }
    /* every destination is there before the NP is asked for anything */
    for (uint32_t h = 0; h < total; h++) {
        const DPP_DTB_ACL_ENTRY_INFO_T &e = p_dump_data_arr[h];
        if (e.key_data == nullptr || e.key_mask == nullptr || (sdt.as_en != 0 && e.p_as_rslt == nullptr)) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
    }
    AclHeapBuff dump(k_acl_dump_buff_size);
    if (!dump.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint8_t *p_out = dump.get();
    uint32_t mode = p_tbl->key_mode;
    uint32_t per_block = dpp_etcam_entries_per_block(mode);
    uint32_t per_row = dpp_etcam_entries_per_row(mode);
    // Blocks are walked in list order until the first handle of a block reaches total; blocks past
    // that are not read.
    for (uint32_t i = 0; i < p_tbl->block_num && i * per_block < total; i++) {
        uint32_t first = i * per_block;
        uint32_t in_block = total - first < per_block ? total - first : per_block;
        // Rows needed for this block's handles, rounded up: 10 handles at 4 per row need 3 rows.
        uint32_t rows = (in_block + per_row - 1) / per_row;
        // The block is read in chunks of up to k_acl_dump_rows rows, one up element each.
        for (uint32_t r0 = 0; r0 < rows; r0 += k_acl_dump_rows) {
            uint32_t nr = rows - r0 < k_acl_dump_rows ? rows - r0 : k_acl_dump_rows;
            uint32_t h_first = first + r0 * per_row;
            // The chunk's handles end at its last row or at total, whichever comes first.
            uint32_t h_end = first + (r0 + nr) * per_row < total ? first + (r0 + nr) * per_row : total;
            uint32_t as_first = dpp_dtb_acl_as_row(sdt.as_rsp_mode, sdt.as_eram_baddr, h_first);
            // The result rows covering the chunk's handles: with a 64-bit table at base 100 and
            // handles 0..63, the rows are 100..131, 32 in all.
            uint32_t as_rows = dpp_dtb_acl_as_row(sdt.as_rsp_mode, sdt.as_eram_baddr, h_end - 1) - as_first + 1;
            // Checked in 64 bits and only when results are read; as_rows is computed either way
            // but used only then.
            if (sdt.as_en != 0 && uint64_t{as_first} + as_rows - 1 > DPP_DTB_ERAM_ROW_MAX) {
                return VEXA_DEV_CHECK_UPPER(dev_id, as_first + as_rows - 1, DPP_DTB_ERAM_ROW_MAX);
            }
            uint32_t block_idx = p_tbl->block_array[i];
            auto add = [&](uint32_t k, uint32_t addr_h, uint32_t addr_l, DPP_DTB_ENTRY_T *p_cmd,
                           uint32_t *p_bytes) -> DPP_STATUS {
                if (k < 2) {
                    /* whole rows: all eight slices, 80 bytes a row in image order */
                    ETCAM_DUMP_INFO_T info = {block_idx, r0, DPP_ETCAM_WR_MASK_MAX, k == 0 ? 1u : 0u, nr,
                                              DPP_ETCAM_KEY_640b};
                    *p_bytes = nr * DPP_ETCAM_ROW_BYTES;
                    if (DPP_STATUS rc = dpp_dtb_etcam_dump_entry(dev, &info, addr_h, addr_l, p_cmd)) {
                        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_etcam_dump_entry");
                    }
                    return DPP_OK;
                }
                *p_bytes = as_rows * k_acl_eram_row_bytes;
                if (DPP_STATUS rc = dpp_dtb_smmu0_dump_entry(dev, as_first, as_rows, addr_h, addr_l, p_cmd)) {
                    return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_dump_entry");
                }
                return DPP_OK;
            };
            uint32_t got = 0;
            if (DPP_STATUS rc = dpp_dtb_acl_dump_issue(dev, queue_id, sdt.as_en != 0 ? 3u : 2u, add, p_out, &got)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dump_issue");
            }
            // X rows come first in the buffer, then the Y rows, then the result rows.
            const uint8_t *p_x_rows = p_out;
            const uint8_t *p_y_rows = p_out + nr * DPP_ETCAM_ROW_BYTES;
            const uint8_t *p_as_rows = p_out + 2 * nr * DPP_ETCAM_ROW_BYTES;
            for (uint32_t h = h_first; h < h_end; h++) {
                // The handle's row inside the chunk; with 2 per row and r0 0, handle first + 5 is
                // row 2.
                uint32_t r = (h - first) / per_row - r0;
                // The slot mask picks this handle's slices out of the full row.
                uint32_t mask = dpp_etcam_slot_mask(mode, h % per_row);
                uint8_t x[DPP_ETCAM_ROW_BYTES];
                uint8_t y[DPP_ETCAM_ROW_BYTES];
                (void)dpp_etcam_row_image_extract(mask, p_x_rows + r * DPP_ETCAM_ROW_BYTES, x);
                (void)dpp_etcam_row_image_extract(mask, p_y_rows + r * DPP_ETCAM_ROW_BYTES, y);
                DPP_DTB_ACL_ENTRY_INFO_T &e = p_dump_data_arr[h];
                DPP_ETCAM_ENTRY_T dm = {mode, e.key_data, e.key_mask};
                if (DPP_STATUS rc = dpp_dtb_acl_key_out(DPP_ETCAM_OPR_DM, mode, x, y, &dm)) {
                    return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_xy_to_dm");
                }
                // Entries are written in handle order, so entry h of the array always holds handle
                // h.
                e.handle = h;
                if (sdt.as_en != 0) {
                    // The handle's result row counted from the chunk's first result row.
                    uint32_t as_at = dpp_dtb_acl_as_row(sdt.as_rsp_mode, sdt.as_eram_baddr, h) - as_first;
                    dpp_dtb_acl_as_cut(sdt.as_rsp_mode, h, p_as_rows + as_at * k_acl_eram_row_bytes, e.p_as_rslt);
                }
            }
        }
    }
    *p_entry_num = total;
    VEXA_COMM_TRACE_INFO("dpp_dtb_acl_table_dump: sdt %d, %d entries.\n", sdt_no, total);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_etcam_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    DPP_SDTTBL_ETCAM_T sdt = {};
    DPP_ACL_TBL_CFG_T *p_tbl = nullptr;
    if (DPP_STATUS rc = dpp_dtb_acl_ctx_get(dev, queue_id, sdt_no, &sdt, &p_tbl)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t total = dpp_dtb_acl_handle_num(sdt, *p_tbl);
    uint32_t batch = dpp_dtb_acl_batch_num(sdt);
    // One batch of entries at a time, reused for every batch.
    AclHeapBuff arr_buff(batch * sizeof(DPP_DTB_ACL_ENTRY_INFO_T));
    if (!arr_buff.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = reinterpret_cast<DPP_DTB_ACL_ENTRY_INFO_T *>(arr_buff.get());
    /* read only by the writers: one zero buffer serves as data, mask and result */
    uint8_t zero[DPP_ETCAM_ROW_BYTES] = {};
    uint32_t element_id = 0;
    // Each call covers at most one batch, so dpp_dtb_acl_dma_insert sends exactly one element per
    // call; a failure stops the flush with earlier batches already written.
    for (uint32_t start = 0; start < total; start += batch) {
        uint32_t n = total - start < batch ? total - start : batch;
        for (uint32_t k = 0; k < n; k++) {
            p_arr[k] = DPP_DTB_ACL_ENTRY_INFO_T{start + k, zero, zero, zero};
        }
        if (DPP_STATUS rc = dpp_dtb_acl_dma_insert(dev, queue_id, sdt_no, n, p_arr, &element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dma_insert");
        }
    }
    return DPP_OK;
}

} // extern "C"
