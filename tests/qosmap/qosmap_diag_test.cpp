// The diagnostic commands of the QoS maps, the vhca map and the global
// configuration words, run through the command shell's lines: what they
// leave in the emulated adapter and what the prints say, exactly.
#include "qosmap_test_util.h"

namespace {

using namespace qosmap_test;

// The separator each _prt command prints before and after its fields.
const std::string kDashes = "-----------------------------------------------\n";

class QosMapDiag : public QosMapBed {};

TEST_F(QosMapDiag, UplinkAttributeCommands)
{
    // The arguments are slot, vport, port and value: here, base queue 0x155 for port 3, called
    // through vport 0x100 on slot 0.
    run("diag_dpp_tm_flowid_pport_table_set 0 0x100 3 0x155");
    run("diag_dpp_tm_pport_trust_mode_table_set 0 0x100 3 1");
    run("diag_dpp_tm_pport_mcode_switch_set 0 0x100 3 1");
    EXPECT_EQ(uplink_field(3, kTmBaseQueue), 0x155u);
    EXPECT_EQ(uplink_field(3, kTrustMode), 1u);
    EXPECT_EQ(uplink_field(3, kTmShapeEnable), 1u);
    run("diag_dpp_tm_flowid_pport_table_del 0 0x100 3");
    run("diag_dpp_tm_pport_trust_mode_table_del 0 0x100 3");
    run("diag_dpp_tm_pport_mcode_switch_del 0 0x100 3");
    // After the three deletes, every field of the entry is 0 except the hit flag at bit 127, which
    // stays 1. The expected row is therefore 16 zero bytes with that one bit set.
    std::vector<uint8_t> want(16, 0);
    set_row_bits(want, 127, 127, 1);
    EXPECT_EQ(row(kUplinkBaseRow + 3), want);
    // the port id is narrowed to 8 bits: 0x103 is port 3
    run("diag_dpp_tm_flowid_pport_table_set 0 0x100 0x103 9");
    EXPECT_EQ(uplink_field(3, kTmBaseQueue), 9u);
}

TEST_F(QosMapDiag, DscpMapSetPrintDelete)
{
    // The arguments are slot 0, vport 0, port 2, dscp 46 and up 5, which lands in entry 2 * 64 +
    // 46 = 174.
    run("diag_dpp_tm_pport_dscp_map_table_set 0 0 2 46 5");
    EXPECT_EQ(entry64_field(kDscpBaseRow, 174, kMapValue), 5u);
    fresh();
    // The print reads the entry back and shows its hit flag and up field between two separators.
    run("diag_dpp_tm_pport_dscp_map_table_prt 0 0 2 46");
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n", "up = 5\n", kDashes};
    EXPECT_EQ(log_texts(), want);
    run("diag_dpp_tm_pport_dscp_map_table_del 0 0 2 46");
    fresh();
    run("diag_dpp_tm_pport_dscp_map_table_prt 0 0 2 46");
    // After the delete the hit flag still reads 1, and the 3-bit up field reads 0.
    want = {kDashes, "hit_flag = 1\n", "up = 0\n", kDashes};
    EXPECT_EQ(log_texts(), want);
    // an entry never written
    fresh();
    run("diag_dpp_tm_pport_dscp_map_table_prt 0 0 9 9");
    // An entry that was never written reads with hit_flag 0.
    want = {kDashes, "hit_flag = 0\n", "up = 0\n", kDashes};
    EXPECT_EQ(log_texts(), want);
}

TEST_F(QosMapDiag, UpMapSetPrintDelete)
{
    run("diag_dpp_tm_pport_up_map_table_set 0 0x100 3 5 6");
    // Port 3, up 5 lands in entry 3 * 8 + 5 = 29.
    EXPECT_EQ(entry64_field(kUpBaseRow, 29, kMapValue), 6u);
    fresh();
    run("diag_dpp_tm_pport_up_map_table_prt 0 0x100 3 5");
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n", "tc = 6\n", kDashes};
    EXPECT_EQ(log_texts(), want);
    run("diag_dpp_tm_pport_up_map_table_del 0 0x100 3 5");
    // After the delete, only bit 63, the hit flag, is left set.
    EXPECT_EQ(entry64(kUpBaseRow, 29), uint64_t{1} << 63);
    // a refused set reaches nothing and is logged naming the operation
    fresh();
    // Up 8 is outside 0..7 and is refused. Entry 24 = 3 * 8 + 0 is where its low 3 bits would have
    // pointed, so it must stay 0.
    run("diag_dpp_tm_pport_up_map_table_set 0 0x100 3 8 1");
    EXPECT_EQ(log_count("Call dpp_tm_pport_up_map_table_set Fail!"), 1u) << log_messages();
    EXPECT_EQ(entry64(kUpBaseRow, 24), 0u);
}

TEST_F(QosMapDiag, VhcaAddPrintDelete)
{
    run("diag_dpp_vport_vhca_id_add 0 0x100 77");
    fresh();
    run("diag_dpp_vport_vhca_id_table_prt 0 0x100 77");
    // vqm_vfid 1153 (0x481) is the value the add stored for vport 0x100.
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n", "vqm_vfid = 1153\n", kDashes};
    EXPECT_EQ(log_texts(), want);
    run("diag_dpp_vport_vhca_id_del 0 0x100 77");
    fresh();
    run("diag_dpp_vport_vhca_id_table_prt 0 0x100 77");
    want = {kDashes, "hit_flag = 0\n", "vqm_vfid = 0\n", kDashes};
    EXPECT_EQ(log_texts(), want);
    // beyond the table: refused, nothing printed but the failure
    fresh();
    // 2048 equals kVhcaDepth, one past the last id. The read fails in dpp_apt_dtb_eram_get, and
    // neither the fields nor the separators are printed.
    run("diag_dpp_vport_vhca_id_table_prt 0 0x100 2048");
    EXPECT_EQ(log_count("vqm_vfid ="), 0u) << log_messages();
    EXPECT_EQ(log_count(kDashes), 0u);
    EXPECT_EQ(log_count("Call dpp_apt_dtb_eram_get Fail!"), 1u) << log_messages();
    run("diag_dpp_vport_vhca_id_add 0 0x100 2048");
    // Row kVhcaBaseRow + 1024 (2048 / 2) is where id 2048 would land; it must stay all zero.
    EXPECT_EQ(row(kVhcaBaseRow + 1024), std::vector<uint8_t>(16, 0));
}

TEST_F(QosMapDiag, GlobalWordsSetAndPrint)
{
    // The four numbers go to words 0..3 in order; word 2 is written as 0, and word 3 as all ones.
    run("diag_dpp_glb_cfg_set 0 0 0x11 0x22222222 0 0xFFFFFFFF");
    EXPECT_EQ(glb_word(0), 0x11u);
    EXPECT_EQ(glb_word(1), 0x22222222u);
    EXPECT_EQ(glb_word(2), 0u);
    EXPECT_EQ(glb_word(3), 0xFFFFFFFFu);
    fresh();
    run("diag_dpp_glb_cfg_prt 0 0");
    std::vector<std::string> want = {kDashes,
                                     "pktrx_mcode_glb_cfg_data0 = 0x00000011\n",
                                     "pktrx_mcode_glb_cfg_data1 = 0x22222222\n",
                                     "pktrx_mcode_glb_cfg_data2 = 0x00000000\n",
                                     "pktrx_mcode_glb_cfg_data3 = 0xFFFFFFFF\n",
                                     kDashes};
    // The start and success lines of the four get calls are filtered out, leaving only the
    // separators and the printed words to compare.
    std::vector<std::string> printed;
    for (const auto &t : log_texts()) {
        if (t.find("start.") == std::string::npos && t.find("success.") == std::string::npos) {
            printed.push_back(t);
        }
    }
    EXPECT_EQ(printed, want) << log_messages();
}

// The set stops at the first word the firmware refuses; the print prints
// nothing when a read fails.
TEST_F(QosMapDiag, GlobalWordsStopAtTheFirstFailure)
{
    np_emu::AgentFault refuse;
    refuse.reg_no = static_cast<int>(kGlbCfgReg[1]);
    refuse.effect = np_emu::AgentFault::Effect::force_result;
    refuse.value = 1;
    bed().add_agent_fault(refuse);
    run("diag_dpp_glb_cfg_set 0 0 1 2 3 4");
    EXPECT_EQ(glb_word(0), 1u);
    // Word 0 was written before the refused word 1; words 2 and 3 were never attempted.
    EXPECT_EQ(glb_word(1), 0u);
    EXPECT_EQ(glb_word(2), 0u) << "nothing after the failure";
    EXPECT_EQ(glb_word(3), 0u);
    bed().add_agent_fault(refuse);
    fresh();
    run("diag_dpp_glb_cfg_prt 0 0");
    // Word 0 reads fine, yet no word line is printed at all, because the print prints only after
    // every read succeeds.
    EXPECT_EQ(log_count("pktrx_mcode_glb_cfg_data"), 0u) << log_messages();
    EXPECT_EQ(log_count("Call dpp_glb_cfg_get_1 Fail!"), 1u);
}

TEST_F(QosMapDiag, APrintForAnUnregisteredFunctionFailsAtTheLookup)
{
    fresh();
    // vport 0x500 names no registered function, so the command fails in dpp_dev_get and prints no
    // fields.
    run("diag_dpp_tm_pport_dscp_map_table_prt 0 0x500 0 0");
    EXPECT_EQ(log_count("Call dpp_dev_get Fail!"), 1u) << log_messages();
    EXPECT_EQ(log_count("hit_flag"), 0u);
}

} // namespace
