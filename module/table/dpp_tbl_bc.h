/*
 * Broadcast and promiscuous membership.
 *
 * Each PF keeps an image of its members in its vport manager: 256 VF bits
 * in four 64-bit words (VF n is bit 63 - n % 64 of word n / 64), and for
 * the promiscuous tables a flag of the PF itself.  After every change the
 * PF's four entries (channel_id x 4 + group) of the table are rewritten
 * from the image, holding the PF's lock of that table (6 broadcast, 10
 * unicast promiscuous, 11 multicast promiscuous) for the image change and
 * all four writes.
 */
#ifndef DPP_TBL_BC_H
#define DPP_TBL_BC_H

#include "dpp_drv_eram.h"
#include "dpp_np_api.h"
#include "dpp_tbl_vport.h"

#define DPP_BC_GROUP_NUM 4u

/* The first of a PF's four entries in a membership table. */
constexpr uint32_t dpp_bc_index_of(uint32_t vport, uint32_t group)
{
    return dpp_vport_channel_id(vport) * DPP_BC_GROUP_NUM + group;
}
static_assert(dpp_bc_index_of(0x0346, 1) == 13, "PF channel 3, group 1");

extern "C" {
/* ---- the images (caller holds the table's lock) ---- */
/* A VF caller's bit set; cleared; every bit of the PF cleared. */
[[nodiscard]] DPP_STATUS dpp_vport_bc_info_add(DPP_PF_INFO_T *pf_info);
[[nodiscard]] DPP_STATUS dpp_vport_bc_info_del(DPP_PF_INFO_T *pf_info);
[[nodiscard]] DPP_STATUS dpp_vport_bc_info_clear_all(DPP_PF_INFO_T *pf_info);
/* The four broadcast entries of the PF from its image; the first failure. */
[[nodiscard]] DPP_STATUS dpp_vport_bc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id);
/* enable 0 or 1 (else 0x1205): a VF caller's bit, or the PF's flag. */
[[nodiscard]] DPP_STATUS dpp_vport_promisc_info_set(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T *promisc_table,
                                                    uint32_t enable);
/* The four entries of promiscuous table sdt_no (10 or 11) from the image. */
[[nodiscard]] DPP_STATUS dpp_vport_promisc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id,
                                                        uint32_t sdt_no,
                                                        const DPP_VPORT_PROMISC_TABLE_T *promisc_table);
}

#endif /* DPP_TBL_BC_H */
