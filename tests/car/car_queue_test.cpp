// Flow bindings and next-level maps: the entry each level gets, the
// hardware's state fields kept across a binding, the state records read
// back in byte and packet mode, the store of bindings, and the ranges.
#include <functional>

#include "car_test_util.h"
#include "dpp_stat_car.h"

namespace car_test {
namespace {

using CarQueueTest = CarTest;

// hardware state of a flow entry: tq_h 136..124, tq_l 123..92, ted 91..73,
// tcd 72..54, tei 53..27, tci 26..0
std::vector<uint32_t> state_image(uint64_t tq, uint32_t ted, uint32_t tcd, uint32_t tei, uint32_t tci)
{
    // Five words, enough for bit 136. tq is split 13 high and 32 low bits, so 0x1ABCDEF0123
    // becomes 0x1AB and 0xCDEF0123.
    std::vector<uint32_t> img(5, 0);
    image_put(img, 136, 13, tq >> 32);
    image_put(img, 123, 32, tq & 0xFFFFFFFF);
    image_put(img, 91, 19, ted);
    image_put(img, 72, 19, tcd);
    image_put(img, 53, 27, tei);
    image_put(img, 26, 27, tci);
    return img;
}

// ORs b into a copy of a word by word. b must be at least as long as a.
std::vector<uint32_t> merged(std::vector<uint32_t> a, const std::vector<uint32_t> &b)
{
    for (size_t i = 0; i < a.size(); i++) {
        a[i] |= b[i];
    }
    return a;
}

TEST_F(CarQueueTest, BindingWritesTheLevelsEntryAndKeepsTheHardwareState)
{
    struct Case {
        const char *desc;
        uint32_t car_type, flow_id, drop, en, profile;
    };
    const Case cases[] = {
        {"A last flow, last profile", 0, 0x7FFF, 1, 1, 511},
        {"A flow 0", 0, 0, 0, 1, 3},
        {"B last flow", 1, 4095, 1, 0, 127},
        {"C last flow", 2, 1023, 0, 1, 31},
    };
    // Every state field is set, most of them to their widest values, so any lost bit would show in
    // the merged entry.
    const std::vector<uint32_t> state = state_image(0x1ABCDEF0123ull, 0x7FFFF, 0x12345, 0x7FFFFFF, 0x5555555);
    for (const Case &c : cases) {
        fresh();
        const Row &row = kQueueRow[c.car_type];
        // The hardware state is planted first, so the test can see whether the binding write keeps
        // it.
        set_reg(row, c.flow_id, state);
        DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
        // Each level has its own binding count, indexed by car_type.
        uint32_t *nums[3] = {&st.cara_flow_num, &st.carb_flow_num, &st.carc_flow_num};
        uint32_t n0 = *nums[c.car_type];

        ASSERT_EQ(dpp_car_queue_cfg_set(&pf_info(), c.car_type, c.flow_id, c.drop, c.en, c.profile), DPP_OK) << c.desc;
        auto w = reg_writes(bed());
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].reg_no, row.reg_no) << c.desc;
        EXPECT_EQ(w[0].addr, row.addr + c.flow_id) << c.desc;
        EXPECT_EQ(w[0].subtype, 1u) << c.desc;
        // only the binding fields are the driver's
        EXPECT_EQ(w[0].val, queue_image(c.drop, c.en, c.profile)) << c.desc;
        // Afterwards the entry holds the binding fields ORed with the planted state, so the write
        // left the state bits as they were.
        EXPECT_EQ(reg(row, c.flow_id), merged(queue_image(c.drop, c.en, c.profile), state)) << c.desc;

        // Out-of-range sentinels, so each output the get fails to write stands out.
        uint32_t drop = 9, en = 9, profile = 9999;
        ASSERT_EQ(dpp_car_queue_cfg_get(&pf_info(), c.car_type, c.flow_id, &drop, &en, &profile), DPP_OK) << c.desc;
        EXPECT_EQ(drop, c.drop) << c.desc;
        EXPECT_EQ(en, c.en) << c.desc;
        EXPECT_EQ(profile, c.profile) << c.desc;

        // the store recorded the pair (while it has room)
        if (n0 < (c.car_type == 0 ? 32768u : c.car_type == 1 ? 4096u : 1024u)) {
            EXPECT_EQ(*nums[c.car_type], n0 + 1) << c.desc;
            const DPP_CAR_SOFT_RESET_ITEM_T *items[3] = {st.cara_item, st.carb_item, st.carc_item};
            // The new pair is appended at index n0, the old count.
            EXPECT_EQ(items[c.car_type][n0].flow_id, c.flow_id) << c.desc;
            EXPECT_EQ(items[c.car_type][n0].profile_id, c.profile) << c.desc;
        }
    }
    expect_clean("bindings");
}

TEST_F(CarQueueTest, StateRecordsReadEachView)
{
    // byte-mode state of flow 5 at level A
    set_reg(kCaraQueue, 5, merged(queue_image(1, 1, 300), state_image(0x1FFF00000001ull, 1, 2, 3, 4)));
    DPP_STAT_CAR_A_QUEUE_CFG_T a{};
    ASSERT_EQ(dpp_stat_car_queue_get(&dev(), 0, 0, 5, &a), DPP_OK);
    EXPECT_EQ(a.flow_id, 5u);
    EXPECT_EQ(a.drop_flag, 1u);
    EXPECT_EQ(a.plcr_en, 1u);
    EXPECT_EQ(a.profile_id, 300u);
    EXPECT_EQ(a.tq, 0x1FFF00000001ull);
    EXPECT_EQ(a.ted, 1u);
    EXPECT_EQ(a.tcd, 2u);
    EXPECT_EQ(a.tei, 3u);
    EXPECT_EQ(a.tci, 4u);

    // the packet view of flow 6: dc_high 50..46, dc_low 45..14, tc 13..0
    std::vector<uint32_t> pkt = queue_image(0, 1, 7);
    image_put(pkt, 136, 13, 0x2);
    image_put(pkt, 123, 32, 0x3);
    image_put(pkt, 50, 5, 0x1F);
    image_put(pkt, 45, 32, 0xCAFEF00D);
    image_put(pkt, 13, 14, 0x3FFF);
    set_reg(kCaraQueuePkt, 6, pkt);
    DPP_STAT_CAR_A_PKT_QUEUE_CFG_T ap{};
    ASSERT_EQ(dpp_stat_car_queue_get(&dev(), 0, 1, 6, &ap), DPP_OK);
    EXPECT_EQ(ap.flow_id, 6u);
    EXPECT_EQ(ap.plcr_en, 1u);
    EXPECT_EQ(ap.profile_id, 7u);
    EXPECT_EQ(ap.tq, 0x200000003ull);
    // dc is the 5 high bits 0x1F over the 32 low bits, giving 0x1FCAFEF00D. tq is likewise 0x2
    // over 0x3.
    EXPECT_EQ(ap.dc, 0x1FCAFEF00Dull);
    EXPECT_EQ(ap.tc, 0x3FFFu);
    auto r = reg_accesses(bed());
    // Two reads so far, and the packet view reads register 796 at base + 6.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].reg_no, 796u);
    EXPECT_EQ(r[1].addr, kCaraQueuePkt.addr + 6);

    // levels B and C name the state after its meaning there
    struct Case {
        const char *desc;
        uint32_t car_type;
        uint32_t flow;
    };
    const Case cases[] = {{"B", 1, 4095}, {"C", 2, 1023}};
    for (const Case &c : cases) {
        set_reg(kQueueRow[c.car_type], c.flow, merged(queue_image(1, 0, 9), state_image(0x10, 11, 12, 13, 14)));
        DPP_STAT_CAR_B_QUEUE_CFG_T b{};
        // pkt_sign 1 at levels B and C still returns the plain state record. The fields that hold
        // ted, tcd, tei and tci at level A are read here as tce_flag, tce, te and tc.
        ASSERT_EQ(dpp_stat_car_queue_get(&dev(), c.car_type, 1, c.flow, &b), DPP_OK) << c.desc;
        EXPECT_EQ(b.flow_id, c.flow) << c.desc;
        EXPECT_EQ(b.drop_flag, 1u) << c.desc;
        EXPECT_EQ(b.profile_id, 9u) << c.desc;
        EXPECT_EQ(b.tq, 0x10u) << c.desc;
        EXPECT_EQ(b.tce_flag, 11u) << c.desc;
        EXPECT_EQ(b.tce, 12u) << c.desc;
        EXPECT_EQ(b.te, 13u) << c.desc;
        EXPECT_EQ(b.tc, 14u) << c.desc;
    }
    expect_clean("state");
}

// Each level's flow and profile limits are tested at their edges. A refusal must write nothing and
// leave the stored counts as they were.
TEST_F(CarQueueTest, BindingRangesPerLevel)
{
    struct Case {
        const char *desc;
        uint32_t car_type, flow_id, drop, en, profile;
        DPP_STATUS want;
    };
    const Case cases[] = {
        {"A flow 0x7FFF, profile 511", 0, 0x7FFF, 0, 0, 511, DPP_OK},
        {"A flow 0x8000", 0, 0x8000, 0, 0, 0, 0x1205},
        {"A profile 512", 0, 0, 0, 0, 512, 0x1205},
        {"B flow 4095", 1, 4095, 0, 0, 0, DPP_OK},
        {"B flow 4096", 1, 4096, 0, 0, 0, 0x1205},
        {"B profile 128", 1, 0, 0, 0, 128, 0x1205},
        {"C flow 1024", 2, 1024, 0, 0, 0, 0x1205},
        {"C profile 31", 2, 0, 0, 0, 31, DPP_OK},
        {"C profile 32", 2, 0, 0, 0, 32, 0x1205},
        {"drop 2", 0, 0, 2, 0, 0, 0x1205},
        {"plcr_en 2", 1, 0, 0, 2, 0, 0x1205},
        {"car type 3", 3, 0, 0, 0, 0, 0x1205},
    };
    for (const Case &c : cases) {
        fresh();
        const DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
        // The sum over all three levels catches a refusal that still appended to any list.
        uint32_t total = st.cara_flow_num + st.carb_flow_num + st.carc_flow_num;
        EXPECT_EQ(dpp_car_queue_cfg_set(&pf_info(), c.car_type, c.flow_id, c.drop, c.en, c.profile), c.want) << c.desc;
        EXPECT_EQ(reg_writes(bed()).size(), c.want == DPP_OK ? 1u : 0u) << c.desc;
        if (c.want != DPP_OK) {
            EXPECT_EQ(st.cara_flow_num + st.carb_flow_num + st.carc_flow_num, total) << c.desc;
            EXPECT_EQ(log_count("Call dpp_stat_car_queue_cfg_set Fail!"), 1u) << c.desc;
        }
    }
    uint32_t x = 0;
    // The get checks the flow range and null outputs the way set does.
    EXPECT_EQ(dpp_car_queue_cfg_get(&pf_info(), 1, 4096, &x, &x, &x), 0x1205u);
    EXPECT_EQ(dpp_car_queue_cfg_get(&pf_info(), 0, 0, nullptr, &x, &x), 0x1201u);
    DPP_PF_INFO_T bad{kSlot, 0x8000};
    EXPECT_EQ(dpp_car_queue_cfg_set(&bad, 0, 0, 0, 0, 0), 0x1205u);
    EXPECT_EQ(dpp_car_queue_cfg_set(nullptr, 0, 0, 0, 0, 0), 0x1201u);
}

// The store grows with every binding, a flow bound twice appears twice,
// and a full list keeps its items while the binding still succeeds.
TEST_F(CarQueueTest, StoreAppendsEveryBindingUntilFull)
{
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
    uint32_t n0 = st.carc_flow_num;
    // The two appends run only when level C has room for both. Flow 7 bound twice leaves two
    // items, not one updated item.
    if (n0 + 2 <= 1024) {
        ASSERT_EQ(dpp_stat_car_queue_cfg_set(&dev(), 2, 7, 0, 1, 3), DPP_OK);
        ASSERT_EQ(dpp_stat_car_queue_cfg_set(&dev(), 2, 7, 0, 1, 4), DPP_OK);
        ASSERT_EQ(st.carc_flow_num, n0 + 2);
        EXPECT_EQ(st.carc_item[n0].flow_id, 7u);
        EXPECT_EQ(st.carc_item[n0].profile_id, 3u);
        EXPECT_EQ(st.carc_item[n0 + 1].flow_id, 7u);
        EXPECT_EQ(st.carc_item[n0 + 1].profile_id, 4u);
    }

    // a full level-C list: nothing appended, the binding still reaches the entry
    uint32_t saved = st.carc_flow_num;
    // The count is forced to full, and item 1023 is saved to show that nothing overwrites it.
    DPP_CAR_SOFT_RESET_ITEM_T last = st.carc_item[1023];
    st.carc_flow_num = 1024;
    fresh();
    EXPECT_EQ(dpp_stat_car_queue_cfg_set(&dev(), 2, 8, 1, 1, 5), DPP_OK);
    EXPECT_EQ(st.carc_flow_num, 1024u);
    EXPECT_EQ(st.carc_item[1023].flow_id, last.flow_id);
    EXPECT_EQ(reg_writes(bed()).size(), 1u);
    // Although the list is full, the entry holds the new binding.
    EXPECT_EQ(reg(kCarcQueue, 8), queue_image(1, 1, 5));
    // The real count is restored for the rest of the test.
    st.carc_flow_num = saved;

    // a failed write appends nothing
    np_emu::AgentFault f;
    // The register message is forced to result 3. The set returns DPP_ERR, and level B's count
    // must not grow.
    f.type = kMsgReg;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 3;
    bed().add_agent_fault(f);
    uint32_t before = st.carb_flow_num;
    EXPECT_EQ(dpp_stat_car_queue_cfg_set(&dev(), 1, 9, 0, 0, 0), DPP_ERR);
    EXPECT_EQ(st.carb_flow_num, before);
}

TEST_F(CarQueueTest, MapsPointAtTheNextLevel)
{
    struct Case {
        const char *desc;
        uint32_t car_type, flow_id, map_flow, map_sp;
        DPP_STATUS want;
        uint32_t reg_no, addr;
        std::vector<uint32_t> img;   // flow_id from bit 3 up, sp 2..0
    };
    const Case cases[] = {
        {"A last flow to B last flow, sp 7", 0, 0x7FFF, 4095, 7, DPP_OK, 724, 0xC0000 + 0x7FFF, {(4095u << 3) | 7}},
        {"A flow 1 to B flow 2, sp 3", 0, 1, 2, 3, DPP_OK, 724, 0xC0001, {(2u << 3) | 3}},
        {"B last flow to C last flow", 1, 4095, 1023, 0, DPP_OK, 741, 0x1C0000 + 4095, {1023u << 3}},
        {"A map flow 4096", 0, 0, 4096, 0, 0x1205, 0, 0, {}},
        {"B map flow 1024", 1, 0, 1024, 0, 0x1205, 0, 0, {}},
        {"A sp 8", 0, 0, 0, 8, 0x1205, 0, 0, {}},
        {"A flow 0x8000", 0, 0x8000, 0, 0, 0x1205, 0, 0, {}},
        {"B flow 4096", 1, 4096, 0, 0, 0x1205, 0, 0, {}},
        {"C has no next level", 2, 5, 1, 1, DPP_OK, 0, 0, {}},
        {"car type 3", 3, 0, 0, 0, 0x1205, 0, 0, {}},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(dpp_car_queue_map_set(&pf_info(), c.car_type, c.flow_id, c.map_flow, c.map_sp), c.want) << c.desc;
        auto w = reg_writes(bed());
        // An empty image marks the cases that must send no message, the OK level-C case among
        // them.
        if (c.img.empty()) {
            EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
            continue;
        }
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].reg_no, c.reg_no) << c.desc;
        EXPECT_EQ(w[0].addr, c.addr) << c.desc;
        EXPECT_EQ(w[0].val, c.img) << c.desc;
        uint32_t mf = 0, sp = 0;
        ASSERT_EQ(dpp_car_queue_map_get(&pf_info(), c.car_type, c.flow_id, &mf, &sp), DPP_OK) << c.desc;
        EXPECT_EQ(mf, c.map_flow) << c.desc;
        EXPECT_EQ(sp, c.map_sp) << c.desc;
    }
    // level C's get answers 0 and leaves the outputs as given
    uint32_t mf = 123, sp = 4;
    fresh();
    EXPECT_EQ(dpp_car_queue_map_get(&pf_info(), 2, 0, &mf, &sp), DPP_OK);
    EXPECT_EQ(mf, 123u);
    EXPECT_EQ(sp, 4u);
    EXPECT_TRUE(bed().agent_messages().empty());
    // A null output is still refused with 0x1201 for a level that has a map.
    EXPECT_EQ(dpp_car_queue_map_get(&pf_info(), 0, 0, nullptr, &sp), 0x1201u);
    expect_clean("maps");
}

} // namespace
} // namespace car_test
