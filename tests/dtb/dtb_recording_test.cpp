// The emulated adapter with its recording off (as the benchmarks run it):
// it keeps no event log, no command lines and no element bytes, yet every
// check that finds a protocol breach still runs, the table memories get the
// same bytes, and the registers the engine drives read the same.
#include "dtb_test_util.h"

#include "dpp_reg_api.h"

namespace {

using namespace dtb_test;
using Mode = np_emu::DtbTiming::Mode;

// An eRAM 64-bit write of row `row`'s half 0 (bytes 8..15).
Bytes eram64_at(uint32_t row, uint32_t data_h, uint32_t data_l)
{
    return pack({{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {113, 26, row << 7}, {63, 32, data_h}, {31, 32, data_l}});
}

class DtbRecording : public DtbQueue, public ::testing::WithParamInterface<bool> {};

// One scenario, run with the recording on and off: the same results, the
// same violations; only the record differs.
TEST_P(DtbRecording, ChecksRunWhateverIsRecorded)
{
    const bool rec = GetParam();
    bed().set_recording(rec);
    bed().clear_events();
    bed().clear_dtb_jobs(0);

    struct Case {
        const char *desc;
        Bytes blk;
        DPP_STATUS want;
        const char *violation;   // nullptr: none
    } cases[] = {
        {"a sound write", eram64_at(0x40, 0x01234567, 0x89ABCDEF), DPP_OK, nullptr},
        {"valid bit clear", pack({{126, 3, 0}, {63, 32, 1}}), 0x5A5A5A01u, "valid bit clear"},
        {"a bit outside the fields", pack({{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {70, 1, 1}}), 0x5A5A5A06u,
         "eRAM 64-bit addr 0x0 row 0x0: bits set outside the fields"},
        {"a 32-bit mode write", pack({{127, 1, 1}, {123, 2, 3}, {121, 1, 1}}), 0x5A5A5A02u,
         "32-bit mode is not supported"},
        {"ZCAM data cut by the block", pack({{127, 1, 1}, {126, 3, 2}, {115, 4, 0xF}}), 0x5A5A5A04u,
         "64 data bytes beyond the block"},
    };
    for (const auto &c : cases) {
        uint32_t e = 0;
        EXPECT_EQ(write_block(c.blk, &e), c.want) << c.desc;
        auto v = bed().violations();
        if (c.violation == nullptr) {
            EXPECT_TRUE(v.empty()) << c.desc;
        } else {
            ASSERT_EQ(v.size(), 1u) << c.desc;
            EXPECT_NE(v[0].find(c.violation), std::string::npos) << c.desc << ": " << v[0];
        }
        bed().clear_violations();
    }
    EXPECT_EQ(bed().eram_row(0, 0x40), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));

    // the engine's diagnostic registers: the last job's element and length
    uint32_t e = 0;
    ASSERT_EQ(write_block(eram64_block(3), &e), DPP_OK);
    uint32_t h = 0, l = 0, n = 0, o = 0;
    DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T u{};
    ASSERT_EQ(dpp_dtb_axi_last_rd_table_info_get(&dev(), &h, &l, &n, &u, &o), DPP_OK);
    EXPECT_EQ((uint64_t{h} << 32) | l, down_elem_bus(e));
    EXPECT_EQ(n, 16u + 48u);
    EXPECT_EQ(u.info_rd_table_epid, 5u);

    // a kick without its address halves and an unmarked element are caught
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T len{0, 0, 1};
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, 0, queue(), &len), DPP_OK);
    auto v = bed().violations();
    ASSERT_FALSE(v.empty());
    EXPECT_NE(v[0].find("stale address"), std::string::npos) << v[0];
    bed().dtb_release(0, queue(), 1);
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::immediate, 0});
    bed().clear_violations();

    // what was recorded
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 7u);
    if (rec) {
        EXPECT_FALSE(bed().events().empty());
        EXPECT_EQ(jobs[0].commands.size(), 1u);
        EXPECT_EQ(jobs[0].element_at_kick.size(), 32u);
    } else {
        for (const auto &ev : bed().events()) {
            EXPECT_EQ(ev.text.rfind("violation: ", 0), 0u) << "only violations are noted: " << ev.text;
        }
        EXPECT_TRUE(jobs[0].commands.empty());
        EXPECT_TRUE(jobs[0].element_at_kick.empty());
        ASSERT_EQ(jobs[1].commands.size(), 1u) << "a refused command keeps its line";
        EXPECT_NE(jobs[1].commands[0].find("valid bit clear"), std::string::npos);
    }
    EXPECT_EQ(jobs[0].ack_at_kick, kAckBusy);
    bed().set_recording(true);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, DtbRecording, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Recording" : "NotRecording"; });

// A backdoor write of an AXI last-operation register lands after the
// engine's earlier notes, whether they reached the register space yet or not.
TEST_F(DtbQueue, BackdoorWriteOverridesEarlierEngineNotes)
{
    constexpr uint32_t kLastRdTableLen = 4159;
    constexpr uint32_t kLastRdTableLenAddr = 0x300018C;
    uint32_t e = 0;
    ASSERT_EQ(write_block(eram64_block(2), &e), DPP_OK);
    bed().set_agent_reg(0, kLastRdTableLen, kLastRdTableLenAddr, {0x1234});
    EXPECT_EQ(bed().agent_reg(0, kLastRdTableLen, kLastRdTableLenAddr), std::vector<uint32_t>({0x1234}));
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(bed().agent_reg(0, kLastRdTableLen, kLastRdTableLenAddr), std::vector<uint32_t>({32}))
        << "a later job notes its own length";
}

} // namespace
