// The named counter getters: each kind's base, index range and success
// lines, from one table written down from the counter list; the first and
// the last index of every kind read in both modes, the index past the
// range refused before the device.
#include "stat_test_util.h"

#include <functional>

namespace {

using namespace stat_test;

using Get64 = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t, uint32_t, uint64_t *);
using Get128 = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t, uint32_t, uint64_t *, uint64_t *);

// This is the set of success lines a getter logs: a is one "cnt:" line, b is an "h64_cnt:" line
// and an "l64_cnt:" line, and none is no line tagged with its name.
enum class Line { none, a, b };

// Exactly one of get64 and get128 is set; base is the counter number of index 0, and last is the
// highest index accepted, so last + 1 must be refused.
struct Kind {
    const char *name;
    Get64 get64;     // one of the two
    Get128 get128;
    uint32_t base, last;
    Line line;
};

// #n turns the getter's name into the string used in traces and expected log text, and the getter
// goes into the pointer slot that matches its width.
#define K64(n, base, last, line) Kind{#n, n, nullptr, base, last, line}
#define K128(n, base, last, line) Kind{#n, nullptr, n, base, last, line}

// The table is a function-local static, built once on the first call and shared by every test.
const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> k = {
        K64(dpp_stat_mc_packet_rx_cnt_get, 26, 39, Line::a),
        K64(dpp_stat_bc_packet_rx_cnt_get, 66, 0x9FFF, Line::a),
        K64(dpp_stat_1588_packet_rx_cnt_get, 41026, 2047, Line::a),
        K64(dpp_stat_1588_packet_tx_cnt_get, 43074, 2047, Line::a),
        K64(dpp_stat_1588_packet_drop_cnt_get, 45122, 2047, Line::a),
        K64(dpp_stat_1588_enc_packet_tx_cnt_get, 47170, 2047, Line::a),
        K64(dpp_stat_1588_enc_packet_rx_cnt_get, 49218, 2047, Line::a),
        K64(dpp_stat_spoof_packet_drop_cnt_get, 51266, 63, Line::none),
        K64(dpp_stat_mcode_packet_cnt_get, 51330, 127, Line::a),
        K128(dpp_stat_port_RDMA_packet_msg_tx_cnt_get, 27777, 1023, Line::b),
        K128(dpp_stat_port_RDMA_packet_msg_rx_cnt_get, 28801, 1023, Line::b),
        K128(dpp_stat_plcr_packet_drop_tx_cnt_get, 29825, 2047, Line::none),
        K128(dpp_stat_plcr_packet_drop_rx_cnt_get, 31873, 2047, Line::none),
        K128(dpp_stat_MTU_packet_msg_tx_cnt_get, 33921, 1279, Line::none),
        K128(dpp_stat_MTU_packet_msg_rx_cnt_get, 35201, 1279, Line::none),
        K128(dpp_stat_port_uc_packet_rx_cnt_get, 36801, 1279, Line::none),
        K128(dpp_stat_port_uc_packet_tx_cnt_get, 38081, 1279, Line::none),
        K128(dpp_stat_port_mc_packet_rx_cnt_get, 39361, 1279, Line::none),
        K128(dpp_stat_port_mc_packet_tx_cnt_get, 40641, 1279, Line::none),
        K128(dpp_stat_port_bc_packet_rx_cnt_get, 41921, 1279, Line::none),
        K128(dpp_stat_port_bc_packet_tx_cnt_get, 43201, 1279, Line::none),
    };
    return k;
}

class StatGetters : public StatBed {
protected:
    // a value telling counters apart, high and low words both in use
    static uint64_t value_of(uint32_t counter, uint32_t salt)
    {
        // The high word is counter + salt and the low word has its top bit set; for counter 26 and
        // salt 0 this gives 0x0000001A_8000004E.
        return (static_cast<uint64_t>(counter + salt) << 32) | (0x80000000u + counter * 3 + salt);
    }

    // A 128-bit getter takes the byte pointer before the packet pointer, so p_b is passed first,
    // and p_a always receives the packet count for either width.
    DPP_STATUS read(const Kind &k, DPP_PF_INFO_T *pf, uint32_t index, uint32_t mode, uint64_t *p_a, uint64_t *p_b)
    {
        return k.get64 != nullptr ? k.get64(pf, index, mode, p_a) : k.get128(pf, index, mode, p_b, p_a);
    }
};

TEST_F(StatGetters, FirstAndLastIndexOfEveryKindInBothModes)
{
    DPP_PF_INFO_T pf = pf_info(0);
    for (const Kind &k : kinds()) {
        for (uint32_t index : {0u, k.last}) {
            for (uint32_t mode : {0u, 1u}) {
                SCOPED_TRACE(std::string(k.name) + " index " + std::to_string(index) + " mode " +
                             std::to_string(mode));
                uint32_t counter = k.base + index;
                // The salts differ by mode and between packets and bytes (100 + mode), so a
                // swapped, stale or reused value fails the check.
                uint64_t pk = value_of(counter, mode), bytes = value_of(counter, 100 + mode);
                if (k.get64 != nullptr) {
                    ASSERT_TRUE(bed().set_counter64(0, counter, pk));
                } else {
                    ASSERT_TRUE(bed().set_counter128(0, counter, {pk, bytes}));
                }
                fresh();
                uint64_t got_pk = 0, got_bytes = 0;
                ASSERT_EQ(read(k, &pf, index, mode, &got_pk, &got_bytes), DPP_OK);
                EXPECT_EQ(got_pk, pk);
                std::string head = strf("[%s] slot: 0 vport: 0x0000 index: %u ", k.name, index);
                switch (k.line) {
                case Line::a:
                    EXPECT_EQ(log_exact(head + strf("cnt: %llu success.\n", static_cast<unsigned long long>(pk))), 1u);
                    break;
                case Line::b:
                    EXPECT_EQ(log_exact(head + strf("h64_cnt: %llu success.\n", static_cast<unsigned long long>(pk))),
                              1u);
                    EXPECT_EQ(log_exact(head + strf("l64_cnt: %llu success.\n",
                                                    static_cast<unsigned long long>(bytes))),
                              1u);
                    break;
                case Line::none:
                    // Getters marked none must log nothing at all that carries their name.
                    EXPECT_EQ(log_count(strf("[%s]", k.name)), 0u);
                    break;
                }
                // Mode 0 must leave the stored counter intact, and mode 1 must leave it zero, for
                // 128-bit counters both words of it.
                if (k.get64 != nullptr) {
                    EXPECT_EQ(bed().counter64(0, counter), mode == 0 ? pk : 0u);
                } else {
                    EXPECT_EQ(got_bytes, bytes);
                    EXPECT_EQ(bed().counter128(0, counter),
                              (mode == 0 ? np_emu::Counter128{pk, bytes} : np_emu::Counter128{}));
                }
            }
        }
    }
}

// The examples of the counter list, at the rows they name.
TEST_F(StatGetters, ExamplesAtTheirRows)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // broadcast index 0 is 64-bit counter 66: the low half of row 33
    std::vector<uint8_t> r(16, 0);
    // Counter 66 is even, so it sits in bytes 8..15 of row 33, big-endian, with byte 15 as its
    // lowest; byte 7 belongs to counter 67, and the read must not pick it up.
    r[15] = 0x66;
    r[7] = 0x67;
    ASSERT_TRUE(bed().set_eram_row(0, kAreaRow + 33, r));
    uint64_t v = 0, b = 0;
    ASSERT_EQ(dpp_stat_bc_packet_rx_cnt_get(&pf, 0, 0, &v), DPP_OK);
    EXPECT_EQ(v, 0x66u);
    // unicast rx of port 1279 is 128-bit counter 38080
    std::vector<uint8_t> r128(16, 0);
    // Counter 36801 + 1279 = 38080 owns the whole row; packets are bytes 0..7, so byte 7 is the
    // low byte of packets (0x11) and byte 15 the low byte of bytes (0x22).
    r128[7] = 0x11;
    r128[15] = 0x22;
    ASSERT_TRUE(bed().set_eram_row(0, kAreaRow + 38080, r128));
    ASSERT_EQ(dpp_stat_port_uc_packet_rx_cnt_get(&pf, 1279, 0, &b, &v), DPP_OK);
    EXPECT_EQ(v, 0x11u);
    EXPECT_EQ(b, 0x22u);
    // Emptying the messages leaves only what the mode-1 read sends: exactly one 128-bit clear
    // command for counter 38080.
    bed().clear_agent_messages();
    ASSERT_EQ(dpp_stat_port_uc_packet_rx_cnt_get(&pf, 1279, 1, &b, &v), DPP_OK);
    EXPECT_EQ(smmu0_cmds(), std::vector<Smmu0Cmd>{clear_cmd_128(38080)});
}

// One past the last index, and a null output, are refused before the
// device; the range check comes first.
TEST_F(StatGetters, RefusedBeforeTheDevice)
{
    DPP_PF_INFO_T pf = pf_info(0);
    size_t before = device_accesses();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        // a and b start at 5, so any refused call that wrote to an output is caught by the checks
        // at the end of the loop.
        uint64_t a = 5, b = 5;
        fresh();
        EXPECT_EQ(read(k, &pf, k.last + 1, 0, &a, &b), DPP_NP_RC_VALUE_INVALID);
        EXPECT_TRUE(np_log_contains(strf("[Error:VALUE[0x%x] INVALID] [min=0x0,max=0x%x] ! FUNCTION :%s !", k.last + 1,
                                         k.last, k.name)))
            << log_messages();
        // Even with both outputs null the result is VALUE_INVALID, which shows the index check
        // runs before the null checks.
        EXPECT_EQ(read(k, &pf, k.last + 1, 0, nullptr, nullptr), DPP_NP_RC_VALUE_INVALID);
        // With the null in p_a, a 64-bit getter gets a null output, and a 128-bit getter gets a
        // null packet pointer.
        EXPECT_EQ(read(k, &pf, 0, 0, nullptr, &b), DPP_NP_RC_POINT_NULL);
        if (k.get128 != nullptr) {
            EXPECT_EQ(read(k, &pf, 0, 0, &a, nullptr), DPP_NP_RC_POINT_NULL);
        }
        EXPECT_EQ(read(k, &pf, 0, 2, &a, &b), DPP_NP_RC_VALUE_INVALID) << "the reader's mode check";
        EXPECT_EQ(read(k, nullptr, 0, 0, &a, &b), DPP_NP_RC_POINT_NULL) << "the reader's caller check";
        EXPECT_EQ(a, 5u);
        EXPECT_EQ(b, 5u);
    }
    // None of the refused calls above may have touched the device.
    EXPECT_EQ(device_accesses(), before);
}

} // namespace
