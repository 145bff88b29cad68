// Flow-control thresholds: the entries of the IDMA-side and MAC-side
// threshold memories, the cap and ordering checks (with the values the
// range line shows), ports without a MAC-side entry, the port ranges of the
// two layers, and the PFC ready time in two halves.
#include <cstring>
#include <functional>

#include "dpp_pbu.h"
#include "fc_test_util.h"

namespace fc_test {
namespace {

DPP_PBU_PORT_TH_PARA_T ladder()
{
    return DPP_PBU_PORT_TH_PARA_T{0, 0, 0, 100, 200, 300, 400, 500, 600, 700, 800};
}

// Each case sets one port's thresholds and reads them back. The set must be a single register
// access (oper 0, subtype 1) to the kIdmaTh memory at address equal to the port, carrying
// idma_image of the values, and the agent's copy of that entry must hold the same image
// afterwards.
TEST_F(FcTest, PortThresholdsLandInThePortsEntry)
{
    struct Case {
        const char *desc;
        uint32_t port;
        DPP_PBU_PORT_TH_PARA_T p;
        bool exported;
    };
    // Port 118 goes only through the driver call, because the exported layer stops at port 63
    // while the driver allows up to 118. "all equal" passes with equal classes, so a class may
    // match the next one without exceeding it. The first three values need no order among
    // themselves (16380, 0, 5).
    const Case cases[] = {
        {"classes 100..800, port 0", 0, ladder(), true},
        {"every value at the cap, port 63", 63, {16380, 16380, 16380, 16380, 16380, 16380, 16380, 16380, 16380,
                                                 16380, 16380}, true},
        {"all equal, port 17", 17, {1, 2, 3, 9, 9, 9, 9, 9, 9, 9, 9}, true},
        {"driver: port 118", 118, {16380, 0, 5, 0, 1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case &c : cases) {
        // fresh() runs before each case so that reg_accesses below sees only this case's single
        // write.
        fresh();
        DPP_PBU_PORT_TH_PARA_T p = c.p;
        // The exported call takes the caller's slot and vport from pf_info(); the driver call
        // takes the device from dev(). Both must leave the same entry.
        DPP_STATUS rc = c.exported ? dpp_port_th_set(&pf_info(), c.port, &p) : dpp_pbu_port_th_set(&dev(), c.port, &p);
        ASSERT_EQ(rc, DPP_OK) << c.desc;
        auto r = reg_accesses(bed());
        // Exactly one access: the whole entry is written at once, with no read before it.
        ASSERT_EQ(r.size(), 1u) << c.desc;
        EXPECT_EQ(r[0].oper, 0u) << c.desc;
        EXPECT_EQ(r[0].subtype, 1u) << c.desc;
        EXPECT_EQ(r[0].reg_no, kIdmaTh) << c.desc;
        EXPECT_EQ(r[0].addr, c.port) << c.desc;
        EXPECT_EQ(r[0].val, idma_image(c.p)) << c.desc;
        EXPECT_EQ(bed().agent_reg(kSlot, kIdmaTh, c.port), idma_image(c.p)) << c.desc;

        DPP_PBU_PORT_TH_PARA_T back;
        // Filling the record with 0xEE first makes any field the get leaves unset show up in the
        // memcmp below.
        std::memset(&back, 0xEE, sizeof(back));
        rc = c.exported ? dpp_port_th_get(&pf_info(), c.port, &back) : dpp_pbu_port_th_get(&dev(), c.port, &back);
        ASSERT_EQ(rc, DPP_OK) << c.desc;
        EXPECT_EQ(std::memcmp(&back, &c.p, sizeof(back)), 0) << c.desc;
    }
    expect_clean("idma");
}

// The three port values are capped at 16380; each class threshold is
// checked against the next higher class, from class 7 down.
TEST_F(FcTest, IdmaChecksShowTheOffendingValueAndItsBound)
{
    struct Case {
        const char *desc;
        std::function<void(DPP_PBU_PORT_TH_PARA_T &)> spoil;
        uint32_t val, max;
    };
    // val and max are the two numbers the log line must show. In "class 3 above class 4" the
    // offending value is the lower class's 500 (0x1F4) and the bound is the higher class's 400
    // (0x190). 0x7FFF fits the field but still breaks the 16380 cap. In the last case both lif_th
    // and class 0 (999 > 200) are bad, but only lif_th is reported.
    const Case cases[] = {
        {"class 3 above class 4", [](auto &p) { p.idma_th_cos3 = 500; p.idma_th_cos4 = 400; }, 0x1F4, 0x190},
        {"lif_th 16381", [](auto &p) { p.lif_th = 16381; }, 16381, 16380},
        {"lif_prv 16381", [](auto &p) { p.lif_prv = 16381; }, 16381, 16380},
        {"idma_prv 16381", [](auto &p) { p.idma_prv = 16381; }, 16381, 16380},
        {"class 7 16381", [](auto &p) { p.idma_th_cos7 = 16381; }, 16381, 16380},
        {"class 7 0x7FFF (fits the field)", [](auto &p) { p.idma_th_cos7 = 0x7FFF; }, 0x7FFF, 16380},
        {"class 6 above class 7", [](auto &p) { p.idma_th_cos6 = 801; }, 801, 800},
        {"class 0 above class 1", [](auto &p) { p.idma_th_cos0 = 201; }, 201, 200},
        {"lif_th checked before the classes", [](auto &p) { p.lif_th = 20000; p.idma_th_cos0 = 999; }, 20000,
         16380},
    };
    for (const Case &c : cases) {
        fresh();
        // Starting from ladder() means only the field the case spoils breaks a rule.
        DPP_PBU_PORT_TH_PARA_T p = ladder();
        c.spoil(p);
        // Port 5 is valid, so 0x1205 can come only from the spoiled value.
        EXPECT_EQ(dpp_port_th_set(&pf_info(), 5, &p), 0x1205u) << c.desc;
        char line[128];
        // The line names dpp_pbu_port_th_set even though the exported call is made: the check runs
        // in the driver layer, and the exported layer then logs its own "Call ... Fail" line,
        // counted next.
        std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [min=0x0,max=0x%x] ! FUNCTION :%s !", c.val,
                      c.max, "dpp_pbu_port_th_set");
        EXPECT_EQ(log_count(line), 1u) << c.desc << ": " << line;
        EXPECT_EQ(log_count("Call dpp_pbu_port_th_set Fail!"), 1u) << c.desc;
        // No agent message at all: the refusal happens before any register access.
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

// Entries 0..55 are addressed by the port itself. Driver port 113 is the one port above that range
// with an entry, and it uses entry 56.
TEST_F(FcTest, ClassThresholdsLandInTheMacEntry)
{
    struct Case {
        const char *desc;
        uint32_t port, entry;
        DPP_PBU_PORT_COS_TH_PARA_T p;
        bool exported;
    };
    // 0x3FFC is 16380, the cap, so every class sits at its upper bound.
    const Case cases[] = {
        {"all equal, port 0", 0, 0, {{700, 700, 700, 700, 700, 700, 700, 700}}, true},
        {"rising, port 55", 55, 55, {{0, 1, 2, 3, 4, 5, 6, 16380}}, true},
        {"cos_th[0] in the field named cos7_th", 9, 9, {{0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC,
                                                          0x3FFC}}, true},
        {"driver: port 113 uses entry 56", 113, 56, {{1, 2, 4, 8, 16, 32, 64, 128}}, false},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_PBU_PORT_COS_TH_PARA_T p = c.p;
        DPP_STATUS rc = c.exported ? dpp_port_cos_th_set(&pf_info(), c.port, &p) : dpp_pbu_port_cos_th_set(&dev(), c.port, &p);
        ASSERT_EQ(rc, DPP_OK) << c.desc;
        auto r = reg_accesses(bed());
        ASSERT_EQ(r.size(), 1u) << c.desc;
        EXPECT_EQ(r[0].subtype, 1u) << c.desc;
        EXPECT_EQ(r[0].reg_no, kMacTh) << c.desc;
        EXPECT_EQ(r[0].addr, c.entry) << c.desc;
        EXPECT_EQ(r[0].val, mac_image(c.p)) << c.desc;

        DPP_PBU_PORT_COS_TH_PARA_T back;
        std::memset(&back, 0xEE, sizeof(back));
        rc = c.exported ? dpp_port_cos_th_get(&pf_info(), c.port, &back) : dpp_pbu_port_cos_th_get(&dev(), c.port, &back);
        ASSERT_EQ(rc, DPP_OK) << c.desc;
        EXPECT_EQ(std::memcmp(&back, &c.p, sizeof(back)), 0) << c.desc;
    }
    // cos_th[0] sits at bits 119..105 of the entry
    DPP_PBU_PORT_COS_TH_PARA_T one{{0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}};
    // All eight classes get 0x1234, so any class field of the entry must read back as 0x1234.
    ASSERT_EQ(dpp_port_cos_th_set(&pf_info(), 1, &one), DPP_OK);
    std::vector<uint32_t> img = bed().agent_reg(kSlot, kMacTh, 1);
    ASSERT_EQ(img.size(), 4u);
    // The 128-bit entry comes back as four words with img[0] holding bits 127..96. Bit 105 is
    // therefore bit 9 of img[0] (105 - 96 = 9), and the 15-bit field is taken with a shift of 9
    // and the mask 0x7FFF.
    EXPECT_EQ((img[0] >> 9) & 0x7FFF, 0x1234u);
    // The lowest 15 bits of the last word hold a class too. With all classes equal it must also
    // read 0x1234.
    EXPECT_EQ(img[3] & 0x7FFF, 0x1234u);
    expect_clean("mac");
}

TEST_F(FcTest, ClassThresholdsMustNotFall)
{
    struct Case {
        const char *desc;
        DPP_PBU_PORT_COS_TH_PARA_T p;
        uint32_t val, min, max;
    };
    // Here each class is checked against the one below it: min is the previous class's value and
    // max is the cap. For j = 1, class 1 (5) is below class 0 (10), giving val 5 and min 10. For
    // the first class min is 0. For cos_th[7] = 16381 min is class 6's 0, and the cap is what
    // fails.
    const Case cases[] = {
        {"falls at j = 1", {{10, 5, 20, 30, 40, 50, 60, 70}}, 5, 10, 16380},
        {"falls at j = 7", {{1, 2, 3, 4, 5, 6, 7, 6}}, 6, 7, 16380},
        {"cos_th[0] 16381", {{16381, 16381, 16381, 16381, 16381, 16381, 16381, 16381}}, 16381, 0, 16380},
        {"cos_th[7] 16381", {{0, 0, 0, 0, 0, 0, 0, 16381}}, 16381, 0, 16380},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_PBU_PORT_COS_TH_PARA_T p = c.p;
        EXPECT_EQ(dpp_port_cos_th_set(&pf_info(), 3, &p), 0x1205u) << c.desc;
        char line[128];
        std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [min=0x%x,max=0x%x] ! FUNCTION :%s !", c.val,
                      c.min, c.max, "dpp_pbu_port_cos_th_set");
        EXPECT_EQ(log_count(line), 1u) << c.desc << ": " << line;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

// Ports 56..118 other than 113 have no MAC-side entry: the set says so and
// returns 0, the get returns 0 silently, and neither touches the record or
// the hardware.
TEST_F(FcTest, PortsWithoutMacEntryDoNothing)
{
    struct Case {
        const char *desc;
        uint32_t port;
        bool exported;
    };
    // Ports 56..63 are within the exported range but have no MAC entry; 112, 114 and 118 are tried
    // through the driver around port 113, which does have one.
    const Case cases[] = {
        {"port 60", 60, true}, {"port 56", 56, true}, {"port 63", 63, true},
        {"driver: port 112", 112, false}, {"driver: port 114", 114, false}, {"driver: port 118", 118, false},
    };
    for (const Case &c : cases) {
        fresh();
        // falling values would be refused: the port is judged first
        DPP_PBU_PORT_COS_TH_PARA_T p{{9, 8, 7, 6, 5, 4, 3, 2}};
        DPP_STATUS rc = c.exported ? dpp_port_cos_th_set(&pf_info(), c.port, &p) : dpp_pbu_port_cos_th_set(&dev(), c.port, &p);
        // The call still returns DPP_OK even though it logs an error line.
        EXPECT_EQ(rc, DPP_OK) << c.desc;
        std::string line = "dpp_pbu_port_cos_th_set: please check input port:" + std::to_string(c.port) + " !!!!!!\n";
        EXPECT_EQ(log_count(line), 1u) << c.desc;
        // The same message must also appear once with the device error prefix.
        EXPECT_EQ(log_count("Dev_id[0]_ERROR: " + line), 1u) << c.desc;

        // The log is cleared so the ERROR count below covers only the get.
        vxp_user_log_clear();
        // Distinct preset values show that the get writes nothing into the record.
        DPP_PBU_PORT_COS_TH_PARA_T back{{11, 22, 33, 44, 55, 66, 77, 88}};
        rc = c.exported ? dpp_port_cos_th_get(&pf_info(), c.port, &back) : dpp_pbu_port_cos_th_get(&dev(), c.port, &back);
        EXPECT_EQ(rc, DPP_OK) << c.desc;
        EXPECT_EQ(back.cos_th[0], 11u) << c.desc;
        EXPECT_EQ(back.cos_th[7], 88u) << c.desc;
        EXPECT_EQ(log_count("ERROR"), 0u) << c.desc;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

TEST_F(FcTest, PortRangesOfTheTwoLayers)
{
    DPP_PBU_PORT_TH_PARA_T th = ladder();
    DPP_PBU_PORT_COS_TH_PARA_T cos{{1, 1, 1, 1, 1, 1, 1, 1}};
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        const char *line;
    };
    // Exported calls allow ports 0..63 (max 0x3f) in both the set and the get, even for cos set
    // port 113, which the driver would map to entry 56. The driver allows 0..118 (max 0x76).
    const Case cases[] = {
        {"th set port 64", [&] { return dpp_port_th_set(&pf_info(), 64, &th); },
         "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_port_th_set !"},
        {"th get port 64", [&] { return dpp_port_th_get(&pf_info(), 64, &th); },
         "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_port_th_get !"},
        {"cos set port 113", [&] { return dpp_port_cos_th_set(&pf_info(), 113, &cos); },
         "[Error:VALUE[0x71] INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_port_cos_th_set !"},
        {"cos get port 64", [&] { return dpp_port_cos_th_get(&pf_info(), 64, &cos); },
         "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_port_cos_th_get !"},
        {"driver th set port 119", [&] { return dpp_pbu_port_th_set(&dev(), 119, &th); },
         "[Error:VALUE[0x77] INVALID] [min=0x0,max=0x76] ! FUNCTION :dpp_pbu_port_th_set !"},
        {"driver th get port 119", [&] { return dpp_pbu_port_th_get(&dev(), 119, &th); },
         "[Error:VALUE[0x77] INVALID] [min=0x0,max=0x76] ! FUNCTION :dpp_pbu_port_th_get !"},
        {"driver cos set port 119", [&] { return dpp_pbu_port_cos_th_set(&dev(), 119, &cos); },
         "[Error:VALUE[0x77] INVALID] [min=0x0,max=0x76] ! FUNCTION :dpp_pbu_port_cos_th_set !"},
        {"driver cos get port 119", [&] { return dpp_pbu_port_cos_th_get(&dev(), 119, &cos); },
         "[Error:VALUE[0x77] INVALID] [min=0x0,max=0x76] ! FUNCTION :dpp_pbu_port_cos_th_get !"},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), 0x1205u) << c.desc;
        EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

TEST_F(FcTest, CallerAndPointerChecks)
{
    DPP_PBU_PORT_TH_PARA_T th = ladder();
    DPP_PBU_PORT_COS_TH_PARA_T cos{};
    uint64_t t = 0;
    // Vport 0x8000 is one above the allowed maximum of 0x7fff.
    DPP_PF_INFO_T bad{kSlot, 0x8000};
    // Slot 5 has no device in this bed, so dpp_dev_get fails. The status is not fixed, which is
    // why want is 0 here.
    DPP_PF_INFO_T no_channel{5, 0x0000};
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        DPP_STATUS want;   // 0: any failure
        const char *line;
    };
    // "vport 0x8000 before the port" passes both an out-of-range port 99 and a null record, yet
    // only the vport error is expected: the vport is judged before either of them.
    const Case cases[] = {
        {"th set, no caller", [&] { return dpp_port_th_set(nullptr, 0, &th); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_port_th_set!"},
        {"th get, no record", [&] { return dpp_port_th_get(&pf_info(), 0, nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_port_th_get!"},
        {"cos set, no record", [&] { return dpp_port_cos_th_set(&pf_info(), 0, nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_port_cos_th_set!"},
        {"cos get, no caller", [&] { return dpp_port_cos_th_get(nullptr, 0, &cos); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_port_cos_th_get!"},
        {"delay set, no caller", [&] { return dpp_pfc_delay_time_set(nullptr, 1); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pfc_delay_time_set!"},
        {"delay get, no output", [&] { return dpp_pfc_delay_time_get(&pf_info(), nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pfc_delay_time_get!"},
        {"vport 0x8000", [&] { return dpp_port_th_set(&bad, 0, &th); }, 0x1205,
         "[Error:VALUE[0x8000] INVALID] [min=0x0,max=0x7fff] ! FUNCTION :dpp_port_th_set !"},
        {"vport 0x8000 before the port", [&] { return dpp_port_cos_th_get(&bad, 99, nullptr); }, 0x1205,
         "[Error:VALUE[0x8000] INVALID] [min=0x0,max=0x7fff] ! FUNCTION :dpp_port_cos_th_get !"},
        {"delay vport 0x8000", [&] { return dpp_pfc_delay_time_get(&bad, &t); }, 0x1205,
         "FUNCTION :dpp_pfc_delay_time_get !"},
        {"no channel", [&] { return dpp_pfc_delay_time_set(&no_channel, 1); }, 0,
         "Call dpp_dev_get Fail!"},
        {"driver, no device", [&] { return dpp_pbu_port_th_set(nullptr, 0, &th); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pbu_port_th_set!"},
        {"driver, no record", [&] { return dpp_pbu_port_cos_th_get(&dev(), 0, nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pbu_port_cos_th_get!"},
        {"driver delay, no device", [&] { return dpp_pbu_pfc_delay_time_set(nullptr, 1); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pbu_pfc_delay_time_set!"},
        {"driver delay get, no output", [&] { return dpp_pbu_pfc_delay_time_get(&dev(), nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_pbu_pfc_delay_time_get!"},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_STATUS rc = c.call();
        // want 0 accepts any status other than DPP_OK.
        if (c.want != 0) {
            EXPECT_EQ(rc, c.want) << c.desc;
        } else {
            EXPECT_NE(rc, DPP_OK) << c.desc;
        }
        EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        // None of these failures may reach the agent.
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

TEST_F(FcTest, PfcDelayTimeTravelsInTwoHalves)
{
    struct Case {
        const char *desc;
        uint64_t t;
    };
    // Each value splits into a high and a low 32-bit half. For 5 * 2^32 + 7, the high register
    // gets 5 and the low gets 7. "low half only" writes 0 high and 0xFFFFFFFF low.
    const Case cases[] = {
        {"5 * 2^32 + 7", (5ull << 32) + 7},
        {"all ones", ~0ull},
        {"zero", 0},
        {"low half only", 0xFFFFFFFFull},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(dpp_pfc_delay_time_set(&pf_info(), c.t), DPP_OK) << c.desc;
        auto r = reg_accesses(bed());
        // Two writes in a fixed order: the high half (subtype 0) first, then the low half.
        ASSERT_EQ(r.size(), 2u) << c.desc;
        EXPECT_EQ(r[0].reg_no, kPfcHigh) << c.desc;
        EXPECT_EQ(r[0].addr, kPfcHighAddr) << c.desc;
        EXPECT_EQ(r[0].subtype, 0u) << c.desc;
        EXPECT_EQ(r[0].val, std::vector<uint32_t>{static_cast<uint32_t>(c.t >> 32)}) << c.desc;
        EXPECT_EQ(r[1].reg_no, kPfcLow) << c.desc;
        EXPECT_EQ(r[1].addr, kPfcLowAddr) << c.desc;
        EXPECT_EQ(r[1].val, std::vector<uint32_t>{static_cast<uint32_t>(c.t)}) << c.desc;
        // 0x1234 is preset so the "zero" case proves the get really overwrites the output.
        uint64_t back = 0x1234;
        ASSERT_EQ(dpp_pfc_delay_time_get(&pf_info(), &back), DPP_OK) << c.desc;
        EXPECT_EQ(back, c.t) << c.desc;
    }
    expect_clean("pfc");
}

TEST_F(FcTest, PfcDelayTimeFailures)
{
    // This sets a known baseline of high 1, low 1. fresh() keeps register contents, so the checks
    // below still find it.
    ASSERT_EQ(dpp_pfc_delay_time_set(&pf_info(), (1ull << 32) + 1), DPP_OK);

    // the high half fails: the low half is not attempted
    fresh();
    // fail_next_reg makes the next access to that register fail.
    fail_next_reg(kPfcHigh);
    EXPECT_EQ(dpp_pfc_delay_time_set(&pf_info(), (9ull << 32) + 9), DPP_ERR);
    // Only one access is recorded: after the high half fails, the low half is never sent.
    EXPECT_EQ(reg_accesses(bed()).size(), 1u);
    EXPECT_EQ(log_count("Call dpp_reg_write Fail!"), 1u);
    EXPECT_EQ(log_count("Call dpp_pbu_pfc_delay_time_set Fail!"), 1u);
    // The low half keeps the baseline's 1.
    EXPECT_EQ(bed().agent_reg(kSlot, kPfcLow, kPfcLowAddr), std::vector<uint32_t>{1});

    // the low half fails: the new high half stays with the old low half
    fresh();
    fail_next_reg(kPfcLow);
    EXPECT_EQ(dpp_pfc_delay_time_set(&pf_info(), (9ull << 32) + 9), DPP_ERR);
    // Both writes are recorded: the high write succeeded and the low one failed.
    EXPECT_EQ(reg_accesses(bed()).size(), 2u);
    // The stored pair is now high 9 with low 1, so a get would return 9 * 2^32 + 1, neither the
    // old value nor the new one.
    EXPECT_EQ(bed().agent_reg(kSlot, kPfcHigh, kPfcHighAddr), std::vector<uint32_t>{9});
    EXPECT_EQ(bed().agent_reg(kSlot, kPfcLow, kPfcLowAddr), std::vector<uint32_t>{1});

    // a failing read of either half leaves the caller's value
    for (uint32_t reg_no : {kPfcHigh, kPfcLow}) {
        fresh();
        fail_next_reg(static_cast<int>(reg_no));
        uint64_t t = 0xABCD;
        // Whichever half fails, the output must keep 0xABCD: it is written only after both reads
        // succeed.
        EXPECT_EQ(dpp_pfc_delay_time_get(&pf_info(), &t), DPP_ERR) << reg_no;
        EXPECT_EQ(t, 0xABCDu) << reg_no;
        EXPECT_EQ(log_count("Call dpp_reg_read Fail!"), 1u) << reg_no;
        EXPECT_EQ(log_count("Call dpp_pbu_pfc_delay_time_get Fail!"), 1u) << reg_no;
    }
}

TEST_F(FcTest, RegisterFailuresAreReportedAtEveryLayer)
{
    DPP_PBU_PORT_TH_PARA_T th = ladder();
    fail_next_reg(kIdmaTh);
    // The driver layer logs the failed register write under its own name, and the exported layer
    // logs the failed driver call, one line each.
    EXPECT_EQ(dpp_port_th_set(&pf_info(), 2, &th), DPP_ERR);
    EXPECT_EQ(log_count("dpp_pbu_port_th_set Call dpp_reg_write Fail!"), 1u);
    EXPECT_EQ(log_count("dpp_port_th_set Call dpp_pbu_port_th_set Fail!"), 1u);

    fresh();
    fail_next_reg(kMacTh);
    DPP_PBU_PORT_COS_TH_PARA_T cos{{3, 3, 3, 3, 3, 3, 3, 3}};
    DPP_PBU_PORT_COS_TH_PARA_T before = cos;
    EXPECT_EQ(dpp_port_cos_th_get(&pf_info(), 2, &cos), DPP_ERR);
    // A failed read leaves the caller's record byte for byte as it was.
    EXPECT_EQ(std::memcmp(&cos, &before, sizeof(cos)), 0);
    EXPECT_EQ(log_count("dpp_pbu_port_cos_th_get Call dpp_reg_read Fail!"), 1u);
    EXPECT_EQ(log_count("dpp_port_cos_th_get Call dpp_pbu_port_cos_th_get Fail!"), 1u);
}

// Exported calls say when they start and when they succeeded.
TEST_F(FcTest, ExportedCallsLogStartAndSuccess)
{
    // A vport other than pf_info()'s also succeeds.
    DPP_PF_INFO_T vf{kSlot, 0x0805};
    uint64_t t = 0;
    ASSERT_EQ(dpp_pfc_delay_time_get(&vf, &t), DPP_OK);
    // The start and success lines print the slot in decimal and the vport as four hex digits, so
    // 0x0805 keeps its leading zero.
    EXPECT_EQ(log_count("[dpp_pfc_delay_time_get] slot: 0 vport: 0x0805 start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_pfc_delay_time_get] slot: 0 vport: 0x0805 success.\n"), 1u);
}

} // namespace
} // namespace fc_test
