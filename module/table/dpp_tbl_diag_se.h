/*
 * Diagnostic commands of the search engine's register-level face: single
 * eRAM entries read and written through the SMMU0 indirect registers of
 * the PF's device.
 */
#ifndef DPP_TBL_DIAG_SE_H
#define DPP_TBL_DIAG_SE_H

#include "vexa_common.h"

extern "C" {
/* 64-bit entry `index` of the eRAM table at row base_addr (0..0x7FFFF):
 * data0 the high word. */
[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_wr64(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index,
                                                uint32_t data0, uint32_t data1);
/* The same entry read (kept) and printed as "base_addr[..] index[..] value[.. ..]". */
[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_rd64(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index);
/* 128-bit entry `index` (row base_addr + index, at most 0x7FFFF): data0 the most significant word. */
[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_wr128(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index,
                                                 uint32_t data0, uint32_t data1, uint32_t data2, uint32_t data3);
[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_rd128(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index);
}

#endif /* DPP_TBL_DIAG_SE_H */
