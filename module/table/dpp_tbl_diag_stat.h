/*
 * Diagnostic commands of the packet counters: one counter read through its
 * named getter (index within the kind, mode 0 keep or 1 clear) and printed
 * as one line.  Each returns a status to the shell, which discards it.
 */
#ifndef DPP_TBL_DIAG_STAT_H
#define DPP_TBL_DIAG_STAT_H

#include "vexa_common.h"

extern "C" {
/* packet counts: "[name] pkt_cnt: N" */
[[nodiscard]] DPP_STATUS diag_dpp_stat_mc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                            uint32_t index, uint32_t mode);
/* Broadcast receive counterpart of the multicast command above; with mode 1 the read also clears
   the counter, so the next read shows only packets counted since. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_bc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                            uint32_t index, uint32_t mode);
/* The 1588 receive, transmit and drop commands each read their own counter, with index counted
   within that kind. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_1588_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                              uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_1588_packet_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                              uint32_t index, uint32_t mode);
/* Prints a packet count only, as do the other commands of this group; no byte count is read. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_1588_packet_drop_cnt_prt(uint16_t slot, uint16_t vport,
                                                                uint32_t index, uint32_t mode);
/* The encrypted 1588 pair reads counters other than those of the plain 1588 commands above. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_1588_enc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                  uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_1588_enc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                  uint32_t index, uint32_t mode);
/* With mode 0 the counter is left as read, so repeated calls show a growing total. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_spoof_packet_drop_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_mcode_packet_cnt_prt(uint16_t slot, uint16_t vport,
                                                            uint32_t index, uint32_t mode);
/* packet and byte counts: "[name] pkt_cnt: N, byte_cnt: M" */
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                       uint32_t index, uint32_t mode);
/* Receive twin of the RDMA transmit command above; both print the packet and byte counts on one
   line. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                       uint32_t index, uint32_t mode);
/* The transmit and receive policer drops are two counters, each read and optionally cleared by its
   own command. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_plcr_packet_drop_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                   uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_plcr_packet_drop_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                   uint32_t index, uint32_t mode);
/* The MTU transmit and receive commands are a pair, reading separate counters through separate
   getters. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_MTU_packet_msg_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_MTU_packet_msg_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
/* First of six port commands, one for each of unicast, multicast and broadcast in each direction. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_uc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_uc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
/* With mode 1 only this counter is cleared; the unicast and broadcast counters of the port keep
   their values. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_mc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_mc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
/* Each of these port commands prints one line, so a full port picture takes all six commands. */
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_bc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_stat_port_bc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport,
                                                                 uint32_t index, uint32_t mode);
}

#endif /* DPP_TBL_DIAG_STAT_H */
