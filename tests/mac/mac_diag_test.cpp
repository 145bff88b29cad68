// The MAC commands of the command shell, run as command lines: what they
// change in the NP (the adapter's lookup) and their exact output.
#include "mac_test_util.h"

namespace {

using namespace mac_test;

class MacDiag : public MacBed {
protected:
    MacDiag() : MacBed(2) {}
};

// Both vports share table 2, so the print for one PF lists both MACs, and one PF's flush takes out
// the other's entry too.
TEST_F(MacDiag, UnicastCommands)
{
    make_vport(0x0100, 2);
    make_vport(0x0903, 2);
    Mac a = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, b = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
    run("diag_dpp_vport_mac_add 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    // The same command accepts decimal bytes: 0 17 34 51 68 102 is 00:11:22:33:44:66, MAC b.
    run("diag_dpp_vport_mac_add 0 0x903 0 17 34 51 68 102");
    expect_uc(a, 2, 0x481);
    expect_uc(b, 2, 0x003);

    fresh();
    run("diag_dpp_vport_mac_search 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    // The search prints the function index that expect_uc checked as 0x481, in hex without a
    // prefix.
    EXPECT_EQ(log_exact("vqm_id = 481\n"), 1u) << log_messages();

    fresh();
    run("diag_dpp_vport_mac_prt 0 0x100");
    auto texts = log_texts();
    ASSERT_EQ(texts.size(), 4u) << log_messages();
    EXPECT_EQ(texts.front(), kDashes);
    EXPECT_EQ(texts.back(), kDashes);
    // The two entry lines come out in no fixed order, so they are sorted before the comparison;
    // only the dash lines frame them at fixed places.
    std::vector<std::string> lines = {texts[1], texts[2]};
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"slot: 0 vport: 0x0100 mac: 00:11:22:33:44:55\n",
                                               "slot: 0 vport: 0x0903 mac: 00:11:22:33:44:66\n"}));

    run("diag_dpp_vport_mac_del 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    expect_no_uc(a, 2);
    fresh();
    run("diag_dpp_vport_mac_search 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    EXPECT_EQ(log_count("vqm_id"), 0u);
    // A missed search prints no vqm_id line, only the failure of the underlying call.
    EXPECT_EQ(log_count("Call dpp_unicast_mac_search Fail"), 1u);

    run("diag_dpp_vport_mac_add 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    // The flush, given vport 0x100, also removes 0x903's MAC b from table 2.
    run("diag_dpp_vport_mac_flush_offline 0 0x100");
    expect_no_uc(a, 2);
    expect_no_uc(b, 2);
    run("diag_dpp_vport_mac_add 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    run("diag_dpp_vport_mac_flush_online 0 0x100");
    expect_no_uc(a, 2);
    fresh();
    run("diag_dpp_vport_mac_prt 0 0x100");
    // An empty table still prints its two dash lines.
    EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, kDashes}));
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

TEST_F(MacDiag, MulticastCommands)
{
    make_vport(0x0000, 1);
    make_vport(0x0840, 1);
    Mac m = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    run("diag_dpp_vport_mc_mac_add 0 0x0 0x01 0x00 0x5e 0x00 0x00 0x05");
    run("diag_dpp_vport_mc_mac_add 0 0x840 0x01 0x00 0x5e 0x00 0x00 0x05");
    // The PF 0x0000 sets the PF flag; VF 0x40 is one bit in member word 1.
    expect_mc(m, 1, {0, vf_bit(0x40), 0, 0}, 1);
    fresh();
    run("diag_dpp_vport_mc_mac_prt 0 0x0");
    EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, "slot: 0 vport: 0x0000 mac: 01:00:5e:00:00:05\n",
                                                     "slot: 0 vport: 0x0840 mac: 01:00:5e:00:00:05\n", kDashes}));
    run("diag_dpp_vport_mc_mac_del 0 0x0 0x01 0x00 0x5e 0x00 0x00 0x05");
    // The PF leaving clears only the flag; the entry stays while VF 0x40 is still a member.
    expect_mc(m, 1, {0, vf_bit(0x40), 0, 0}, 0);
    // The last member gone, the entry itself is deleted.
    run("diag_dpp_vport_mc_mac_flush_offline 0 0x840");
    expect_no_mc(m, 1);
    run("diag_dpp_vport_mc_mac_add 0 0x0 0x01 0x00 0x5e 0x00 0x00 0x05");
    run("diag_dpp_vport_mc_mac_flush_online 0 0x0");
    expect_no_mc(m, 1);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// A command for a PF the module does not know fails at the device lookup.
TEST_F(MacDiag, UnregisteredPf)
{
    fresh();
    // PF 0x0500 has no vport made, so the print never reaches its table.
    run("diag_dpp_vport_mac_prt 0 0x0500");
    EXPECT_EQ(log_count("Call dpp_dev_get Fail"), 1u) << log_messages();
    EXPECT_EQ(log_count("mac:"), 0u);
}

} // namespace
