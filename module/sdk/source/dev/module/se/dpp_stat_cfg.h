/*
 * Statistics engine, as far as the counter readers need it: the two
 * configuration registers that bound the PPU's counter window in the
 * statistics eRAM, and one counter read through the SMMU0 indirect access,
 * optionally clearing the counter.
 *
 * The counter area is 128-bit eRAM rows.  A 64-bit counter i is half
 * i % 2 of row i / 2 (the even index the low half); a 128-bit counter i is
 * row i, its packet count in the high 64 bits.  Result words come most
 * significant first: two for a 64-bit counter, four for a 128-bit one.
 *
 * The configuration registers are only read here; a read takes no lock.
 * The indirect read holds the device's SMMU0 mutex for its register
 * sequence (dpp_se_smmu0_ind_read).
 */
#ifndef DPP_STAT_CFG_H
#define DPP_STAT_CFG_H

#include "dpp_dev.h"

/* counter width of a read */
typedef enum stat_cnt_mode_e : uint32_t {
    STAT_64_MODE = 0,
    STAT_128_MODE = 1,
} STAT_CNT_MODE_E;

/* keep or clear the counter a read returns */
typedef enum stat_rd_clr_mode_e : uint32_t {
    STAT_RD_CLR_MODE_UNCLR = 0,
    STAT_RD_CLR_MODE_CLR = 1,
} STAT_RD_CLR_MODE_E;

#define DPP_STAT_CNT_WORDS_64 2u
#define DPP_STAT_CNT_WORDS_128 4u

extern "C" {
/* The PPU's counter window: its depth in 128-bit rows and its first row. */
[[nodiscard]] DPP_STATUS dpp_stat_ppu_eram_depth_get(DPP_DEV_T *dev, uint32_t *p_eram_depth);
[[nodiscard]] DPP_STATUS dpp_stat_ppu_eram_baddr_get(DPP_DEV_T *dev, uint32_t *p_eram_baddr);

/*
 * Counter `index` of width rd_mode in the PPU's window, through the SMMU0
 * indirect access; clr_mode STAT_RD_CLR_MODE_CLR zeroes it as it is read.
 * p_data gets 2 or 4 words.  A counter whose row lies at or beyond the
 * window's depth is not read: 0 is returned and p_data left as it is.
 */
[[nodiscard]] DPP_STATUS dpp_stat_ppu_cnt_get(DPP_DEV_T *dev, STAT_CNT_MODE_E rd_mode, uint32_t index,
                                              uint32_t clr_mode, uint32_t *p_data);
}

#endif /* DPP_STAT_CFG_H */
