/*
 * eTCAM: data/mask and X/Y forms, row images, and the register-level
 * write path with the block registers.
 */
#include "dpp_etcam.h"

#include "dpp_reg_api.h"

namespace {

// Converts eTCAM keys between data/mask and X/Y forms, lays a key over the slices of a row image,
// and writes images into a block through the CPU indirect registers. An add turns its key into
// X/Y, fills an X and a Y image from wr_mask's slices, and writes both halves under the device's
// eTCAM mutex. Each half waits for the block's almost-full bit to clear, loads the touched data
// words, then the two command words, the first last. A delete writes zero images with valid bits
// 0. Block table ids and base addresses are fields of block registers, changed read-modify-write
// under that mutex.
static_assert(sizeof(DPP_STAT_ETCAM_CPU_IND_WDAT_T) == 4);
// dpp_etcam_cpu_half_write addresses data word k as WDAT0r + k, which only works while the twenty
// register numbers are consecutive.
static_assert(STAT_ETCAM_CPU_IND_WDAT19r == STAT_ETCAM_CPU_IND_WDAT0r + DPP_ETCAM_CPU_WDAT_NUM - 1,
              "the write-data words are numbered in a row");

/* A key length the conversions take: one row at most. */
bool dpp_etcam_len_ok(uint32_t len)
{
    // A length of 0 passes and makes the conversions copy nothing.
    return len <= DPP_ETCAM_ROW_BYTES;
}

/* First write-data word of slice s: a pair of slices shares 5 words. */
constexpr uint32_t dpp_etcam_slice_first_wdat(uint32_t s)
{
    // An 80-bit slice covers two and a half 32-bit words, so slice 1 starts in word 2, which it
    // shares with slice 0; slice 2 starts on word 5. For example, s = 3 gives 2 + 5 = 7.
    return 2 * (s % 2) + 5 * (s / 2);
}
// The asserts pin the first, second and last slice so that a change to the formula cannot move the
// last slice past word 19.
static_assert(dpp_etcam_slice_first_wdat(0) == 0 && dpp_etcam_slice_first_wdat(1) == 2 &&
              dpp_etcam_slice_first_wdat(7) == 17);

/* Write-data word k of an image: bits 32k+31 .. 32k of the 640-bit row,
 * whose byte 0 is the most significant. */
uint32_t dpp_etcam_image_word(const uint8_t *p_image, uint32_t k)
{
    // Word 0 is the image's last four bytes, the least significant 32 bits. Because mask bit s
    // fills image slice 7 - s, slice s occupies bits 80s..80s+79 of the row.
    const uint8_t *p = p_image + DPP_ETCAM_ROW_BYTES - 4 * (k + 1);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

/*
 * One half of a register-level write: the image's words that the slices of
 * wr_mask touch, the second command word (valid bits), then the first,
 * whose write starts the operation.  The caller holds the eTCAM mutex.
 */
DPP_STATUS dpp_etcam_cpu_half_write(DPP_DEV_T *dev, uint32_t block_idx, uint32_t addr, uint32_t wr_mask,
                                    uint32_t dat_or_mask, uint32_t vbit, const uint8_t *p_image)
{
    uint32_t dev_id = dev->device_id;
    // The wait comes first; if the block's almost-full bit never clears, nothing of this half is
    // written.
    if (DPP_STATUS rc = dpp_etcam_cpu_afull_check(dev, block_idx)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_cpu_afull_check");
    }
    // One bit per data word; 7u marks the three words that an 80-bit slice can reach, since it
    // starts or ends in the middle of a word.
    uint32_t touched = 0;
    for (uint32_t s = 0; s < DPP_ETCAM_RAM_NUM; s++) {
        if ((wr_mask >> s) & 1u) {
            // For example, wr_mask 0x3 touches words 0..4, with word 2 marked by both slices.
            touched |= 7u << dpp_etcam_slice_first_wdat(s);
        }
    }
    // Untouched words are not written, so those data registers keep whatever an earlier write left
    // in them.
    for (uint32_t k = 0; k < DPP_ETCAM_CPU_WDAT_NUM; k++) {
        if (((touched >> k) & 1u) == 0) {
            continue;
        }
        // Each data word is built from the image bytes; the image must be a full row even when few
        // slices are touched.
        DPP_STAT_ETCAM_CPU_IND_WDAT_T wdat = {dpp_etcam_image_word(p_image, k)};
        if (DPP_STATUS rc = dpp_reg_write(dev, STAT_ETCAM_CPU_IND_WDAT0r + k, 0, 0, &wdat)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
        }
    }
    // The second command word is written before the first, because writing the first word starts
    // the operation.
    DPP_STAT_ETCAM_CPU_IND_CTRL_TMP1_T tmp1 = {0, 1, vbit};
    if (DPP_STATUS rc = dpp_reg_write(dev, STAT_ETCAM_CPU_IND_CTRL_TMP1r, 0, 0, &tmp1)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    // dat_or_mask tells the X half (1) from the Y half (0); the slice mask, block and row travel
    // with the starting word.
    DPP_STAT_ETCAM_CPU_IND_CTRL_TMP0_T tmp0 = {0, 0, 0, wr_mask, dat_or_mask, block_idx, addr};
    if (DPP_STATUS rc = dpp_reg_write(dev, STAT_ETCAM_CPU_IND_CTRL_TMP0r, 0, 0, &tmp0)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

// Validation shared by add and delete: device, row address, block index and slice mask, each
// against its maximum.
DPP_STATUS dpp_etcam_cpu_args_check(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask)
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
    return VEXA_DEV_CHECK_INDEX(dev_id, wr_mask, 0, DPP_ETCAM_WR_MASK_MAX);
}

/* Both halves of a register-level write under the device's eTCAM mutex. */
DPP_STATUS dpp_etcam_cpu_entry_write(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask,
                                     const uint8_t *p_x_image, uint32_t x_vbit, const uint8_t *p_y_image,
                                     uint32_t y_vbit)
{
    uint32_t dev_id = dev->device_id;
    VEXA_MUTEX_T *p_mutex = nullptr;
    // The mutex is fetched per device, so writes to different devices do not serialise on each
    // other.
    if (DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_ETCAM, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    // The guard holds the lock for the rest of the function.
    VEXA_MUTEX_GUARD(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    // X goes first with dat_or_mask 1, then Y with 0. A failure in the Y half returns with the X
    // half already written.
    if (DPP_STATUS rc = dpp_etcam_cpu_half_write(dev, block_idx, addr, wr_mask, 1, x_vbit, p_x_image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_cpu_half_write");
    }
    if (DPP_STATUS rc = dpp_etcam_cpu_half_write(dev, block_idx, addr, wr_mask, 0, y_vbit, p_y_image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_cpu_half_write");
    }
    // Unlocking explicitly lets an unlock error reach the caller instead of DPP_OK.
    return lock.unlock();
}

/* Read-modify-write of one field of a 4-byte block register record, under
 * the eTCAM mutex. */
template <typename Record>
DPP_STATUS dpp_etcam_block_reg_update(DPP_DEV_T *dev, uint32_t reg_no, uint32_t field, uint32_t value)
{
    // Only the setters take the mutex, so that two updates of neighbouring fields cannot lose each
    // other's write.
    uint32_t dev_id = dev->device_id;
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_ETCAM, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    VEXA_MUTEX_GUARD(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    // The buffer is sized from the record type; the static_asserts below fix those sizes, so field
    // stays inside it for every valid block.
    uint32_t words[sizeof(Record) / sizeof(uint32_t)] = {};
    if (DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, 0, words)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // Only the chosen word changes; the other blocks' fields are written back as they were read.
    words[field] = value;
    if (DPP_STATUS rc = dpp_reg_write(dev, reg_no, 0, 0, words)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return lock.unlock();
}

// A plain read of one field, taken without the eTCAM mutex.
template <typename Record>
DPP_STATUS dpp_etcam_block_reg_field(DPP_DEV_T *dev, uint32_t reg_no, uint32_t field, uint32_t *p_value)
{
    uint32_t words[sizeof(Record) / sizeof(uint32_t)] = {};
    if (DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, 0, words)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    *p_value = words[field];
    return DPP_OK;
}

// Eight words, one per block, so the field index MAX - block_idx always lands inside the buffer.
static_assert(sizeof(DPP_STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFG_T) == 8 * sizeof(uint32_t));
// Both base-address registers have the same size, which lets the BLOCK0_3 record type size the
// buffer for either register.
static_assert(sizeof(DPP_STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFG_T) == 4 * sizeof(uint32_t) &&
              sizeof(DPP_STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFG_T) == 4 * sizeof(uint32_t));

/* The base-address register of a block and the block's place in its record
 * (highest block first). */
void dpp_etcam_baddr_reg_of(uint32_t block_idx, uint32_t *p_reg_no, uint32_t *p_field)
{
    // For example, block 1 is field 2 of the BLOCK0_3 register, and block 5 is field 2 of the
    // BLOCK4_7 register.
    if (block_idx < 4) {
        *p_reg_no = STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFGr;
        *p_field = 3 - block_idx;
    } else {
        *p_reg_no = STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFGr;
        *p_field = 7 - block_idx;
    }
}

} // namespace

extern "C" {

/* ---- data/mask and X/Y ------------------------------------------------------------------ */

DPP_STATUS dpp_etcam_dm_to_xy(const DPP_ETCAM_ENTRY_T *p_dm, DPP_ETCAM_ENTRY_T *p_xy, uint32_t len)
{
    // Every one of the four buffers must be present, even when len is 0.
    if (p_dm == nullptr || p_xy == nullptr || p_dm->p_data == nullptr || p_dm->p_mask == nullptr ||
        p_xy->p_data == nullptr || p_xy->p_mask == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (!dpp_etcam_len_ok(len)) {
        return VEXA_CHECK_UPPER(len, DPP_ETCAM_ROW_BYTES);
    }
    // Per bit: a clear mask bit gives x = d and y = !d, and a set mask bit gives x = 0 and y = 0
    // whatever d is.
    for (uint32_t i = 0; i < len; i++) {
        uint8_t d = p_dm->p_data[i];
        uint8_t m = p_dm->p_mask[i];
        p_xy->p_data[i] = static_cast<uint8_t>(d & ~m);
        // Example: d 0x0F and m 0x03 give x 0x0C and y 0xF0, and the low two bits come out 0 in
        // both.
        p_xy->p_mask[i] = static_cast<uint8_t>(~(d | m));
    }
    // The mode is carried over unchanged, since the conversion keeps the key length.
    p_xy->mode = p_dm->mode;
    return DPP_OK;
}

DPP_STATUS dpp_etcam_xy_to_dm(DPP_ETCAM_ENTRY_T *p_dm, const DPP_ETCAM_ENTRY_T *p_xy, uint32_t len)
{
    if (p_dm == nullptr || p_xy == nullptr || p_dm->p_data == nullptr || p_dm->p_mask == nullptr ||
        p_xy->p_data == nullptr || p_xy->p_mask == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (!dpp_etcam_len_ok(len)) {
        return VEXA_CHECK_UPPER(len, DPP_ETCAM_ROW_BYTES);
    }
    // The inverse: data is x, and mask is set where both x and y are 0.
    for (uint32_t i = 0; i < len; i++) {
        uint8_t x = p_xy->p_data[i];
        uint8_t y = p_xy->p_mask[i];
        p_dm->p_data[i] = x;
        // The data bits under a set mask are lost in the X/Y form, so they come back as 0. With x
        // 0x0C and y 0xF0 this gives data 0x0C and mask 0x03.
        p_dm->p_mask[i] = static_cast<uint8_t>(~(x | y));
    }
    p_dm->mode = p_xy->mode;
    return DPP_OK;
}

// Returns 0 only when p_entry_xy equals the X/Y conversion of p_entry_dm over the full key length
// of dm's mode. It returns 1 on a mismatch, a null pointer or a bad mode, so 1 cannot tell an
// error from a difference.
uint32_t dpp_etcam_entry_cmp(const DPP_ETCAM_ENTRY_T *p_entry_dm, const DPP_ETCAM_ENTRY_T *p_entry_xy)
{
    if (p_entry_dm == nullptr || p_entry_xy == nullptr || p_entry_dm->p_data == nullptr ||
        p_entry_dm->p_mask == nullptr || p_entry_xy->p_data == nullptr || p_entry_xy->p_mask == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return 1;
    }
    // The range is KEY_640b..KEY_80b, so KEY_80b is the largest mode code.
    if (p_entry_dm->mode > DPP_ETCAM_KEY_80b) {
        (void)VEXA_CHECK_INDEX(p_entry_dm->mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b);
        return 1;
    }
    // The xy buffers must hold at least this many bytes; only dm's mode is consulted.
    uint32_t len = dpp_etcam_key_len(p_entry_dm->mode);
    for (uint32_t i = 0; i < len; i++) {
        uint8_t d = p_entry_dm->p_data[i];
        uint8_t m = p_entry_dm->p_mask[i];
        if (p_entry_xy->p_data[i] != static_cast<uint8_t>(d & ~m) ||
            p_entry_xy->p_mask[i] != static_cast<uint8_t>(~(d | m))) {
            return 1;
        }
    }
    return 0;
}

/* ---- row images --------------------------------------------------------------------------- */

DPP_STATUS dpp_etcam_row_image_fill(uint32_t wr_mask, const uint8_t *p_src, uint8_t *p_image)
{
    // Takes as many source bytes as wr_mask has set bits, times DPP_ETCAM_SLICE_BYTES.
    if (p_src == nullptr || p_image == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(wr_mask, 0, DPP_ETCAM_WR_MASK_MAX)) {
        return rc;
    }
    // Slices that wr_mask leaves out stay zero in the image.
    __builtin_memset(p_image, 0, DPP_ETCAM_ROW_BYTES);
    uint32_t taken = 0;
    for (uint32_t j = 0; j < DPP_ETCAM_RAM_NUM; j++) {
        // Source bytes fill the slices of set bits from the highest mask bit down. Example:
        // wr_mask 0x0C puts source bytes 0..9 in image slice 4 and bytes 10..19 in slice 5.
        uint32_t bit = DPP_ETCAM_RAM_NUM - 1 - j;   /* image slice j is mask bit 7 - j */
        if ((wr_mask >> bit) & 1u) {
            __builtin_memcpy(p_image + DPP_ETCAM_SLICE_BYTES * j, p_src + taken, DPP_ETCAM_SLICE_BYTES);
            taken += DPP_ETCAM_SLICE_BYTES;
        }
    }
    return DPP_OK;
}

// The inverse of the fill: the slices of rd_mask are packed into p_dst in the same order, highest
// mask bit first. p_dst needs room for one slice per set bit.
DPP_STATUS dpp_etcam_row_image_extract(uint32_t rd_mask, const uint8_t *p_image, uint8_t *p_dst)
{
    if (p_image == nullptr || p_dst == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(rd_mask, 0, DPP_ETCAM_WR_MASK_MAX)) {
        return rc;
    }
    uint32_t put = 0;
    for (uint32_t j = 0; j < DPP_ETCAM_RAM_NUM; j++) {
        uint32_t bit = DPP_ETCAM_RAM_NUM - 1 - j;
        if ((rd_mask >> bit) & 1u) {
            __builtin_memcpy(p_dst + put, p_image + DPP_ETCAM_SLICE_BYTES * j, DPP_ETCAM_SLICE_BYTES);
            put += DPP_ETCAM_SLICE_BYTES;
        }
    }
    return DPP_OK;
}

/* ---- register-level path ---------------------------------------------------------------------- */

DPP_STATUS dpp_etcam_cpu_afull_check(DPP_DEV_T *dev, uint32_t block_idx)
{
    // The block index is checked here as well, because this check is also reached from the half
    // write.
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    // Polls the block's bit in the CPU full register at most DPP_ETCAM_CPU_AFULL_SET_READS times,
    // with no delay between reads, and succeeds on the first read that shows it clear.
    for (uint32_t set_reads = 0; set_reads < DPP_ETCAM_CPU_AFULL_SET_READS;) {
        DPP_STAT_ETCAM_ETCAM_CPU_FL_T fl = {};
        if (DPP_STATUS rc = dpp_reg_read(dev, STAT_ETCAM_ETCAM_CPU_FLr, 0, 0, &fl)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
        }
        // Bit block_idx of etcam_cpu_fl belongs to this block; only this block's bit is tested.
        if (((fl.etcam_cpu_fl >> block_idx) & 1u) == 0) {
            return DPP_OK;
        }
        set_reads++;
    }
    // Every read showed the bit set, so the poll gives up with DPP_ETCAM_CPU_AFULL_RC.
    VEXA_COMM_TRACE_ERROR("Error!!! dpp_etcam_cpu_afull_check is overtime!\n");
    return DPP_ETCAM_CPU_AFULL_RC;
}

DPP_STATUS dpp_etcam_entry_add(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask,
                               uint32_t opr_type, DPP_ETCAM_ENTRY_T *p_entry)
{
    // The device is checked for null here, before dev->device_id is read on the next line.
    if (DPP_STATUS rc = dpp_etcam_cpu_args_check(dev, addr, block_idx, wr_mask)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // opr_type selects how p_entry is read: DPP_ETCAM_OPR_DM converts it, any other value in range
    // takes it as X/Y.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, opr_type, DPP_ETCAM_OPR_DM, DPP_ETCAM_OPR_XY)) {
        return rc;
    }
    if (p_entry == nullptr || p_entry->p_data == nullptr || p_entry->p_mask == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // A mode outside KEY_640b..KEY_80b is refused before dpp_etcam_key_len sees it.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_entry->mode, DPP_ETCAM_KEY_640b, DPP_ETCAM_KEY_80b)) {
        return rc;
    }
    uint32_t len = dpp_etcam_key_len(p_entry->mode);
    /* whole rows: a mask with more slices than the key fills reads zeros */
    uint8_t x[DPP_ETCAM_ROW_BYTES] = {};
    uint8_t y[DPP_ETCAM_ROW_BYTES] = {};
    // xy points at the zeroed row buffers, so the conversion writes its len bytes straight into x
    // and y.
    DPP_ETCAM_ENTRY_T xy = {p_entry->mode, x, y};
    if (opr_type == DPP_ETCAM_OPR_DM) {
        if (DPP_STATUS rc = dpp_etcam_dm_to_xy(p_entry, &xy, len)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_dm_to_xy");
        }
    } else {
        // X/Y input is copied as it is, only the key's len bytes; the rest of the row stays zero.
        __builtin_memcpy(x, p_entry->p_data, len);
        __builtin_memcpy(y, p_entry->p_mask, len);
    }
    // These need no initialisation, because the fill clears each image before copying slices into
    // it.
    uint8_t x_image[DPP_ETCAM_ROW_BYTES];
    uint8_t y_image[DPP_ETCAM_ROW_BYTES];
    // Both images use the same wr_mask, so X and Y occupy the same slices.
    if (DPP_STATUS rc = dpp_etcam_row_image_fill(wr_mask, x, x_image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_row_image_fill");
    }
    if (DPP_STATUS rc = dpp_etcam_row_image_fill(wr_mask, y, y_image)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_row_image_fill");
    }
    // The X half carries valid bits 0 and the Y half DPP_ETCAM_VBIT_MAX.
    if (DPP_STATUS rc = dpp_etcam_cpu_entry_write(dev, addr, block_idx, wr_mask, x_image, 0, y_image,
                                                  DPP_ETCAM_VBIT_MAX)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_etcam_cpu_entry_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_etcam_entry_del(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask)
{
    if (DPP_STATUS rc = dpp_etcam_cpu_args_check(dev, addr, block_idx, wr_mask)) {
        return rc;
    }
    // One zero row serves as both images, and valid bits 0 go in both halves.
    const uint8_t zero[DPP_ETCAM_ROW_BYTES] = {};
    // Only the slices of wr_mask are rewritten; the other slices of the row are not touched.
    if (DPP_STATUS rc = dpp_etcam_cpu_entry_write(dev, addr, block_idx, wr_mask, zero, 0, zero, 0)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_etcam_cpu_entry_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_etcam_block_tbl_id_set(DPP_DEV_T *dev, uint32_t block_idx, uint32_t tbl_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, tbl_id, 0, DPP_ETCAM_TBL_ID_MAX)) {
        return rc;
    }
    // The port-id record holds the highest block first, so block b is word DPP_ETCAM_BLOCK_IDX_MAX
    // - b.
    return dpp_etcam_block_reg_update<DPP_STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFG_T>(
        dev, STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFGr, DPP_ETCAM_BLOCK_IDX_MAX - block_idx, tbl_id);
}

DPP_STATUS dpp_etcam_block_tbl_id_get(DPP_DEV_T *dev, uint32_t block_idx, uint32_t *p_tbl_id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_tbl_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    // Reads the same word the setter writes, without taking the mutex.
    return dpp_etcam_block_reg_field<DPP_STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFG_T>(
        dev, STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFGr, DPP_ETCAM_BLOCK_IDX_MAX - block_idx, p_tbl_id);
}

DPP_STATUS dpp_etcam_block_baddr_set(DPP_DEV_T *dev, uint32_t block_idx, uint32_t baddr)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, baddr, 0, DPP_ETCAM_BLOCK_BADDR_MAX)) {
        return rc;
    }
    // The block picks one of two registers and a word within it; see dpp_etcam_baddr_reg_of.
    uint32_t reg_no = 0;
    uint32_t field = 0;
    dpp_etcam_baddr_reg_of(block_idx, &reg_no, &field);
    // The BLOCK0_3 record type is used for both registers; the static_assert on their sizes makes
    // that valid.
    return dpp_etcam_block_reg_update<DPP_STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFG_T>(dev, reg_no, field, baddr);
}

DPP_STATUS dpp_etcam_block_baddr_get(DPP_DEV_T *dev, uint32_t block_idx, uint32_t *p_baddr)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_baddr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, block_idx, 0, DPP_ETCAM_BLOCK_IDX_MAX)) {
        return rc;
    }
    uint32_t reg_no = 0;
    uint32_t field = 0;
    dpp_etcam_baddr_reg_of(block_idx, &reg_no, &field);
    // Returns the raw word of the block's field, just as dpp_etcam_block_baddr_set stored it.
    return dpp_etcam_block_reg_field<DPP_STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFG_T>(dev, reg_no, field, p_baddr);
}

} // extern "C"
