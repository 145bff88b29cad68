/*
 * Search-engine registers: the SMMU0 CPU indirect access to single eRAM
 * entries and the SE4K configuration register families.  Every access is
 * one register record through the catalogue (agent path).
 */
#include "dpp_se.h"

#include "dpp_reg_api.h"

namespace {

/* the width code of a read-and-clear command, by operation code (1 bit: none) */
constexpr uint32_t k_rd_clr_req_mode[] = {0, 2, 0, 1};
// Drives single-entry eRAM reads and writes through the SMMU0 CPU indirect registers, and reads
// and writes the SE4K configuration register families. An eRAM access validates every argument,
// locates the entry's row, forms a bit address, and only then takes the device's SMMU0 mutex for
// the register sequence: wait for the write arbiter, load the data words or issue the read
// command, then wait for done and read four words. Entry widths are operation codes 0..3 for 128,
// 64, 1 and 32 bits, indexing the tables below. The configuration families are plain record reads
// and writes, each indexed by zblock or hash function, with one read-modify-write for CRC pairs.
static_assert(sizeof(k_rd_clr_req_mode) / sizeof(k_rd_clr_req_mode[0]) == ERAM128_OPR_32b + 1);

/* entries per 128-bit row and log2 of an entry's bits, by operation code */
constexpr uint32_t k_entries_per_row[] = {1, 2, 128, 4};
// With an entry's bit width w, index << log2(w) is its bit offset. For example, 64-bit entry 5
// sits 320 bits past the table's first row.
constexpr uint32_t k_entry_bits_log2[] = {7, 6, 0, 5};

/* the command record of the indirect access */
static_assert(sizeof(DPP_SMMU0_SMMU0_CPU_IND_CMD_T) == 4 * sizeof(uint32_t));
// The address is the record's last word; the fields before it are rw, rd_mode and req_mode, in
// that order, matching the initialiser in se_smmu0_cmd_write.
static_assert(offsetof(DPP_SMMU0_SMMU0_CPU_IND_CMD_T, cpu_ind_addr) == 3 * sizeof(uint32_t));

// WDAT0 takes the least significant data word; the write path reverses the caller's
// most-significant-first order to match.
constexpr uint32_t k_smmu0_wdat[] = {SMMU0_SMMU0_CPU_IND_WDAT0r, SMMU0_SMMU0_CPU_IND_WDAT1r,
                                     SMMU0_SMMU0_CPU_IND_WDAT2r, SMMU0_SMMU0_CPU_IND_WDAT3r};
// RDAT k is stored in result[3 - k], so result[0] holds the most significant word.
constexpr uint32_t k_smmu0_rdat[] = {SMMU0_SMMU0_CPU_IND_RDAT0r, SMMU0_SMMU0_CPU_IND_RDAT1r,
                                     SMMU0_SMMU0_CPU_IND_RDAT2r, SMMU0_SMMU0_CPU_IND_RDAT3r};

/*
 * Where an entry lies: the row, checked against the eRAM, and the bit
 * offset from the table's first row.  A 128-bit entry's row is a sum that
 * can wrap (0x1205); the other widths divide the index first and cannot.
 * Beyond the eRAM: the out-of-range line and 1.
 */
[[nodiscard]] DPP_STATUS se_smmu0_entry_locate(uint32_t dev_id, uint32_t base_addr, uint32_t index, uint32_t mode,
                                               const char *func)
{
    // Every other case divides the index before adding it; 128-bit entries add the full index,
    // which is why only that sum is checked for 32-bit overflow.
    uint32_t row = 0;
    if (mode == ERAM128_OPR_128b) {
        if (DPP_STATUS rc = vexa_check::ovf32(dev_id, true, "", vexa_check::Op::add, base_addr, index, __FILE__,
                                              __LINE__, func)) {
            return rc;
        }
        row = base_addr + index;
    } else {
        // For example, 32-bit entry 9 from base 0x10 is row 0x10 + 9 / 4 = 0x12, and 1-bit entry
        // 300 is row base + 2.
        row = base_addr + index / k_entries_per_row[mode];
    }
    // Checking the last row touched bounds the address computed later, so no separate check of the
    // address field is needed.
    if (row > DPP_SE_ERAM_ROW_MAX) {
        VEXA_COMM_TRACE_ERROR("dpp_se_smmu0_ind_write : index out of range !\n");
        return DPP_SE_SMMU0_FAIL_RC;
    }
    return DPP_OK;
}

/* the bit address of the command: the table's first row, then the offset;
 * with the row checked the sum fits the 26-bit field */
constexpr uint32_t se_smmu0_addr(uint32_t base_addr, uint32_t offset)
{
    // Example: base 0x100 and offset 5 << 6 give 0x8000 + 0x140 = 0x8140, as the assert below
    // checks.
    return ((base_addr << 7) & DPP_SE_ERAM_ADDR_MASK) + offset;
}
static_assert(se_smmu0_addr(0x100, 5u << 6) == 0x8140);
static_assert(se_smmu0_addr(DPP_SE_ERAM_ROW_MAX, 127) == 0x3FFFFFF);

[[nodiscard]] DPP_STATUS se_smmu0_mutex_lock_get(DPP_DEV_T *dev, VEXA_MUTEX_T **pp_mutex, const char *func)
{
    uint32_t dev_id = dev->device_id;
    // The SMMU0 mutex is per device; both the read and the write sequences take it.
    DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_SMMU0, pp_mutex);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_dev_opr_mutex_get");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS se_reg_write32_rec(DPP_DEV_T *dev, uint32_t reg_no, uint32_t value, const char *func)
{
    /* the single-field records of the data registers are one word */
    static_assert(sizeof(DPP_SMMU0_SMMU0_CPU_IND_WDAT0_T) == sizeof(uint32_t));
    // The value is passed as a one-word record, which the static_assert above requires.
    DPP_STATUS rc = dpp_reg_write(dev, reg_no, 0, 0, &value);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_write");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS se_smmu0_cmd_write(DPP_DEV_T *dev, uint32_t rw, uint32_t rd_mode, uint32_t req_mode,
                                            uint32_t addr, const char *func)
{
    // rw is 1 for the read path and 0 for the write path; the read path puts rd_clr_mode in the
    // rd_mode field.
    DPP_SMMU0_SMMU0_CPU_IND_CMD_T cmd = {rw, rd_mode, req_mode, addr};
    DPP_STATUS rc = dpp_reg_write(dev, SMMU0_SMMU0_CPU_IND_CMDr, 0, 0, &cmd);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_write");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS se_ready_wait(DPP_DEV_T *dev, uint32_t reg_no, const char *func)
{
    // Bit 0 of the given register is the ready or done flag that both waits poll.
    DPP_STATUS rc = dpp_se_done_status_check(dev, reg_no, 0);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, func,
                                  "dpp_se_done_status_check");
    }
    return DPP_OK;
}

/* the device id and the device; every function of this file opens with them */
[[nodiscard]] DPP_STATUS se_dev_check(DPP_DEV_T *dev, const char *func)
{
    // A null device is reported with device id 0, because there is no id to report yet.
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    // The device id must be below DPP_DEV_CHANNEL_MAX; only after this do the macros below use
    // dev->device_id.
    return vexa_check::index_fast(0, false, dev->device_id, 0, DPP_DEV_CHANNEL_MAX - 1, __FILE__, __LINE__, func);
}

// Both macros expand dev->device_id and __func__, so they only work inside functions that have a
// DPP_DEV_T *dev already checked by se_dev_check.
#define SE_CHECK_INDEX(val, min, max) \
    vexa_check::index_fast(dev->device_id, true, (val), (min), (max), __FILE__, __LINE__, __func__)
#define SE_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee(dev->device_id, true, "VEXA", (rc), __FILE__, __LINE__, __func__, (callee_name))

/* ---- register families ---------------------------------------------------------------- */
/* element (m, n) of a zblock register */
constexpr uint32_t se_zgroup(uint32_t zblk_idx) { return (zblk_idx >> 3) & 0x3u; }
// A zblock index splits into register element (group, block): bits 4..3 and bits 2..0. For
// example, 13 is group 1, block 5.
constexpr uint32_t se_zblock(uint32_t zblk_idx) { return zblk_idx & 0x7u; }

/* The zcell and zreg reservation records: per unit j, mono flag then owning
 * bulk, unit 3 first. */
using SeMonoRec = DPP_SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONO_T;
// The zreg record goes through the zcell record type; the size and offset asserts keep that cast
// valid.
static_assert(sizeof(DPP_SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONO_T) == sizeof(SeMonoRec));
// Unit 3's mono flag is word 0 and unit 0's bulk id is word 7: eight words, unit 3 first, each
// unit's flag before its bulk id.
static_assert(offsetof(SeMonoRec, ha_zcell0_tbl_id) == 7 * sizeof(uint32_t) &&
              offsetof(SeMonoRec, ha_zcell3_mono_flag) == 0);
static_assert(offsetof(DPP_SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONO_T, ha_zreg0_tbl_id) == 7 * sizeof(uint32_t));

// Four units per record; the public setters and getters pass them as arrays of this length.
constexpr uint32_t k_mono_units = 4;

// Fields are assigned by name, so the array order (unit 0 first) is independent of the record's
// layout (unit 3 first).
void se_mono_rec_put(SeMonoRec *p, const uint32_t bulk[k_mono_units], const uint32_t flag[k_mono_units])
{
    p->ha_zcell0_mono_flag = flag[0];
    p->ha_zcell0_tbl_id = bulk[0];
    p->ha_zcell1_mono_flag = flag[1];
    p->ha_zcell1_tbl_id = bulk[1];
    p->ha_zcell2_mono_flag = flag[2];
    p->ha_zcell2_tbl_id = bulk[2];
    p->ha_zcell3_mono_flag = flag[3];
    p->ha_zcell3_tbl_id = bulk[3];
}

void se_mono_rec_take(const SeMonoRec &r, uint32_t bulk[k_mono_units], uint32_t flag[k_mono_units])
{
    flag[0] = r.ha_zcell0_mono_flag;
    bulk[0] = r.ha_zcell0_tbl_id;
    flag[1] = r.ha_zcell1_mono_flag;
    bulk[1] = r.ha_zcell1_tbl_id;
    flag[2] = r.ha_zcell2_mono_flag;
    bulk[2] = r.ha_zcell2_tbl_id;
    flag[3] = r.ha_zcell3_mono_flag;
    bulk[3] = r.ha_zcell3_tbl_id;
}

// Checks every bulk id and flag before writing, so bad input leaves the register untouched; the
// whole record is written at once.
[[nodiscard]] DPP_STATUS se_mono_set(DPP_DEV_T *dev, uint32_t reg_no, uint32_t zblk_idx,
                                     const uint32_t bulk[k_mono_units], const uint32_t flag[k_mono_units],
                                     const char *func)
{
    if (DPP_STATUS rc = se_dev_check(dev, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, zblk_idx, 0, DPP_SE_ZBLK_MAX, __FILE__, __LINE__, func)) {
        return rc;
    }
    for (uint32_t j = 0; j < k_mono_units; j++) {
        // Bulk ids run up to DPP_SE_BULK_ID_MAX, and each mono flag is 0 or 1.
        if (DPP_STATUS rc =
                vexa_check::index_fast(dev_id, true, bulk[j], 0, DPP_SE_BULK_ID_MAX, __FILE__, __LINE__, func)) {
            return rc;
        }
        if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, flag[j], 0, 1, __FILE__, __LINE__, func)) {
            return rc;
        }
    }
    SeMonoRec rec = {};
    se_mono_rec_put(&rec, bulk, flag);
    DPP_STATUS rc = dpp_reg_write(dev, reg_no, se_zgroup(zblk_idx), se_zblock(zblk_idx), &rec);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_write");
    }
    return DPP_OK;
}

// All eight output pointers are checked before the read, and they are written only after it
// succeeds, so on failure they keep their old values.
[[nodiscard]] DPP_STATUS se_mono_get(DPP_DEV_T *dev, uint32_t reg_no, uint32_t zblk_idx, uint32_t *const bulk[k_mono_units],
                                     uint32_t *const flag[k_mono_units], const char *func)
{
    if (DPP_STATUS rc = se_dev_check(dev, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    for (uint32_t j = 0; j < k_mono_units; j++) {
        if (bulk[j] == nullptr || flag[j] == nullptr) {
            return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
        }
    }
    if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, zblk_idx, 0, DPP_SE_ZBLK_MAX, __FILE__, __LINE__, func)) {
        return rc;
    }
    SeMonoRec rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, reg_no, se_zgroup(zblk_idx), se_zblock(zblk_idx), &rec);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_read");
    }
    uint32_t b[k_mono_units] = {};
    uint32_t f[k_mono_units] = {};
    se_mono_rec_take(rec, b, f);
    for (uint32_t j = 0; j < k_mono_units; j++) {
        *bulk[j] = b[j];
        *flag[j] = f[j];
    }
    return DPP_OK;
}

/* One register per hash function (extension), or a pair (depths). */
constexpr uint32_t k_ext_cfg_reg[] = {SE4K_SE_ALG_HASH0_EXT_CFG_RGTr, SE4K_SE_ALG_HASH1_EXT_CFG_RGTr,
                                      SE4K_SE_ALG_HASH2_EXT_CFG_RGTr, SE4K_SE_ALG_HASH3_EXT_CFG_RGTr};
// Indexed by hash_id, which every caller has already checked against DPP_SE_HASH_ID_MAX. The depth
// registers come in pairs: tables 3..0 and tables 7..4.
constexpr uint32_t k_depth30_reg[] = {SE4K_SE_ALG_HASH0_TBL30_DEPTHr, SE4K_SE_ALG_HASH1_TBL30_DEPTHr,
                                      SE4K_SE_ALG_HASH2_TBL30_DEPTHr, SE4K_SE_ALG_HASH3_TBL30_DEPTHr};
constexpr uint32_t k_depth74_reg[] = {SE4K_SE_ALG_HASH0_TBL74_DEPTHr, SE4K_SE_ALG_HASH1_TBL74_DEPTHr,
                                      SE4K_SE_ALG_HASH2_TBL74_DEPTHr, SE4K_SE_ALG_HASH3_TBL74_DEPTHr};

/* the four functions' records have one layout: {ext_mode, ext_flag} and
 * {tbl3 .. tbl0} / {tbl7 .. tbl4} */
using SeExtRec = DPP_SE4K_SE_ALG_HASH0_EXT_CFG_RGT_T;
// The hash0 record type stands for all four functions; the asserts tie its size and field offsets
// to the hash3 records.
static_assert(sizeof(DPP_SE4K_SE_ALG_HASH3_EXT_CFG_RGT_T) == sizeof(SeExtRec) &&
              offsetof(SeExtRec, hash0_ext_flag) == sizeof(uint32_t));
using SeDepthRec = DPP_SE4K_SE_ALG_HASH0_TBL30_DEPTH_T;
// A depth record holds table 3 (or 7) first and table 0 (or 4) in word 3, hence the reversed
// initialisers in the setter.
static_assert(sizeof(DPP_SE4K_SE_ALG_HASH3_TBL74_DEPTH_T) == sizeof(SeDepthRec) &&
              offsetof(SeDepthRec, hash0_tbl0_depth) == 3 * sizeof(uint32_t));
/* the CRC pair: the odd function's word first */
using SeCrcRec = DPP_SE4K_SE_ALG_HASH10_EXT_CRC_CFG_T;
// Two functions share a CRC register, and the odd-numbered function's word comes first in both
// records.
static_assert(sizeof(DPP_SE4K_SE_ALG_HASH32_EXT_CRC_CFG_T) == sizeof(SeCrcRec) &&
              offsetof(SeCrcRec, hash0_crc_cfg) == sizeof(uint32_t) &&
              offsetof(DPP_SE4K_SE_ALG_HASH32_EXT_CRC_CFG_T, hash2_crc_cfg) == sizeof(uint32_t));

// Functions 0 and 1 share HASH10; functions 2 and 3 share HASH32.
constexpr uint32_t se_crc_reg(uint32_t hash_id)
{
    return hash_id < 2 ? SE4K_SE_ALG_HASH10_EXT_CRC_CFGr : SE4K_SE_ALG_HASH32_EXT_CRC_CFGr;
}

/* the function's word in its pair record: word 1 for the even function */
inline uint32_t &se_crc_word(SeCrcRec &rec, uint32_t hash_id)
{
    // Odd ids select word 0 and even ids word 1. For example, hash 3 is word 0 of the HASH32
    // record and hash 2 is word 1.
    return (hash_id & 1u) != 0 ? rec.hash1_crc_cfg : rec.hash0_crc_cfg;
}

// Eight table depths per function, split over the two depth registers.
constexpr uint32_t k_depth_num = 8;
// Mono flags, extension modes and table depths are each limited to one byte; CRC settings to
// sixteen bits.
constexpr uint32_t k_byte_max = 0xFFu;
constexpr uint32_t k_crc_cfg_max = 0xFFFFu;

} // namespace

extern "C" {

/* ---- handshake ------------------------------------------------------------------------- */
DPP_STATUS dpp_se_done_status_check(DPP_DEV_T *dev, uint32_t reg_no, uint32_t pos)
{
    // Reads reg_no up to DPP_SE_DONE_CHECK_TIMES times and succeeds on the first read with bit pos
    // set; pos must lie in 0..31.
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(pos, 0, 31)) {
        return rc;
    }
    for (uint32_t i = 0; i < DPP_SE_DONE_CHECK_TIMES; i++) {
        uint32_t data = 0;
        // A failed register read ends the poll at once and returns the read's code unchanged.
        DPP_STATUS rc = dpp_reg_read32(dev, reg_no, 0, 0, &data);
        if (rc != DPP_OK) {
            VEXA_COMM_TRACE_ERROR("\n [ErrorCode:0x%x] !-- dpp_reg_read32 Fail!\n", rc);
            return rc;
        }
        if (((data >> pos) & 0x1u) != 0) {
            return DPP_OK;
        }
    }
    VEXA_COMM_TRACE_ERROR("Error!!! dpp se rd reg_no [%d] is overtime!\n", reg_no);
    // The timeout returns the same code as an out-of-range SMMU0 entry, so a caller cannot tell
    // the two apart by the code.
    return DPP_SE_SMMU0_FAIL_RC;
}

/* ---- eRAM indirect access ------------------------------------------------------------------ */
DPP_STATUS dpp_se_smmu0_ind_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index, uint32_t wrt_mode,
                                  const uint32_t *p_data)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The write accepts codes from ERAM128_OPR_128b through ERAM128_OPR_1b, and the switch below
    // maps them to data words.
    if (DPP_STATUS rc = SE_CHECK_INDEX(wrt_mode, ERAM128_OPR_128b, ERAM128_OPR_1b)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(base_addr, 0, DPP_SE_ERAM_ROW_MAX)) {
        return rc;
    }
    /* outside input (the shell) reaches base_addr and index: refused before
     * the device is touched */
    if (DPP_STATUS rc = se_smmu0_entry_locate(dev_id, base_addr, index, wrt_mode, __func__)) {
        return rc;
    }
    // The bit offset uses the entry's own width, so the command names exactly one entry.
    uint32_t addr = se_smmu0_addr(base_addr, index << k_entry_bits_log2[wrt_mode]);

    /* the words in the order the data registers take them, WDAT0 first */
    uint32_t wdat[4] = {};
    uint32_t wdat_num = 0;
    // p_data holds the most significant word first and is read for 4, 2 or 1 words by width; the
    // words are reversed into WDAT order.
    switch (wrt_mode) {
    case ERAM128_OPR_128b:
        wdat[0] = p_data[3];
        wdat[1] = p_data[2];
        wdat[2] = p_data[1];
        wdat[3] = p_data[0];
        wdat_num = 4;
        break;
    case ERAM128_OPR_64b:
        wdat[0] = p_data[1];
        wdat[1] = p_data[0];
        wdat_num = 2;
        break;
    default:
        wdat[0] = p_data[0];
        wdat_num = 1;
        break;
    }

    // The mutex is taken only after all validation and address computation, so rejected input
    // never touches the lock or the device.
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = se_smmu0_mutex_lock_get(dev, &p_mutex, __func__)) {
        return rc;
    }
    VEXA_MUTEX_GUARD(guard, p_mutex);
    if (guard.status() != DPP_OK) {
        return SE_ERR_CALLEE(guard.status(), "vexa_comm_mutex_lock");
    }
    // The write arbiter must signal CPU-ready before any data register is loaded.
    if (DPP_STATUS rc = se_ready_wait(dev, SMMU0_SMMU0_WR_ARB_CPU_RDYr, __func__)) {
        return rc;
    }
    // The data words go in before the command, which is written last.
    for (uint32_t k = 0; k < wdat_num; k++) {
        if (DPP_STATUS rc = se_reg_write32_rec(dev, k_smmu0_wdat[k], wdat[k], __func__)) {
            return rc;
        }
    }
    // rw 0 marks a write; the read-clear field is 0 and req_mode is the write width code.
    if (DPP_STATUS rc = se_smmu0_cmd_write(dev, 0, 0, wrt_mode, addr, __func__)) {
        return rc;
    }
    return guard.unlock();
}

// Fills p_data with 4, 2 or 1 words by rd_mode, most significant first; on any failure p_data is
// left unchanged.
DPP_STATUS dpp_se_smmu0_ind_read(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index, uint32_t rd_mode,
                                 uint32_t rd_clr_mode, uint32_t *p_data)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(rd_clr_mode, RD_MODE_HOLD, RD_MODE_CLEAR)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(rd_mode, ERAM128_OPR_128b, ERAM128_OPR_32b)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(base_addr, 0, DPP_SE_ERAM_ROW_MAX)) {
        return rc;
    }
    // A read-and-clear has no width code for 1-bit entries (the table's entry for that code is 0),
    // so the combination is refused.
    if (rd_clr_mode == RD_MODE_CLEAR && rd_mode == ERAM128_OPR_1b) {
        VEXA_COMM_TRACE_ERROR("Param Error! rd_clr_mode[%d] or rd_mode[%d] error!\n ", rd_clr_mode, rd_mode);
        return DPP_SE_SMMU0_FAIL_RC;
    }
    if (DPP_STATUS rc = se_smmu0_entry_locate(dev_id, base_addr, index, rd_mode, __func__)) {
        return rc;
    }
    /*
     * A read-and-clear names the entry in its own width; a read that keeps
     * the entry fetches its whole row, and the entry is cut out below.
     */
    uint32_t req_mode = 0;
    uint32_t offset = 0;
    uint32_t pos = 0;
    // A clearing read names the entry by its own width code and bit offset. A holding read leaves
    // req_mode 0, the code the table gives 128-bit entries, and fetches the entry's whole row.
    if (rd_clr_mode == RD_MODE_CLEAR) {
        req_mode = k_rd_clr_req_mode[rd_mode];
        offset = index << k_entry_bits_log2[rd_mode];
    } else {
        // Example: 64-bit entry 5 reads the row at offset (5 / 2) << 7 = 256 bits, with pos 1
        // being the high half.
        offset = (index / k_entries_per_row[rd_mode]) << 7;
        pos = index % k_entries_per_row[rd_mode];
    }
    uint32_t addr = se_smmu0_addr(base_addr, offset);

    // The four row words, filled only while the lock is held and unpacked after it is released.
    uint32_t result[4] = {};
    {
        VEXA_MUTEX_T *p_mutex = nullptr;
        if (DPP_STATUS rc = se_smmu0_mutex_lock_get(dev, &p_mutex, __func__)) {
            return rc;
        }
        VEXA_MUTEX_GUARD(guard, p_mutex);
        if (guard.status() != DPP_OK) {
            return SE_ERR_CALLEE(guard.status(), "vexa_comm_mutex_lock");
        }
        // The arbiter must be ready before the read command goes in.
        if (DPP_STATUS rc = se_ready_wait(dev, SMMU0_SMMU0_WR_ARB_CPU_RDYr, __func__)) {
            return rc;
        }
        // rw 1 marks a read; rd_clr_mode goes in the rd_mode field, so the hardware sees whether
        // to clear.
        if (DPP_STATUS rc = se_smmu0_cmd_write(dev, 1, rd_clr_mode, req_mode, addr, __func__)) {
            return rc;
        }
        // The RDAT registers are read only after the read-done flag is set.
        if (DPP_STATUS rc = se_ready_wait(dev, SMMU0_SMMU0_CPU_IND_RD_DONEr, __func__)) {
            return rc;
        }
        // All four RDAT registers are read whatever the width; the entry is picked from them
        // below.
        for (uint32_t k = 0; k < 4; k++) {
            uint32_t v = 0;
            DPP_STATUS rc = dpp_reg_read(dev, k_smmu0_rdat[k], 0, 0, &v);
            if (rc != DPP_OK) {
                return SE_ERR_CALLEE(rc, "dpp_reg_read");
            }
            result[3 - k] = v;
        }
        // An unlock failure is returned even though the data was read, and p_data stays untouched.
        if (DPP_STATUS rc = guard.unlock()) {
            return rc;
        }
    }

    if (rd_clr_mode == RD_MODE_CLEAR) {
        /* the entry comes first: four words, two, or the 32-bit entry alone
         * (its second word would lie beyond a 32-bit caller's buffer) */
        uint32_t words = rd_mode == ERAM128_OPR_128b ? 4 : rd_mode == ERAM128_OPR_64b ? 2 : 1;
        for (uint32_t k = 0; k < words; k++) {
            p_data[k] = result[k];
        }
        return DPP_OK;
    }
    switch (rd_mode) {
    case ERAM128_OPR_128b:
        for (uint32_t k = 0; k < 4; k++) {
            p_data[k] = result[k];
        }
        break;
    case ERAM128_OPR_64b:
        /* an even index is the row's low half */
        p_data[0] = result[pos == 0 ? 2 : 0];
        p_data[1] = result[pos == 0 ? 3 : 1];
        break;
    case ERAM128_OPR_32b:
        // pos 0 is result[3], the least significant word; pos 3 is result[0].
        p_data[0] = result[3 - pos];
        break;
    default:
        // For a 1-bit entry pos runs 0..127. For example, pos 37 gives bit 5 of result[2],
        // returned as 0 or 1.
        p_data[0] = (result[3 - pos / 32] >> (pos % 32)) & 0x1u;
        break;
    }
    return DPP_OK;
}

/* ---- zblock service ------------------------------------------------------------------------ */
DPP_STATUS dpp_se_zblk_serv_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t serv_sel, uint32_t hash_id,
                                    uint32_t enable)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(zblk_idx, 0, DPP_SE_ZBLK_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(serv_sel, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(enable, 0, 1)) {
        return rc;
    }
    // Writes service_sel, hash_channel_sel and st_en, in that order, to element (group, block) of
    // the zblock.
    DPP_SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGURE_T rec = {serv_sel, hash_id, enable};
    DPP_STATUS rc =
        dpp_reg_write(dev, SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGUREr, se_zgroup(zblk_idx), se_zblock(zblk_idx), &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_zblk_serv_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_serv_sel, uint32_t *p_hash_id,
                                    uint32_t *p_enable)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (p_serv_sel == nullptr || p_hash_id == nullptr || p_enable == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(zblk_idx, 0, DPP_SE_ZBLK_MAX)) {
        return rc;
    }
    // Outputs are assigned only after a successful read.
    DPP_SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGURE_T rec = {};
    DPP_STATUS rc =
        dpp_reg_read(dev, SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGUREr, se_zgroup(zblk_idx), se_zblock(zblk_idx), &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    *p_serv_sel = rec.service_sel;
    *p_hash_id = rec.hash_channel_sel;
    *p_enable = rec.st_en;
    return DPP_OK;
}

/* ---- zcell and zreg reservations ------------------------------------------------------------ */
DPP_STATUS dpp_se_zcell_mono_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t zcell0_bulk_id,
                                     uint32_t zcell0_mono_flag, uint32_t zcell1_bulk_id, uint32_t zcell1_mono_flag,
                                     uint32_t zcell2_bulk_id, uint32_t zcell2_mono_flag, uint32_t zcell3_bulk_id,
                                     uint32_t zcell3_mono_flag)
{
    // Pairs the arguments by unit number; se_mono_set validates all of them and writes one record.
    const uint32_t bulk[k_mono_units] = {zcell0_bulk_id, zcell1_bulk_id, zcell2_bulk_id, zcell3_bulk_id};
    const uint32_t flag[k_mono_units] = {zcell0_mono_flag, zcell1_mono_flag, zcell2_mono_flag, zcell3_mono_flag};
    return se_mono_set(dev, SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONOr, zblk_idx, bulk, flag, __func__);
}

DPP_STATUS dpp_se_zcell_mono_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_zcell0_bulk_id,
                                     uint32_t *p_zcell0_mono_flag, uint32_t *p_zcell1_bulk_id,
                                     uint32_t *p_zcell1_mono_flag, uint32_t *p_zcell2_bulk_id,
                                     uint32_t *p_zcell2_mono_flag, uint32_t *p_zcell3_bulk_id,
                                     uint32_t *p_zcell3_mono_flag)
{
    // All eight pointers must be non-null; se_mono_get checks them before any register is read.
    uint32_t *const bulk[k_mono_units] = {p_zcell0_bulk_id, p_zcell1_bulk_id, p_zcell2_bulk_id, p_zcell3_bulk_id};
    uint32_t *const flag[k_mono_units] = {p_zcell0_mono_flag, p_zcell1_mono_flag, p_zcell2_mono_flag,
                                          p_zcell3_mono_flag};
    return se_mono_get(dev, SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONOr, zblk_idx, bulk, flag, __func__);
}

DPP_STATUS dpp_se_zreg_mono_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t zreg0_bulk_id,
                                    uint32_t zreg0_mono_flag, uint32_t zreg1_bulk_id, uint32_t zreg1_mono_flag,
                                    uint32_t zreg2_bulk_id, uint32_t zreg2_mono_flag, uint32_t zreg3_bulk_id,
                                    uint32_t zreg3_mono_flag)
{
    // The same record layout as for zcells, sent to the zreg register.
    const uint32_t bulk[k_mono_units] = {zreg0_bulk_id, zreg1_bulk_id, zreg2_bulk_id, zreg3_bulk_id};
    const uint32_t flag[k_mono_units] = {zreg0_mono_flag, zreg1_mono_flag, zreg2_mono_flag, zreg3_mono_flag};
    return se_mono_set(dev, SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONOr, zblk_idx, bulk, flag, __func__);
}

DPP_STATUS dpp_se_zreg_mono_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_zreg0_bulk_id,
                                    uint32_t *p_zreg0_mono_flag, uint32_t *p_zreg1_bulk_id,
                                    uint32_t *p_zreg1_mono_flag, uint32_t *p_zreg2_bulk_id,
                                    uint32_t *p_zreg2_mono_flag, uint32_t *p_zreg3_bulk_id,
                                    uint32_t *p_zreg3_mono_flag)
{
    uint32_t *const bulk[k_mono_units] = {p_zreg0_bulk_id, p_zreg1_bulk_id, p_zreg2_bulk_id, p_zreg3_bulk_id};
    uint32_t *const flag[k_mono_units] = {p_zreg0_mono_flag, p_zreg1_mono_flag, p_zreg2_mono_flag,
                                          p_zreg3_mono_flag};
    return se_mono_get(dev, SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONOr, zblk_idx, bulk, flag, __func__);
}

/* ---- per-function mono flags ------------------------------------------------------------------ */
DPP_STATUS dpp_se_hash_zcam_mono_flags_set(DPP_DEV_T *dev, uint32_t hash0_mono_flag, uint32_t hash1_mono_flag,
                                           uint32_t hash2_mono_flag, uint32_t hash3_mono_flag)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    // Each flag is checked against one byte before anything is written.
    const uint32_t flags[] = {hash0_mono_flag, hash1_mono_flag, hash2_mono_flag, hash3_mono_flag};
    for (uint32_t f : flags) {
        if (DPP_STATUS rc = SE_CHECK_INDEX(f, 0, k_byte_max)) {
            return rc;
        }
    }
    // Hash 3's flag is the first field of the record and hash 0's the last.
    DPP_SE4K_SE_ALG_HASH_MONO_FLAG_T rec = {hash3_mono_flag, hash2_mono_flag, hash1_mono_flag, hash0_mono_flag};
    DPP_STATUS rc = dpp_reg_write(dev, SE4K_SE_ALG_HASH_MONO_FLAGr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_hash_zcam_mono_flags_get(DPP_DEV_T *dev, uint32_t *p_hash0_mono_flag, uint32_t *p_hash1_mono_flag,
                                           uint32_t *p_hash2_mono_flag, uint32_t *p_hash3_mono_flag)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (p_hash0_mono_flag == nullptr || p_hash1_mono_flag == nullptr || p_hash2_mono_flag == nullptr ||
        p_hash3_mono_flag == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // The fields are read by name, so the reversed layout does not affect which output gets which
    // flag.
    DPP_SE4K_SE_ALG_HASH_MONO_FLAG_T rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, SE4K_SE_ALG_HASH_MONO_FLAGr, 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    *p_hash0_mono_flag = rec.hash0_mono_flag;
    *p_hash1_mono_flag = rec.hash1_mono_flag;
    *p_hash2_mono_flag = rec.hash2_mono_flag;
    *p_hash3_mono_flag = rec.hash3_mono_flag;
    return DPP_OK;
}

/* ---- DDR extension ------------------------------------------------------------------------------ */
DPP_STATUS dpp_se_hash_ext_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t ext_mode, uint32_t flag)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(ext_mode, 0, k_byte_max)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(flag, 0, 1)) {
        return rc;
    }
    // ext_mode is limited to a byte and flag to 0 or 1; the record's first word is the mode.
    SeExtRec rec = {ext_mode, flag};
    DPP_STATUS rc = dpp_reg_write(dev, k_ext_cfg_reg[hash_id], 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_hash_ext_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_ext_mode, uint32_t *p_flag)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (p_ext_mode == nullptr || p_flag == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    SeExtRec rec = {};
    // The hash0 field names serve every function, because the four records share one layout.
    DPP_STATUS rc = dpp_reg_read(dev, k_ext_cfg_reg[hash_id], 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    *p_ext_mode = rec.hash0_ext_mode;
    *p_flag = rec.hash0_ext_flag;
    return DPP_OK;
}

/* ---- table depths ------------------------------------------------------------------------------- */
DPP_STATUS dpp_se_hash_tbl_depth_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t hash_tbl0_depth,
                                     uint32_t hash_tbl1_depth, uint32_t hash_tbl2_depth, uint32_t hash_tbl3_depth,
                                     uint32_t hash_tbl4_depth, uint32_t hash_tbl5_depth, uint32_t hash_tbl6_depth,
                                     uint32_t hash_tbl7_depth)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    // All eight depths are checked before either register is written.
    const uint32_t depth[k_depth_num] = {hash_tbl0_depth, hash_tbl1_depth, hash_tbl2_depth, hash_tbl3_depth,
                                         hash_tbl4_depth, hash_tbl5_depth, hash_tbl6_depth, hash_tbl7_depth};
    for (uint32_t d : depth) {
        if (DPP_STATUS rc = SE_CHECK_INDEX(d, 0, k_byte_max)) {
            return rc;
        }
    }
    // The records are filled in reverse, because table 3 (or 7) is the first field.
    SeDepthRec lo = {depth[3], depth[2], depth[1], depth[0]};
    SeDepthRec hi = {depth[7], depth[6], depth[5], depth[4]};
    DPP_STATUS rc = dpp_reg_write(dev, k_depth30_reg[hash_id], 0, 0, &lo);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    // The pair is written as two registers; if the second write fails, the first has already taken
    // effect.
    rc = dpp_reg_write(dev, k_depth74_reg[hash_id], 0, 0, &hi);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_hash_tbl_depth_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_hash_tbl0_depth,
                                     uint32_t *p_hash_tbl1_depth, uint32_t *p_hash_tbl2_depth,
                                     uint32_t *p_hash_tbl3_depth, uint32_t *p_hash_tbl4_depth,
                                     uint32_t *p_hash_tbl5_depth, uint32_t *p_hash_tbl6_depth,
                                     uint32_t *p_hash_tbl7_depth)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    // All eight output pointers are checked before any register is read.
    uint32_t *const out[k_depth_num] = {p_hash_tbl0_depth, p_hash_tbl1_depth, p_hash_tbl2_depth, p_hash_tbl3_depth,
                                        p_hash_tbl4_depth, p_hash_tbl5_depth, p_hash_tbl6_depth, p_hash_tbl7_depth};
    for (uint32_t *p : out) {
        if (p == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
        }
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    SeDepthRec lo = {};
    SeDepthRec hi = {};
    DPP_STATUS rc = dpp_reg_read(dev, k_depth30_reg[hash_id], 0, 0, &lo);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, k_depth74_reg[hash_id], 0, 0, &hi);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    // Each record's fields are named for tables 0..3, so the hi record's fields give tables 4..7.
    const uint32_t got[k_depth_num] = {lo.hash0_tbl0_depth, lo.hash0_tbl1_depth, lo.hash0_tbl2_depth,
                                       lo.hash0_tbl3_depth, hi.hash0_tbl0_depth, hi.hash0_tbl1_depth,
                                       hi.hash0_tbl2_depth, hi.hash0_tbl3_depth};
    for (uint32_t k = 0; k < k_depth_num; k++) {
        *out[k] = got[k];
    }
    return DPP_OK;
}

/* ---- CRC selection -------------------------------------------------------------------------------- */
DPP_STATUS dpp_se_hash_crc_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t crc_cfg)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(crc_cfg, 0, k_crc_cfg_max)) {
        return rc;
    }
    // Read-modify-write: the partner function's word is read back and rewritten unchanged.
    SeCrcRec rec = {};
    DPP_STATUS rc = dpp_reg_read(dev, se_crc_reg(hash_id), 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    // se_crc_word returns a reference, so this assignment changes only this function's word in the
    // record.
    se_crc_word(rec, hash_id) = crc_cfg;
    rc = dpp_reg_write(dev, se_crc_reg(hash_id), 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_se_hash_crc_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_crc_cfg)
{
    if (DPP_STATUS rc = se_dev_check(dev, __func__)) {
        return rc;
    }
    if (p_crc_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = SE_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    SeCrcRec rec = {};
    // Reads the whole pair and returns only this function's word.
    DPP_STATUS rc = dpp_reg_read(dev, se_crc_reg(hash_id), 0, 0, &rec);
    if (rc != DPP_OK) {
        return SE_ERR_CALLEE(rc, "dpp_reg_read");
    }
    *p_crc_cfg = se_crc_word(rec, hash_id);
    return DPP_OK;
}

} // extern "C"
