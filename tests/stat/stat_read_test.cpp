// The two generic counter readers against counters preloaded in the
// emulated counter area: 64-bit and 128-bit counters at the first and the
// last index in both read modes, the word order, read and clear leaving
// zero in the row (and only in the counter read), the statistics engine's
// window bounding the read-and-clear path, and the refusals.
#include "stat_test_util.h"

namespace {

using namespace stat_test;

class StatRead : public StatBed {};

// 64-bit counters: 0 and 1 share the first row, 0x1BFFE and 0x1BFFF the last.
TEST_F(StatRead, Counters64AtTheEdgesInBothModes)
{
    DPP_PF_INFO_T pf = pf_info(0);
    struct Case {
        uint32_t index;
        uint64_t value;
    };
    const Case cases[] = {
        {0, 0x0123456789ABCDEFull},
        {1, 0xFEDCBA9876543210ull},
        {kLast64 - 1, 0x00000001FFFFFFFEull},
        {kLast64, 0x8000000000000001ull},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(bed().set_counter64(0, c.index, c.value));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        bed().clear_agent_messages();
        size_t ups = up_jobs();
        uint64_t got = 0;
        ASSERT_EQ(dpp_stat_cnt_get(&pf, c.index, 0, &got), DPP_OK);
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(bed().counter64(0, c.index), c.value) << "a dump read keeps the counter";
        EXPECT_EQ(up_jobs(), ups + 1);
        EXPECT_TRUE(smmu0_cmds().empty());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        bed().clear_agent_messages();
        size_t ups = up_jobs();
        uint64_t got = 0;
        ASSERT_EQ(dpp_stat_cnt_get(&pf, c.index, 1, &got), DPP_OK);
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(bed().counter64(0, c.index), 0u) << "read and clear";
        EXPECT_EQ(smmu0_cmds(), std::vector<Smmu0Cmd>{clear_cmd_64(c.index)});
        EXPECT_EQ(up_jobs(), ups);
        got = 7;
        ASSERT_EQ(dpp_stat_cnt_get(&pf, c.index, 1, &got), DPP_OK);
        EXPECT_EQ(got, 0u) << "the second read finds it cleared";
    }
    // each clear took only its own half: read in order, every value came back whole
    EXPECT_EQ(bed().eram_row(0, kAreaRow), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(bed().eram_row(0, kAreaRow + kAreaRows - 1), std::vector<uint8_t>(16, 0));
}

// The halves of a row stay apart: clearing the even counter leaves the odd one.
TEST_F(StatRead, ClearTakesOnlyTheCounterRead)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_TRUE(bed().set_counter64(0, 66, 0x1111111122222222ull));
    ASSERT_TRUE(bed().set_counter64(0, 67, 0x3333333344444444ull));
    ASSERT_TRUE(bed().set_counter128(0, 34, {5, 6}));
    uint64_t got = 0;
    ASSERT_EQ(dpp_stat_cnt_get(&pf, 66, 1, &got), DPP_OK);
    EXPECT_EQ(got, 0x1111111122222222ull);
    EXPECT_EQ(bed().counter64(0, 67), 0x3333333344444444ull);
    // row 33 holds 67 in its high half, 66 (now 0) in its low half
    std::vector<uint8_t> want = {0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bed().eram_row(0, kAreaRow + 33), want);
    EXPECT_EQ(bed().counter128(0, 34), (np_emu::Counter128{5, 6})) << "the next row is another counter";
}

TEST_F(StatRead, Counters128AtTheEdgesInBothModes)
{
    DPP_PF_INFO_T pf = pf_info(0);
    struct Case {
        uint32_t index;
        np_emu::Counter128 c;
    };
    const Case cases[] = {
        {0, {0x0000000100000002ull, 0x0000000300000004ull}},
        {1, {0xFFFFFFFF00000000ull, 0x00000000FFFFFFFFull}},
        {kLast128, {0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(bed().set_counter128(0, c.index, c.c));
    }
    for (uint32_t mode : {0u, 1u}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.index) + " mode " + std::to_string(mode));
            bed().clear_agent_messages();
            uint64_t bytes = 0, packets = 0;
            ASSERT_EQ(dpp_stat_cnt_get_128(&pf, c.index, mode, &bytes, &packets), DPP_OK);
            EXPECT_EQ(packets, c.c.packets) << "the row's high 64 bits";
            EXPECT_EQ(bytes, c.c.bytes) << "the row's low 64 bits";
            if (mode == 0) {
                EXPECT_EQ(bed().counter128(0, c.index), c.c);
                EXPECT_TRUE(smmu0_cmds().empty());
            } else {
                EXPECT_EQ(bed().eram_row(0, kAreaRow + c.index), std::vector<uint8_t>(16, 0));
                EXPECT_EQ(smmu0_cmds(), std::vector<Smmu0Cmd>{clear_cmd_128(c.index)});
                ASSERT_EQ(dpp_stat_cnt_get_128(&pf, c.index, 1, &bytes, &packets), DPP_OK);
                EXPECT_EQ(bytes, 0u);
                EXPECT_EQ(packets, 0u);
            }
        }
    }
}

// The first word read is the high one, in both modes and both widths.
TEST_F(StatRead, HighWordFirst)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // 64-bit counter 10: only bit 32 set in the row image; counter 11: only bit 0
    std::vector<uint8_t> r(16, 0);
    r[3] = 0x01;    // high half, bit 32 of counter 11's value
    r[15] = 0x01;   // low half, bit 0 of counter 10's value
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(bed().set_eram_row(0, kAreaRow + 5, r));
        uint64_t c10 = 0, c11 = 0;
        ASSERT_EQ(dpp_stat_cnt_get(&pf, 10, mode, &c10), DPP_OK);
        ASSERT_EQ(dpp_stat_cnt_get(&pf, 11, mode, &c11), DPP_OK);
        EXPECT_EQ(c10, 1u);
        EXPECT_EQ(c11, 1ull << 32);
        std::vector<uint8_t> r128(16, 0);
        r128[3] = 1;    // packets: bit 32
        r128[15] = 2;   // bytes: bit 1
        ASSERT_TRUE(bed().set_eram_row(0, kAreaRow + 7, r128));
        uint64_t bytes = 0, packets = 0;
        ASSERT_EQ(dpp_stat_cnt_get_128(&pf, 7, mode, &bytes, &packets), DPP_OK);
        EXPECT_EQ(packets, 1ull << 32);
        EXPECT_EQ(bytes, 2u);
    }
}

TEST_F(StatRead, LinesOfTheReaders)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_TRUE(bed().set_counter64(0, 5, 42));
    ASSERT_TRUE(bed().set_counter128(0, 9, {7, 700}));
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NOTICE);
    fresh();
    uint64_t v = 0, b = 0;
    ASSERT_EQ(dpp_stat_cnt_get(&pf, 5, 0, &v), DPP_OK);
    EXPECT_TRUE(logged_by("[dpp_stat_cnt_get] slot: 0 vport: 0x0000 index: 5 mode: 0 start.\n", "VEXA_COMM_TRACE_NOTICE"));
    EXPECT_TRUE(logged_by("[dpp_stat_cnt_get] slot: 0 vport: 0x0000 index: 5 mode: 0 cnt: 42 success.\n",
                          "VEXA_COMM_TRACE_NOTICE"));
    ASSERT_EQ(dpp_stat_cnt_get_128(&pf, 9, 1, &b, &v), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_stat_cnt_get_128] slot: 0 vport: 0x0000 index: 9 mode: 1 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_stat_cnt_get_128] slot: 0 vport: 0x0000 index: 9 mode: 1 h64_cnt: 7 success.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_stat_cnt_get_128] slot: 0 vport: 0x0000 index: 9 mode: 1 l64_cnt: 700 success.\n"), 1u);
}

// The statistics engine's window bounds the read-and-clear path: a counter
// whose row lies at or beyond its depth reads 0 with success and is not
// touched; the dump path does not look at the window.
TEST_F(StatRead, BeyondThePpuDepth)
{
    DPP_PF_INFO_T pf = pf_info(0);
    bed().set_stat_ppu_window(0, kAreaRow, 0x100);
    struct Case {
        const char *desc;
        bool wide;
        uint32_t index;
        uint64_t want;     // 64-bit value, or packets
        bool read;         // the engine was asked (and cleared the counter)
    };
    const Case cases[] = {
        {"128-bit, last row inside", true, 0xFF, 0x1234, true},
        {"128-bit, first row outside", true, 0x100, 0, false},
        {"64-bit, last row inside", false, 0x1FF, 0x1234, true},
        {"64-bit, first row outside", false, 0x200, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        if (c.wide) {
            ASSERT_TRUE(bed().set_counter128(0, c.index, {0x1234, 0x5678}));
        } else {
            ASSERT_TRUE(bed().set_counter64(0, c.index, 0x1234));
        }
        bed().clear_agent_messages();
        uint64_t v = 9, b = 9;
        if (c.wide) {
            ASSERT_EQ(dpp_stat_cnt_get_128(&pf, c.index, 1, &b, &v), DPP_OK);
            EXPECT_EQ(b, c.read ? 0x5678u : 0u);
            EXPECT_EQ(bed().counter128(0, c.index).packets, c.read ? 0u : 0x1234u);
        } else {
            ASSERT_EQ(dpp_stat_cnt_get(&pf, c.index, 1, &v), DPP_OK);
            EXPECT_EQ(bed().counter64(0, c.index), c.read ? 0u : 0x1234u);
        }
        EXPECT_EQ(v, c.want);
        EXPECT_EQ(smmu0_cmds().size(), c.read ? 1u : 0u);
    }
    uint64_t v = 0;
    ASSERT_EQ(dpp_stat_cnt_get(&pf, 0x200, 0, &v), DPP_OK);
    EXPECT_EQ(v, 0x1234u) << "the dump reads it";

    // depth 0: every read-and-clear gives 0
    bed().set_stat_ppu_window(0, kAreaRow, 0);
    ASSERT_TRUE(bed().set_counter64(0, 0, 77));
    v = 9;
    ASSERT_EQ(dpp_stat_cnt_get(&pf, 0, 1, &v), DPP_OK);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(bed().counter64(0, 0), 77u);
}

// The read-and-clear path finds the counters where the engine's window
// starts; the dump path at the counter area.
TEST_F(StatRead, TheWindowsBase)
{
    DPP_PF_INFO_T pf = pf_info(0);
    constexpr uint32_t kMoved = 0x70000;
    bed().set_stat_ppu_window(0, kMoved, 0x100);
    std::vector<uint8_t> r(16, 0);
    r[7] = 0x21;    // packets 0x21
    r[15] = 0x42;   // bytes 0x42
    ASSERT_TRUE(bed().set_eram_row(0, kMoved + 5, r));
    ASSERT_TRUE(bed().set_counter128(0, 5, {1, 2}));
    bed().clear_agent_messages();
    uint64_t b = 0, p = 0;
    ASSERT_EQ(dpp_stat_cnt_get_128(&pf, 5, 1, &b, &p), DPP_OK);
    EXPECT_EQ(p, 0x21u);
    EXPECT_EQ(b, 0x42u);
    EXPECT_EQ(smmu0_cmds(), (std::vector<Smmu0Cmd>{clear_cmd_128(5, kMoved)}));
    ASSERT_EQ(dpp_stat_cnt_get_128(&pf, 5, 0, &b, &p), DPP_OK);
    EXPECT_EQ(p, 1u);
    EXPECT_EQ(b, 2u);
}

TEST_F(StatRead, RefusedBeforeTheDevice)
{
    DPP_PF_INFO_T pf = pf_info(0);
    struct Case {
        const char *desc;
        bool wide;
        DPP_PF_INFO_T *p_pf;
        uint32_t index, mode;
        bool null_out;
        DPP_STATUS rc;
        const char *line;
    };
    const Case cases[] = {
        {"mode 2", false, &pf, 0, 2, false, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_stat_cnt_get !"},
        {"64-bit index 0x1C000", false, &pf, 0x1C000, 0, false, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x1c000] INVALID] [min=0x0,max=0x1bfff] ! FUNCTION :dpp_stat_cnt_get !"},
        {"128-bit mode 2", true, &pf, 0, 2, false, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_stat_cnt_get_128 !"},
        {"128-bit index 0xE000", true, &pf, 0xE000, 1, false, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0xe000] INVALID] [min=0x0,max=0xdfff] ! FUNCTION :dpp_stat_cnt_get_128 !"},
        {"null output", false, &pf, 0, 0, true, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL]"},
        {"128-bit null output", true, &pf, 0, 0, true, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL]"},
        {"null caller", false, nullptr, 0, 0, false, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL]"},
        {"128-bit null caller", true, nullptr, 0, 0, false, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL]"},
    };
    size_t before = device_accesses();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        fresh();
        uint64_t v = 5, b = 5;
        DPP_STATUS rc = c.wide ? dpp_stat_cnt_get_128(c.p_pf, c.index, c.mode, c.null_out ? nullptr : &b, &v)
                               : dpp_stat_cnt_get(c.p_pf, c.index, c.mode, c.null_out ? nullptr : &v);
        EXPECT_EQ(rc, c.rc);
        EXPECT_TRUE(np_log_contains(c.line)) << log_messages();
        EXPECT_EQ(v, 5u);
        EXPECT_EQ(b, 5u);
    }
    uint64_t b = 0;
    EXPECT_EQ(dpp_stat_cnt_get_128(&pf, 0, 0, &b, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(device_accesses(), before);
}

// A failing register read or dump is returned, traced, and the output is
// not written.
TEST_F(StatRead, FailuresLeaveTheOutput)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_TRUE(bed().set_counter64(0, 3, 1234));
    np_emu::AgentFault f;
    f.type = kMsgReg;
    f.reg_no = kRegDepth;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    bed().add_agent_fault(f);
    fresh();
    uint64_t v = 99;
    EXPECT_NE(dpp_stat_cnt_get(&pf, 3, 1, &v), DPP_OK);
    EXPECT_EQ(v, 99u);
    EXPECT_TRUE(np_log_contains("dpp_stat_ppu_cnt_get Call dpp_stat_ppu_eram_depth_get Fail!"));
    EXPECT_TRUE(np_log_contains("dpp_stat_cnt_get Call dpp_stat_ppu_cnt_get Fail!"));
    EXPECT_EQ(bed().counter64(0, 3), 1234u) << "nothing read, nothing cleared";

    bed().force_dtb_status(0, queue(0), 1, 0x03);
    fresh();
    uint64_t b = 99;
    v = 99;
    EXPECT_NE(dpp_stat_cnt_get_128(&pf, 3, 0, &b, &v), DPP_OK);
    EXPECT_EQ(v, 99u);
    EXPECT_EQ(b, 99u);
    EXPECT_TRUE(np_log_contains("dpp_stat_cnt_get_128 Call dpp_dtb_eram_stat_data_get Fail!"));

    // the engine never reports the read done
    bed().set_smmu0_done_after(0, -1);
    v = 99;
    EXPECT_EQ(dpp_stat_cnt_get(&pf, 3, 1, &v), 1u);
    EXPECT_EQ(v, 99u);
    bed().set_smmu0_done_after(0, 0);
}

} // namespace
