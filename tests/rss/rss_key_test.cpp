// The RSS hash key through the exported calls: the forty bytes as the
// firmware received them (ten words, key bytes 0..3 in the first, byte 0
// its top byte; each word little-endian in the message) and as read back.
#include "rss_test_util.h"

#include <numeric>

namespace {

using namespace rss_test;

class RssKey : public RssBed {
protected:
    RssKey() : RssBed(1) {}

    static std::vector<uint8_t> key_bytes()
    {
        std::vector<uint8_t> k(40);
        for (size_t i = 0; i < k.size(); i++) {
            k[i] = static_cast<uint8_t>(0x11 * (i % 15) + i);
        }
        return k;
    }
    // word k of a key: bytes 4k..4k+3, the first the top byte
    static std::vector<uint32_t> key_words(const std::vector<uint8_t> &k)
    {
        std::vector<uint32_t> w;
        for (size_t i = 0; i < 40; i += 4) {
            w.push_back(static_cast<uint32_t>(k[i]) << 24 | static_cast<uint32_t>(k[i + 1]) << 16 |
                        static_cast<uint32_t>(k[i + 2]) << 8 | k[i + 3]);
        }
        return w;
    }
};

TEST_F(RssKey, SetAsTheFirmwareReceivesIt)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint8_t> key = key_bytes();
    key.push_back(0xEE);   // a longer buffer: only the first 40 bytes count
    bed().clear_agent_messages();
    fresh();
    ASSERT_EQ(dpp_thash_key_set(&pf, key.data(), 41), DPP_OK);
    std::vector<uint32_t> words = key_words(key);
    EXPECT_EQ(bed().rss_key(0), words);
    auto bodies = bodies_of(bed(), kMsgThash);
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(bodies[0].size(), 44u);
    EXPECT_EQ(bodies[0][2], 1) << "a write";
    // the first word as it lies in the message: little-endian, key byte 3 first
    EXPECT_EQ(bodies[0][4], key[3]);
    EXPECT_EQ(bodies[0][7], key[0]);
    for (size_t i = 0; i < 10; i++) {
        EXPECT_EQ(le32(bodies[0], 4 + 4 * i), words[i]) << "word " << i;
    }
    EXPECT_EQ(log_exact("[dpp_thash_key_set] slot: 0 vport: 0x0000 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_thash_key_set] slot: 0 vport: 0x0000 success.\n"), 1u);
}

TEST_F(RssKey, GetReadsTheFirmwaresKey)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint8_t> key = key_bytes();
    bed().set_rss_key(0, key_words(key));
    std::vector<uint8_t> back(44, 0xEE);
    ASSERT_EQ(dpp_thash_key_get(&pf, back.data(), 44), DPP_OK);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 40), key);
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + 40, back.end()), std::vector<uint8_t>(4, 0xEE))
        << "nothing past the 40 bytes";
    auto bodies = bodies_of(bed(), kMsgThash);
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back()[2], 0) << "a read";

    // and a key set through the module comes back unchanged
    std::vector<uint8_t> other(40);
    std::iota(other.begin(), other.end(), 0xA0);
    ASSERT_EQ(dpp_thash_key_set(&pf, other.data(), 40), DPP_OK);
    ASSERT_EQ(dpp_thash_key_get(&pf, back.data(), 40), DPP_OK);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 40), other);
}

TEST_F(RssKey, ShortKeysAndNullsAreRefusedBeforeTheFirmware)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint8_t> key = key_bytes();
    bed().clear_agent_messages();
    fresh();
    EXPECT_EQ(dpp_thash_key_set(&pf, key.data(), 39), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x27] INVALID] [min=0x28] ! FUNCTION :dpp_thash_key_set !"));
    EXPECT_EQ(dpp_thash_key_get(&pf, key.data(), 0), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_thash_key_set(&pf, nullptr, 40), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_thash_key_get(&pf, nullptr, 40), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_thash_key_set(nullptr, key.data(), 40), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_thash_key_get(nullptr, key.data(), 40), DPP_NP_RC_POINT_NULL);
    EXPECT_TRUE(bed().agent_messages().empty());
    EXPECT_EQ(bed().rss_key(0), std::vector<uint32_t>(10, 0));
    EXPECT_EQ(key, key_bytes());
}

// The firmware's refusal is the result; a refused read leaves the
// caller's buffer as it was.
TEST_F(RssKey, FirmwareRefusals)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint8_t> key = key_bytes();
    np_emu::AgentFault f;
    f.type = kMsgThash;
    f.oper = 1;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 7;
    bed().add_agent_fault(f);
    EXPECT_EQ(dpp_thash_key_set(&pf, key.data(), 40), 7u);
    EXPECT_TRUE(np_log_contains("dpp_thash_key_set Call dpp_ppu_ppu_cop_thash_rsk_set Fail!"));
    EXPECT_EQ(bed().rss_key(0), std::vector<uint32_t>(10, 0));

    bed().set_rss_key(0, key_words(key));
    np_emu::AgentFault t;
    t.type = kMsgThash;
    t.effect = np_emu::AgentFault::Effect::transport_error;
    t.value = 0xFFFFFF92u;
    bed().add_agent_fault(t);
    std::vector<uint8_t> back(40, 0x5A);
    EXPECT_NE(dpp_thash_key_get(&pf, back.data(), 40), DPP_OK);
    EXPECT_EQ(back, std::vector<uint8_t>(40, 0x5A));
}

} // namespace
