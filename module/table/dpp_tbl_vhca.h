/*
 * The vhca map (direct table SDT 50, 64-bit entries): vhca id -> the
 * function index of the vport that owns it, for RDMA.  The ids of all
 * functions of the adapter share the table; an id at or beyond its depth
 * (2048) is refused by the direct-table engine before anything is written.
 *
 * The declarations are those of the public header (dpp_np_api.h); they
 * are repeated here so that the module's own callers must use the status.
 */
#ifndef DPP_TBL_VHCA_H
#define DPP_TBL_VHCA_H

#include "dpp_np_api.h"

extern "C" {
/* Entry vhca_id = {the caller's vqm_vfid, valid 1}, under the PF's lock. */
[[nodiscard]] DPP_STATUS dpp_vport_vhca_id_add(DPP_PF_INFO_T *pf_info, uint32_t vhca_id);
/* Entry vhca_id cleared (valid 0). */
[[nodiscard]] DPP_STATUS dpp_vport_vhca_id_del(DPP_PF_INFO_T *pf_info, uint32_t vhca_id);
}

#endif /* DPP_TBL_VHCA_H */
