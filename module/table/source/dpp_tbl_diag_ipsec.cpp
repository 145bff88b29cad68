/*
 * Diagnostic commands: RDMA translation, the per-port QoS maps, the vhca
 * map and the global configuration words.
 */
#include "dpp_tbl_diag_ipsec.h"

#include "dpp_apt_se.h"
#include "dpp_tbl_diag_call.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_drv_qos_map.h"
#include "dpp_tbl_glb.h"
#include "dpp_tbl_rdma.h"
#include "dpp_tbl_vhca.h"
#include "dpp_tbl_vport.h"

namespace {

// The border printed above and below every entry dump in this file.
constexpr const char *k_dash_line = "-----------------------------------------------\n";

/*
 * One entry of a direct table as the NP holds it, read through the PF's
 * queue under the PF's lock of the table like every access of it; the
 * record is filled only by a successful read.
 */
template <typename Entry>
DPP_STATUS dpp_diag_eram_read(uint16_t slot, uint16_t vport, uint32_t sdt_no, uint32_t index, Entry *p_entry,
                              const DppApiSite &at)
{
    // The PF is built from slot and vport. A failing device lookup returns before any table
    // operation starts.
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(&pf, &dev)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_dev_get");
    }
    // dpp_vport_table_op runs the lambda with the queue to use, and the lambda's status becomes
    // the result. Errors are logged with the caller's site in at, so the trace names the command
    // and not this helper.
    return dpp_vport_table_op(&pf, &dev, sdt_no, at, [&](uint32_t queue) -> DPP_STATUS {
        if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, sdt_no, index, p_entry)) {
            return vexa_check::callee(0, false, "VEXA", r, at.file, at.line, at.func, "dpp_apt_dtb_eram_get");
        }
        return DPP_OK;
    });
}

/* "hit_flag = .." and "<name> = .." between dash lines */
void dpp_diag_two_lines(uint32_t hit_flag, const char *name, uint32_t value)
{
    VEXA_COMM_PRINT("%s", k_dash_line);
    // Both values print as unsigned decimal.
    VEXA_COMM_PRINT("hit_flag = %u\n", hit_flag);
    VEXA_COMM_PRINT("%s = %u\n", name, value);
    VEXA_COMM_PRINT("%s", k_dash_line);
}

} // namespace

extern "C" {

/* ---- RDMA translation ------------------------------------------------------------------------------------------ */

DPP_STATUS diag_dpp_rdma_trans_item_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                        uint8_t mac3, uint8_t mac4, uint8_t mac5, uint16_t vhca_id)
{
    // The six byte arguments are packed into one DppDiagMac for DPP_DIAG_MAC_CALL, and vhca_id is
    // passed after it.
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_add_rdma_trans_item, vhca_id);
}

DPP_STATUS diag_dpp_rdma_trans_item_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1, uint8_t mac2,
                                        uint8_t mac3, uint8_t mac4, uint8_t mac5)
{
    DppDiagMac mac = dpp_diag_mac(mac0, mac1, mac2, mac3, mac4, mac5);
    return DPP_DIAG_MAC_CALL(slot, vport, mac, dpp_del_rdma_trans_item);
}

/* ---- the port's uplink attributes ------------------------------------------------------------------------------ */

DPP_STATUS diag_dpp_tm_flowid_pport_table_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint32_t flow_id)
{
    // Each set and del command here hands slot, vport, the named table function and its own
    // arguments to DPP_DIAG_PF_CALL and returns that call's status.
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_flowid_pport_table_set, port_id, flow_id);
}

DPP_STATUS diag_dpp_tm_flowid_pport_table_del(uint16_t slot, uint16_t vport, uint8_t port_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_flowid_pport_table_del, port_id);
}

DPP_STATUS diag_dpp_tm_pport_trust_mode_table_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint32_t mode)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_trust_mode_table_set, port_id, mode);
}

DPP_STATUS diag_dpp_tm_pport_trust_mode_table_del(uint16_t slot, uint16_t vport, uint8_t port_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_trust_mode_table_del, port_id);
}

DPP_STATUS diag_dpp_tm_pport_mcode_switch_set(uint16_t slot, uint16_t vport, uint8_t port_id, uint32_t mode)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_mcode_switch_set, port_id, mode);
}

DPP_STATUS diag_dpp_tm_pport_mcode_switch_del(uint16_t slot, uint16_t vport, uint8_t port_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_mcode_switch_del, port_id);
}

/* ---- DSCP and user-priority maps ------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_tm_pport_dscp_map_table_set(uint16_t slot, uint16_t vport, uint32_t port, uint32_t dscp_id,
                                                uint32_t up_id)
{
    // Sets the DSCP-to-UP entry for port and dscp_id. diag_dpp_tm_pport_dscp_map_table_prt reads
    // the same pair back.
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_dscp_map_table_set, port, dscp_id, up_id);
}

DPP_STATUS diag_dpp_tm_pport_dscp_map_table_del(uint16_t slot, uint16_t vport, uint32_t port, uint32_t dscp_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_dscp_map_table_del, port, dscp_id);
}

DPP_STATUS diag_dpp_tm_pport_dscp_map_table_prt(uint16_t slot, uint16_t vport, uint32_t port, uint32_t dscp_id)
{
    crvx_dscp_to_up_t entry = {};
    // The index is port * 64 + dscp_id, kept to 10 bits. Port 2 with dscp 5 gives 133. Port 16
    // with dscp 0 gives 1024 & 0x3FF = 0, the same entry as port 0 with dscp 0.
    if (DPP_STATUS rc = dpp_diag_eram_read(slot, vport, DPP_SDT_DSCP_TO_UP, (port * 64 + dscp_id) & 0x3FFu, &entry,
                                           DPP_API_HERE)) {
        return rc;
    }
    // Prints the entry's hit_flag and its up value.
    dpp_diag_two_lines(entry.hit_flag, "up", entry.up);
    return DPP_OK;
}

DPP_STATUS diag_dpp_tm_pport_up_map_table_set(uint16_t slot, uint16_t vport, uint32_t port, uint32_t up_id,
                                              uint32_t tc_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_up_map_table_set, port, up_id, tc_id);
}

DPP_STATUS diag_dpp_tm_pport_up_map_table_del(uint16_t slot, uint16_t vport, uint32_t port, uint32_t up_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_tm_pport_up_map_table_del, port, up_id);
}

DPP_STATUS diag_dpp_tm_pport_up_map_table_prt(uint16_t slot, uint16_t vport, uint32_t port, uint32_t up_id)
{
    crvx_up_to_tc_t entry = {};
    // The index is port * 8 + up_id, kept to 7 bits. Port 3 with up 2 gives 26. Port 16 with up 0
    // gives 128 & 0x7F = 0.
    if (DPP_STATUS rc = dpp_diag_eram_read(slot, vport, DPP_SDT_UP_TO_TC, (port * 8 + up_id) & 0x7Fu, &entry,
                                           DPP_API_HERE)) {
        return rc;
    }
    // Prints the entry's hit_flag and its tc value.
    dpp_diag_two_lines(entry.hit_flag, "tc", entry.tc);
    return DPP_OK;
}

/* ---- vhca map -------------------------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_vport_vhca_id_add(uint16_t slot, uint16_t vport, uint32_t vhca_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_vhca_id_add, vhca_id);
}

DPP_STATUS diag_dpp_vport_vhca_id_del(uint16_t slot, uint16_t vport, uint32_t vhca_id)
{
    return DPP_DIAG_PF_CALL(slot, vport, dpp_vport_vhca_id_del, vhca_id);
}

DPP_STATUS diag_dpp_vport_vhca_id_table_prt(uint16_t slot, uint16_t vport, uint32_t vhca_id)
{
    crvx_vhca_t entry = {};
    // vhca_id is used as the entry index as given, with no mask or range check in this command.
    if (DPP_STATUS rc = dpp_diag_eram_read(slot, vport, DPP_SDT_VHCA, vhca_id, &entry, DPP_API_HERE)) {
        return rc;
    }
    // The entry's valid field fills the hit_flag line.
    dpp_diag_two_lines(entry.valid, "vqm_vfid", entry.vqm_vfid);
    return DPP_OK;
}

/* ---- global configuration words -------------------------------------------------------------------------------- */

DPP_STATUS diag_dpp_glb_cfg_set(uint16_t slot, uint16_t vport, uint32_t glb_cfg_data_0, uint32_t glb_cfg_data_1,
                                uint32_t glb_cfg_data_2, uint32_t glb_cfg_data_3)
{
    // The four words are written in order 0 to 3. The first failure returns at once and leaves the
    // earlier words already written.
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_set_0, glb_cfg_data_0)) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_set_1, glb_cfg_data_1)) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_set_2, glb_cfg_data_2)) {
        return rc;
    }
    return DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_set_3, glb_cfg_data_3);
}

/* All four words are read before anything is printed. */
DPP_STATUS diag_dpp_glb_cfg_prt(uint16_t slot, uint16_t vport)
{
    // Zero-initialised, so every word has a defined value before the reads fill it.
    uint32_t data[DPP_GLB_CFG_WORD_NUM] = {};
    // Any failing read returns its code at once, so a partial set of words is never shown.
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_get_0, &data[0])) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_get_1, &data[1])) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_get_2, &data[2])) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DIAG_PF_CALL(slot, vport, dpp_glb_cfg_get_3, &data[3])) {
        return rc;
    }
    // Each word prints as eight upper-case hex digits.
    VEXA_COMM_PRINT("%s", k_dash_line);
    VEXA_COMM_PRINT("pktrx_mcode_glb_cfg_data0 = 0x%08X\n", data[0]);
    VEXA_COMM_PRINT("pktrx_mcode_glb_cfg_data1 = 0x%08X\n", data[1]);
    VEXA_COMM_PRINT("pktrx_mcode_glb_cfg_data2 = 0x%08X\n", data[2]);
    VEXA_COMM_PRINT("pktrx_mcode_glb_cfg_data3 = 0x%08X\n", data[3]);
    VEXA_COMM_PRINT("%s", k_dash_line);
    return DPP_OK;
}

} // extern "C"
