// The command table as the shell lists it: every row's name and argument
// help text, in table order, written down here row by row.
#include "netlink_test_util.h"

#include <cstdio>

#include "dpp_cmd_init.h"

using namespace nl_test;

namespace {

// One expected table row, compared field by field with the entry at the same index in dpp_commands
// and with the help line printed for it.
struct Row {
    // The command name as typed in the shell; help prints it left-justified in a 40-column field.
    const char *name;
    // The argument help text printed after " | ". Rows for commands the shell tests run without
    // arguments, such as dpp_dtb_prt_enable, read "none".
    const char *doc;
};

// "mac0...5" stands for six byte arguments, "qid0...3" for four, and
// "rsk_031_000~rsk_319_288" for the ten key words from the least
// significant one up.
const Row kRows[] = {
        {"dpp_cmd_help", "none"},
        {"vexa_comm_set_print_level", "debug_level"},
        {"vexa_comm_set_print_en", "enable"},
        {"diag_dpp_sdt_tbl_prt", "sdt_no"},
        {"diag_dpp_se_smmu0_wr64", "slot vport base_addr index data0 data1"},
        {"diag_dpp_se_smmu0_rd64", "slot vport base_addr index"},
        {"diag_dpp_se_smmu0_wr128", "slot vport base_addr index data0 data1 data2 data3"},
        {"diag_dpp_se_smmu0_rd128", "slot vport base_addr index"},
        {"diag_dpp_vport_mac_add", "slot vport mac0...5"},
        {"diag_dpp_vport_mac_del", "slot vport mac0...5"},
        {"diag_dpp_vport_mac_flush_online", "slot vport"},
        {"diag_dpp_vport_mac_flush_offline", "slot vport"},
        {"diag_dpp_vport_mac_search", "slot vport mac0...5"},
        {"diag_dpp_vport_mac_prt", "slot vport"},
        {"diag_dpp_vport_mc_mac_add", "slot vport mac0...5"},
        {"diag_dpp_vport_mc_mac_del", "slot vport mac0...5"},
        {"diag_dpp_vport_mc_mac_flush_online", "slot vport"},
        {"diag_dpp_vport_mc_mac_flush_offline", "slot vport"},
        {"diag_dpp_vport_mc_mac_prt", "slot vport"},
        {"diag_dpp_vport_table_set", "slot vport attr value"},
        {"diag_dpp_vport_table_init", "slot vport"},
        {"diag_dpp_vport_table_delete", "slot vport"},
        {"diag_dpp_vport_table_prt", "slot vport"},
        {"diag_dpp_vport_egress_meter_en_set", "slot vport enable"},
        {"diag_dpp_vport_egress_meter_en_prt", "slot vport"},
        {"diag_dpp_vport_ingress_meter_en_set", "slot vport enable"},
        {"diag_dpp_vport_ingress_meter_en_prt", "slot vport"},
        {"diag_dpp_vport_egress_meter_mode_set", "slot vport mode"},
        {"diag_dpp_vport_egress_meter_mode_prt", "slot vport"},
        {"diag_dpp_vport_ingress_meter_mode_set", "slot vport mode"},
        {"diag_dpp_vport_ingress_meter_mode_prt", "slot vport"},
        {"diag_dpp_vport_rx_flow_hash_set", "slot vport hash_mode"},
        {"diag_dpp_vport_rx_flow_hash_prt", "slot vport"},
        {"diag_dpp_vport_hash_index_prt", "slot vport"},
        {"diag_dpp_vport_hash_funcs_set", "slot vport funcs"},
        {"diag_dpp_vport_rss_en_set", "slot vport enable"},
        {"diag_dpp_vport_virtio_en_set", "slot vport enable"},
        {"diag_dpp_vport_virtio_version_set", "slot vport version"},
        {"diag_dpp_vport_promisc_en_set", "slot vport enable"},
        {"diag_dpp_vport_business_vlan_offload_en_set", "slot vport enable"},
        {"diag_dpp_vport_vlan_offload_en_set", "slot vport enable"},
        {"diag_dpp_uplink_phy_port_table_set", "slot vport uplink_phy_port_id attr value"},
        {"diag_dpp_uplink_phy_port_table_prt", "slot vport uplink_phy_port_id"},
        {"diag_dpp_uplink_phy_bond_vport", "slot vport port_id"},
        {"diag_dpp_uplink_phy_hardware_bond_set", "slot vport port_id enable"},
        {"diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set", "slot vport port_id vqm_vfid"},
        {"diag_dpp_uplink_phy_lacp_pf_memport_qid_set", "slot vport port_id qid"},
        {"diag_dpp_ptp_port_vfid_set", "slot vport ptp_port_vfid"},
        {"diag_dpp_ptp_tc_enable_set", "slot vport ptp_tc_enable"},
        {"diag_dpp_tm_flowid_pport_table_set", "slot vport port_id flow_id"},
        {"diag_dpp_tm_flowid_pport_table_del", "slot vport port_id"},
        {"diag_dpp_tm_pport_trust_mode_table_set", "slot vport port_id mode"},
        {"diag_dpp_tm_pport_trust_mode_table_del", "slot vport port_id"},
        {"diag_dpp_tm_pport_mcode_switch_set", "slot vport port_id mode"},
        {"diag_dpp_tm_pport_mcode_switch_del", "slot vport port_id"},
        {"diag_dpp_vport_bc_table_set", "slot vport enable"},
        {"diag_dpp_vport_bc_table_prt", "slot vport"},
        {"diag_dpp_vport_uc_promisc_table_set", "slot vport enable"},
        {"diag_dpp_vport_uc_promisc_table_prt", "slot vport"},
        {"diag_dpp_vport_mc_promisc_table_set", "slot vport enable"},
        {"diag_dpp_vport_mc_promisc_table_prt", "slot vport"},
        {"dpp_dtb_prt_disable", "none"},
        {"dpp_dtb_prt_enable", "none"},
        {"dpp_dtb_debug_fun_enable", "none"},
        {"dpp_dtb_debug_fun_disable", "none"},
        {"dpp_dtb_soft_perf_test_set", "value"},
        {"dpp_dtb_hardware_perf_test_set", "value"},
        {"dpp_dtb_down_table_overtime_set", "times_s"},
        {"dpp_dtb_dump_table_overtime_set", "times_s"},
        {"diag_dpp_rdma_trans_item_add", "rdma"},
        {"diag_dpp_rdma_trans_item_del", "rdma"},
        {"diag_dpp_pcie_channel_prt", "none"},
        {"diag_dpp_se_hash_stat_prt", "slot fun_id"},
        {"diag_dpp_se_hash_stat_clr", "slot fun_id"},
        {"diag_dpp_hash_item_prt", "slot sdt"},
        {"diag_dpp_vqm_vfid_vlan_init", "slot vport"},
        {"diag_dpp_vqm_vfid_vlan_delete", "slot vport"},
        {"diag_dpp_vqm_vfid_vlan_set", "slot vport attr value"},
        {"diag_dpp_vqm_vfid_vlan_prt", "slot vport"},
        {"diag_dpp_rxfh_set", "slot vport qid0...3 qnum"},
        {"diag_dpp_rxfh_del", "slot vport"},
        {"diag_dpp_rxfh_prt", "slot vport"},
        {"diag_dpp_thash_key_set", "slot vport rsk_031_000~rsk_319_288"},
        {"diag_dpp_thash_key_prt", "slot vport"},
        {"diag_dpp_vport_register_info_prt", "none"},
        {"diag_dpp_stat_mc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_bc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_1588_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_1588_packet_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_1588_packet_drop_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_1588_enc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_1588_enc_packet_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_spoof_packet_drop_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_mcode_packet_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_plcr_packet_drop_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_plcr_packet_drop_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_MTU_packet_msg_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_MTU_packet_msg_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_uc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_uc_packet_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_mc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_mc_packet_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_bc_packet_rx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_stat_port_bc_packet_tx_cnt_prt", "slot vport index mode"},
        {"diag_dpp_lag_group_create", "slot vport lag_id"},
        {"diag_dpp_lag_group_delete", "slot vport lag_id"},
        {"diag_dpp_lag_mode_set", "slot vport lag_id mode"},
        {"diag_dpp_lag_group_hash_factor_set", "slot vport lag_id factor"},
        {"diag_dpp_lag_group_member_add", "slot vport lag_id uplink_phy_port_id"},
        {"diag_dpp_lag_group_member_del", "slot vport lag_id uplink_phy_port_id"},
        {"diag_dpp_lag_table_prt", "slot vport lag_id"},
        {"diag_dpp_tm_pport_dscp_map_table_set", "slot vport port dscp_id up_id"},
        {"diag_dpp_tm_pport_dscp_map_table_del", "slot vport port dscp_id"},
        {"diag_dpp_tm_pport_dscp_map_table_prt", "slot vport port dscp_id"},
        {"diag_dpp_tm_pport_up_map_table_set", "slot vport port up_id tc_id"},
        {"diag_dpp_tm_pport_up_map_table_del", "slot vport port up_id"},
        {"diag_dpp_tm_pport_up_map_table_prt", "slot vport port up_id"},
        {"diag_dpp_vport_vhca_id_add", "slot vport vhca_id"},
        {"diag_dpp_vport_vhca_id_del", "slot vport vhca_id"},
        {"diag_dpp_vport_vhca_id_table_prt", "slot vport vhca_id"},
        {"diag_dpp_vlan_filter_init", "slot vport"},
        {"diag_dpp_add_vlan_filter", "slot vport vlan_id"},
        {"diag_dpp_del_vlan_filter", "slot vport vlan_id"},
        {"diag_dpp_vlan_filter_table_prt", "slot vport vlan_group_id"},
        {"diag_dpp_glb_cfg_set", "slot vport glb_cfg_data_0 glb_cfg_data_1 glb_cfg_data_2 glb_cfg_data_3"},
        {"diag_dpp_glb_cfg_prt", "slot vport"},
};
// Pins the expected list at 128 rows, the same count the test asserts for DPP_CMD_NUM. Adding or
// dropping a row here without matching the table fails at build time or on that assertion.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == 128);

// Runs on the Loaded fixture so shell() and the captured log texts are available.
class CmdTableListing : public Loaded {};

// dpp_cmd_help prints one "%-40s | %s" line per row between the shell's
// separator lines; the table itself holds the same rows in the same order.
TEST_F(CmdTableListing, HelpListsTheRowsInOrder)
{
    // Checked first because the loop indexes dpp_commands, kRows and the log texts with the same
    // 128 indices. A table of another size would make those reads disagree.
    ASSERT_EQ(DPP_CMD_NUM, 128u);
    // Runs help through the shell rather than calling it directly, so the separators are logged
    // around the listing as a user would see them.
    shell("dpp_cmd_help");
    std::vector<std::string> texts = log_texts();
    // 130 texts: the opening separator, one line per row, then the closing separator.
    ASSERT_EQ(texts.size(), 128u + 2u) << "one line per row and two separators";
    // Walks the rows in table order, so a row moved to another position fails both the
    // printed-line check and the direct table check.
    for (size_t i = 0; i < 128; i++) {
        const Row &r = kRows[i];
        // Tags each failure with the row index and name, since 128 similar rows are checked in one
        // loop.
        SCOPED_TRACE(std::to_string(i) + " " + r.name);
        char want[256];
        // Builds the exact line help prints. "%-40s" pads a shorter name with blanks to 40 columns
        // and leaves a longer one untouched. For example,
        // diag_dpp_vport_business_vlan_offload_en_set has 43 characters and is followed directly
        // by " | slot vport enable".
        std::snprintf(want, sizeof(want), "%-40s | %s\n", r.name, r.doc);
        // Row i is log text 1 + i because text 0 is the opening separator.
        EXPECT_EQ(texts[1 + i], want);
        // Compares the stored table as well, so name and doc are checked at their source and not
        // only through the printed listing.
        EXPECT_STREQ(dpp_commands[i].name, r.name);
        EXPECT_STREQ(dpp_commands[i].doc, r.doc);
    }
}

} // namespace
