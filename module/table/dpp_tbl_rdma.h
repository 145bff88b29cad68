/*
 * MAC to RDMA vhca translation: hash table SDT 90, shared by all functions
 * of the adapter.  Entries carry the vhca id's low 10 bits and hit flag 0
 * (the layout of the hash tables).
 *
 * The declarations are those of the public header (dpp_np_api.h); they
 * are repeated here so that the module's own callers must use the status.
 */
#ifndef DPP_TBL_RDMA_H
#define DPP_TBL_RDMA_H

#include "dpp_np_api.h"

#define DPP_RDMA_VHCA_ID_MASK 0x3FFu

extern "C" {
/* Inserts (or overwrites) the entry of mac under the PF's lock of the table. */
[[nodiscard]] DPP_STATUS dpp_add_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint16_t vhcaId);
/* Deletes the entry of mac; a MAC without one is not an error. */
[[nodiscard]] DPP_STATUS dpp_del_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
}

#endif /* DPP_TBL_RDMA_H */
