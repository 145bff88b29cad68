/*
 * Diagnostic commands of the packet counters.
 */
#include "dpp_tbl_diag_stat.h"

#include "dpp_tbl_stat.h"

namespace {

using DppStatGet64 = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t, uint32_t, uint64_t *);
using DppStatGet128 = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t, uint32_t, uint64_t *, uint64_t *);

/* The getter into zeroed locals; the line only on success. */
DPP_STATUS dpp_diag_stat_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode, DppStatGet64 get,
                             const char *getter, const char *func)
{
    // Every counter command builds its PF identity here from the shell's slot and vport.
    DPP_PF_INFO_T pf = {slot, vport};
    // Zeroed so that a getter that succeeds without writing prints 0, not stack contents.
    uint64_t pkt_cnt = 0;
    // index and mode go unchanged to the getter. On failure the log names the getter (its
    // stringized name) and the command, nothing is printed, and callee's status is returned.
    if (DPP_STATUS rc = get(&pf, index, mode, &pkt_cnt)) {
        return vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func, getter);
    }
    // Cast to unsigned long long because uint64_t need not be the type %llu expects.
    VEXA_COMM_PRINT("[%s] pkt_cnt: %llu\n", func, static_cast<unsigned long long>(pkt_cnt));
    return DPP_OK;
}

// Same flow for getters that report two counts. The getter takes the byte count before the packet
// count, but the line prints packets first.
DPP_STATUS dpp_diag_stat_prt_128(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode, DppStatGet128 get,
                                 const char *getter, const char *func)
{
    DPP_PF_INFO_T pf = {slot, vport};
    uint64_t byte_cnt = 0;
    uint64_t pkt_cnt = 0;
    // Both counters come from one getter call. On failure neither is printed.
    if (DPP_STATUS rc = get(&pf, index, mode, &byte_cnt, &pkt_cnt)) {
        return vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func, getter);
    }
    VEXA_COMM_PRINT("[%s] pkt_cnt: %llu, byte_cnt: %llu\n", func, static_cast<unsigned long long>(pkt_cnt),
                    static_cast<unsigned long long>(byte_cnt));
    return DPP_OK;
}

} // namespace

/* a command's own arguments and name, the getter named by itself */
#define DPP_DIAG_STAT_PRT(getter) dpp_diag_stat_prt(slot, vport, index, mode, getter, #getter, __func__)
// Both macros use the names slot, vport, index and mode from the enclosing command's parameters,
// so they only compile inside a function with those parameter names. #getter turns the getter into
// the name used in the failure log.
#define DPP_DIAG_STAT_PRT_128(getter) dpp_diag_stat_prt_128(slot, vport, index, mode, getter, #getter, __func__)

extern "C" {

// The commands up to the 1588 and spoof counters use the 64-bit form: one packet count per line.
DPP_STATUS diag_dpp_stat_mc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_mc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_bc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_bc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_1588_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_1588_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_1588_packet_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_1588_packet_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_1588_packet_drop_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_1588_packet_drop_cnt_get);
}

DPP_STATUS diag_dpp_stat_1588_enc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_1588_enc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_1588_enc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_1588_enc_packet_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_spoof_packet_drop_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_spoof_packet_drop_cnt_get);
}

DPP_STATUS diag_dpp_stat_mcode_packet_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT(dpp_stat_mcode_packet_cnt_get);
}

// From here on the commands use the two-counter form. Each line carries both the packet count and
// the byte count.
DPP_STATUS diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_RDMA_packet_msg_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_RDMA_packet_msg_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_plcr_packet_drop_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_plcr_packet_drop_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_plcr_packet_drop_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_plcr_packet_drop_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_MTU_packet_msg_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_MTU_packet_msg_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_MTU_packet_msg_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_MTU_packet_msg_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_uc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_uc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_uc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_uc_packet_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_mc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_mc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_mc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_mc_packet_tx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_bc_packet_rx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_bc_packet_rx_cnt_get);
}

DPP_STATUS diag_dpp_stat_port_bc_packet_tx_cnt_prt(uint16_t slot, uint16_t vport, uint32_t index, uint32_t mode)
{
    return DPP_DIAG_STAT_PRT_128(dpp_stat_port_bc_packet_tx_cnt_get);
}

} // extern "C"
