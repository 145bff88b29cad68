/*
 * Diagnostic commands behind the command shell: they read tables and
 * state and write what they find to the kernel log.  Each returns a status
 * to the shell, which discards it; failures are logged.
 */
#ifndef DPP_TBL_DIAG_H
#define DPP_TBL_DIAG_H

#include "vexa_common.h"

/* The SDT print of a number above 255, and of a descriptor type it cannot
 * show (DDR3, LPM): the value one. */
#define DPP_TBL_DIAG_SDT_INVALID_RC 1u

extern "C" {
/*
 * The descriptor of sdt_no on device 0: the packed words, then the fields
 * of its type as the soft store holds them, one "%-30s : 0x%08x" line each.
 */
[[nodiscard]] DPP_STATUS diag_dpp_sdt_tbl_prt(uint32_t sdt_no);
}

#endif /* DPP_TBL_DIAG_H */
