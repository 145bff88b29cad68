// The 21 counter print commands through the command shell: each reads its
// kind's counter (index within the kind, mode) and prints one line in its
// exact form.
#include "stat_test_util.h"

namespace {

using namespace stat_test;

// own_lines keeps only the log texts that begin with "[cmd]", in log order, so the failure
// messages other functions log are left out and an empty result means the command printed no value
// line.
class StatDiag : public StatBed {
protected:
    std::vector<std::string> own_lines(const std::string &cmd) const
    {
        std::vector<std::string> out;
        for (const std::string &t : log_texts()) {
            // rfind with a start position of 0 can only match at the very start, so this is a
            // prefix test.
            if (t.rfind("[" + cmd + "]", 0) == 0) {
                out.push_back(t);
            }
        }
        return out;
    }
};

// wide selects a 128-bit counter printed as packets and bytes, otherwise a 64-bit packet counter;
// base is the counter number of the kind's index 0, so index i is set in the bed as counter base +
// i.
struct Cmd {
    const char *name;
    bool wide;
    uint32_t base;
};

const Cmd kCmds[] = {
    {"diag_dpp_stat_mc_packet_rx_cnt_prt", false, 26},
    {"diag_dpp_stat_bc_packet_rx_cnt_prt", false, 66},
    {"diag_dpp_stat_1588_packet_rx_cnt_prt", false, 41026},
    {"diag_dpp_stat_1588_packet_tx_cnt_prt", false, 43074},
    {"diag_dpp_stat_1588_packet_drop_cnt_prt", false, 45122},
    {"diag_dpp_stat_1588_enc_packet_rx_cnt_prt", false, 49218},
    {"diag_dpp_stat_1588_enc_packet_tx_cnt_prt", false, 47170},
    {"diag_dpp_stat_spoof_packet_drop_cnt_prt", false, 51266},
    {"diag_dpp_stat_mcode_packet_cnt_prt", false, 51330},
    {"diag_dpp_stat_port_RDMA_packet_msg_tx_cnt_prt", true, 27777},
    {"diag_dpp_stat_port_RDMA_packet_msg_rx_cnt_prt", true, 28801},
    {"diag_dpp_stat_plcr_packet_drop_tx_cnt_prt", true, 29825},
    {"diag_dpp_stat_plcr_packet_drop_rx_cnt_prt", true, 31873},
    {"diag_dpp_stat_MTU_packet_msg_tx_cnt_prt", true, 33921},
    {"diag_dpp_stat_MTU_packet_msg_rx_cnt_prt", true, 35201},
    {"diag_dpp_stat_port_uc_packet_rx_cnt_prt", true, 36801},
    {"diag_dpp_stat_port_uc_packet_tx_cnt_prt", true, 38081},
    {"diag_dpp_stat_port_mc_packet_rx_cnt_prt", true, 39361},
    {"diag_dpp_stat_port_mc_packet_tx_cnt_prt", true, 40641},
    {"diag_dpp_stat_port_bc_packet_rx_cnt_prt", true, 41921},
    {"diag_dpp_stat_port_bc_packet_tx_cnt_prt", true, 43201},
};

TEST_F(StatDiag, EveryCounterCommandPrintsItsLine)
{
    EXPECT_EQ(sizeof(kCmds) / sizeof(kCmds[0]), 21u);
    uint32_t n = 0;
    for (const Cmd &c : kCmds) {
        SCOPED_TRACE(c.name);
        n++;
        uint32_t index = 3;
        // n differs for each command, and both 32-bit halves are in use, so a value taken from the
        // wrong counter or a cut-off word shows; for n = 1, pk = 0x1_000003E9 = 4294968297.
        uint64_t pk = (static_cast<uint64_t>(n) << 32) + 1000 + n;
        uint64_t bytes = pk * 64;
        if (c.wide) {
            ASSERT_TRUE(bed().set_counter128(0, c.base + index, {pk, bytes}));
        } else {
            ASSERT_TRUE(bed().set_counter64(0, c.base + index, pk));
        }
        fresh();
        // The arguments are slot, vport, index within the kind and mode; mode 0 reads and leaves
        // the counter as it is.
        run(strf("%s 0 0 %u 0", c.name, index));
        std::string want = c.wide ? strf("[%s] pkt_cnt: %llu, byte_cnt: %llu\n", c.name,
                                         static_cast<unsigned long long>(pk), static_cast<unsigned long long>(bytes))
                                  : strf("[%s] pkt_cnt: %llu\n", c.name, static_cast<unsigned long long>(pk));
        EXPECT_EQ(own_lines(c.name), std::vector<std::string>{want});
        // mode 1 reads and clears: then 0
        run(strf("%s 0 0 %u 1", c.name, index));
        fresh();
        run(strf("%s 0 0 %u 1", c.name, index));
        std::string zero = c.wide ? strf("[%s] pkt_cnt: 0, byte_cnt: 0\n", c.name) : strf("[%s] pkt_cnt: 0\n", c.name);
        EXPECT_EQ(own_lines(c.name), std::vector<std::string>{zero});
    }
}

// A failing read prints no value line; an unregistered PF fails at the
// device lookup.
TEST_F(StatDiag, FailuresPrintNoValue)
{
    fresh();
    // Index 40 is one past the last multicast index (39), so the getter fails, logs its "Call ...
    // Fail!" line, and no value line is printed.
    run("diag_dpp_stat_mc_packet_rx_cnt_prt 0 0 40 0");
    EXPECT_TRUE(own_lines("diag_dpp_stat_mc_packet_rx_cnt_prt").empty());
    EXPECT_TRUE(np_log_contains("diag_dpp_stat_mc_packet_rx_cnt_prt Call dpp_stat_mc_packet_rx_cnt_get Fail!"));
    fresh();
    // vport 0x300 is not a registered PF, so the 128-bit read fails at the device lookup before it
    // reaches any counter.
    run("diag_dpp_stat_port_bc_packet_tx_cnt_prt 0 0x300 0 0");
    EXPECT_TRUE(own_lines("diag_dpp_stat_port_bc_packet_tx_cnt_prt").empty());
    EXPECT_TRUE(np_log_contains("dpp_stat_cnt_get_128 Call dpp_dev_get Fail!"));
    fresh();
    // Mode 2 is neither keep nor clear, so the read is refused and no value line appears.
    run("diag_dpp_stat_bc_packet_rx_cnt_prt 0 0 0 2");
    EXPECT_TRUE(own_lines("diag_dpp_stat_bc_packet_rx_cnt_prt").empty());
}

} // namespace
