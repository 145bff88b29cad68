/*
 * Direct tables over DTB.
 *
 * A write turns each entry into one table-write command (the encoders of
 * the table commands), appends the commands to a down block of one element
 * and issues it with the down write; a read dumps the row of the entry with
 * the generic dump and cuts the entry out.  Block buffers come from the
 * counted allocator per call, never from the stack.
 */
#include "dpp_dtb_table_api.h"

namespace {

/* DDR entries per block by rw_len; 384- and 512-bit entries share one size. */
constexpr uint32_t k_dpp_dtb_ddr_batch_num[SMMU1_DDR_WRT_512b + 1] = {511, 341, 204, 204};

// Bytes one DDR entry takes in a block: its command plus the data that follows it, which grows
// with rw_len. The static asserts below use it to prove that each DDR batch fits one down table.
constexpr uint32_t dpp_dtb_ddr_entry_block_size(uint32_t rw_len)
{
    return DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_DDR_DATA_SIZE(rw_len);
}

// 64-bit and 1-bit entries carry their data inside the command, so a full block of them is exactly
// the largest down table. 128-bit entries add their data after each command and need a smaller
// batch.
static_assert(DPP_DTB_ERAM64_BATCH_NUM * DPP_DTB_TABLE_CMD_SIZE_BYTE == DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(DPP_DTB_ERAM128_BATCH_NUM * (DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_ERAM128_DATA_SIZE) <=
              DPP_DTB_DOWN_TABLE_LEN_MAX);
static_assert(k_dpp_dtb_ddr_batch_num[0] * dpp_dtb_ddr_entry_block_size(0) <= DPP_DTB_DOWN_TABLE_LEN_MAX &&
              k_dpp_dtb_ddr_batch_num[1] * dpp_dtb_ddr_entry_block_size(1) <= DPP_DTB_DOWN_TABLE_LEN_MAX &&
              k_dpp_dtb_ddr_batch_num[2] * dpp_dtb_ddr_entry_block_size(2) <= DPP_DTB_DOWN_TABLE_LEN_MAX &&
              k_dpp_dtb_ddr_batch_num[3] * dpp_dtb_ddr_entry_block_size(3) <= DPP_DTB_DOWN_TABLE_LEN_MAX);
// The block buffer allocated per call is at least the largest down table, so the appends of any
// checked batch stay inside it.
static_assert(DPP_DTB_DOWN_TABLE_LEN_MAX <= DPP_DTB_DOWN_BLOCK_BUFF_SIZE);
static_assert(static_cast<uint64_t>(DPP_DTB_ERAM_ROW_MAX + 1) * DPP_DTB_ERAM_ROW_BITS == 1ull << 26,
              "every eRAM bit address fits the command's 26-bit addr");
static_assert(sizeof(DPP_DTB_ERAM_ENTRY_INFO_T) == sizeof(DPP_DTB_DDR_ENTRY_INFO_T));

/* A buffer from the counted allocator, given back on every way out. */
class DtbHeapBuff {
public:
    // The allocation may return null. Every user checks ok() before as(), and the destructor hands
    // the pointer back on each early return as well as at the end.
    explicit DtbHeapBuff(uint32_t size) : p_(ic_comm_malloc_memory(size)) {}
    ~DtbHeapBuff() { vexa_comm_free(p_); }
    // Copying is deleted so one allocation is never handed back twice.
    DtbHeapBuff(const DtbHeapBuff &) = delete;
    DtbHeapBuff &operator=(const DtbHeapBuff &) = delete;

    bool ok() const { return p_ != nullptr; }
    template <typename T>
    T *as() const
    {
        // Only a cast of the raw pointer. The caller picks T and must have sized the buffer for
        // it, for example entry_num records of the entry type.
        return static_cast<T *>(p_);
    }

private:
    void *p_;
};

/* Write operation and entries per block of a table mode; false for a mode
 * the direct tables do not write. */
bool dpp_dtb_eram_tbl_mode_opr(uint32_t tbl_mode, uint32_t *p_opr, uint32_t *p_batch)
{
    // The batch is the entry count of one block for that width. The 1-bit mode shares the 64-bit
    // batch because both keep their data inside the command. On false the outputs are left as they
    // were.
    switch (tbl_mode) {
    case ERAM128_TBL_128b:
        *p_opr = ERAM128_OPR_128b;
        *p_batch = DPP_DTB_ERAM128_BATCH_NUM;
        return true;
    case ERAM128_TBL_64b:
        *p_opr = ERAM128_OPR_64b;
        *p_batch = DPP_DTB_ERAM64_BATCH_NUM;
        return true;
    case ERAM128_TBL_1b:
        *p_opr = ERAM128_OPR_1b;
        *p_batch = DPP_DTB_ERAM64_BATCH_NUM;
        return true;
    default:
        return false;
    }
}

// Same batch rule, keyed by write operation rather than table mode: every operation other than
// 128-bit, the 1-bit one included, gets the 64-bit batch.
constexpr uint32_t dpp_dtb_eram_opr_batch(uint32_t opr)
{
    return opr == ERAM128_OPR_128b ? DPP_DTB_ERAM128_BATCH_NUM : DPP_DTB_ERAM64_BATCH_NUM;
}

/* A table mode outside the three widths (32, 2, 4, 8, 16 bits). */
DPP_STATUS dpp_dtb_eram_tbl_mode_refuse(uint32_t dev_id, uint32_t tbl_mode, const char *func)
{
    // func is the exported caller's name, so the trace names the API the user called rather than
    // this helper.
    VEXA_COMM_TRACE_DEV_ERROR(dev_id, "%s: eram table mode %u is not a 1, 64 or 128 bit table!\n", func, tbl_mode);
    return VEXA_RC_VALUE_INVALID;
}
// Passes the expanding function's __func__, so each caller is named without writing it out.
#define DPP_DTB_ERAM_TBL_MODE_REFUSE(dev_id, mode) dpp_dtb_eram_tbl_mode_refuse((dev_id), (mode), __func__)

DPP_STATUS dpp_dtb_sdt_eram_read(DPP_DEV_T *dev, uint32_t sdt_no, DPP_SDTTBL_ERAM_T *p_sdt)
{
    uint32_t dev_id = dev->device_id;
    // sdt_no is range checked before the soft table lookup. A lookup failure is reported as a
    // callee error under this device.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_SDT_NO_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_eRAM, p_sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    return DPP_OK;
}

/*
 * Build entry_num commands with build(k, entry) into one down block and
 * write it.  The block is private to the call; nothing is issued when an
 * entry cannot be built or appended.
 */
template <typename Build>
DPP_STATUS dpp_dtb_direct_block_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t entry_num, Build build,
                                      uint32_t *element_id)
{
    uint32_t dev_id = dev->device_id;
    // One block buffer per call, on the heap. Each concurrent caller builds in its own buffer, and
    // DtbHeapBuff frees it on every return below.
    DtbHeapBuff blk_buff(DPP_DTB_DOWN_BLOCK_BUFF_SIZE);
    if (!blk_buff.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    /* every byte below blk.len is written by the appends, and only those
     * bytes are sent */
    DPP_DTB_DOWN_BLOCK_T blk = {blk_buff.as<uint8_t>(), DPP_DTB_DOWN_BLOCK_BUFF_SIZE, 0};
    // k runs 0..entry_num-1 and the builder reads entry k of its array. A failure at any k returns
    // before the down write, so a partly built block is never sent.
    for (uint32_t k = 0; k < entry_num; k++) {
        // Scratch for one entry. data is sized for the widest DDR entry so every builder, eRAM or
        // DDR, fits. The descriptor starts with no data and size 0, and the builder fills both.
        uint8_t cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE];
        uint8_t data[DPP_DTB_DDR_DATA_SIZE(SMMU1_DDR_WRT_512b)];
        DPP_DTB_ENTRY_T entry = {cmd, data, 0, 0};
        if (DPP_STATUS rc = build(k, &entry)) {
            return rc;
        }
        if (DPP_STATUS rc = dpp_dtb_down_block_entry_add(&blk, &entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_block_entry_add");
        }
    }
    // Debug only: the raw block bytes and their length, printed when the DTB print switch is on.
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        (void)dpp_data_buff_print(blk.p_buff, blk.len);
        VEXA_COMM_PRINT("start down table to dtb : queue_id: %d, down_data_len: %d\n", queue_id, blk.len);
    }
    // blk.len, not the buffer size, is what goes down, so the unused tail is never sent.
    // element_id receives the queue element of this write.
    if (DPP_STATUS rc = dpp_dtb_write_down_table_data(dev, queue_id, blk.len, blk.p_buff, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_down_table_data");
    }
    return DPP_OK;
}

/* One eRAM block from raw entries (checks done by the caller). */
DPP_STATUS dpp_dtb_smmu0_block_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t opr,
                                     uint32_t entry_num, const DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr,
                                     bool print_index, uint32_t *element_id)
{
    uint32_t dev_id = dev->device_id;
    // The lambda captures by reference. It is called only synchronously from
    // dpp_dtb_direct_block_write, so the captured locals outlive every call.
    auto build = [&](uint32_t k, DPP_DTB_ENTRY_T *p_entry) -> DPP_STATUS {
        const DPP_DTB_ERAM_ENTRY_INFO_T &e = p_entry_arr[k];
        // A null data pointer in any entry stops the whole block before anything goes down.
        if (e.p_data == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        if (print_index && dpp_dtb_switch_get(g_dtb_print_en) != 0) {
            VEXA_COMM_PRINT("dpp_dtb_eram_dma_write_cycle : the item index is %d !\n", e.index);
        }
        // Address and width are checked per entry inside the callee, so one index whose row lies
        // past the memory refuses the whole block.
        if (DPP_STATUS rc = dpp_dtb_se_smmu0_ind_write(dev, base_addr, e.index, opr, e.p_data, p_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_smmu0_ind_write");
        }
        return DPP_OK;
    };
    return dpp_dtb_direct_block_write(dev, queue_id, entry_num, build, element_id);
}

/* One DDR block (checks done by the caller). */
DPP_STATUS dpp_dtb_smmu1_block_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t rw_len,
                                     uint32_t ecc_en, uint32_t entry_num, const DPP_DTB_DDR_ENTRY_INFO_T *p_entry_arr,
                                     uint32_t *element_id)
{
    uint32_t dev_id = dev->device_id;
    auto build = [&](uint32_t k, DPP_DTB_ENTRY_T *p_entry) -> DPP_STATUS {
        const DPP_DTB_DDR_ENTRY_INFO_T &e = p_entry_arr[k];
        if (e.p_data == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        // base_addr, rw_len and ecc_en are range checked inside the callee for each entry; only
        // the index differs between calls.
        if (DPP_STATUS rc =
                dpp_dtb_ddr_dir_table_data_write(dev_id, base_addr, rw_len, e.index, ecc_en, e.p_data, p_entry)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_ddr_dir_table_data_write");
        }
        return DPP_OK;
    };
    return dpp_dtb_direct_block_write(dev, queue_id, entry_num, build, element_id);
}

/* The checks shared by the eRAM writers. */
DPP_STATUS dpp_dtb_smmu0_write_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t wr_mode, uint32_t *element_id)
{
    // The queue is checked first, then element_id, then the operation range. The batch lookups
    // that follow rely on wr_mode being the 128-, 64- or 1-bit operation.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    return VEXA_DEV_CHECK_INDEX(dev_id, wr_mode, ERAM128_OPR_128b, ERAM128_OPR_1b);
}

/* Every entry of an SDT table write lies inside the table. */
DPP_STATUS dpp_dtb_eram_index_depth_check(uint32_t dev_id, const DPP_SDTTBL_ERAM_T &sdt, uint32_t entry_num,
                                          const DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr)
{
    for (uint32_t k = 0; k < entry_num; k++) {
        // Depth 0 refuses every index. The reported upper bound is clamped to 0 there instead of
        // wrapping to UINT32_MAX.
        if (p_entry_arr[k].index >= sdt.eram_table_depth) {
            return VEXA_DEV_CHECK_UPPER(dev_id, p_entry_arr[k].index,
                                        sdt.eram_table_depth == 0 ? 0 : sdt.eram_table_depth - 1);
        }
    }
    return DPP_OK;
}

/* What an eRAM write of an SDT table works from: the table's descriptor
 * and the write width and batch its mode gives. */
struct DtbEramTableWrite {
    // Copy of the table descriptor read once at open. Later blocks use its base address without
    // reading the soft table again.
    DPP_SDTTBL_ERAM_T sdt;
    // Write operation matching the table mode, as given by dpp_dtb_eram_tbl_mode_opr.
    uint32_t opr;
    // Entries per block for opr; also the upper limit on entry_num when the writer takes one block
    // only.
    uint32_t batch;
};

/*
 * The checks and reads both eRAM writers of an SDT table start with: the
 * queue, the arguments, the descriptor (read once for the whole run), its
 * mode, the entry count when the writer takes one block only
 * (`one_block`), and every entry inside the table.  The lines name the
 * exported writer `func`.
 */
DPP_STATUS dpp_dtb_eram_table_write_open(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                         const DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr, const uint32_t *element_id,
                                         bool one_block, DtbEramTableWrite *p_w, const char *func)
{
    // This check and the null check below take func, so their traces also name the exported
    // writer.
    if (DPP_STATUS rc = dpp_dtb_cfg_queue_check(dev, queue_id, __FILE__, __LINE__, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_entry_arr == nullptr || element_id == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    // The descriptor is read only after the argument checks, so a bad pointer is refused without
    // touching the soft table.
    if (DPP_STATUS rc = dpp_dtb_sdt_eram_read(dev, sdt_no, &p_w->sdt)) {
        return rc;
    }
    if (!dpp_dtb_eram_tbl_mode_opr(p_w->sdt.eram_mode, &p_w->opr, &p_w->batch)) {
        return dpp_dtb_eram_tbl_mode_refuse(dev_id, p_w->sdt.eram_mode, func);
    }
    if (one_block) {
        // With one_block, entry_num must be 1..batch. Without it any count passes, 0 included, and
        // the caller splits it into blocks.
        if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, entry_num, 1, p_w->batch, __FILE__, __LINE__, func)) {
            return rc;
        }
    }
    /* all of the run inside the table before its first block goes out */
    return dpp_dtb_eram_index_depth_check(dev_id, p_w->sdt, entry_num, p_entry_arr);
}

/*
 * Entries start .. start + n - 1 all pointing at one zero buffer: the
 * clears write through the ordinary writers.
 */
template <typename Entry>
void dpp_dtb_flush_entries_fill(Entry *p_arr, uint32_t start, uint32_t n, uint32_t *p_zero)
{
    // Example: start 10, n 3 fills indices 10, 11 and 12, all sharing p_zero. The array must hold
    // n records, and p_zero must be at least one entry's data for the width written.
    for (uint32_t i = 0; i < n; i++) {
        p_arr[i].index = start + i;
        p_arr[i].p_data = p_zero;
    }
}

DPP_STATUS dpp_dtb_run_check(uint32_t dev_id, uint32_t start_index, uint32_t entry_num)
{
    // An empty run has no last index and passes.
    if (entry_num == 0) {
        return DPP_OK;
    }
    // Checks that start_index + entry_num - 1 stays inside uint32_t, so the indices the fill
    // writes never wrap. Start 0xFFFFFFF0 with 0x20 entries is refused; with 0x10 entries it
    // passes.
    return VEXA_DEV_CHECK_ADD_OVF(dev_id, start_index, entry_num - 1);
}

/* The entry of a dumped row (host-order words, word 0 = bits 127..96). */
void dpp_dtb_eram_entry_cut(uint32_t tbl_mode, uint32_t position, const uint32_t *p_row, uint32_t *p_data)
{
    switch (tbl_mode) {
    case ERAM128_TBL_1b:
        // position counts bits from the row's bit 0, which sits in the last word. Position 44
        // reads word ROW_WORDS-1-1, bit 12, and the result in p_data[0] is 0 or 1.
        p_data[0] = (p_row[DPP_DTB_ERAM_ROW_WORDS - 1 - position / 32] >> (position % 32)) & 1u;
        break;
    case ERAM128_TBL_64b:
        /* half 0 is bits 63..0 (words 2..3), half 1 bits 127..64 (words 0..1) */
        p_data[0] = p_row[2 - 2 * position];
        p_data[1] = p_row[3 - 2 * position];
        break;
    case ERAM128_TBL_128b:
        // A 128-bit entry is the whole row, copied word for word in dump order.
        for (uint32_t w = 0; w < DPP_DTB_ERAM_ROW_WORDS; w++) {
            p_data[w] = p_row[w];
        }
        break;
    // Other modes leave p_data untouched. The readers in this file filter them first with
    // dpp_dtb_eram_tbl_mode_readable.
    default:
        break;
    }
}

bool dpp_dtb_eram_tbl_mode_readable(uint32_t tbl_mode)
{
    // The three modes that both dtb_eram_index_cal and dpp_dtb_eram_entry_cut handle.
    return tbl_mode == ERAM128_TBL_1b || tbl_mode == ERAM128_TBL_64b || tbl_mode == ERAM128_TBL_128b;
}

/* Dump the row of one entry of a region at row base_addr and cut it out. */
DPP_STATUS dpp_dtb_eram_entry_read(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t tbl_mode,
                                   uint32_t index, uint32_t *p_data, uint32_t *p_element_id)
{
    uint32_t dev_id = dev->device_id;
    uint32_t row = 0;
    uint32_t position = 0;
    // Splits index into the row inside the table and the entry's position in that row. For
    // example, 64-bit index 7 gives row 3, position 1.
    if (DPP_STATUS rc = dtb_eram_index_cal(dev, tbl_mode, index, &row, &position)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_eram_index_cal");
    }
    /* a row past the memory would wrap in the dump's 19-bit base */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, base_addr, row)) {
        return rc;
    }
    // The sum was checked for wrap just above, so this compare sees the true row.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, base_addr + row, DPP_DTB_ERAM_ROW_MAX)) {
        return rc;
    }
    uint32_t row_data[DPP_DTB_ERAM_ROW_WORDS] = {};
    // Dumps exactly one row, at base_addr + row, into row_data. p_element_id receives the queue
    // element the dump used.
    if (DPP_STATUS rc = dpp_dtb_se_smmu0_dma_dump(dev, queue_id, base_addr + row, 1, row_data, p_element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_smmu0_dma_dump");
    }
    // The cut happens only after a successful dump, so p_data is unchanged on any failure.
    dpp_dtb_eram_entry_cut(tbl_mode, position, row_data, p_data);
    return DPP_OK;
}

} // namespace

extern "C" {

// Maps an entry index to its row and its position inside the row. A row holds 128 one-bit entries,
// two 64-bit entries or one 128-bit entry. Example: 1-bit index 300 gives row 2, position 44.
DPP_STATUS dtb_eram_index_cal(DPP_DEV_T *dev, uint32_t mode, uint32_t index, uint32_t *p_row, uint32_t *p_position)
{
    if (dev == nullptr || p_row == nullptr || p_position == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    switch (mode) {
    case ERAM128_TBL_1b:
        *p_row = index >> 7;
        *p_position = index & 0x7Fu;
        break;
    case ERAM128_TBL_64b:
        *p_row = index >> 1;
        *p_position = index & 1u;
        break;
    case ERAM128_TBL_128b:
        *p_row = index;
        *p_position = 0;
        break;
    // Any other mode yields row 0 and position 0 with DPP_OK. The callers in this file check the
    // mode before using the result.
    default:
        *p_row = 0;
        *p_position = 0;
        break;
    }
    return DPP_OK;
}

/* ---- command builders ---------------------------------------------------------------- */

DPP_STATUS dpp_dtb_smmu0_write_entry_data(DPP_DEV_T *dev, uint32_t mode, uint32_t addr, const uint32_t *p_data,
                                          DPP_DTB_ENTRY_T *p_entry)
{
    // With dev null there is no device id to report, so the plain error is returned.
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || p_entry == nullptr || p_entry->cmd == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, mode, ERAM128_OPR_128b, ERAM128_OPR_32b)) {
        return rc;
    }
    // The form starts with the bit address and zero data. The switch then adds data only to the
    // widths whose data travels inside the command.
    DPP_DTB_ERAM_TABLE_FORM_T form = {1, DPP_DTB_TABLE_MODE_ERAM, mode, 1, 0, 0, addr, 0, 0};
    uint32_t kind = 0;
    switch (mode) {
    case ERAM128_OPR_128b:
        // 128-bit data goes into the entry's separate data buffer, so that buffer must exist. The
        // narrower widths never touch it.
        if (p_entry->data == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        kind = DTB_TABLE_ERAM_128;
        break;
    case ERAM128_OPR_64b:
        kind = DTB_TABLE_ERAM_64;
        // For 64 bits, p_data[0] is the high word and p_data[1] the low one; the eRAM entry cut
        // returns them in the same order.
        form.data_h = p_data[0];
        form.data_l = p_data[1];
        break;
    case ERAM128_OPR_1b:
        kind = DTB_TABLE_ERAM_1;
        // For 1 bit only p_data[0] is read into the command.
        form.data_h = p_data[0];
        break;
    default:
        return DPP_OK;   /* no 32-bit writer */
    }
    // The command buffer is cleared before encoding, so bits the encoder does not set are zero.
    __builtin_memset(p_entry->cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    if (DPP_STATUS rc = dpp_dtb_write_table_cmd(dev_id, kind, &form, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_table_cmd");
    }
    // A 128-bit entry's DPP_DTB_ERAM128_DATA_SIZE bytes follow its command in the block. Narrower
    // entries report 8 bytes or 1 byte of data already held inside the command.
    if (mode == ERAM128_OPR_128b) {
        __builtin_memcpy(p_entry->data, p_data, DPP_DTB_ERAM128_DATA_SIZE);
        p_entry->data_in_cmd_flag = 0;
        p_entry->data_size = DPP_DTB_ERAM128_DATA_SIZE;
    } else {
        p_entry->data_in_cmd_flag = 1;
        p_entry->data_size = mode == ERAM128_OPR_64b ? 8u : 1u;
    }
    return DPP_OK;
}

// Turns a base row, an entry index and a width into a bit address inside eRAM, then builds the
// command for it. base_addr is a row number, and index counts entries of the chosen width.
DPP_STATUS dpp_dtb_se_smmu0_ind_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index, uint32_t wrt_mode,
                                      const uint32_t *p_data, DPP_DTB_ENTRY_T *p_entry)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || p_entry == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, wrt_mode, ERAM128_OPR_128b, ERAM128_OPR_1b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, base_addr, 0, DPP_DTB_ERAM_ROW_MAX)) {
        return rc;
    }
    // 64-bit locals, so the bit-address products cannot wrap before the range check.
    uint64_t row = 0;
    uint64_t addr = 0;
    switch (wrt_mode) {
    case ERAM128_OPR_128b:
        // base_addr + index is computed in 32 bits. A wrap is refused here, before it could pass
        // the row limit as a small row.
        if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF(dev_id, base_addr, index)) {
            return rc;
        }
        row = base_addr + index;
        // Example, 128 bits: base 10, index 3 gives row 13 and address 13 * ROW_BITS.
        addr = row * DPP_DTB_ERAM_ROW_BITS;
        break;
    case ERAM128_OPR_64b:
        row = base_addr + index / 2;
        // Example, 64 bits: base 10, index 3 gives row 11 and address 10 * ROW_BITS + 192.
        addr = uint64_t{base_addr} * DPP_DTB_ERAM_ROW_BITS + uint64_t{index} * 64;
        break;
    default:
        row = base_addr + index / DPP_DTB_ERAM_ROW_BITS;
        // For 1 bit, the index itself is the bit offset from the region start.
        addr = uint64_t{base_addr} * DPP_DTB_ERAM_ROW_BITS + index;
        break;
    }
    // Refuses an entry whose row lies past the last eRAM row. The check runs on the 64-bit row, so
    // a large index cannot wrap into range.
    if (row > DPP_DTB_ERAM_ROW_MAX) {
        VEXA_COMM_TRACE_ERROR("dpp_dtb_se_smmu0_ind_write : index out of range !\n");
        return DPP_DTB_ERAM_INDEX_RANGE_RC;
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("dpp_dtb_se_smmu0_ind_write: \n");
        VEXA_COMM_PRINT("base addr: 0x%08x\n", base_addr);
        VEXA_COMM_PRINT("index: 0x%08x\n", index);
        VEXA_COMM_PRINT("write mode: %d 0-128bit 1-64bit  2-1bit\n", wrt_mode);
        VEXA_COMM_DBGCNT32_PRINT(" dtb eram item 1bit addr", static_cast<uint32_t>(addr));
    }
    if (DPP_STATUS rc =
            dpp_dtb_smmu0_write_entry_data(dev, wrt_mode, static_cast<uint32_t>(addr), p_data, p_entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_write_entry_data");
    }
    return DPP_OK;
}

// Encodes one DDR direct write: the fields come from the arguments, and the data always sits
// outside the command, sized by rw_len.
DPP_STATUS dpp_dtb_smmu1_write_entry_data(uint32_t dev_id, uint32_t rw_len, uint32_t v46_flag, uint32_t lpm_wr_vld,
                                          uint32_t base_addr, uint32_t index, uint32_t ecc_en, const uint32_t *p_data,
                                          DPP_DTB_ENTRY_T *p_entry)
{
    // Only the device id's range is checked here, since no device structure is passed.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (p_data == nullptr || p_entry == nullptr || p_entry->cmd == nullptr || p_entry->data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, rw_len, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_512b)) {
        return rc;
    }
    DPP_DTB_DDR_TABLE_FORM_T form = {1, DPP_DTB_TABLE_MODE_DDR, rw_len, v46_flag, lpm_wr_vld, base_addr, ecc_en,
                                     index};
    __builtin_memset(p_entry->cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    if (DPP_STATUS rc = dpp_dtb_write_table_cmd(dev_id, DTB_TABLE_DDR, &form, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_table_cmd");
    }
    // DPP_DTB_DDR_DATA_SIZE(rw_len) bytes are copied from p_data, so p_data must hold one whole
    // entry of that width. The block builder's data scratch is sized for the 512-bit maximum.
    uint32_t size = DPP_DTB_DDR_DATA_SIZE(rw_len);
    __builtin_memcpy(p_entry->data, p_data, size);
    p_entry->data_in_cmd_flag = 0;
    p_entry->data_size = size;
    return DPP_OK;
}

// The entry path of the direct writers. After range checks it calls the encoder with v46_flag and
// lpm_wr_vld both 0.
DPP_STATUS dpp_dtb_ddr_dir_table_data_write(uint32_t dev_id, uint32_t base_addr, uint32_t rw_len, uint32_t index,
                                            uint32_t ecc_en, const uint32_t *p_data, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, rw_len, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_512b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, ecc_en, 0, 1)) {
        return rc;
    }
    /* the encoder would cut a wider value to its field and write elsewhere */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, base_addr, DPP_DTB_DDR_BASE_ADDR_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, index, DPP_DTB_DDR_RW_ADDR_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_smmu1_write_entry_data(dev_id, rw_len, 0, 0, base_addr, index, ecc_en, p_data,
                                                       p_entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu1_write_entry_data");
    }
    return DPP_OK;
}

/* ---- batched writes ------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_smmu0_data_write_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                          uint32_t smmu0_wr_mode, uint32_t entry_num,
                                          DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr, uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_smmu0_write_check(dev, queue_id, smmu0_wr_mode, element_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_entry_arr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // One block only: entry_num must be 1..batch for the mode. dpp_dtb_smmu0_data_write is the
    // variant that splits a larger run.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, entry_num, 1, dpp_dtb_eram_opr_batch(smmu0_wr_mode))) {
        return rc;
    }
    // print_index is false: these raw-address writes do not trace each entry index.
    if (DPP_STATUS rc = dpp_dtb_smmu0_block_write(dev, queue_id, smmu0_base_addr, smmu0_wr_mode, entry_num,
                                                  p_entry_arr, false, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_block_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_smmu0_data_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                    uint32_t smmu0_wr_mode, uint32_t entry_num, DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr,
                                    uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_smmu0_write_check(dev, queue_id, smmu0_wr_mode, element_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_entry_arr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // Splits entry_num into full blocks and a remainder; for example, 2*batch+5 entries go as two
    // blocks of batch, then one of 5. entry_num 0 sends nothing and leaves *element_id untouched.
    uint32_t batch = dpp_dtb_eram_opr_batch(smmu0_wr_mode);
    uint32_t full = entry_num / batch;
    uint32_t rest = entry_num % batch;
    // Each block is checked and sent on its own. A failure stops the run with earlier blocks
    // already written, and element_id ends as the last block's element.
    for (uint32_t i = 0; i < full; i++) {
        if (DPP_STATUS rc = dpp_dtb_smmu0_data_write_cycle(dev, queue_id, smmu0_base_addr, smmu0_wr_mode, batch,
                                                           p_entry_arr + i * batch, element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_data_write_cycle");
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_smmu0_data_write_cycle[%d]: element_id = %d\n", i, *element_id);
    }
    if (rest != 0) {
        if (DPP_STATUS rc = dpp_dtb_smmu0_data_write_cycle(dev, queue_id, smmu0_base_addr, smmu0_wr_mode, rest,
                                                           p_entry_arr + full * batch, element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_data_write_cycle");
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_smmu0_data_write_cycle: element_id = %d\n", *element_id);
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_eram_dma_write_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                        DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr, uint32_t *element_id)
{
    DtbEramTableWrite w = {};
    // one_block is true: entry_num outside 1..batch for the table's mode is refused before
    // anything is built.
    if (DPP_STATUS rc = dpp_dtb_eram_table_write_open(dev, queue_id, sdt_no, entry_num, p_entry_arr, element_id, true,
                                                      &w, __func__)) {
        return rc;
    }
    // The write base is the table's eram_base_addr from the descriptor, and the entries' indices
    // count from it.
    if (DPP_STATUS rc = dpp_dtb_smmu0_block_write(dev, queue_id, w.sdt.eram_base_addr, w.opr, entry_num, p_entry_arr,
                                                  true, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_smmu0_block_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_eram_dma_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t entry_num,
                                  DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr, uint32_t *element_id)
{
    DtbEramTableWrite w = {};
    if (DPP_STATUS rc = dpp_dtb_eram_table_write_open(dev, queue_id, sdt_no, entry_num, p_entry_arr, element_id, false,
                                                      &w, __func__)) {
        return rc;
    }
    // Each pass sends min(batch, remaining) entries: 2*batch+5 entries give blocks of batch, batch
    // and 5, and 0 entries send nothing.
    for (uint32_t done = 0; done < entry_num;) {
        uint32_t n = entry_num - done < w.batch ? entry_num - done : w.batch;
        /* the descriptor and the run were checked above, once for all blocks */
        if (DPP_STATUS rc = dpp_dtb_smmu0_block_write(dev, queue_id, w.sdt.eram_base_addr, w.opr, n, p_entry_arr + done,
                                                      true, element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_smmu0_block_write");
        }
        VEXA_COMM_TRACE_INFO("dpp_dtb_eram_dma_write_cycle: slot [%d] queue [%d] element_id [%d] done.\n",
                             dev->pcie_channel.slot, queue_id, *element_id);
        done += n;
    }
    return DPP_OK;
}

// DDR counterpart of one block. The batch limit comes from k_dpp_dtb_ddr_batch_num for the width,
// for example 511 at index 0 and 341 at index 1.
DPP_STATUS dpp_dtb_smmu1_data_write_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr,
                                          uint32_t ddr_wr_mode, uint32_t ddr_ecc_en, uint32_t entry_num,
                                          DPP_DTB_DDR_ENTRY_INFO_T *p_entry_arr, uint32_t *element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_entry_arr == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, ddr_wr_mode, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_512b)) {
        return rc;
    }
    // ddr_wr_mode was checked just above, so it is a valid index into the four-entry table.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, entry_num, 1, k_dpp_dtb_ddr_batch_num[ddr_wr_mode])) {
        return rc;
    }
    // ecc_en, base and index ranges are checked per entry inside dpp_dtb_ddr_dir_table_data_write.
    if (DPP_STATUS rc = dpp_dtb_smmu1_block_write(dev, queue_id, ddr_base_addr, ddr_wr_mode, ddr_ecc_en, entry_num,
                                                  p_entry_arr, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu1_block_write");
    }
    return DPP_OK;
}

/* ---- clearing ------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_smmu0_flush_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                     uint32_t smmu0_wr_mode, uint32_t start_index, uint32_t entry_num,
                                     uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_smmu0_write_check(dev, queue_id, smmu0_wr_mode, element_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Same one-block limit as the write cycle called below. The run check then keeps start_index +
    // entry_num - 1 inside uint32_t.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, entry_num, 1, dpp_dtb_eram_opr_batch(smmu0_wr_mode))) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_run_check(dev_id, start_index, entry_num)) {
        return rc;
    }
    // entry_num is at most one batch, so the product stays small. One record per entry is needed
    // because the write cycle reads its whole block from one array.
    DtbHeapBuff arr(entry_num * sizeof(DPP_DTB_ERAM_ENTRY_INFO_T));
    if (!arr.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = arr.as<DPP_DTB_ERAM_ENTRY_INFO_T>();
    // One zero row shared by every entry. Its size covers the 128-bit data, the largest the eRAM
    // builder reads.
    uint32_t zero[DPP_DTB_ERAM_ROW_WORDS] = {};
    dpp_dtb_flush_entries_fill(p_arr, start_index, entry_num, zero);
    if (DPP_STATUS rc = dpp_dtb_smmu0_data_write_cycle(dev, queue_id, smmu0_base_addr, smmu0_wr_mode, entry_num,
                                                       p_arr, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_data_write_cycle");
    }
    return DPP_OK;
}

// Clears any count in blocks while keeping only one block's records: the array of min(entry_num,
// batch) records is refilled for each block.
DPP_STATUS dpp_dtb_smmu0_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr, uint32_t smmu0_wr_mode,
                               uint32_t start_index, uint32_t entry_num, uint32_t *element_id)
{
    if (DPP_STATUS rc = dpp_dtb_smmu0_write_check(dev, queue_id, smmu0_wr_mode, element_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Done before the empty check, so start_index + entry_num - 1 cannot wrap during the fills.
    if (DPP_STATUS rc = dpp_dtb_run_check(dev_id, start_index, entry_num)) {
        return rc;
    }
    if (entry_num == 0) {
        return DPP_OK;
    }
    uint32_t batch = dpp_dtb_eram_opr_batch(smmu0_wr_mode);
    uint32_t arr_num = entry_num < batch ? entry_num : batch;
    DtbHeapBuff arr(arr_num * sizeof(DPP_DTB_ERAM_ENTRY_INFO_T));
    if (!arr.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = arr.as<DPP_DTB_ERAM_ENTRY_INFO_T>();
    uint32_t zero[DPP_DTB_ERAM_ROW_WORDS] = {};
    uint32_t full = entry_num / batch;
    // i runs up to full inclusive so the remainder goes last. When entry_num is a multiple of
    // batch, the extra pass finds n equal to 0 and stops. For example, 2*batch+5 entries give
    // blocks of batch, batch and 5.
    for (uint32_t i = 0; i <= full; i++) {
        uint32_t n = i < full ? batch : entry_num % batch;
        if (n == 0) {
            break;
        }
        // Block i covers indices start_index + i*batch onward. The run check above keeps these
        // additions inside uint32_t.
        dpp_dtb_flush_entries_fill(p_arr, start_index + i * batch, n, zero);
        if (DPP_STATUS rc =
                dpp_dtb_smmu0_data_write_cycle(dev, queue_id, smmu0_base_addr, smmu0_wr_mode, n, p_arr, element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu0_data_write_cycle");
        }
        if (i < full) {
            VEXA_COMM_TRACE_INFO("dpp_dtb_smmu0_flush_cycle[%d] element_id = %d\n", i, *element_id);
        } else {
            VEXA_COMM_TRACE_INFO("dpp_dtb_smmu0_flush_cycle: element_id = %d\n", *element_id);
        }
    }
    return DPP_OK;
}

// Clears a whole SDT eRAM table, index 0 to depth-1, by writing zeros through the ordinary SDT
// writer.
DPP_STATUS dpp_dtb_eram_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    DPP_SDTTBL_ERAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_sdt_eram_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    uint32_t opr = 0;
    uint32_t batch = 0;
    // The mode also gives the batch used to size the chunks.
    if (!dpp_dtb_eram_tbl_mode_opr(sdt.eram_mode, &opr, &batch)) {
        return DPP_DTB_ERAM_TBL_MODE_REFUSE(dev_id, sdt.eram_mode);
    }
    uint32_t depth = sdt.eram_table_depth;
    // An empty table has nothing to clear.
    if (depth == 0) {
        return DPP_OK;
    }
    /* one block's worth of entries at a time: a deep table needs no array
     * of its whole depth */
    uint32_t arr_num = depth < batch ? depth : batch;
    DtbHeapBuff arr(arr_num * sizeof(DPP_DTB_ERAM_ENTRY_INFO_T));
    if (!arr.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = arr.as<DPP_DTB_ERAM_ENTRY_INFO_T>();
    uint32_t zero[DPP_DTB_ERAM_ROW_WORDS] = {};
    // element_id is local: the caller gets no element from the clears.
    uint32_t element_id = 0;
    // Each chunk holds at most one block's entries, so each dpp_dtb_eram_dma_write call sends one
    // block. That call reads the descriptor again and checks the chunk against the depth.
    for (uint32_t start = 0; start < depth; start += arr_num) {
        uint32_t n = depth - start < arr_num ? depth - start : arr_num;
        dpp_dtb_flush_entries_fill(p_arr, start, n, zero);
        if (DPP_STATUS rc = dpp_dtb_eram_dma_write(dev, queue_id, sdt_no, n, p_arr, &element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_eram_dma_write");
        }
    }
    return DPP_OK;
}

// DDR one-block clear of indices start_index..start_index+entry_num-1 from ddr_base_addr, each
// pointing at one zero buffer sized for the widest entry.
DPP_STATUS dpp_dtb_smmu1_flush_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr, uint32_t ddr_wr_mode,
                                     uint32_t ddr_ecc_en, uint32_t start_index, uint32_t entry_num,
                                     uint32_t *element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, ddr_wr_mode, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_512b)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, entry_num, 1, k_dpp_dtb_ddr_batch_num[ddr_wr_mode])) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_run_check(dev_id, start_index, entry_num)) {
        return rc;
    }
    DtbHeapBuff arr(entry_num * sizeof(DPP_DTB_DDR_ENTRY_INFO_T));
    if (!arr.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = arr.as<DPP_DTB_DDR_ENTRY_INFO_T>();
    // Sized in words for a 512-bit entry, so any width reads within it.
    uint32_t zero[DPP_DTB_DDR_DATA_SIZE(SMMU1_DDR_WRT_512b) / 4] = {};
    dpp_dtb_flush_entries_fill(p_arr, start_index, entry_num, zero);
    if (DPP_STATUS rc = dpp_dtb_smmu1_data_write_cycle(dev, queue_id, ddr_base_addr, ddr_wr_mode, ddr_ecc_en,
                                                       entry_num, p_arr, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu1_data_write_cycle");
    }
    return DPP_OK;
}

// Clears DDR entries 0..entry_num-1 relative to ddr_base_addr, in blocks of the width's batch,
// with the same loop shape as dpp_dtb_smmu0_flush. It takes no start index.
DPP_STATUS dpp_dtb_smmu1_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr, uint32_t ddr_wr_mode,
                               uint32_t ddr_ecc_en, uint32_t entry_num, uint32_t *element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, ddr_wr_mode, SMMU1_DDR_WRT_128b, SMMU1_DDR_WRT_512b)) {
        return rc;
    }
    VEXA_COMM_TRACE_INFO("%s--[%d]:ddr_base_addr is %d.\n", __func__, __LINE__, ddr_base_addr);
    VEXA_COMM_TRACE_INFO("%s--[%d]:ddr_wr_mode is %d.\n", __func__, __LINE__, ddr_wr_mode);
    VEXA_COMM_TRACE_INFO("%s--[%d]:entry_num is %d.\n", __func__, __LINE__, entry_num);
    // Checked after the traces, so a zero count is still logged.
    if (entry_num == 0) {
        return DPP_OK;
    }
    uint32_t batch = k_dpp_dtb_ddr_batch_num[ddr_wr_mode];
    uint32_t arr_num = entry_num < batch ? entry_num : batch;
    DtbHeapBuff arr(arr_num * sizeof(DPP_DTB_DDR_ENTRY_INFO_T));
    if (!arr.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    auto *p_arr = arr.as<DPP_DTB_DDR_ENTRY_INFO_T>();
    uint32_t zero[DPP_DTB_DDR_DATA_SIZE(SMMU1_DDR_WRT_512b) / 4] = {};
    uint32_t full = entry_num / batch;
    for (uint32_t i = 0; i <= full; i++) {
        uint32_t n = i < full ? batch : entry_num % batch;
        if (n == 0) {
            break;
        }
        // Block i covers indices i*batch onward, counted from 0.
        dpp_dtb_flush_entries_fill(p_arr, i * batch, n, zero);
        if (DPP_STATUS rc = dpp_dtb_smmu1_data_write_cycle(dev, queue_id, ddr_base_addr, ddr_wr_mode, ddr_ecc_en, n,
                                                           p_arr, element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_smmu1_data_write_cycle");
        }
        if (i < full) {
            VEXA_COMM_TRACE_INFO("dpp_dtb_smmu1_flush_cycle[%d] element_id = %d\n", i, *element_id);
        } else {
            VEXA_COMM_TRACE_INFO("dpp_dtb_smmu1_flush_cycle: element_id = %d\n", *element_id);
        }
    }
    return DPP_OK;
}

/* ---- reads ------------------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_eram_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                 DPP_DTB_ERAM_ENTRY_INFO_T *p_dump_eram_entry)
{
    // Reads one entry of an SDT eRAM table. The descriptor gives base and mode; the row is dumped
    // and the entry cut out into p_data.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dump_eram_entry == nullptr || p_dump_eram_entry->p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_SDTTBL_ERAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_sdt_eram_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    // Depth must be at least 1 before depth-1 serves as the upper index bound, or the bound would
    // wrap.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, sdt.eram_table_depth, 1)) {
        return rc;
    }
    uint32_t index = p_dump_eram_entry->index;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, index, 0, sdt.eram_table_depth - 1)) {
        return rc;
    }
    if (!dpp_dtb_eram_tbl_mode_readable(sdt.eram_mode)) {
        return DPP_OK;
    }
    // The dump's element is only printed, not returned.
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_eram_entry_read(dev, queue_id, sdt.eram_base_addr, sdt.eram_mode, index,
                                                p_dump_eram_entry->p_data, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_eram_entry_read");
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("dtb dump eram done, the element id is %d.\n", element_id);
    }
    return DPP_OK;
}

// Reads one entry at a raw base row, with no SDT lookup. The index is not bounded by a table
// depth; only the resulting row is bounded, by dpp_dtb_eram_entry_read.
DPP_STATUS dpp_dtb_eram_stat_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t rd_mode,
                                      uint32_t index, uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, base_addr, 0, DPP_DTB_ERAM_ROW_MAX)) {
        return rc;
    }
    if (!dpp_dtb_eram_tbl_mode_readable(rd_mode)) {
        return DPP_OK;
    }
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_eram_entry_read(dev, queue_id, base_addr, rd_mode, index, p_data, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_eram_entry_read");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_ddr_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                DPP_DTB_DDR_ENTRY_INFO_T *p_dump_ddr_entry)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_dump_ddr_entry == nullptr || p_dump_ddr_entry->p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_SDT_NO_MAX)) {
        return rc;
    }
    DPP_SDTTBL_DDR3_T sdt = {};
    // The descriptor gives the base and width. The base is then held to the DDR base range and the
    // width to the read lengths.
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_DDR3, &sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, sdt.ddr3_base_addr, DPP_DTB_DDR_BASE_ADDR_MAX)) {
        return rc;
    }
    // ddr3_rw_len sets both the entry width and how many entries share one dumped row.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt.ddr3_rw_len, 0, DPP_DTB_DDR_RD_LEN_MAX)) {
        return rc;
    }
    /* 128-bit entries: four to a row; 256-bit: two; 512-bit: one */
    uint32_t per_row_shift = DPP_DTB_DDR_RD_LEN_MAX - sdt.ddr3_rw_len;
    // Example: rw_len 1 puts two entries in a row, so entry_words is 8 and index 5 falls in row
    // base*ROWS_PER_BASE + 2, at words 8..15.
    uint32_t entry_words = 4u << sdt.ddr3_rw_len;
    uint32_t index = p_dump_ddr_entry->index;
    // Computed in 64 bits, so the base product and the index part cannot wrap before the row limit
    // check.
    uint64_t row = uint64_t{sdt.ddr3_base_addr} * DPP_DTB_DDR_ROWS_PER_BASE + (index >> per_row_shift);
    // Word offset of the entry inside the row: its slot in the row times its word count.
    uint32_t word = (index & ((1u << per_row_shift) - 1u)) * entry_words;
    if (row > DPP_DTB_DDR_DUMP_ROW_MAX) {
        /* past what the dump's 30-bit row field holds */
        return VEXA_DEV_CHECK_UPPER(dev_id, row > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(row),
                                    DPP_DTB_DDR_DUMP_ROW_MAX);
    }
    uint32_t row_data[DPP_DTB_DDR_ROW_WORDS] = {};
    uint32_t element_id = 0;
    // One row is dumped into row_data and the entry copied out of it, so p_data must hold
    // entry_words words.
    if (DPP_STATUS rc =
            dpp_dtb_se_smmu1_dma_dump(dev, queue_id, static_cast<uint32_t>(row), 1, row_data, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_se_smmu1_dma_dump");
    }
    for (uint32_t w = 0; w < entry_words; w++) {
        p_dump_ddr_entry->p_data[w] = row_data[word + w];
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("dump ddr done ,the element is is %d\n", element_id);
    }
    return DPP_OK;
}

/* ---- whole-table dumps ------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_sdt_eram_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t start_index,
                                       uint32_t depth, uint32_t *p_data, uint32_t *element_id)
{
    // Here start_index and depth count rows from the table's base, not entries.
    // dpp_dtb_eram_table_dump converts entries to rows before calling.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_SDTTBL_ERAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_sdt_eram_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    // Depth must be 1..DUMP_DEPTH_MAX rows. The same value is the row count of the dump command
    // and sets the word count below.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, depth, 1, DPP_DTB_ERAM_DUMP_DEPTH_MAX)) {
        return rc;
    }
    /* the rows must lie in the memory: the dump's 19-bit base would wrap */
    uint64_t last_row = uint64_t{sdt.eram_base_addr} + start_index + depth - 1;
    if (last_row > DPP_DTB_ERAM_ROW_MAX) {
        return VEXA_DEV_CHECK_UPPER(dev_id, last_row > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(last_row),
                                    DPP_DTB_ERAM_ROW_MAX);
    }
    // Fits uint32_t because last_row was held to ROW_MAX just above.
    uint32_t base_addr = sdt.eram_base_addr + start_index;

    uint64_t phy_addr = 0;
    uint64_t vir_addr = 0;
    uint32_t size = 0;
    // The dump area of this SDT. size is its byte count and must hold depth rows of 128-bit data.
    if (DPP_STATUS rc = dpp_dtb_dump_sdt_addr_get(dev, queue_id, sdt_no, &phy_addr, &vir_addr, &size)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_get");
    }
    /* checked before an element is taken, so a refusal leaves none marked */
    if (uint64_t{depth} * DPP_DTB_ERAM128_DATA_SIZE > size) {
        VEXA_COMM_TRACE_ERROR("eram dump size is too small!\n");
        return DPP_RC_DTB_DUMP_SIZE_SMALL;
    }
    uint32_t queue_element_id = 0;
    // Takes a queue element for the dump. From here on, a failure before the descriptor write
    // gives the element back.
    if (DPP_STATUS rc = dpp_dtb_dump_addr_set(dev, queue_id, sdt_no, &queue_element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_set");
    }
    VEXA_COMM_TRACE_DEBUG("dump queue id %d, element_id is: %d.\n", queue_id, queue_element_id);
    VEXA_COMM_TRACE_INFO("eram dump eram_base_addr %x\n", sdt.eram_base_addr);
    VEXA_COMM_TRACE_INFO("eram dump start_index %x\n", start_index);
    VEXA_COMM_TRACE_INFO("eram dump queue %d,item_index: %d\n", queue_id, queue_element_id);
    *element_id = queue_element_id;

    uint32_t addr_h = 0;
    uint32_t addr_l = 0;
    uint32_t dump_info[DPP_DTB_DUMP_CMD_SIZE_WORD] = {};
    // The two steps are chained through rc and callee, so one release path covers a failure of
    // either.
    DPP_STATUS rc = dpp_dtb_tab_up_item_addr_get(dev, queue_id, queue_element_id, &addr_h, &addr_l);
    const char *callee = "dpp_dtb_tab_up_item_addr_get";
    if (rc == DPP_OK) {
        rc = dpp_dtb_smmu0_dump_info_write(dev, base_addr, depth, addr_h, addr_l, dump_info);
        callee = "dpp_dtb_smmu0_dump_info_write";
    }
    if (rc != DPP_OK) {
        /* nothing was handed to the NP: the element goes back */
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, queue_element_id);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, callee);
    }
    // Writes the descriptor and takes depth * ROW_WORDS words into p_data, which must hold that
    // many.
    rc = dpp_dtb_write_dump_desc_info(dev, queue_id, queue_element_id, dump_info, depth * DPP_DTB_ERAM_ROW_WORDS,
                                      DPP_DTB_DUMP_CMD_SIZE_WORD, p_data);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_dump_desc_info");
    }
    return DPP_OK;
}

// Dumps entries start..depth-1 of an SDT eRAM table in one call: the rows holding them are dumped
// together, then each entry is cut from its row into the caller's records.
DPP_STATUS dpp_dtb_eram_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                   DPP_DTB_DUMP_INDEX_T *start_index, DPP_DTB_ERAM_ENTRY_INFO_T *p_dump_data_arr,
                                   uint32_t *entry_num, DPP_DTB_DUMP_INDEX_T *next_start_index, uint32_t *finish_flag)
{
    (void)next_start_index;
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (start_index == nullptr || p_dump_data_arr == nullptr || entry_num == nullptr || finish_flag == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_SDTTBL_ERAM_T sdt = {};
    if (DPP_STATUS rc = dpp_dtb_sdt_eram_read(dev, sdt_no, &sdt)) {
        return rc;
    }
    if (!dpp_dtb_eram_tbl_mode_readable(sdt.eram_mode)) {
        return DPP_DTB_ERAM_TBL_MODE_REFUSE(dev_id, sdt.eram_mode);
    }
    uint32_t depth = sdt.eram_table_depth;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, depth, 1)) {
        return rc;
    }
    uint32_t start = start_index->index;
    // start must lie inside the table. Entries from start to the table's end are returned.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, start, 0, depth - 1)) {
        return rc;
    }
    uint32_t start_row = 0;
    uint32_t end_row = 0;
    uint32_t position = 0;
    // Rows of the first and last entries; the dump covers every row between them.
    if (DPP_STATUS rc = dtb_eram_index_cal(dev, sdt.eram_mode, start, &start_row, &position)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_eram_index_cal");
    }
    if (DPP_STATUS rc = dtb_eram_index_cal(dev, sdt.eram_mode, depth - 1, &end_row, &position)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_eram_index_cal");
    }
    // Example, 64 bits: start 3, depth 10 gives start_row 1, end_row 4, rows 4 and num 7 entries.
    uint32_t rows = end_row - start_row + 1;
    uint32_t num = depth - start;

    /* every destination is there before the NP is asked for anything */
    if (sdt.eram_mode != ERAM128_TBL_1b) {
        // num = depth - start records of p_dump_data_arr are read, so the caller's array must hold
        // that many.
        for (uint32_t i = 0; i < num; i++) {
            if (p_dump_data_arr[i].p_data == nullptr) {
                if (sdt.eram_mode == ERAM128_TBL_128b) {
                    VEXA_COMM_TRACE_ERROR("eram index 0x%x data user buff is NULL!\n", start + i);
                } else {
                    VEXA_COMM_TRACE_ERROR("eram index 0x%x data point is NULL!\n", start + i);
                }
                return DPP_DTB_DUMP_DATA_NULL_RC;
            }
        }
    }
    // The row count must fit one dump. It is checked before rows times one 128-bit row of data is
    // allocated.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, rows, DPP_DTB_ERAM_DUMP_DEPTH_MAX)) {
        return rc;
    }
    DtbHeapBuff dump(rows * DPP_DTB_ERAM128_DATA_SIZE);
    if (!dump.ok()) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    const uint32_t *p_rows = dump.as<uint32_t>();
    uint32_t element_id = 0;
    // start_row is passed as the row offset from the table base, and rows as the dump depth.
    if (DPP_STATUS rc =
            dpp_dtb_sdt_eram_table_dump(dev, queue_id, sdt_no, start_row, rows, dump.as<uint32_t>(), &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_sdt_eram_table_dump");
    }
    VEXA_COMM_TRACE_INFO(" dpp_dtb_sdt_eram_table_dump done queue %d element %d.\n", queue_id, element_id);

    // Each entry is cut from its own row in the buffer. In the example, index 3 is row 1, position
    // 1, so buffer offset 0 and its high half; index 4 is row 2, position 0, at offset 1.
    for (uint32_t i = 0; i < num && sdt.eram_mode != ERAM128_TBL_1b; i++) {
        uint32_t index = start + i;
        uint32_t row = 0;
        (void)dtb_eram_index_cal(dev, sdt.eram_mode, index, &row, &position);
        // The record's index is overwritten with the entry index it now holds.
        p_dump_data_arr[i].index = index;
        dpp_dtb_eram_entry_cut(sdt.eram_mode, position, p_rows + (row - start_row) * DPP_DTB_ERAM_ROW_WORDS,
                               p_dump_data_arr[i].p_data);
    }
    *entry_num = num;
    *finish_flag = 1;
    // Everything from start to the table's end comes back in one call, so entry_num is depth -
    // start and the flag is set to 1.
    VEXA_COMM_TRACE_INFO(" eram table dump entry num %d, finish flag %d\n\n", *entry_num, *finish_flag);
    return DPP_OK;
}

} // extern "C"
