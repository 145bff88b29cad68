// The four global configuration words: each set reaches its own register
// of the adapter (registers 430..433 at 0x840 + 4 N), each get reads its
// register back, and the failures leave the caller's variable alone.
#include "qosmap_test_util.h"

namespace {

using namespace qosmap_test;

using SetFn = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t);
using GetFn = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t *);
// Both tables are indexed by word number, so kSet[w], kGet[w], kGlbCfgReg[w] and kGlbCfgAddr[w]
// all refer to the same word w in 0..3, and one loop body can cover all four words.
constexpr SetFn kSet[4] = {dpp_glb_cfg_set_0, dpp_glb_cfg_set_1, dpp_glb_cfg_set_2, dpp_glb_cfg_set_3};
constexpr GetFn kGet[4] = {dpp_glb_cfg_get_0, dpp_glb_cfg_get_1, dpp_glb_cfg_get_2, dpp_glb_cfg_get_3};

class GlbCfg : public QosMapBed {};

TEST_F(GlbCfg, EachWordReachesItsOwnRegister)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // Each value is nonzero and differs from the others, so a word that is still 0 or holds a
    // neighbour's value shows up.
    const uint32_t values[4] = {0x12345678u, 0xFFFFFFFFu, 0x80000001u, 0x0000A5A5u};
    for (uint32_t w = 0; w < 4; w++) {
        SCOPED_TRACE(w);
        ASSERT_EQ(kSet[w](&pf, values[w]), DPP_OK);
        for (uint32_t o = 0; o < 4; o++) {
            // After word w is set, words 0..w must hold their values and the later words must
            // still read 0. For example, at w = 1, word 0 holds 0x12345678, word 1 holds
            // 0xFFFFFFFF, and words 2 and 3 read 0, so a set that reached a neighbouring register
            // fails here.
            EXPECT_EQ(glb_word(o), o <= w ? values[o] : 0u) << "word " << o;
        }
    }
    // The gets run only after all four sets, so each get must return its own word and not the last
    // word written.
    for (uint32_t w = 0; w < 4; w++) {
        uint32_t got = 0;
        ASSERT_EQ(kGet[w](&pf, &got), DPP_OK);
        EXPECT_EQ(got, values[w]);
    }
}

TEST_F(GlbCfg, GetReadsWhatTheHardwareHolds)
{
    DPP_PF_INFO_T pf = pf_info(1);
    for (uint32_t w = 0; w < 4; w++) {
        // The registers are written straight into the emulated agent, with no set call involved,
        // so each get is checked against what the hardware holds; the low bits w keep the four
        // values distinct.
        bed().set_agent_reg(0, kGlbCfgReg[w], kGlbCfgAddr[w], {0xC0DE0000u | w});
    }
    for (uint32_t w = 0; w < 4; w++) {
        uint32_t got = 0;
        ASSERT_EQ(kGet[w](&pf, &got), DPP_OK);
        EXPECT_EQ(got, 0xC0DE0000u | w);
    }
}

TEST_F(GlbCfg, TheWordsArePerAdapter)
{
    Pf &other = add_pf(1, 0, 0);
    ASSERT_TRUE(other.registered);
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = other.pf;
    // Both functions write word 2 with different values; if they shared a register, the later
    // 0x2222 would also show on slot 0.
    ASSERT_EQ(dpp_glb_cfg_set_2(&pf0, 0x1111u), DPP_OK);
    ASSERT_EQ(dpp_glb_cfg_set_2(&pf1, 0x2222u), DPP_OK);
    EXPECT_EQ(glb_word(2, 0), 0x1111u);
    EXPECT_EQ(glb_word(2, 1), 0x2222u);
}

TEST_F(GlbCfg, FailuresLeaveTheCallersVariable)
{
    DPP_PF_INFO_T pf = pf_info(0);
    for (uint32_t w = 0; w < 4; w++) {
        SCOPED_TRACE(w);
        // A null caller, or a null output pointer, is refused with DPP_NP_RC_POINT_NULL.
        EXPECT_EQ(kSet[w](nullptr, 1), DPP_NP_RC_POINT_NULL);
        EXPECT_EQ(kGet[w](nullptr, nullptr), DPP_NP_RC_POINT_NULL);
        EXPECT_EQ(kGet[w](&pf, nullptr), DPP_NP_RC_POINT_NULL);
        // an unregistered function: the device lookup fails
        DPP_PF_INFO_T absent{0, 0x0700};
        uint32_t keep = 0xFEEDu;
        // Only "not OK" is checked for the failed device lookup; the caller's variable must keep
        // 0xFEED.
        EXPECT_NE(kGet[w](&absent, &keep), DPP_OK);
        EXPECT_EQ(keep, 0xFEEDu);
        EXPECT_NE(kSet[w](&absent, 5), DPP_OK);
        // the firmware refuses the register access
        np_emu::AgentFault refuse;
        // The fault makes the emulated agent answer any access to this word's register with result
        // 1; the get must fail and leave keep unchanged.
        refuse.reg_no = static_cast<int>(kGlbCfgReg[w]);
        refuse.effect = np_emu::AgentFault::Effect::force_result;
        refuse.value = 1;
        bed().add_agent_fault(refuse);
        EXPECT_NE(kGet[w](&pf, &keep), DPP_OK);
        EXPECT_EQ(keep, 0xFEEDu);
        // The fault is cleared on each round, so the checks for the next word do not also hit this
        // word's register fault.
        bed().clear_faults();
    }
    for (uint32_t w = 0; w < 4; w++) {
        // The null and unregistered sets must not have reached any of slot 0's four registers.
        EXPECT_EQ(glb_word(w), 0u);
    }
}

TEST_F(GlbCfg, StartAndSuccessLines)
{
    DPP_PF_INFO_T pf = pf_info(1);
    // Starts a new log, so log_texts below holds only the lines of these two calls.
    fresh();
    ASSERT_EQ(dpp_glb_cfg_set_3(&pf, 9), DPP_OK);
    uint32_t v = 0;
    ASSERT_EQ(dpp_glb_cfg_get_3(&pf, &v), DPP_OK);
    // pf_info(1) is vport 0x0100 on slot 0; each call logs a start line and a success line, in
    // call order.
    std::vector<std::string> want = {
        "[dpp_glb_cfg_set_3] slot: 0 vport: 0x0100 start.\n",
        "[dpp_glb_cfg_set_3] slot: 0 vport: 0x0100 success.\n",
        "[dpp_glb_cfg_get_3] slot: 0 vport: 0x0100 start.\n",
        "[dpp_glb_cfg_get_3] slot: 0 vport: 0x0100 success.\n",
    };
    EXPECT_EQ(log_texts(), want);
}

} // namespace
