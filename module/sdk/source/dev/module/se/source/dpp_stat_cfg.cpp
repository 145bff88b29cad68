/*
 * Statistics engine: the PPU counter window's configuration registers and
 * the indirect counter read.
 */
#include "dpp_stat_cfg.h"

#include "dpp_reg_api.h"
#include "dpp_se.h"

// Both assertions guarantee that each register record is exactly one 32-bit word, so the four-byte
// copy in stat_cfg_reg_get moves the whole record and nothing beyond it.
static_assert(sizeof(DPP_STAT_STAT_CFG_PPU_ERAM_DEPTH_T) == sizeof(uint32_t));
static_assert(sizeof(DPP_STAT_STAT_CFG_PPU_ERAM_BASE_ADDR_T) == sizeof(uint32_t));

namespace {

// Checks that dev is non-null before anything reads dev->device_id, then that the id lies within 0
// to DPP_DEV_CHANNEL_MAX - 1; callers treat any nonzero result as failure and return it unchanged.
[[nodiscard]] DPP_STATUS stat_dev_check(DPP_DEV_T *dev, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    return vexa_check::index_fast(0, false, dev->device_id, 0, DPP_DEV_CHANNEL_MAX - 1, __FILE__, __LINE__, func);
}

/* One single-field configuration register into *p_value. */
template <typename Rec>
[[nodiscard]] DPP_STATUS stat_cfg_reg_get(DPP_DEV_T *dev, uint32_t reg_no, uint32_t *p_value, const char *func)
{
    // The device check must come first, because the next line dereferences dev to get its id for
    // later error reports.
    if (DPP_STATUS rc = stat_dev_check(dev, func)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_value == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, func);
    }
    // The record is zero-initialised so that it is already defined before dpp_reg_read fills it.
    Rec rec = {};
    if (DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, 0, &rec)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_read");
    }
    // Hands back the raw register word; the static assertions make the sizes of source and
    // destination match.
    __builtin_memcpy(p_value, &rec, sizeof(*p_value));
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_stat_ppu_eram_depth_get(DPP_DEV_T *dev, uint32_t *p_eram_depth)
{
    return stat_cfg_reg_get<DPP_STAT_STAT_CFG_PPU_ERAM_DEPTH_T>(dev, STAT_STAT_CFG_PPU_ERAM_DEPTHr, p_eram_depth,
                                                                 __func__);
}

DPP_STATUS dpp_stat_ppu_eram_baddr_get(DPP_DEV_T *dev, uint32_t *p_eram_baddr)
{
    return stat_cfg_reg_get<DPP_STAT_STAT_CFG_PPU_ERAM_BASE_ADDR_T>(dev, STAT_STAT_CFG_PPU_ERAM_BASE_ADDRr,
                                                                     p_eram_baddr, __func__);
}

/*
 * The window's depth counts 128-bit rows, so a 64-bit counter is measured
 * by the row it shares with its neighbour.  A counter beyond the window is
 * one the PPU does not keep: it reads as 0, which is not an error.
 */
DPP_STATUS dpp_stat_ppu_cnt_get(DPP_DEV_T *dev, STAT_CNT_MODE_E rd_mode, uint32_t index, uint32_t clr_mode,
                                uint32_t *p_data)
{
    if (DPP_STATUS rc = stat_dev_check(dev, __func__)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Both range checks are inclusive and assume the enum values run from STAT_64_MODE to
    // STAT_128_MODE and from UNCLR to CLR.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, rd_mode, STAT_64_MODE, STAT_128_MODE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, clr_mode, STAT_RD_CLR_MODE_UNCLR, STAT_RD_CLR_MODE_CLR)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t depth = 0;
    if (DPP_STATUS rc = dpp_stat_ppu_eram_depth_get(dev, &depth)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_ppu_eram_depth_get");
    }
    uint32_t base = 0;
    if (DPP_STATUS rc = dpp_stat_ppu_eram_baddr_get(dev, &base)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_stat_ppu_eram_baddr_get");
    }
    // For example, in 64-bit mode index 7 maps to row 3; with depth 3 that row is out of range, so
    // the function returns DPP_OK without any hardware read.
    uint32_t row = rd_mode == STAT_128_MODE ? index : index >> 1;
    if (row >= depth) {
        return DPP_OK;
    }
    uint32_t width = rd_mode == STAT_64_MODE ? ERAM128_OPR_64b : ERAM128_OPR_128b;
    // After the range check, only STAT_RD_CLR_MODE_CLR can reach the clearing branch.
    uint32_t clear = clr_mode != STAT_RD_CLR_MODE_UNCLR ? RD_MODE_CLEAR : RD_MODE_HOLD;
    // The counter index itself, not the row, is passed on, and width tells the read whether that
    // index addresses 64-bit or 128-bit entries.
    if (DPP_STATUS rc = dpp_se_smmu0_ind_read(dev, base, index, width, clear, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_se_smmu0_ind_read");
    }
    return DPP_OK;
}

} // extern "C"
