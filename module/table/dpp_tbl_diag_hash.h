/*
 * Diagnostic commands of the hash engine: a slot's hash statistics.
 */
#ifndef DPP_TBL_DIAG_HASH_H
#define DPP_TBL_DIAG_HASH_H

#include "vexa_common.h"

extern "C" {
/* The ten counters of hash function fun_id (0..3) of slot (0..63). */
[[nodiscard]] DPP_STATUS diag_dpp_se_hash_stat_prt(uint16_t slot, uint32_t fun_id);
/* Set those ten counters to 0. */
[[nodiscard]] DPP_STATUS diag_dpp_se_hash_stat_clr(uint16_t slot, uint32_t fun_id);
}

#endif /* DPP_TBL_DIAG_HASH_H */
