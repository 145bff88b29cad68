/*
 * Packet counters of the NP microcode, per vport and per port.
 *
 * The counters live in the statistics eRAM from row 0x68000: a 64-bit
 * counter i is half i % 2 of row i / 2 (the even index the low half), a
 * 128-bit counter i is row i, packets in its high 64 bits and bytes in its
 * low 64 bits.  Both generic readers take a mode: 0 reads the row through
 * the caller's DTB queue and leaves the counter as it is; 1 reads it
 * through the statistics engine's indirect access and clears it (a counter
 * beyond the engine's configured window then reads 0).  Each named getter
 * adds its kind's base to the caller's index after checking the index
 * against its kind's range.  No table lock is taken.
 */
#ifndef DPP_TBL_STAT_H
#define DPP_TBL_STAT_H

#include "dpp_api.h"

#define DPP_STAT_CNT_ERAM_BASE 0x68000u     /* first row of the counter area */
#define DPP_STAT_CNT64_INDEX_MAX 0x1BFFFu
#define DPP_STAT_CNT128_INDEX_MAX 0xDFFFu
#define DPP_STAT_MODE_DUMP 0u               /* read through the DTB queue, keep */
#define DPP_STAT_MODE_READ_CLEAR 1u         /* read through the statistics engine, clear */

extern "C" {
/* ---- exported (declared in dpp_np_api.h) ---- */
[[nodiscard]] DPP_STATUS dpp_stat_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_cnt_get_128(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);

[[nodiscard]] DPP_STATUS dpp_stat_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                       uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                       uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_1588_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                         uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_1588_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                         uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_1588_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                           uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_1588_enc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                             uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_1588_enc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                             uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_spoof_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_mcode_packet_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                       uint64_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_RDMA_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index,
                                                                  uint32_t mode, uint64_t *p_pkB_cnt,
                                                                  uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_RDMA_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index,
                                                                  uint32_t mode, uint64_t *p_pkB_cnt,
                                                                  uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_plcr_packet_drop_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_plcr_packet_drop_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_MTU_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_MTU_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_uc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_uc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_mc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
[[nodiscard]] DPP_STATUS dpp_stat_port_bc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                            uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
}

#endif /* DPP_TBL_STAT_H */
