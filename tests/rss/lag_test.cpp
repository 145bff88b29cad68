// LAG groups through the exported calls: each group's 64-bit entry as it
// lies in the emulated eRAM (two groups to a row), member bits and counts
// at the edge ports, and the refusals that come before the device.
#include "rss_test_util.h"

#include <functional>

#include "dpp_tbl_slot_lock.h"
#include "dpp_tbl_uplink.h"

namespace {

using namespace rss_test;

// The tests below use pf_info(0) and pf_info(1), whose vports appear in the log lines as 0x0000
// and 0x0100.
class Lag : public RssBed {
protected:
    Lag() : RssBed(2) {}

    // A fresh create leaves hit set and bond mode 2, with every other field of the default
    // LagEntry at zero.
    static LagEntry created()
    {
        LagEntry e;
        e.bond_mode = 2;
        e.hit = 1;
        return e;
    }
};

TEST_F(Lag, CreateWritesAFreshGroupInItsHalfOfTheRow)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // Ids 0, 1, 6 and 7 cover both halves of the first and the last row; id ^ 1 is the other group
    // in the same row (0 and 1, 6 and 7).
    for (uint32_t id : {0u, 1u, 6u, 7u}) {
        SCOPED_TRACE(id);
        // something in the group's entry and in its neighbour first
        ASSERT_TRUE(bed().set_eram_row(0, lag_row(id), std::vector<uint8_t>(16, 0xA5)));
        ASSERT_EQ(dpp_lag_group_create(&pf, id), DPP_OK);
        EXPECT_EQ(lag_entry(id), created());
        LagEntry neighbour = lag_entry(id ^ 1u);
        EXPECT_EQ(neighbour, lag_decode(std::vector<uint8_t>(16, 0xA5), id ^ 1u)) << "the row's other group is kept";
        // The row is zeroed again so the rest of the test starts from empty rows.
        ASSERT_TRUE(bed().set_eram_row(0, lag_row(id), std::vector<uint8_t>(16, 0)));
    }
    // fresh() comes before the log checks, so only group 3's create and delete lines are counted.
    fresh();
    ASSERT_EQ(dpp_lag_group_create(&pf, 3), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_lag_group_create] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 3 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_lag_group_create] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 3 success.\n"), 1u);
    ASSERT_EQ(dpp_lag_group_delete(&pf, 3), DPP_OK);
    // Delete clears hit as well, leaving the all-zero default entry.
    EXPECT_EQ(lag_entry(3), LagEntry{});
    EXPECT_EQ(log_exact("[dpp_lag_group_delete] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 3 success.\n"), 1u);
}

// Port p is bit 15 - p; the count follows the bits.
TEST_F(Lag, MembersAtTheEdgePorts)
{
    DPP_PF_INFO_T pf = pf_info(1);
    ASSERT_EQ(dpp_lag_group_create(&pf, 2), DPP_OK);
    struct Step {
        const char *desc;
        bool add;
        uint32_t port;
        uint32_t bitmap, num;
    };
    // Adding a port already set, or deleting one not set, leaves both the bitmap and the count
    // unchanged; e.g. port 7 is 1 << 8 = 0x0100.
    const Step steps[] = {
        {"port 0 is the top bit", true, 0, 0x8000, 1},
        {"port 0 again changes nothing", true, 0, 0x8000, 1},
        {"port 15 is bit 0", true, 15, 0x8001, 2},
        {"port 7", true, 7, 0x8101, 3},
        {"delete port 0", false, 0, 0x0101, 2},
        {"delete port 0 again changes nothing", false, 0, 0x0101, 2},
        {"delete port 15", false, 15, 0x0100, 1},
        {"delete port 7", false, 7, 0, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.desc);
        DPP_STATUS rc = s.add ? dpp_lag_group_member_add(&pf, 2, s.port) : dpp_lag_group_member_del(&pf, 2, s.port);
        ASSERT_EQ(rc, DPP_OK);
        // Only bitmap and count are changed from the created entry, so these steps also check that
        // hit and bond mode survive member changes.
        LagEntry want = created();
        want.member_bitmap = s.bitmap;
        want.member_num = s.num;
        EXPECT_EQ(lag_entry(2), want);
    }
    fresh();
    ASSERT_EQ(dpp_lag_group_member_add(&pf, 2, 15), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_lag_group_member_add] slot: 0 vport: 0x0100 sdt_no: 5 lag_id: 2 uplink_phy_port_id: 15 "
                        "start.\n"),
              1u);
    EXPECT_EQ(log_exact("[dpp_lag_group_member_add] slot: 0 vport: 0x0100 sdt_no: 5 lag_id: 2 uplink_phy_port_id: 15 "
                        "success.\n"),
              1u);
    ASSERT_EQ(dpp_lag_group_member_del(&pf, 2, 15), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_lag_group_member_del] slot: 0 vport: 0x0100 sdt_no: 5 lag_id: 2 uplink_phy_port_id: 15 "
                        "success.\n"),
              1u);
}

TEST_F(Lag, ModeAndHashFactor)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // Port 3 is bit 12, giving the 0x1000 expected below.
    ASSERT_EQ(dpp_lag_group_create(&pf, 5), DPP_OK);
    ASSERT_EQ(dpp_lag_group_member_add(&pf, 5, 3), DPP_OK);
    fresh();
    ASSERT_EQ(dpp_lag_mode_set(&pf, 5, 1), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_lag_mode_set] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 5 mode: 1 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_lag_mode_set] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 5 mode: 1 success.\n"), 1u);
    // The log shows the full 427 (0x1AB), but the entry keeps only the low eight bits, 0xAB.
    ASSERT_EQ(dpp_lag_group_hash_factor_set(&pf, 5, 0x1AB), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_lag_group_hash_factor_set] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 5 factor: 427 "
                        "success.\n"),
              1u);
    LagEntry want = created();
    want.bond_mode = 1;
    want.hash_factor = 0xAB;
    want.member_bitmap = 0x1000;
    want.member_num = 1;
    EXPECT_EQ(lag_entry(5), want) << "the rest of the entry is kept";
    // Setting the mode a second time changes only bond_mode.
    ASSERT_EQ(dpp_lag_mode_set(&pf, 5, 2), DPP_OK);
    EXPECT_EQ(lag_entry(5).bond_mode, 2u);
}

// An operation on a group that was never created writes a valid entry
// holding only what it changes.
TEST_F(Lag, OperationsOnAnUncreatedGroup)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // Port 9 is bit 6, 0x0040; with no create first, bond mode stays 0 while hit is set.
    ASSERT_EQ(dpp_lag_group_member_add(&pf, 4, 9), DPP_OK);
    LagEntry want;
    want.hit = 1;
    want.member_bitmap = 0x0040;
    want.member_num = 1;
    EXPECT_EQ(lag_entry(4), want);
    ASSERT_EQ(dpp_lag_group_delete(&pf, 4), DPP_OK);
    // After the delete, the factor write holds hit and the factor only: port 9 and its count are
    // gone.
    ASSERT_EQ(dpp_lag_group_hash_factor_set(&pf, 4, 9), DPP_OK);
    want = LagEntry{};
    want.hit = 1;
    want.hash_factor = 9;
    EXPECT_EQ(lag_entry(4), want);
}

// A member bit set with a count of 0 (an inconsistent entry) is refused on
// delete, nothing written; the count's three bits hold seven members, and
// an eighth is refused rather than wrapping the count to 0.
TEST_F(Lag, CountsTheEntryCannotHold)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // A hand-built row: group 0's hit at bit 63, mode in bits 55..48, and port 5 (bit 10, 0x0400)
    // in the bitmap, while the count field stays 0.
    std::vector<uint8_t> bad(16, 0);
    set_row_bits(bad, 63, 63, 1);          // group 0: hit
    set_row_bits(bad, 55, 48, 2);          // bond mode 2
    set_row_bits(bad, 15, 0, 0x0400);      // port 5 set, count 0
    ASSERT_TRUE(bed().set_eram_row(0, lag_row(0), bad));
    // The job count is taken before the call, so the delete is seen to run exactly one job, the
    // read.
    size_t jobs = bed().dtb_jobs(0).size();
    fresh();
    // Removing a member needs a count of at least 1, so the 0 count is refused and the row is left
    // as it was.
    EXPECT_EQ(dpp_lag_group_member_del(&pf, 0, 5), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x0] INVALID] [min=0x1] ! FUNCTION :dpp_lag_group_member_del !"));
    EXPECT_EQ(row(lag_row(0)), bad);
    EXPECT_EQ(bed().dtb_jobs(0).size(), jobs + 1) << "read, not written";
    EXPECT_EQ(log_count("dpp_lag_group_member_del] slot: 0 vport: 0x0000 sdt_no: 5 lag_id: 0 uplink_phy_port_id: 5 "
                        "success."),
              0u);

    ASSERT_EQ(dpp_lag_group_create(&pf, 1), DPP_OK);
    // Ports 0..6 are bits 15..9, which makes 0xFE00 with a count of 7, the most the three-bit
    // count holds.
    for (uint32_t p = 0; p < 7; p++) {
        ASSERT_EQ(dpp_lag_group_member_add(&pf, 1, p), DPP_OK);
    }
    LagEntry full = lag_entry(1);
    EXPECT_EQ(full.member_bitmap, 0xFE00u);
    EXPECT_EQ(full.member_num, 7u);
    // An eighth member would make the count 8, so it is refused with max 0x7 and the entry is
    // unchanged.
    EXPECT_EQ(dpp_lag_group_member_add(&pf, 1, 7), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_group_member_add !"));
    EXPECT_EQ(lag_entry(1), full);
    ASSERT_EQ(dpp_lag_group_member_add(&pf, 1, 6), DPP_OK) << "a present member is still fine";
    // Removing port 0 gives 0x7E00 with a count of 6; adding port 15 then sets bit 0, giving
    // 0x7E01 with a count of 7.
    ASSERT_EQ(dpp_lag_group_member_del(&pf, 1, 0), DPP_OK);
    ASSERT_EQ(dpp_lag_group_member_add(&pf, 1, 15), DPP_OK) << "room again";
    EXPECT_EQ(lag_entry(1).member_bitmap, 0x7E01u);
    EXPECT_EQ(lag_entry(1).member_num, 7u);
}

// Groups beyond the eight, ports beyond the sixteen and modes other than
// 1 and 2 are refused with their range line before the device.
TEST_F(Lag, RefusedBeforeTheDevice)
{
    DPP_PF_INFO_T pf = pf_info(0);
    using Op = std::function<DPP_STATUS()>;
    struct Case {
        const char *desc;
        Op op;
        DPP_STATUS rc;
        const char *line;
    };
    // The 0x108 case shows the group id is range-checked whole, not cut to its low bits first.
    const Case cases[] = {
        {"create group 8", [&] { return dpp_lag_group_create(&pf, 8); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_group_create !"},
        {"delete group 0x108", [&] { return dpp_lag_group_delete(&pf, 0x108); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x108] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_group_delete !"},
        {"mode of group 8", [&] { return dpp_lag_mode_set(&pf, 8, 1); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_mode_set !"},
        {"mode 0", [&] { return dpp_lag_mode_set(&pf, 1, 0); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x0] INVALID] [min=0x1,max=0x2] ! FUNCTION :dpp_lag_mode_set !"},
        {"mode 3", [&] { return dpp_lag_mode_set(&pf, 1, 3); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x3] INVALID] [min=0x1,max=0x2] ! FUNCTION :dpp_lag_mode_set !"},
        {"factor of group 9", [&] { return dpp_lag_group_hash_factor_set(&pf, 9, 1); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x9] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_group_hash_factor_set !"},
        {"add port 16", [&] { return dpp_lag_group_member_add(&pf, 0, 16); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x10] INVALID] [min=0x0,max=0xf] ! FUNCTION :dpp_lag_group_member_add !"},
        {"delete port 16", [&] { return dpp_lag_group_member_del(&pf, 0, 16); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x10] INVALID] [min=0x0,max=0xf] ! FUNCTION :dpp_lag_group_member_del !"},
        {"add to group 8", [&] { return dpp_lag_group_member_add(&pf, 8, 0); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7] ! FUNCTION :dpp_lag_group_member_add !"},
        {"null caller", [&] { return dpp_lag_group_create(nullptr, 0); }, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL]"},
        {"null caller, member", [&] { return dpp_lag_group_member_del(nullptr, 0, 0); }, DPP_NP_RC_POINT_NULL,
         "[Error:POINT NULL]"},
    };
    // The access count is taken once, so no case in the table may reach the device.
    size_t before = device_accesses();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        fresh();
        EXPECT_EQ(c.op(), c.rc);
        EXPECT_TRUE(np_log_contains(c.line)) << log_messages();
        // No start line means each refusal came before the operation's start print.
        EXPECT_EQ(log_count(" start.\n"), 0u);
    }
    EXPECT_EQ(device_accesses(), before);
    // Eight groups at two per row fill four rows, all of which must still be zero.
    for (uint32_t r = 0; r < 4; r++) {
        EXPECT_EQ(row(kLagBaseRow + r), std::vector<uint8_t>(16, 0));
    }
}

} // namespace

namespace {

using namespace rss_test;

// The slot's lock of the shared tables lives while a PF of the slot is
// registered: the last PF's unregistration ends it, the next registration
// makes it again.
TEST_F(Lag, TheSlotsLockFollowsItsPfs)
{
    DPP_PF_INFO_T pf0 = pf_info(0);
    VEXA_MUTEX_T *p_lock = nullptr;
    // While PFs of slot 0 are registered, the slot's lock can be fetched.
    ASSERT_EQ(dpp_uplink_slot_lock_get(&pf0, &p_lock), DPP_OK);
    EXPECT_NE(p_lock, nullptr);
    DPP_DEV_T dev0 = {};
    ASSERT_EQ(dpp_dev_get(&pf0, &dev0), DPP_OK);
    // Calling create again keeps the existing lock: the pointer fetched next is the same one.
    ASSERT_EQ(dpp_slot_lock_create(&dev0), DPP_OK) << "a second set-up of the slot's locks changes nothing";
    VEXA_MUTEX_T *p_same = nullptr;
    ASSERT_EQ(dpp_uplink_slot_lock_get(&pf0, &p_same), DPP_OK);
    EXPECT_EQ(p_same, p_lock);

    // After 0x0100 is closed, PF 0x0000 remains, so LAG operations still succeed.
    close_pf(0, 0x0100);
    ASSERT_EQ(dpp_lag_group_create(&pf0, 0), DPP_OK) << "one PF left";
    close_pf(0, 0x0000);
    // The out-pointer is prefilled with a non-null value, so the check below shows the failed get
    // writes null into it.
    p_lock = reinterpret_cast<VEXA_MUTEX_T *>(0x1);
    EXPECT_EQ(dpp_uplink_slot_lock_get(&pf0, &p_lock), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(p_lock, nullptr);

    // Registering a new PF of the slot makes the lock again; group 0's entry written before keeps
    // mode 2, and port 1 adds bit 14, 0x4000.
    Pf &again = add_pf(0, 0, 2);
    ASSERT_TRUE(again.registered);
    DPP_PF_INFO_T pf2 = again.pf;
    ASSERT_EQ(dpp_lag_group_member_add(&pf2, 0, 1), DPP_OK);
    EXPECT_EQ(lag_entry(0).member_bitmap, 0x4000u);
    EXPECT_EQ(lag_entry(0).bond_mode, 2u) << "the table outlives the PFs";
}

} // namespace
