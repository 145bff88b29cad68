// The diagnostic commands of the RSS table and key, the LAG groups, the
// uplink ports and PTP, run through the command shell's lines, with what
// they changed in the emulated adapter and their exact output.
#include "rss_test_util.h"

namespace {

using namespace rss_test;

// Built on RssBed(2), as the LAG tests are; the commands here use vports 0 and 0x100.
class RssDiag : public RssBed {
protected:
    RssDiag() : RssBed(2) {}

    // the messages of the command's own print lines: those naming it
    std::vector<std::string> lines_of(const std::string &name) const
    {
        std::vector<std::string> out;
        for (const std::string &t : log_texts()) {
            // rfind with position 0 is a prefix test, so error lines and counter lines that do not
            // start with "[name]" are dropped.
            if (t.rfind("[" + name + "]", 0) == 0) {
                out.push_back(t);
            }
        }
        return out;
    }
};

TEST_F(RssDiag, RxfhSetPrintDelete)
{
    // The last argument is how many of the listed queues are used, so 13 is left out; vport
    // 0x100's entries start at row 0x9020, which is 0x481 * 32.
    run("diag_dpp_rxfh_set 0 0x100 10 11 12 13 3");
    // the table is qid0..qid3 repeated; spread over 3 queues: 10, 11, 12
    RssEntry e0;
    e0.hit = 1;
    e0.qid = {10, 11, 12, 10, 11, 12, 10, 11};
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x9020)), e0);
    fresh();
    run("diag_dpp_rxfh_prt 0 0x100");
    auto lines = lines_of("diag_dpp_rxfh_prt");
    // 32 lines, one per entry, each with that entry's eight slots.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "[diag_dpp_rxfh_prt] qid0: 0x000a qid1: 0x000b qid2: 0x000c qid3: 0x000a qid4: 0x000b qid5: "
                        "0x000c qid6: 0x000a qid7: 0x000b\n");
    for (uint32_t l = 0; l < 32; l++) {
        std::string want = "[diag_dpp_rxfh_prt]";
        for (uint32_t s = 8 * l; s < 8 * l + 8; s++) {
            // Slot s holds queue 10 + s % 3; e.g. slot 8 gives 10 + 2 = 12.
            want += strf(" qid%u: 0x%04x", s, 10 + s % 3);
        }
        EXPECT_EQ(lines[l], want + "\n");
    }
    run("diag_dpp_rxfh_set 0 0x100 0x1234 2 3 4 4");
    // Entry 31's first slot is slot 248, and 248 % 4 == 0 picks the first queue, 0x1234.
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x9020 + 31)).qid[0], 0x1234u);
    run("diag_dpp_rxfh_del 0 0x100");
    EXPECT_EQ(row(kRssBaseRow + 0x9020), std::vector<uint8_t>(16, 0));
    fresh();
    run("diag_dpp_rxfh_prt 0 0x100");
    // After the delete, the print's read fails, so only the failure line appears.
    EXPECT_TRUE(lines_of("diag_dpp_rxfh_prt").empty()) << "nothing printed for an absent table";
    EXPECT_TRUE(np_log_contains("diag_dpp_rxfh_prt Call dpp_rxfh_get Fail!"));
}

TEST_F(RssDiag, ThashKeySetAndPrint)
{
    run("diag_dpp_thash_key_set 0 0 0x31 0x32 0x33 0x34 0x35 0x36 0x37 0x38 0x39 0x6D5A56DA");
    // The store keeps the ten words in reverse of the command's order: the last argument comes
    // first.
    std::vector<uint32_t> want = {0x6D5A56DA, 0x39, 0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x31};
    EXPECT_EQ(bed().rss_key(0), want);
    fresh();
    run("diag_dpp_thash_key_prt 0 0");
    const char *names[] = {"rsk_319_288", "rsk_287_256", "rsk_255_224", "rsk_223_192", "rsk_191_160",
                           "rsk_159_128", "rsk_127_096", "rsk_095_064", "rsk_063_032", "rsk_031_000"};
    std::vector<std::string> counters;
    for (const std::string &t : log_texts()) {
        // Counter lines start with "rsk_" rather than the command's bracketed name, so they are
        // picked out by that prefix.
        if (t.rfind("rsk_", 0) == 0) {
            counters.push_back(t);
        }
    }
    ASSERT_EQ(counters.size(), 10u);
    for (size_t i = 0; i < 10; i++) {
        EXPECT_EQ(counters[i], counter_line(names[i], want[i])) << names[i];
    }
}

TEST_F(RssDiag, LagCommandsAndTablePrint)
{
    // Vports 0 and 0x100 both act on group 3: the result is one entry that combines both PFs'
    // commands.
    run("diag_dpp_lag_group_create 0 0 3");
    run("diag_dpp_lag_group_member_add 0 0 3 0");
    run("diag_dpp_lag_group_member_add 0 0x100 3 15");
    run("diag_dpp_lag_group_member_add 0 0x100 3 4");
    run("diag_dpp_lag_group_member_del 0 0 3 4");
    run("diag_dpp_lag_mode_set 0 0 3 1");
    run("diag_dpp_lag_group_hash_factor_set 0 0x100 3 0x1C7");   // narrowed to 8 bits
    LagEntry want;
    want.hit = 1;
    want.member_bitmap = 0x8001;
    want.member_num = 2;
    want.bond_mode = 1;
    want.hash_factor = 0xC7;
    EXPECT_EQ(lag_entry(3), want);
    fresh();
    run("diag_dpp_lag_table_prt 0 0x100 3");
    // The print gives fields in decimal: 199 is 0xC7 and 32769 is 0x8001, port 0 plus port 15.
    std::vector<std::string> lines = {kDashes,          "hit_flag = 1\n",    "member_num = 2\n", "bond_mode = 1\n",
                                      "hash_factor = 199\n", "member_bitmap = 32769\n", kDashes};
    EXPECT_EQ(log_texts(), lines);
    run("diag_dpp_lag_group_delete 0 0 3");
    EXPECT_EQ(lag_entry(3), LagEntry{});
    fresh();
    // Group 8 is refused before any field is printed.
    run("diag_dpp_lag_table_prt 0 0 8");
    EXPECT_EQ(log_count("hit_flag"), 0u);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7] ! FUNCTION :diag_dpp_lag_table_prt !"));
}

TEST_F(RssDiag, UplinkCommandsAndTablePrint)
{
    run("diag_dpp_uplink_phy_port_table_set 0 0 5 10 1500");
    run("diag_dpp_uplink_phy_port_table_set 0 0 5 15 0x7FFF");   // reserved, set all the same
    run("diag_dpp_uplink_phy_hardware_bond_set 0 0 5 1");
    run("diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set 0 0 5 0x485");
    run("diag_dpp_uplink_phy_lacp_pf_memport_qid_set 0 0 5 0x77");
    run("diag_dpp_vport_table_init 0 0x100");
    run("diag_dpp_uplink_phy_bond_vport 0 0x100 5");
    run("diag_dpp_ptp_port_vfid_set 0 0x100 0x123");
    run("diag_dpp_ptp_tc_enable_set 0 0x100 2");
    // Binding vport 0x100 to port 5 writes 5 into the vport row's uplink field.
    EXPECT_EQ(row_bits(vport_row(0x100), kVportUplinkHi, kVportUplinkLo), 5u);
    EXPECT_EQ(uplink_field(5, 15), 0x7FFFu);
    fresh();
    run("diag_dpp_uplink_phy_port_table_prt 0 0 5");
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n"};
    // The print walks attribute ids 19 down to 1 and skips names starting with "rsv"; the expected
    // values follow the set commands above, with 0 for any attribute left unset.
    for (uint32_t id = 19; id >= 1; id--) {
        const UplinkBits &a = uplink_attr(id);
        if (std::string(a.name).rfind("rsv", 0) == 0) {
            continue;
        }
        uint32_t v = id == 10 ? 1500 : id == 9 ? 1 : id == 5 ? 0x485 : id == 3 ? 0x77 : id == 1 ? 0x481
                     : id == 14 ? 0x123 : id == 18 ? 2 : 0;
        want.push_back(strf("%02u %s = %u\n", id, a.name, v));
    }
    want.push_back(kDashes);
    // 14 printed attributes, plus the hit line and the two dash lines.
    EXPECT_EQ(want.size(), 2u + 14u + 1u);
    EXPECT_EQ(log_texts(), want);

    // a port beyond the table: refused, nothing printed
    fresh();
    // Port 16 lies beyond the table, so the print is refused and the set fails in
    // dpp_uplink_phy_attr_set.
    run("diag_dpp_uplink_phy_port_table_prt 0 0 16");
    EXPECT_EQ(log_count("hit_flag"), 0u);
    run("diag_dpp_uplink_phy_port_table_set 0 0 16 10 1");
    EXPECT_TRUE(np_log_contains("diag_dpp_uplink_phy_port_table_set Call dpp_uplink_phy_attr_set Fail!"));
}

// A table print of a PF that is not registered fails at the device lookup.
TEST_F(RssDiag, UnregisteredPf)
{
    fresh();
    // Vport 0x300 is not registered, so each print fails at dpp_dev_get, once per command.
    run("diag_dpp_lag_table_prt 0 0x300 0");
    run("diag_dpp_uplink_phy_port_table_prt 0 0x300 0");
    EXPECT_EQ(log_count("Call dpp_dev_get Fail!"), 2u);
    EXPECT_EQ(log_count("hit_flag"), 0u);
}

} // namespace
