// RDMA translation through the exported calls: entries proven by the
// adapter's own hash lookup and audit (where the NP would search, with the
// result it would read), the vhca id cut to 10 bits, deletes, the lines,
// and the shell commands.
#include "ipsec_test_util.h"

namespace {

using namespace ipsec_test;

// Takes IpsecBed's defaults: one slot, two PFs, and the hash search configuration preset on slot 0
// in SetUp.
class RdmaTrans : public IpsecBed {};

TEST_F(RdmaTrans, AddIsFoundWhereTheNpSearches)
{
    DPP_PF_INFO_T pf = pf_info(0);
    struct Case {
        const char *desc;
        std::vector<uint8_t> mac;
        uint16_t vhca_id;
        uint32_t stored;
    };
    // stored is vhca_id & 0x3FF, the ten bits the result keeps: 0x4FF gives 0xFF, 0x3FF stays
    // 0x3FF, 0 stays 0, and 0xFC01 gives 0x001.
    const Case cases[] = {
        {"vhca 0x4FF stores 0xFF", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 0x4FF, 0xFF},
        {"ten bits kept", {0x02, 0, 0, 0, 0, 0x01}, 0x3FF, 0x3FF},
        {"vhca 0", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 0, 0},
        {"top bits dropped", {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}, 0xFC01, 0x001},
    };
    // Grows by one entry per case and goes to the audit after each add, so the audit is handed
    // every entry added so far, not only the latest.
    std::vector<np_emu::HashExpected> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_add_rdma_trans_item(&pf, c.mac.data(), c.vhca_id), DPP_OK);
        np_emu::HashHit hit = rdma_lookup(c.mac);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.result, rdma_result(c.stored));
        expected.push_back({kRdmaTable, rdma_key(c.mac), rdma_result(c.stored)});
        EXPECT_EQ(rdma_audit(&expected), std::vector<std::string>{});
    }
    // Deleted in the order they were added; each MAC must miss right after its own delete.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_del_rdma_trans_item(&pf, c.mac.data()), DPP_OK);
        EXPECT_FALSE(rdma_lookup(c.mac).hit);
    }
    // An empty list rather than nullptr: after all four deletes the audit is given zero expected
    // entries.
    std::vector<np_emu::HashExpected> none;
    EXPECT_EQ(rdma_audit(&none), std::vector<std::string>{});
}

TEST_F(RdmaTrans, AddAgainOverwritesAndFunctionsShareTheTable)
{
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = pf_info(1);
    const std::vector<uint8_t> a = {0x00, 0x1B, 0x21, 0x00, 0x00, 0x01};
    const std::vector<uint8_t> b = {0x00, 0x1B, 0x21, 0x00, 0x00, 0x02};
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf0, a.data(), 1), DPP_OK);
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf1, b.data(), 2), DPP_OK);
    // MAC a was already added through pf0 with vhca 1; after pf1 adds it again with 3 the lookup
    // reads 3, and the audit below expects a single entry for a.
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf1, a.data(), 3), DPP_OK);
    EXPECT_EQ(rdma_lookup(a).result, rdma_result(3));
    EXPECT_EQ(rdma_lookup(b).result, rdma_result(2));
    std::vector<np_emu::HashExpected> want = {{kRdmaTable, rdma_key(a), rdma_result(3)},
                                              {kRdmaTable, rdma_key(b), rdma_result(2)}};
    EXPECT_EQ(rdma_audit(&want), std::vector<std::string>{}) << "one entry per MAC";
    // a VF uses its PF's queue and lock
    DPP_PF_INFO_T vf{0, 0x0907};
    // b was added through pf1; the delete through this VF removes it and leaves a in place.
    ASSERT_EQ(dpp_del_rdma_trans_item(&vf, b.data()), DPP_OK);
    EXPECT_FALSE(rdma_lookup(b).hit);
    EXPECT_TRUE(rdma_lookup(a).hit);
}

TEST_F(RdmaTrans, DeletingAMissingMacSucceedsAndChangesNothing)
{
    DPP_PF_INFO_T pf = pf_info(0);
    const std::vector<uint8_t> kept = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const std::vector<uint8_t> absent = {0x00, 0x11, 0x22, 0x33, 0x44, 0x56};
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf, kept.data(), 9), DPP_OK);
    // A MAC that was never added: the delete still returns DPP_OK, and the kept entry and its
    // result stay as they were.
    EXPECT_EQ(dpp_del_rdma_trans_item(&pf, absent.data()), DPP_OK);
    EXPECT_EQ(rdma_lookup(kept).result, rdma_result(9));
    std::vector<np_emu::HashExpected> want = {{kRdmaTable, rdma_key(kept), rdma_result(9)}};
    EXPECT_EQ(rdma_audit(&want), std::vector<std::string>{});
}

TEST_F(RdmaTrans, SlotsKeepTheirOwnTables)
{
    Pf &other = add_pf(1, 0, 0);
    ASSERT_TRUE(other.registered);
    // SetUp presets only the slots in options().slots, which is 1 for this bed, so slot 1 gets its
    // search configuration here.
    np_emu::hash_search_config_preset(bed(), 1);
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = other.pf;
    const std::vector<uint8_t> mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf0, mac.data(), 5), DPP_OK);
    EXPECT_TRUE(rdma_lookup(mac, 0).hit);
    EXPECT_FALSE(rdma_lookup(mac, 1).hit);
    // The same MAC on slot 1 with vhca 6; slot 0 still reads 5, so each slot holds its own table.
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf1, mac.data(), 6), DPP_OK);
    EXPECT_EQ(rdma_lookup(mac, 0).result, rdma_result(5));
    EXPECT_EQ(rdma_lookup(mac, 1).result, rdma_result(6));
}

TEST_F(RdmaTrans, NullArgumentsAndUnregisteredCallers)
{
    DPP_PF_INFO_T pf = pf_info(0);
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    // Download jobs counted before the calls; none of the failing calls below may submit one.
    size_t jobs = down_jobs();
    EXPECT_EQ(dpp_add_rdma_trans_item(nullptr, mac, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_add_rdma_trans_item(&pf, nullptr, 1), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_del_rdma_trans_item(nullptr, mac), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_del_rdma_trans_item(&pf, nullptr), DPP_NP_RC_POINT_NULL);
    // Vport 0x0300 is not registered, so the add must fail with some status other than DPP_OK.
    DPP_PF_INFO_T absent{0, 0x0300};
    EXPECT_NE(dpp_add_rdma_trans_item(&absent, mac, 1), DPP_OK);
    EXPECT_EQ(down_jobs(), jobs);
    EXPECT_FALSE(rdma_lookup({1, 2, 3, 4, 5, 6}).hit);
}

TEST_F(RdmaTrans, Lines)
{
    DPP_PF_INFO_T pf = pf_info(1);
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
    fresh();
    ASSERT_EQ(dpp_add_rdma_trans_item(&pf, mac, 0x4FF), DPP_OK);
    ASSERT_EQ(dpp_del_rdma_trans_item(&pf, mac), DPP_OK);
    // pf_info(1) is vport 0x0100 here; the add logs the vhca id after the ten-bit cut (0x4FF &
    // 0x3FF = 255), while the delete takes no vhca id and logs 0.
    std::vector<std::string> want = {
        "[dpp_add_rdma_trans_item] slot: 0 vport: 0x0100 start.\n",
        "[dpp_add_rdma_trans_item] slot: 0 vport: 0x0100 sdt_no: 90 rdma_vhca_id: 255 mac: 00:11:22:aa:bb:cc "
        "success.\n",
        "[dpp_del_rdma_trans_item] slot: 0 vport: 0x0100 start.\n",
        "[dpp_del_rdma_trans_item] slot: 0 vport: 0x0100 sdt_no: 90 rdma_vhca_id: 0 mac: 00:11:22:aa:bb:cc "
        "success.\n",
    };
    EXPECT_EQ(log_texts(), want);
}

TEST_F(RdmaTrans, ShellCommands)
{
    // Arguments: slot 0, vport 0x100, the six MAC bytes, then vhca 0x4FF, which is stored as 0xFF.
    run("diag_dpp_rdma_trans_item_add 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55 0x4FF");
    const std::vector<uint8_t> mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(rdma_lookup(mac).result, rdma_result(0xFF));
    fresh();
    // Must print exactly one line for the entry just added, showing vhca_id 0xff.
    run("diag_dpp_hash_item_prt 0 90");
    EXPECT_EQ(log_exact("slot:0 sdt:90 vhca_id:0xff rdma-mac:00:11:22:33:44:55\n"), 1u) << log_messages();
    run("diag_dpp_rdma_trans_item_del 0 0x100 0x00 0x11 0x22 0x33 0x44 0x55");
    EXPECT_FALSE(rdma_lookup(mac).hit);
    // a command for a function that is not registered: the failure is logged
    fresh();
    // Vport 0x300 is not registered and the trailing 7 is the vhca id; the failed call is reported
    // in the log and the MAC stays absent.
    run("diag_dpp_rdma_trans_item_add 0 0x300 1 2 3 4 5 6 7");
    EXPECT_EQ(log_count("Call dpp_add_rdma_trans_item Fail!"), 1u) << log_messages();
    EXPECT_FALSE(rdma_lookup({1, 2, 3, 4, 5, 6}).hit);
}

} // namespace
