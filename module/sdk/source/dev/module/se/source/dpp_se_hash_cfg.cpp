/*
 * Hash configuration writers: read the register, replace this function's,
 * bulk's or unit's part, write it back.
 */
#include "dpp_se_hash_cfg.h"

namespace {

/* the configuration and its device; every writer opens with them */
[[nodiscard]] DPP_STATUS se_hash_cfg_check(DPP_SE_CFG *p_se_cfg, DPP_DEV_T **pp_dev, const char *func)
{
    // A null configuration is reported with device id 0, since no device is known yet; pp_dev is
    // left unset in that case.
    if (p_se_cfg == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    *pp_dev = &p_se_cfg->dev;
    return DPP_OK;
}

// Reads the caller's local dev, so it may only be used after se_hash_cfg_check has filled it; both
// bounds are inclusive.
#define HASH_CFG_CHECK_INDEX(val, min, max) \
    vexa_check::index_fast(dev->device_id, true, (val), (min), (max), __FILE__, __LINE__, __func__)
// Traces a failed register call under the callee's name, also through the caller's dev, and yields
// the status the writer returns.
#define HASH_CFG_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee(dev->device_id, true, "VEXA", (rc), __FILE__, __LINE__, __func__, (callee_name))

// Zero is excluded explicitly because 0 & (0 - 1) is 0; for 0x6000, 0x6000 & 0x5FFF is 0x4000, so
// it fails.
constexpr bool se_power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Counts right shifts until one bit remains, giving the floor of log2; 1024 takes ten shifts to
// reach 1, so the result is 10. Input 0 yields 0, the same as 1, so callers check for a power of
// two first.
constexpr uint32_t se_log2(uint32_t v)
{
    uint32_t n = 0;
    while (v > 1) {
        v >>= 1;
        n++;
    }
    return n;
}
static_assert(se_log2(0x8000) == 15 && se_log2(1) == 0 && !se_power_of_two(0x6000) && !se_power_of_two(0));

// Bulk ids run from 0 to DPP_SE_BULK_ID_MAX inclusive, so arrays indexed by bulk id need one slot
// more than the maximum.
constexpr uint32_t k_bulks = DPP_SE_BULK_ID_MAX + 1;

/* the eight depths of a function, read and written as one */
[[nodiscard]] DPP_STATUS se_hash_depths_get(DPP_DEV_T *dev, uint32_t fun_id, uint32_t d[k_bulks])
{
    // The out-parameters fill d[0] through d[7] in order, so the array must hold at least eight
    // entries.
    return dpp_se_hash_tbl_depth_get(dev, fun_id, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
}

[[nodiscard]] DPP_STATUS se_hash_depths_set(DPP_DEV_T *dev, uint32_t fun_id, const uint32_t d[k_bulks])
{
    return dpp_se_hash_tbl_depth_set(dev, fun_id, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

/* the four units of a zblock's reservation register, read and written as one */
struct SeMonoUnits {
    // Unit i's bulk and flag are written as a pair; the writers set the flag to 1 whenever they
    // assign a bulk, which marks the unit as reserved.
    uint32_t bulk[4];
    uint32_t flag[4];
};

// Same layout as the zreg pair below but through the zcell accessors; getting and then setting
// keeps the three untouched units as they were read.
[[nodiscard]] DPP_STATUS se_zcell_units_get(DPP_DEV_T *dev, uint32_t zblk_idx, SeMonoUnits *u)
{
    return dpp_se_zcell_mono_cfg_get(dev, zblk_idx, &u->bulk[0], &u->flag[0], &u->bulk[1], &u->flag[1],
                                     &u->bulk[2], &u->flag[2], &u->bulk[3], &u->flag[3]);
}

[[nodiscard]] DPP_STATUS se_zcell_units_set(DPP_DEV_T *dev, uint32_t zblk_idx, const SeMonoUnits &u)
{
    return dpp_se_zcell_mono_cfg_set(dev, zblk_idx, u.bulk[0], u.flag[0], u.bulk[1], u.flag[1], u.bulk[2],
                                     u.flag[2], u.bulk[3], u.flag[3]);
}

[[nodiscard]] DPP_STATUS se_zreg_units_get(DPP_DEV_T *dev, uint32_t zblk_idx, SeMonoUnits *u)
{
    return dpp_se_zreg_mono_cfg_get(dev, zblk_idx, &u->bulk[0], &u->flag[0], &u->bulk[1], &u->flag[1],
                                    &u->bulk[2], &u->flag[2], &u->bulk[3], &u->flag[3]);
}

[[nodiscard]] DPP_STATUS se_zreg_units_set(DPP_DEV_T *dev, uint32_t zblk_idx, const SeMonoUnits &u)
{
    return dpp_se_zreg_mono_cfg_set(dev, zblk_idx, u.bulk[0], u.flag[0], u.bulk[1], u.flag[1], u.bulk[2],
                                    u.flag[2], u.bulk[3], u.flag[3]);
}

} // namespace

extern "C" {

// Marks bulk_id as used by hash hash_id by setting one bit in that hash's flag word; all four
// words are read and written together, so other hashes keep their bits.
DPP_STATUS dpp_hash_bulk_mono_flags_write(DPP_SE_CFG *p_se_cfg, uint32_t hash_id, uint32_t bulk_id)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(hash_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    uint32_t flags[4] = {};
    DPP_STATUS rc = dpp_se_hash_zcam_mono_flags_get(dev, &flags[0], &flags[1], &flags[2], &flags[3]);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_zcam_mono_flags_get");
    }
    // Bits are only ever set here, never cleared; bulk_id 5 ORs in 0x20, and a bit that is already
    // set stays set, so repeating the call changes nothing.
    flags[hash_id] |= 1u << bulk_id;
    rc = dpp_se_hash_zcam_mono_flags_set(dev, flags[0], flags[1], flags[2], flags[3]);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_zcam_mono_flags_set");
    }
    return DPP_OK;
}

// Reserves one zcell for a bulk: the global zcell index is split into its zblock and the unit
// within it, and only that unit's bulk and flag change.
DPP_STATUS dpp_hash_zcell_mono_write(DPP_SE_CFG *p_se_cfg, const SE_ZCELL_CFG *p_zcell_cfg)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (p_zcell_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(p_zcell_cfg->zcell_idx, 0, SE_ZCELL_TOTAL - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(p_zcell_cfg->bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    // Division picks the zblock and the remainder picks the unit; with SE_ZCELL_NUM of 4,
    // zcell_idx 9 gives zblock 2, unit 1.
    uint32_t zblk_idx = p_zcell_cfg->zcell_idx / SE_ZCELL_NUM;
    uint32_t unit = p_zcell_cfg->zcell_idx % SE_ZCELL_NUM;
    SeMonoUnits u = {};
    DPP_STATUS rc = se_zcell_units_get(dev, zblk_idx, &u);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_zcell_mono_cfg_get");
    }
    u.bulk[unit] = p_zcell_cfg->bulk_id;
    u.flag[unit] = 1;
    rc = se_zcell_units_set(dev, zblk_idx, u);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_zcell_mono_cfg_set");
    }
    return DPP_OK;
}

// Makes the same reservation for a zreg unit of zblk_idx, but zreg_id is checked only after the
// read and does not stop the write.
DPP_STATUS dpp_hash_zreg_mono_write(DPP_SE_CFG *p_se_cfg, uint32_t bulk_id, uint32_t zblk_idx, uint32_t zreg_id)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(zblk_idx, 0, DPP_SE_ZBLK_MAX)) {
        return rc;
    }
    SeMonoUnits u = {};
    DPP_STATUS rc = se_zreg_units_get(dev, zblk_idx, &u);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_zreg_mono_cfg_get");
    }
    // An out-of-range zreg_id is only traced; the units read above are written back unchanged, so
    // the register gets its own content again before the error status is returned.
    bool bad_zreg = zreg_id > DPP_SE_ZREG_ID_MAX;
    if (bad_zreg) {
        VEXA_COMM_TRACE_ERROR("\n zreg id is out of rang.");
    } else {
        u.bulk[zreg_id] = bulk_id;
        u.flag[zreg_id] = 1;
    }
    rc = se_zreg_units_set(dev, zblk_idx, u);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_zreg_mono_cfg_set");
    }
    /* nothing was reserved: not a success for the caller */
    return bad_zreg ? VEXA_RC_VALUE_INVALID : DPP_OK;
}

// Sets or clears bulk_id's bit in the function's ext mode word according to the DDR width, then
// writes the word back with the flag forced to 1.
DPP_STATUS dpp_hash_ext_cfg_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                  const HASH_DDR_CFG *p_ddr_cfg)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (p_ddr_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(fun_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    /* an area of no known width would turn DDR search on in a width nobody chose */
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(p_ddr_cfg->width_mode, DDR_WIDTH_256b, DDR_WIDTH_512b)) {
        return rc;
    }
    uint32_t ext_mode = 0;
    uint32_t flag = 0;
    DPP_STATUS rc = dpp_se_hash_ext_cfg_get(dev, fun_id, &ext_mode, &flag);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_ext_cfg_get");
    }
    // A 512-bit width sets the bit and any other accepted width clears it; bulk_id 2 gives the
    // mask 0x4.
    if (p_ddr_cfg->width_mode == DDR_WIDTH_512b) {
        ext_mode |= 1u << bulk_id;
    } else {
        ext_mode &= ~(1u << bulk_id);
    }
    // The flag value that was read is not reused; this write always enables it.
    rc = dpp_se_hash_ext_cfg_set(dev, fun_id, ext_mode, 1);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_ext_cfg_set");
    }
    return DPP_OK;
}

// Writes mode 0 and flag 0 without reading first, which drops every bulk's width bit for the
// function at once.
DPP_STATUS dpp_hash_ext_cfg_clr(DPP_SE_CFG *p_se_cfg, uint32_t fun_id)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(fun_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    DPP_STATUS rc = dpp_se_hash_ext_cfg_set(dev, fun_id, 0, 0);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_ext_cfg_set");
    }
    return DPP_OK;
}

// Stores the bulk's DDR depth as log2 of the item count, inside the function's set of eight
// depths.
DPP_STATUS dpp_hash_tbl_depth_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                    const HASH_DDR_CFG *p_ddr_cfg)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (p_ddr_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(fun_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    // Checked before any register access, so a rejected count leaves the hardware untouched; 3000
    // is rejected while 4096 passes.
    if (!se_power_of_two(p_ddr_cfg->item_num)) {
        VEXA_COMM_TRACE_ERROR("ErrCode[ 0x%x ]: Hash DDR item num:[ %d ] is not N power of 2.\n",
                              DPP_RC_HASH_CFG_INVALID, p_ddr_cfg->item_num);
        return DPP_RC_HASH_CFG_INVALID;
    }
    uint32_t depth[k_bulks] = {};
    DPP_STATUS rc = se_hash_depths_get(dev, fun_id, depth);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_tbl_depth_get");
    }
    // An item_num of 4096 stores 12; every other bulk keeps the depth just read.
    depth[bulk_id] = se_log2(p_ddr_cfg->item_num);
    rc = se_hash_depths_set(dev, fun_id, depth);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_tbl_depth_set");
    }
    return DPP_OK;
}

// Resets every bulk of the function to DPP_SE_HASH_TBL_DEPTH_DEFAULT in a single write; no read is
// needed because nothing is kept.
DPP_STATUS dpp_hash_tbl_depth_clr(DPP_SE_CFG *p_se_cfg, uint32_t fun_id)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(fun_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    uint32_t depth[k_bulks] = {};
    for (uint32_t &d : depth) {
        d = DPP_SE_HASH_TBL_DEPTH_DEFAULT;
    }
    DPP_STATUS rc = se_hash_depths_set(dev, fun_id, depth);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_tbl_depth_set");
    }
    return DPP_OK;
}

// Replaces bulk_id's CRC selector inside the function's CRC word by reading the word, changing one
// field and writing it back.
DPP_STATUS dpp_hash_tbl_crc_poly_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id, uint32_t crc_sel)
{
    DPP_DEV_T *dev = nullptr;
    if (DPP_STATUS rc = se_hash_cfg_check(p_se_cfg, &dev, __func__)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(fun_id, 0, DPP_SE_HASH_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = HASH_CFG_CHECK_INDEX(bulk_id, 0, DPP_SE_BULK_ID_MAX)) {
        return rc;
    }
    uint32_t crc_cfg = 0;
    DPP_STATUS rc = dpp_se_hash_crc_cfg_get(dev, fun_id, &crc_cfg);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_crc_cfg_get");
    }
    // Each bulk owns a field that starts two bits after the previous one; bulk_id 3 gives shift 6.
    // Masking crc_sel keeps extra high bits out of the next bulk's field.
    uint32_t shift = 2 * bulk_id;
    crc_cfg = (crc_cfg & ~(DPP_HASH_CRC_SEL_MASK << shift)) | ((crc_sel & DPP_HASH_CRC_SEL_MASK) << shift);
    rc = dpp_se_hash_crc_cfg_set(dev, fun_id, crc_cfg);
    if (rc != DPP_OK) {
        return HASH_CFG_ERR_CALLEE(rc, "dpp_se_hash_crc_cfg_set");
    }
    return DPP_OK;
}

} // extern "C"
