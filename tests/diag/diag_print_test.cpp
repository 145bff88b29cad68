// The whole text the print commands leave in the kernel log, record by
// record (log level, trace routine, message), run as command lines on a
// loaded module with two registered PFs: the value prints, the MAC search
// and lists, the counters of each kind, the RSS indirection table, the RSS
// hash key and a table's hash entries.  Nothing but the lines written here
// may appear: a missing line, an extra one, another order, another field
// width or another trace level fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace {

using namespace np_test;

const std::string kDashes = "-----------------------------------------------\n";

class DiagPrint : public Fixture {
protected:
    DiagPrint() : Fixture({.load = Load::module, .slots = 1, .pfs = 2, .register_vports = true}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(pf_at(0).registered && pf_at(1).registered);
    }

    void run(const std::string &line)
    {
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        ASSERT_EQ(dpp_cmd_exec(buf.data()), DPP_OK) << line;
    }

    // The records since the last fresh(), each as "<level> ROUTINE message".
    static std::vector<std::string> records()
    {
        std::vector<std::string> out;
        for (const LogRecord &r : log_parsed()) {
            EXPECT_TRUE(r.parsed);
            EXPECT_EQ(r.tag, "crvx_np");
            out.push_back(strf("<%d> %s %s", r.level, r.fn.c_str(), r.msg.c_str()));
        }
        return out;
    }

    // A line of VEXA_COMM_PRINT (kernel info level).
    static std::string print(const std::string &msg) { return "<6> VEXA_COMM_PRINT " + msg; }

    // Runs the line after fresh() and returns what it logged.
    std::vector<std::string> printed_by(const std::string &line)
    {
        fresh();
        run(line);
        return records();
    }
};

// One line each, "[command] what: value", after the getter's own success
// line (only the hash index getter's lines are notices, below the default
// trace level).
TEST_F(DiagPrint, ValuePrints)
{
    run("diag_dpp_vport_table_init 0 0x100");
    run("diag_dpp_vport_egress_meter_en_set 0 0x100 1");
    run("diag_dpp_vport_ingress_meter_mode_set 0 0x100 1");
    run("diag_dpp_vport_rx_flow_hash_set 0 0x100 0x3F");
    run("diag_dpp_vport_table_set 0 0x100 12 3");
    struct Case {
        const char *line;
        std::vector<std::string> msgs;
    };
    const Case cases[] = {
        {"diag_dpp_vport_egress_meter_en_prt 0 0x100",
         {"[dpp_vport_egress_meter_en_get] slot: 0 vport: 0x0100 egress_meter_enable_status: 1 success.\n",
          "[diag_dpp_vport_egress_meter_en_prt] enable: 1\n"}},
        {"diag_dpp_vport_ingress_meter_en_prt 0 0x100",
         {"[dpp_vport_ingress_meter_en_get] slot: 0 vport: 0x0100 ingress_meter_enable_status: 0 success.\n",
          "[diag_dpp_vport_ingress_meter_en_prt] enable: 0\n"}},
        {"diag_dpp_vport_egress_meter_mode_prt 0 0x100",
         {"[dpp_vport_egress_meter_mode_get] slot: 0 vport: 0x0100 egress_meter_mode_status: 0 success.\n",
          "[diag_dpp_vport_egress_meter_mode_prt] mode: 0\n"}},
        {"diag_dpp_vport_ingress_meter_mode_prt 0 0x100",
         {"[dpp_vport_ingress_meter_mode_get] slot: 0 vport: 0x0100 ingress_meter_mode_status: 1 success.\n",
          "[diag_dpp_vport_ingress_meter_mode_prt] mode: 1\n"}},
        {"diag_dpp_vport_rx_flow_hash_prt 0 0x100",
         {"[dpp_vport_rx_flow_hash_get] slot: 0 vport: 0x0100 start.\n",
          "[dpp_vport_rx_flow_hash_get] slot: 0 vport: 0x0100 factor: 63 success.\n",
          "[diag_dpp_vport_rx_flow_hash_prt] hash_mode: 63\n"}},
        {"diag_dpp_vport_hash_index_prt 0 0x100", {"[diag_dpp_vport_hash_index_prt] hash_index: 3\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> want;
        for (const std::string &m : c.msgs) {
            want.push_back(print(m));
        }
        EXPECT_EQ(printed_by(c.line), want);
    }
}

// The search prints the vqm function id in hex after the lookup's success
// line; the lists print one line per MAC between two dash lines.
TEST_F(DiagPrint, MacSearchAndLists)
{
    run("diag_dpp_vport_table_init 0 0x100");
    run("diag_dpp_vport_mac_add 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    run("diag_dpp_vport_mc_mac_add 0 0x100 0x01 0x00 0x5e 0x7f 0xff 0xfa");
    EXPECT_EQ(printed_by("diag_dpp_vport_mac_search 0 0x100 0 17 34 51 68 85"),
              (std::vector<std::string>{
                  print("[dpp_unicast_mac_search] slot: 0 vport: 0x0100 sdt_no: 64 vqm_vfid: 1153 mac: "
                        "00:11:22:33:44:55 success.\n"),
                  print("vqm_id = 481\n"),
              }));
    EXPECT_EQ(printed_by("diag_dpp_vport_mac_prt 0 0x100"),
              (std::vector<std::string>{print(kDashes), print("slot: 0 vport: 0x0100 mac: 00:11:22:33:44:55\n"),
                                        print(kDashes)}));
    EXPECT_EQ(printed_by("diag_dpp_vport_mc_mac_prt 0 0x100"),
              (std::vector<std::string>{print(kDashes), print("slot: 0 vport: 0x0100 mac: 01:00:5e:7f:ff:fa\n"),
                                        print(kDashes)}));
    // the same entries as the hash table's software copy holds them
    EXPECT_EQ(printed_by("diag_dpp_hash_item_prt 0 64"),
              std::vector<std::string>{print("slot:0 sdt:64 vqm_vfid:0x481 uni-mac:00:11:22:33:44:55\n")});
    // a MAC not there: the search's failure, no value line
    auto failed = printed_by("diag_dpp_vport_mac_search 0 0x100 0 17 34 51 68 86");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind("<3> VEXA_COMM_TRACE_ERROR \n VEXA  module/table/source/dpp_tbl_diag_mac.cpp:", 0), 0u)
        << failed[0];
    EXPECT_NE(failed[0].find(" [ErrorCode:0x1] !-- diag_dpp_vport_mac_search Call dpp_unicast_mac_search Fail!\n"),
              std::string::npos)
        << failed[0];
}

// Each counter kind: the getter's own success lines (none, one with the
// count, or the packet and byte halves), then the command's line.
TEST_F(DiagPrint, CountersOfEachKind)
{
    const uint64_t pk = (uint64_t{7} << 32) + 11;   // above 32 bits: printed whole
    const uint64_t bytes = pk * 64;
    ASSERT_TRUE(bed().set_counter64(0, 26 + 3, pk));
    ASSERT_TRUE(bed().set_counter64(0, 51266 + 3, 5));
    ASSERT_TRUE(bed().set_counter128(0, 27777 + 3, {pk, bytes}));
    ASSERT_TRUE(bed().set_counter128(0, 29825 + 3, {9, 900}));
    const std::string p = std::to_string(pk), b = std::to_string(bytes);
    EXPECT_EQ(printed_by("diag_dpp_stat_mc_packet_rx_cnt_prt 0 0x100 3 0"),
              (std::vector<std::string>{
                  print("[dpp_stat_mc_packet_rx_cnt_get] slot: 0 vport: 0x0100 index: 3 cnt: " + p + " success.\n"),
                  print("[diag_dpp_stat_mc_packet_rx_cnt_prt] pkt_cnt: " + p + "\n"),
              }));
    EXPECT_EQ(printed_by("diag_dpp_stat_spoof_packet_drop_cnt_prt 0 0x100 3 0"),
              std::vector<std::string>{print("[diag_dpp_stat_spoof_packet_drop_cnt_prt] pkt_cnt: 5\n")});
    EXPECT_EQ(printed_by("diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt 0 0x100 3 0"),
              (std::vector<std::string>{
                  print("[dpp_stat_port_RDMA_packet_msg_tx_cnt_get] slot: 0 vport: 0x0100 index: 3 h64_cnt: " + p +
                        " success.\n"),
                  print("[dpp_stat_port_RDMA_packet_msg_tx_cnt_get] slot: 0 vport: 0x0100 index: 3 l64_cnt: " + b +
                        " success.\n"),
                  print("[diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt] pkt_cnt: " + p + ", byte_cnt: " + b + "\n"),
              }));
    EXPECT_EQ(printed_by("diag_dpp_stat_plcr_packet_drop_tx_cnt_prt 0 0x100 3 0"),
              std::vector<std::string>{print("[diag_dpp_stat_plcr_packet_drop_tx_cnt_prt] pkt_cnt: 9, byte_cnt: 900\n")});
}

// The 256 slots eight to a line, entry numbers in decimal and queue ids in
// four hex digits, after the read's own start and success lines.
TEST_F(DiagPrint, RssIndirectionTable)
{
    run("diag_dpp_rxfh_set 0 0x100 0x10 0x11 0x12 0xABCD 4");
    std::vector<std::string> want = {print("[dpp_rxfh_get] slot: 0 vport: 0x0100 start.\n"),
                                     print("[dpp_rxfh_get] slot: 0 vport: 0x0100 success.\n")};
    const uint32_t q[4] = {0x10, 0x11, 0x12, 0xABCD};
    for (uint32_t l = 0; l < 32; l++) {
        std::string line = "[diag_dpp_rxfh_prt]";
        for (uint32_t s = 8 * l; s < 8 * l + 8; s++) {
            line += strf(" qid%u: 0x%04x", s, q[s % 4]);
        }
        want.push_back(print(line + "\n"));
    }
    EXPECT_EQ(printed_by("diag_dpp_rxfh_prt 0 0x100"), want);
}

// The ten key words under their names, the most significant first, in the
// counter-print form ("%-50s  : %18s" of "0x%08x").
TEST_F(DiagPrint, RssHashKey)
{
    run("diag_dpp_thash_key_set 0 0 0x6D5A56DA 0x255B0EC2 0x4167253D 0x43A38FB0 0xD0CA2BCB 0xAE7B30B4 0x77CB2DA3 "
        "0x8030F20C 0x6A42B73B 0xBEAC01FA");
    std::vector<std::string> want = {
        print("[dpp_thash_key_get] slot: 0 vport: 0x0000 start.\n"),
        print("dpp_ppu_ppu_cop_thash_rsk_get start\n"),
        print("dpp_ppu_ppu_cop_thash_rsk_get end\n"),
        print("[dpp_thash_key_get] slot: 0 vport: 0x0000 success.\n"),
    };
    const char *names[] = {"rsk_319_288", "rsk_287_256", "rsk_255_224", "rsk_223_192", "rsk_191_160",
                           "rsk_159_128", "rsk_127_096", "rsk_095_064", "rsk_063_032", "rsk_031_000"};
    const uint32_t words[] = {0xBEAC01FA, 0x6A42B73B, 0x8030F20C, 0x77CB2DA3, 0xAE7B30B4,
                              0xD0CA2BCB, 0x43A38FB0, 0x4167253D, 0x255B0EC2, 0x6D5A56DA};
    for (size_t i = 0; i < 10; i++) {
        // name padded to 50, two blanks, the value right-aligned in 18
        std::string line = names[i];
        line += std::string(50 - line.size(), ' ') + "  : " + std::string(8, ' ') + strf("0x%08x", words[i]) + "\n";
        want.push_back(print(line));
    }
    EXPECT_EQ(printed_by("diag_dpp_thash_key_prt 0 0"), want);
}

// The refused arguments of the hash statistics commands are logged naming
// the command itself.
TEST_F(DiagPrint, HashStatisticsRefusalsNameTheCommand)
{
    for (const char *cmd : {"diag_dpp_se_hash_stat_prt", "diag_dpp_se_hash_stat_clr"}) {
        SCOPED_TRACE(cmd);
        auto got = printed_by(strf("%s 0 4", cmd));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].rfind("<3> VEXA_COMM_TRACE_ERROR \n module/table/source/dpp_tbl_diag_hash.cpp:", 0), 0u);
        EXPECT_NE(got[0].find(strf("[Error:VALUE[0x4] INVALID] [min=0x0,max=0x3] ! FUNCTION :%s !\n", cmd)),
                  std::string::npos)
            << got[0];
        got = printed_by(strf("%s 64 0", cmd));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NE(got[0].find(strf("[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :%s !\n", cmd)),
                  std::string::npos)
            << got[0];
    }
}

} // namespace
