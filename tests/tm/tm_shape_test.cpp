// Shaping and thresholds forwarded to the firmware byte by byte, the
// read-backs of port shaping and flow thresholds, block size, the flow ->
// port map, PFC enables, and one scheduler tree built and torn down.
#include <chrono>
#include <functional>
#include <thread>

#include "dpp_tm.h"
#include "tm_test_util.h"

namespace tm_test {
namespace {

// Message type bytes: bodies_of filters on them, and each expected body carries the type as its
// second header byte.
constexpr uint8_t kTypeFlowShape = 8;
constexpr uint8_t kTypeTd = 9;
constexpr uint8_t kTypeSeShape = 10;
constexpr uint8_t kTypePpShape = 11;

using ShapeTest = TmTest;

// Each setter sends one message of its type and nothing else: header bytes 0, type, 0, 0, then its
// arguments as words in call order, with 0xFFFFFFFF passed through intact.
TEST_F(ShapeTest, SettingsReachTheFirmwareByteByByte)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        uint8_t type;
        std::vector<uint32_t> words;
    };
    // The threshold body puts a 0 word before flow 17 and its value; the other bodies are the
    // arguments alone. Flow 9215 and SE 25599 are one below the values the next test sees refused.
    const Case cases[] = {
        {"flow shape", [&] { return dpp_flow_shape_set(&pf_info(), 9215, 1000, 2000, 1, 3000, 0xFFFFFFFF); },
         kTypeFlowShape, {9215, 1000, 2000, 1, 3000, 0xFFFFFFFF}},
        {"SE shape", [&] { return dpp_se_shape_set(&pf_info(), 25599, 11, 22, 0, 33, 44); }, kTypeSeShape,
         {25599, 11, 22, 0, 33, 44}},
        {"port shape", [&] { return dpp_port_shape_set(&pf_info(), 63, 745, 100, 1); }, kTypePpShape, {63, 745, 100, 1}},
        {"flow threshold", [&] { return dpp_flow_td_th_set(&pf_info(), 17, 0x12345); }, kTypeTd, {0, 17, 0x12345}},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(c.call(), DPP_OK) << c.desc;
        auto bodies = bodies_of(bed(), c.type);
        ASSERT_EQ(bodies.size(), 1u) << c.desc;
        EXPECT_EQ(bodies[0], le_words({0, c.type, 0, 0}, c.words)) << c.desc;
        // Only the message checked above reached the adapter; there is no register traffic around
        // the call.
        EXPECT_EQ(bed().agent_messages().size(), 1u) << c.desc;
    }
    // Bed state outlives fresh(): each setter's record is still there after the loop, holding the
    // values as sent.
    ASSERT_EQ(bed().flow_shapes(kSlot).size(), 1u);
    EXPECT_EQ(bed().flow_shapes(kSlot)[0].ebs, 0xFFFFFFFFu);
    ASSERT_EQ(bed().se_shapes(kSlot).size(), 1u);
    EXPECT_EQ(bed().se_shapes(kSlot)[0].cbs, 44u);
    ASSERT_EQ(bed().td_settings(kSlot).size(), 1u);
    EXPECT_EQ(bed().td_settings(kSlot)[0].td_th, 0x12345u);
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

// The firmware's result byte comes back unchanged.
TEST_F(ShapeTest, FirmwareRefusalIsReturned)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        int forced;   // -1: the firmware's own range check
        DPP_STATUS rc;
        const char *callee;
    };
    // The first three rows pass ids one past the last the firmware accepts; the module forwards
    // them and returns the firmware's 1. The forced rows show that any result byte (0x42, 2, 0xFF)
    // comes back unchanged as the status.
    const Case cases[] = {
        {"flow 9216 out of the firmware's range", [&] { return dpp_flow_shape_set(&pf_info(), 9216, 1, 1, 0, 1, 1); }, -1,
         1, "dpp_agent_channel_tm_flow_shape"},
        {"SE 25600", [&] { return dpp_se_shape_set(&pf_info(), 25600, 1, 1, 0, 1, 1); }, -1, 1,
         "dpp_agent_channel_tm_se_shape"},
        {"threshold of flow 9216", [&] { return dpp_flow_td_th_set(&pf_info(), 9216, 1); }, -1, 1,
         "dpp_agent_channel_tm_td_set"},
        {"flow shape forced 0x42", [&] { return dpp_flow_shape_set(&pf_info(), 1, 1, 1, 0, 1, 1); }, 0x42, 0x42,
         "dpp_agent_channel_tm_flow_shape"},
        {"port shape forced 2", [&] { return dpp_port_shape_set(&pf_info(), 1, 1, 1, 0); }, 2, 2,
         "dpp_agent_channel_tm_port_shape"},
        {"threshold forced 0xFF", [&] { return dpp_flow_td_th_set(&pf_info(), 1, 1); }, 0xFF, 0xFF,
         "dpp_agent_channel_tm_td_set"},
    };
    for (const Case &c : cases) {
        fresh();
        bed().clear_faults();
        // Rows with forced -1 add no fault, so their refusal is the bed's own range check.
        if (c.forced >= 0) {
            np_emu::AgentFault f;
            f.effect = np_emu::AgentFault::Effect::force_result;
            f.value = static_cast<uint32_t>(c.forced);
            bed().add_agent_fault(f);
        }
        EXPECT_EQ(c.call(), c.rc) << c.desc;
        // Each failure logs one "Call <callee> Fail!" line naming the agent call, and no success
        // line follows.
        EXPECT_EQ(log_count(std::string("Call ") + c.callee + " Fail!\n"), 1u) << c.desc;
        EXPECT_EQ(log_count("success.\n"), 0u) << c.desc;
    }
    bed().clear_faults();
    // Refused settings leave no record; the threshold register of flow 1, the target of the forced
    // 0xFF row, still reads 0.
    EXPECT_TRUE(bed().flow_shapes(kSlot).empty());
    EXPECT_TRUE(bed().td_settings(kSlot).empty());
    EXPECT_EQ(reg(kFlowTdTh, 1), std::vector<uint32_t>{0});
}

TEST_F(ShapeTest, PortShapeReadBack)
{
    struct Case {
        const char *desc;
        uint32_t pp, cir, cbs, c_en;
        uint32_t weight_ram, cbs_ram;   // what the firmware stored
        DPP_TM_SHAPE_PP_PARA_T want;
    };
    // weight_ram is cir × 125 / 745, truncated: 745000 stores 125000, and 1000 stores 167, which
    // reads back as 167 × 745 / 125 = 995. cbs_ram holds the converted cbs shifted left one place
    // over c_en in bit 0, so c_en 1 gives 1024 << 1 | 1; the stored 44 reads back as 98.
    const Case cases[] = {
        {"exact", 5, 745000, 2300, 1, 125000, 1024 << 1 | 1, {745000, 2300, 1}},
        {"rounded down both ways", 6, 1000, 100, 0, 167, 44 << 1, {995, 98, 0}},
        {"port 63", 63, 0, 0, 1, 0, 1, {0, 0, 1}},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(dpp_port_shape_set(&pf_info(), c.pp, c.cir, c.cbs, c.c_en), DPP_OK) << c.desc;
        EXPECT_EQ(reg(kPpWeightRam, c.pp), std::vector<uint32_t>{c.weight_ram}) << c.desc;
        EXPECT_EQ(reg(kPpCbsShapeEnRam, c.pp), std::vector<uint32_t>{c.cbs_ram}) << c.desc;
        fresh();
        // The non-zero seeds show that the read writes every field.
        DPP_TM_SHAPE_PP_PARA_T got{7, 7, 7};
        ASSERT_EQ(dpp_port_shape_get(&pf_info(), c.pp, &got), DPP_OK) << c.desc;
        EXPECT_EQ(got.cir, c.want.cir) << c.desc;
        EXPECT_EQ(got.cbs, c.want.cbs) << c.desc;
        EXPECT_EQ(got.c_en, c.want.c_en) << c.desc;
        // The read makes three register reads in this order: the credit value, then the port's
        // weight entry and its CBS/enable entry at their element addresses.
        auto regs = reg_accesses(bed());
        ASSERT_EQ(regs.size(), 3u) << c.desc;
        EXPECT_EQ(regs[0].reg_no, kCreditValue.reg_no) << c.desc;
        EXPECT_EQ(regs[1].addr, at(kPpWeightRam, c.pp)) << c.desc;
        EXPECT_EQ(regs[2].addr, at(kPpCbsShapeEnRam, c.pp)) << c.desc;
    }
}

// The largest register values: w x 745 needs 64 bits.
TEST_F(ShapeTest, PortShapeReadBackOfFullRegisters)
{
    // Largest field values; the CBS field sits above the enable bit, so c_en reads 0.
    set_reg(kPpWeightRam, 9, {0x3FFFFFF});
    set_reg(kPpCbsShapeEnRam, 9, {0x1FFFF << 1});
    set_reg(kCreditValue, 0, {0x3FFF});
    DPP_TM_SHAPE_PP_PARA_T got{};
    ASSERT_EQ(dpp_port_shape_get(&pf_info(), 9, &got), DPP_OK);
    // 0x3FFFFFF × 745 = 49,996,102,935 does not fit in 32 bits; divided by 125 it gives
    // 399,968,823, which does.
    EXPECT_EQ(got.cir, static_cast<uint32_t>(0x3FFFFFFull * 745 / 125));
    // 0x1FFFF × 0x3FFF = 2,147,336,193, which shifted down by 10 gives 2,097,008.
    EXPECT_EQ(got.cbs, (0x1FFFFu * 0x3FFFu) >> 10);
    EXPECT_EQ(got.c_en, 0u);

    fresh();
    // Port 64 and c_en 2 get the range code and null pointers the null code; none of these calls
    // sends a message.
    EXPECT_EQ(dpp_port_shape_get(&pf_info(), 64, &got), 0x1205u);
    EXPECT_EQ(dpp_port_shape_get(&pf_info(), 0, nullptr), 0x1201u);
    EXPECT_EQ(dpp_port_shape_set(&pf_info(), 64, 1, 1, 1), 0x1205u);
    EXPECT_EQ(dpp_port_shape_set(&pf_info(), 0, 1, 1, 2), 0x1205u);
    EXPECT_EQ(dpp_port_shape_get(nullptr, 0, &got), 0x1201u);
    expect_untouched("port shape edges");
}

// What the firmware stores for a threshold and what the module reads back,
// in bytes and in blocks of every size.
TEST_F(ShapeTest, FlowThresholdReadBack)
{
    struct Case {
        const char *desc;
        uint32_t byte_mode;
        uint32_t blk_size;   // passed to dpp_blk_size_set
        uint32_t td_th;
        uint32_t raw;        // FLOW_TD_TH as the firmware wrote it
        uint32_t get;
    };
    // raw is td_th × 1024 / block size, or td_th × 1024 in byte mode: 100 bytes store 102400, and
    // 2 blocks of 256 store 8. 0x500000 × 1024 needs 33 bits before the division gives 0x1400000.
    // In byte mode 0x80000 × 1024 = 0x20000000 is capped at 0x1FFFFFFF, which reads back as
    // 0x1FFFFFFF >> 10 = 0x7FFFF; a block-mode read is raw × size / 1024, so 8 reads as 2.
    const Case cases[] = {
        {"bytes", 1, 256, 100, 102400, 100},
        {"blocks of 256: raw 8 reads 2", 0, 256, 2, 8, 2},
        {"blocks of 512", 0, 512, 3, 6, 3},
        {"blocks of 1024", 0, 1024, 5, 5, 5},
        {"blocks of 256, product beyond 32 bits", 0, 256, 0x500000, 0x1400000, 0x500000},
        {"blocks of 1024, raw at its 29-bit maximum", 0, 1024, 0x1FFFFFFF, 0x1FFFFFFF, 0x1FFFFFFF},
        {"bytes limited to 29 bits", 1, 256, 0x80000, 0x1FFFFFFF, 0x7FFFF},
        {"zero", 0, 256, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // The mode is written straight into the register; only the block size goes through the
        // API.
        set_reg(kByteMode, 0, {c.byte_mode});
        ASSERT_EQ(dpp_blk_size_set(&pf_info(), c.blk_size), DPP_OK) << c.desc;
        ASSERT_EQ(dpp_flow_td_th_set(&pf_info(), 9215, c.td_th), DPP_OK) << c.desc;
        EXPECT_EQ(reg(kFlowTdTh, 9215), std::vector<uint32_t>{c.raw}) << c.desc;
        // The read is checked against its own traffic: one read of the flow's register, plus a
        // block-size read only in block mode.
        fresh();
        uint32_t got = 0xDEAD;
        ASSERT_EQ(dpp_flow_td_th_get(&pf_info(), 9215, &got), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.get) << c.desc;
        EXPECT_EQ(reg_ops(bed(), kFlowTdTh, 1).at(0).addr, at(kFlowTdTh, 9215)) << c.desc;
        EXPECT_EQ(reg_ops(bed(), kBlkSize, 1).size(), c.byte_mode == 0 ? 1u : 0u) << c.desc;
    }

    // An out-of-range flow and a null output are refused, with the sentinel intact and nothing
    // sent.
    fresh();
    uint32_t got = 0xDEAD;
    EXPECT_EQ(dpp_flow_td_th_get(&pf_info(), 9216, &got), 0x1205u);
    EXPECT_EQ(dpp_flow_td_th_get(&pf_info(), 0, nullptr), 0x1201u);
    EXPECT_EQ(got, 0xDEADu);
    expect_untouched("threshold edges");
}

// Port and system levels read their own registers (power-up 0x400, 0x1FF00 in bytes).
TEST_F(ShapeTest, PortAndSystemThresholds)
{
    set_reg(kByteMode, 0, {1});
    uint32_t th = 0;
    ASSERT_EQ(dpp_tm_cgavd_td_th_get(&dev(), PP_LEVEL, 63, &th), DPP_OK);
    // The power-up 0x400 at port 63 reads as 1 in byte mode.
    EXPECT_EQ(th, 1u);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NONE);   // the system line prints whatever the level
    ASSERT_EQ(dpp_tm_cgavd_td_th_get(&dev(), SYS_LEVEL, 12345, &th), DPP_OK);
    // 0x1FF00 >> 10 = 127, and id 12345 is accepted at system level.
    EXPECT_EQ(th, 0x1FF00u >> 10);
    EXPECT_EQ(log_count("sys:id is not to be checked!!\n"), 1u);
    // After the refusal th is 0, not the 127 the previous call left.
    EXPECT_EQ(dpp_tm_cgavd_td_th_get(&dev(), PP_LEVEL, 64, &th), 0x1205u);
    EXPECT_EQ(th, 0u);
    // Level 3 is refused with the range code.
    EXPECT_EQ(dpp_tm_cgavd_td_th_get(&dev(), 3, 0, &th), 0x1205u);
}

TEST_F(ShapeTest, BlockSize)
{
    struct Case {
        const char *desc;
        uint32_t size;
        DPP_STATUS rc;
        uint32_t field;   // BLKSIZE after the call
    };
    // Rows share one bed, and 256 comes just before the refusals, so each refused row still reads
    // the field 1 it left. Fields 1, 2 and 3 stand for 256, 512 and 1024.
    const Case cases[] = {
        {"512", 512, DPP_OK, 2}, {"1024", 1024, DPP_OK, 3}, {"256", 256, DPP_OK, 1},
        {"128 refused", 128, DPP_ERR, 1}, {"0 refused", 0, DPP_ERR, 1}, {"2048 refused", 2048, DPP_ERR, 1},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(dpp_blk_size_set(&pf_info(), c.size), c.rc) << c.desc;
        EXPECT_EQ(reg(kBlkSize), std::vector<uint32_t>{c.field}) << c.desc;
        // An accepted size writes the register once; a refused size writes nothing and logs the
        // error line.
        EXPECT_EQ(reg_ops(bed(), kBlkSize, 0).size(), c.rc == DPP_OK ? 1u : 0u) << c.desc;
        EXPECT_EQ(log_count("dpp_tm_cfgmt_blk_size_set:TM set block size error!\n"), c.rc == DPP_OK ? 0u : 1u)
            << c.desc;
        uint32_t size = 0;
        ASSERT_EQ(dpp_tm_cfgmt_blk_size_get(&dev(), &size), DPP_OK) << c.desc;
        // The read maps field 2 to 512, field 3 to 1024 and anything else to 256.
        EXPECT_EQ(size, c.field == 2 ? 512u : c.field == 3 ? 1024u : 256u) << c.desc;
    }
    // a field of 0 (128-byte blocks) reads as 256
    set_reg(kBlkSize, 0, {0});
    uint32_t size = 0;
    ASSERT_EQ(dpp_tm_cfgmt_blk_size_get(&dev(), &size), DPP_OK);
    EXPECT_EQ(size, 256u);
}

TEST_F(ShapeTest, FlowToPortMap)
{
    struct Case {
        const char *desc;
        uint32_t flow, port;
    };
    // The rows cover both ends of the flow range 0..9215 and of the port range 0..63.
    const Case cases[] = {{"first flow, port 0", 0, 0}, {"last flow, last port", 9215, 63}, {"middle", 4000, 17}};
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(dpp_flow_map_port_set(&pf_info(), c.flow, c.port), DPP_OK) << c.desc;
        // One write per set, at the flow's element address, holding the port alone, with subtype
        // 1.
        auto w = reg_ops(bed(), kPpNum, 0);
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].addr, at(kPpNum, c.flow)) << c.desc;
        EXPECT_EQ(w[0].val, std::vector<uint32_t>{c.port}) << c.desc;
        EXPECT_EQ(w[0].subtype, 1) << c.desc;
        uint32_t got = 99;
        ASSERT_EQ(dpp_flow_map_port_get(&pf_info(), c.flow, &got), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.port) << c.desc;
    }
    fresh();
    uint32_t got = 99;
    // Flow 9216 and port 64 are range errors and a null output is a null error; got stays 99.
    EXPECT_EQ(dpp_flow_map_port_set(&pf_info(), 9216, 0), 0x1205u);
    EXPECT_EQ(dpp_flow_map_port_set(&pf_info(), 0, 64), 0x1205u);
    EXPECT_EQ(dpp_flow_map_port_get(&pf_info(), 9216, &got), 0x1205u);
    EXPECT_EQ(dpp_flow_map_port_get(&pf_info(), 0, nullptr), 0x1201u);
    EXPECT_EQ(got, 99u);
    expect_untouched("map edges");
}

TEST_F(ShapeTest, PfcEnable)
{
    uint32_t en = 9;
    ASSERT_EQ(dpp_qmu_pfc_en_get(&pf_info(), &en), DPP_OK);
    // The enable reads 0 at reset.
    EXPECT_EQ(en, 0u);
    ASSERT_EQ(dpp_qmu_pfc_en_set(&pf_info(), 1), DPP_OK);
    EXPECT_EQ(reg(kPfcEn), std::vector<uint32_t>{1});
    ASSERT_EQ(dpp_qmu_pfc_en_get(&pf_info(), &en), DPP_OK);
    EXPECT_EQ(en, 1u);
    fresh();
    // 2 is refused, and the enable keeps the 1 written before fresh().
    EXPECT_EQ(dpp_qmu_pfc_en_set(&pf_info(), 2), 0x1205u);
    EXPECT_EQ(dpp_qmu_pfc_en_get(&pf_info(), nullptr), 0x1201u);
    expect_untouched("pfc enable edges");
    EXPECT_EQ(reg(kPfcEn), std::vector<uint32_t>{1});
}

// Each port's bit is set or cleared in its mask word; the other bits stay.
TEST_F(ShapeTest, PortPfcMasks)
{
    set_reg(kPfcMask1, 0, {0xA5A5A5A5});
    set_reg(kPfcMask2, 0, {0x0F0F0F0F});
    struct Case {
        const char *desc;
        uint32_t port, en;
        uint32_t mask1, mask2;   // after the call
    };
    // Rows run in order on shared masks: port n is bit n of mask 1 for n < 32 and bit n − 32 of
    // mask 2 otherwise. Clearing port 31 turns 0xA5A5A5A6 into 0x25A5A5A6; port 35 is bit 3 of
    // mask 2, already set in 0x0F0F0F0E, so nothing changes.
    const Case cases[] = {
        {"set port 1", 1, 1, 0xA5A5A5A7, 0x0F0F0F0F},
        {"clear port 0", 0, 0, 0xA5A5A5A6, 0x0F0F0F0F},
        {"clear port 31", 31, 0, 0x25A5A5A6, 0x0F0F0F0F},
        {"clear port 32", 32, 0, 0x25A5A5A6, 0x0F0F0F0E},
        {"set port 63", 63, 1, 0x25A5A5A6, 0x8F0F0F0E},
        {"set port 35, already set", 35, 1, 0x25A5A5A6, 0x8F0F0F0E},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(dpp_qmu_port_pfc_set(&pf_info(), c.port, c.en), DPP_OK) << c.desc;
        EXPECT_EQ(reg(kPfcMask1), std::vector<uint32_t>{c.mask1}) << c.desc;
        EXPECT_EQ(reg(kPfcMask2), std::vector<uint32_t>{c.mask2}) << c.desc;
        const Row &mask = c.port < 32 ? kPfcMask1 : kPfcMask2;
        // One read and one write of the port's mask word, even when the bit is already as asked.
        EXPECT_EQ(reg_ops(bed(), mask, 1).size(), 1u) << c.desc;
        EXPECT_EQ(reg_ops(bed(), mask, 0).size(), 1u) << c.desc;
        uint32_t en = 9;
        // The get reads the same bit back.
        ASSERT_EQ(dpp_qmu_port_pfc_get(&pf_info(), c.port, &en), DPP_OK) << c.desc;
        EXPECT_EQ(en, c.en) << c.desc;
    }
    fresh();
    uint32_t en = 9;
    // Port 64 and en 2 are range errors and null is the null error; en stays 9.
    EXPECT_EQ(dpp_qmu_port_pfc_set(&pf_info(), 64, 1), 0x1205u);
    EXPECT_EQ(dpp_qmu_port_pfc_set(&pf_info(), 0, 2), 0x1205u);
    EXPECT_EQ(dpp_qmu_port_pfc_get(&pf_info(), 64, &en), 0x1205u);
    EXPECT_EQ(dpp_qmu_port_pfc_get(&pf_info(), 0, nullptr), 0x1201u);
    EXPECT_EQ(en, 9u);
    expect_untouched("port pfc edges");
}

// The mask read-modify-write runs under the device's ETM mutex: a caller
// holding it keeps the update from starting.
// Runs several threads: under ThreadSanitizer in CI.
using ShapeThreads = ShapeTest;

TEST_F(ShapeThreads, PortPfcUpdateWaitsForTheEtmMutex)
{
    VEXA_MUTEX_T *m = nullptr;
    // Takes the device's ETM mutex from the test thread before the update starts.
    ASSERT_EQ(dpp_dev_opr_mutex_get(&dev(), DPP_DEV_MUTEX_T_ETM, &m), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_lock(m), DPP_OK);
    DPP_STATUS rc = 0xFFFF;
    std::thread t([&] { rc = dpp_qmu_port_pfc_set(&pf_info(), 3, 1); });
    // The 50 ms wait gives the update time to start if it were not blocked, so no mask read may
    // appear yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(reg_ops(bed(), kPfcMask1, 1).empty());
    // Unlocking lets the update run, and join then waits for its result.
    ASSERT_EQ(vexa_comm_mutex_unlock(m), DPP_OK);
    t.join();
    EXPECT_EQ(rc, DPP_OK);
    // Mask 1 started at 0, so only port 3's bit, 0x8, is set.
    EXPECT_EQ(reg(kPfcMask1), std::vector<uint32_t>{0x8});
}

// Concurrent callers on one mask word lose no bit.
TEST_F(ShapeThreads, ConcurrentPortPfcUpdatesKeepEveryBit)
{
    std::vector<std::thread> threads;
    std::vector<DPP_STATUS> rcs(8, 0xFFFF);
    // Thread i sets ports 4i to 4i + 3, so the eight threads cover ports 0..31 of mask 1 without
    // overlap.
    for (uint32_t i = 0; i < 8; i++) {
        threads.emplace_back([this, i, &rcs] {
            DPP_PF_INFO_T info{kSlot, 0x0000};
            DPP_STATUS rc = DPP_OK;
            // Stops at the first failure and keeps that status for the check below.
            for (uint32_t k = 0; k < 4 && rc == DPP_OK; k++) {
                rc = dpp_qmu_port_pfc_set(&info, i * 4 + k, 1);
            }
            rcs[i] = rc;
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    EXPECT_EQ(rcs, std::vector<DPP_STATUS>(8, DPP_OK));
    // All 32 bits end up set only if no update overwrote another's write.
    EXPECT_EQ(reg(kPfcMask1), std::vector<uint32_t>{0xFFFFFFFF});
}

TEST_F(ShapeTest, StartAndSuccessLines)
{
    ASSERT_EQ(dpp_flow_map_port_set(&pf_info(), 3, 4), DPP_OK);
    EXPECT_EQ(log_count("[dpp_flow_map_port_set] slot: 0 vport: 0x0000 start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_flow_map_port_set] slot: 0 vport: 0x0000 success.\n"), 1u);
    fresh();
    // A VF vport on the same slot is served by the PF's channel and reads the map entry that
    // persisted through fresh().
    DPP_PF_INFO_T vf{kSlot, 0x0812};
    uint32_t port = 0;
    ASSERT_EQ(dpp_flow_map_port_get(&vf, 3, &port), DPP_OK);
    EXPECT_EQ(port, 4u);
    EXPECT_EQ(log_count("[dpp_flow_map_port_get] slot: 0 vport: 0x0812 success.\n"), 1u);

    // no channel for the caller's PF: the device lookup fails first
    fresh();
    // vport 0x0100 is not covered by the slot's PF channel, so the call fails at the device lookup
    // and nothing reaches the adapter.
    DPP_PF_INFO_T other{kSlot, 0x0100};
    EXPECT_NE(dpp_flow_map_port_set(&other, 3, 4), DPP_OK);
    EXPECT_EQ(log_count("Call dpp_dev_get Fail!\n"), 1u);
    expect_untouched("no channel");
}

// The order a caller follows: ids, links, map, shaping and thresholds; then
// threshold 0, flow links, SE links, ids.  Everything goes back to reset.
TEST_F(ShapeTest, SchedulerTreeBuiltAndTornDown)
{
    const uint32_t port = 2;
    uint64_t base = 0, wfq8 = 0, fq = 0, flows = 0;
    // The base node is only read here; its value is not used below.
    ASSERT_EQ(dpp_sch_base_node_get(&pf_info(), port, &base), DPP_OK);
    // WFQ8 takes eight SEs, a..a + 7, which are checked entry by entry below.
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), port, 1, 2, 8 /* WFQ8 */, &wfq8), DPP_OK);
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), port, 1, 3, 0 /* FQ */, &fq), DPP_OK);
    // The flow type with numq 2 gives flows f and f + 1.
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), port, 2, 4, 9 /* FLOW */, &flows), DPP_OK);
    uint32_t a = static_cast<uint32_t>(wfq8 & 0xFFFF);
    uint32_t b = static_cast<uint32_t>(fq & 0xFFFF);
    uint32_t f = static_cast<uint32_t>(flows & 0xFFFF);

    // Each of a's eight entries is expected to link to kPpLink0 + port with weight 0 and priority
    // 0.
    ASSERT_EQ(dpp_crdt_se_pp_link_set(&pf_info(), a, port, 10, 1), DPP_OK);
    ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), b, a, 5, 2), DPP_OK);
    // f goes under b with weight 1 and priority 0, and its second entry goes under a with weight 2
    // and priority 3; f + 1 gets only the first.
    ASSERT_EQ(dpp_crdt_flow_link_set(&pf_info(), f, b, 1, 0, 1, a, 2, 3), DPP_OK);
    ASSERT_EQ(dpp_crdt_flow_link_set(&pf_info(), f + 1, b, 1, 0, 0, 0, 0, 0), DPP_OK);
    ASSERT_EQ(dpp_flow_map_port_set(&pf_info(), f, port), DPP_OK);
    ASSERT_EQ(dpp_flow_shape_set(&pf_info(), f, 1000, 64, 0, 0, 0), DPP_OK);
    ASSERT_EQ(dpp_se_shape_set(&pf_info(), a, 5000, 64, 0, 0, 0), DPP_OK);
    ASSERT_EQ(dpp_flow_td_th_set(&pf_info(), f, 100), DPP_OK);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(reg(kSeParaTbl, a + i), se_entry(kPpLink0 + port, 0, 0));
    }
    EXPECT_EQ(reg(kSeParaTbl, b), se_entry(a, 5, 2));
    EXPECT_EQ(reg(kFlowqueParaTbl, f), flow_entry(b, 1, 0));
    // The second flow entry sits 9216 entries after the first, one past the last flow id.
    EXPECT_EQ(reg(kFlowqueParaTbl, f + 9216), flow_entry(a, 2, 3));

    // still holding a threshold: nothing goes
    EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), f, f + 1), DPP_ERR);
    // Zeroing the threshold is what lets the flow links go.
    ASSERT_EQ(dpp_flow_td_th_set(&pf_info(), f, 0), DPP_OK);
    // Flow links are removed before the SE links they point to, and ids are released only once
    // every link is gone.
    ASSERT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), f, f + 1), DPP_OK);
    ASSERT_EQ(dpp_crdt_del_se_link_set(&pf_info(), b, b), DPP_OK);
    ASSERT_EQ(dpp_crdt_del_se_link_set(&pf_info(), a, a + 7), DPP_OK);
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), port, flows), DPP_OK);
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), port, fq), DPP_OK);
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), port, wfq8), DPP_OK);

    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(reg(kSeParaTbl, a + i), kSeReset);
    }
    EXPECT_EQ(reg(kSeParaTbl, b), kSeReset);
    EXPECT_EQ(reg(kFlowqueParaTbl, f), kFlowReset);
    EXPECT_EQ(reg(kFlowqueParaTbl, f + 9216), kFlowReset);
    EXPECT_EQ(reg(kFlowqueParaTbl, f + 1), kFlowReset);
    EXPECT_TRUE(bed().se_grants(kSlot).empty());
    // The 1 and the 8 match the SE ranges b..b and a..a + 7 removed above; the 4 come from the
    // flow range f..f + 1.
    EXPECT_EQ(bed().crdt_deletes(kSlot).size(), 4u + 1u + 8u);
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

} // namespace
} // namespace tm_test
