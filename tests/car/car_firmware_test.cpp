// What the exported CAR calls ask of the firmware: profile ids (the reply's
// word order, refusals that leave the caller's id alone, the pool running
// dry) and profile rates in byte and packet mode, with the profile
// registers the firmware writes and the read-back through the registers.
#include <functional>

#include "car_test_util.h"

namespace car_test {
namespace {

// Operation codes written into the PLCR message body. 0 asks the firmware for a profile id and 1
// hands one back, and the expected bodies below are built from them.
constexpr uint8_t kProfileIdRequest = 0;
constexpr uint8_t kProfileIdRelease = 1;

using CarFirmwareTest = CarTest;

// fresh() runs before every case, yet the expected ids keep rising at level A, 0 then 1 then 2,
// and restart at 0 for levels B and C. So the grants the bed holds outlive fresh(), and each level
// draws from its own pool.
TEST_F(CarFirmwareTest, ProfileIdRequestReturnsTheGrantedIdFromTheSecondWord)
{
    // The flags value is the CAR level: 0 for A, 1 for B, 2 for C, as the case descriptions name
    // them.
    struct Case {
        const char *desc;
        uint16_t vport;
        uint32_t flags;
        uint64_t want;   // the firmware grants the lowest free id of the pool
    };
    const Case cases[] = {
        {"level A first id", 0x0000, 0, 0},
        {"level A second id", 0x0000, 0, 1},
        {"level A third id, from a VF", 0x0805, 0, 2},
        {"level B", 0x0000, 1, 0},
        {"level C", 0x0000, 2, 0},
        {"level C again", 0x0000, 2, 1},
    };
    std::vector<std::pair<uint32_t, uint64_t>> granted;
    for (const Case &c : cases) {
        fresh();
        DPP_PF_INFO_T info{kSlot, c.vport};
        // The id starts as a marker, so a call that wrote nothing could not pass for a grant of 0.
        uint64_t id = 0xDEADBEEFull;
        ASSERT_EQ(dpp_car_profile_id_add(&info, c.flags, &id), DPP_OK) << c.desc;
        // word 0 (zero) is the high half: the id is the second word itself
        EXPECT_EQ(id, c.want) << c.desc;
        auto plcr = bodies_of(bed(), kMsgPlcr);
        // Exactly one PLCR message and one agent message in all: a request is a single exchange.
        ASSERT_EQ(plcr.size(), 1u) << c.desc;
        // A request has no id yet, so the body's id slot is expected to hold 0xFFFF next to the
        // vport and level.
        EXPECT_EQ(plcr[0], plcr_body(kProfileIdRequest, c.vport, c.flags, 0xFFFF)) << c.desc;
        EXPECT_EQ(bed().agent_messages().size(), 1u) << c.desc;
        // Each grant is kept with its level, so it can be released through the same pool it came
        // from.
        granted.emplace_back(c.flags, id);
    }
    // One grant is held per successful request, six here, since no case released anything.
    EXPECT_EQ(bed().profile_grants(kSlot).size(), granted.size());

    // the release carries the id's low 16 bits, whatever lies above them
    for (const auto &[flags, id] : granted) {
        fresh();
        // Bit 16 and bits from 32 up are set on purpose. For grant 2 the call passes
        // 0x00AB12CD00010002, but the expected body below carries only id & 0xFFFF, which is 2.
        ASSERT_EQ(dpp_car_profile_id_delete(&pf_info(), flags, id | 0x00AB12CD00000000ull | 0x10000ull), DPP_OK);
        auto plcr = bodies_of(bed(), kMsgPlcr);
        ASSERT_EQ(plcr.size(), 1u);
        // The release body's vport field is expected to be 0 here.
        EXPECT_EQ(plcr[0], plcr_body(kProfileIdRelease, 0, flags, static_cast<uint32_t>(id & 0xFFFF)));
    }
    // Every grant has been handed back, so the slot's list is empty again.
    EXPECT_TRUE(bed().profile_grants(kSlot).empty());
    expect_clean("ids");
}

// A reply whose first word has its top byte set is a refusal: 1, and the
// caller's id untouched.
TEST_F(CarFirmwareTest, RefusedRequestReturnsOneAndLeavesTheIdAlone)
{
    // arm runs after fresh() and sets up one way for the request to be refused.
    struct Case {
        const char *desc;
        uint32_t flags;
        std::function<void()> arm;
    };
    const Case cases[] = {
        {"first word 0x01000000", 0,
         [&] {
             // The fault forces the result of the request message to 0x01, which the case calls a
             // first reply word of 0x01000000: its top byte is set.
             np_emu::AgentFault f;
             f.type = kMsgPlcr;
             f.oper = kProfileIdRequest;
             f.effect = np_emu::AgentFault::Effect::force_result;
             f.value = 0x01;
             bed().add_agent_fault(f);
         }},
        {"pool exhausted", 1, [&] { bed().exhaust_profile_ids(kSlot, true); }},
        {"car type 3 has no pool", 3, [] {}},
        {"car type 4 has no pool", 4, [] {}},
    };
    for (const Case &c : cases) {
        fresh();
        c.arm();
        // A distinctive value, checked unchanged after the refusal.
        uint64_t id = 0x1122334455667788ull;
        EXPECT_EQ(dpp_car_profile_id_add(&pf_info(), c.flags, &id), DPP_ERR) << c.desc;
        EXPECT_EQ(id, 0x1122334455667788ull) << c.desc;
        // Even a refused request costs exactly one PLCR message. Flags 3 and 4 pass the driver's
        // range check of 0..4 and are turned away by the firmware, because there is no pool at
        // those levels.
        EXPECT_EQ(bodies_of(bed(), kMsgPlcr).size(), 1u) << c.desc;
        // Both kinds of arming are undone, so the next case and the pool loop below start with no
        // fault and an unexhausted pool.
        bed().clear_faults();
        bed().exhaust_profile_ids(kSlot, false);
    }
    // No refused request left a grant behind.
    EXPECT_TRUE(bed().profile_grants(kSlot).empty());

    // the whole level-C pool, then one more
    std::vector<uint64_t> ids;
    // Level C's pool is drained: id == i shows 32 ids, granted lowest first from 0 to 31.
    for (uint32_t i = 0; i < 32; i++) {
        uint64_t id = 0;
        ASSERT_EQ(dpp_car_profile_id_add(&pf_info(), 2, &id), DPP_OK) << i;
        EXPECT_EQ(id, i);
        ids.push_back(id);
    }
    // The 33rd request finds the pool dry, and the marker 77 must survive the refusal.
    uint64_t id = 77;
    EXPECT_EQ(dpp_car_profile_id_add(&pf_info(), 2, &id), DPP_ERR);
    EXPECT_EQ(id, 77u);
    // Every granted id goes back, and each release is expected to succeed.
    for (uint64_t x : ids) {
        EXPECT_EQ(dpp_car_profile_id_delete(&pf_info(), 2, x), DPP_OK);
    }
    expect_clean("refusals");
}

// Each bad call must fail and log its check line once, and nothing may reach the agent.
TEST_F(CarFirmwareTest, ProfileIdArgumentsAreCheckedBeforeAnyMessage)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        DPP_STATUS want;
        const char *line;   // part of the check line
    };
    uint64_t id = 0;
    // 0x8000 is one past the vport maximum of 0x7fff named in the expected line.
    DPP_PF_INFO_T bad_vport{kSlot, 0x8000};
    // Slot 1 has no device behind it. The failure appears as the dpp_dev_get line, and its status
    // is not pinned.
    DPP_PF_INFO_T no_channel{1, 0x0000};
    // 0x1205 marks an out-of-range value and 0x1201 a null pointer.
    const Case cases[] = {
        {"flags 5", [&] { return dpp_car_profile_id_add(&pf_info(), 5, &id); }, 0x1205,
         "[Error:VALUE[0x5] INVALID] [min=0x0,max=0x4] ! FUNCTION :dpp_car_profile_id_add !"},
        {"delete flags 5", [&] { return dpp_car_profile_id_delete(&pf_info(), 5, 0); }, 0x1205,
         "[Error:VALUE[0x5] INVALID] [min=0x0,max=0x4] ! FUNCTION :dpp_car_profile_id_delete !"},
        {"null id", [&] { return dpp_car_profile_id_add(&pf_info(), 0, nullptr); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_car_profile_id_add!"},
        {"null caller", [&] { return dpp_car_profile_id_add(nullptr, 0, &id); }, 0x1201,
         "[Error:POINT NULL] ! FUNCTION : dpp_car_profile_id_add!"},
        {"vport 0x8000", [&] { return dpp_car_profile_id_add(&bad_vport, 0, &id); }, 0x1205,
         "[Error:VALUE[0x8000] INVALID] [min=0x0,max=0x7fff] ! FUNCTION :dpp_car_profile_id_add !"},
        {"no channel on the slot", [&] { return dpp_car_profile_id_add(&no_channel, 0, &id); }, 0,
         "Call dpp_dev_get Fail!"},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_STATUS rc = c.call();
        // A want of 0 asks only that the status differs from DPP_OK.
        if (c.want != 0) {
            EXPECT_EQ(rc, c.want) << c.desc;
        } else {
            EXPECT_NE(rc, DPP_OK) << c.desc;
        }
        EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

// A second release of the same id is the firmware's business: its byte.
TEST_F(CarFirmwareTest, ReleaseRefusalIsReturned)
{
    // The id is granted and released once, so the second release below meets an id the firmware no
    // longer holds.
    uint64_t id = 0;
    ASSERT_EQ(dpp_car_profile_id_add(&pf_info(), 0, &id), DPP_OK);
    ASSERT_EQ(dpp_car_profile_id_delete(&pf_info(), 0, id), DPP_OK);
    // The log is cleared so that only the second release's lines are counted.
    vxp_user_log_clear();
    // The firmware's refusal byte, 2, comes back unchanged as the status, not mapped to DPP_ERR.
    EXPECT_EQ(dpp_car_profile_id_delete(&pf_info(), 0, id), 2u);
    EXPECT_EQ(log_count("Call dpp_agent_channel_plcr_profileid_release Fail!"), 1u);
}

// ---- rates -------------------------------------------------------------------------------------
TEST_F(CarFirmwareTest, ByteModeRateTravelsUnchangedAndLandsInTheProfileRegister)
{
    // Each case writes one byte-mode rate, then checks the message, the register image and the
    // read-back.
    struct Case {
        const char *desc;
        uint32_t car_type;
        uint32_t pkt_sign;   // level B/C ignore it: byte mode
        uint32_t profile_id;
        uint32_t seed;
    };
    const Case cases[] = {
        {"level A profile 0", 0, 0, 0, 1},
        {"level A last profile", 0, 0, 511, 7},
        {"level B last profile", 1, 0, 127, 3},
        {"level B with pkt_sign 1 stays byte mode", 1, 1, 5, 4},
        {"level C last profile", 2, 0, 31, 9},
    };
    for (const Case &c : cases) {
        fresh();
        // Only levels B and C have random-discard fields, and the helpers build the image and
        // stored form for the level chosen here.
        bool random = c.car_type != 0;
        DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(c.seed);
        // 1 is within the 0..1 range that levels B and C accept, so the write goes through at
        // every level.
        p.random_disc_e = 1;
        p.random_disc_c = 1;
        ASSERT_EQ(dpp_car_profile_cfg_set(&pf_info(), c.car_type, c.pkt_sign, c.profile_id, &p), DPP_OK) << c.desc;
        auto rate = bodies_of(bed(), kTypeCarRate);
        ASSERT_EQ(rate.size(), 1u) << c.desc;
        // The byte-mode message is 148 bytes at every level.
        ASSERT_EQ(rate[0].size(), 148u) << c.desc;
        // The body words follow record order after the level and index. pkt_sign here is the
        // record's own field, not the call's argument.
        std::vector<uint32_t> words = {c.car_type, c.profile_id, p.pkt_sign, p.cd, p.cf, p.cm, p.cir, p.cbs,
                                       p.eir,      p.ebs,        p.random_disc_e, p.random_disc_c};
        for (uint32_t v : p.c_pri) words.push_back(v);
        for (uint32_t v : p.e_green_pri) words.push_back(v);
        for (uint32_t v : p.e_yellow_pri) words.push_back(v);
        EXPECT_EQ(rate[0], le_words({0, kTypeCarRate, 0, 0}, words)) << c.desc;
        // A byte-mode write must not send the packet-rate message, not even at level B with
        // pkt_sign 1.
        EXPECT_TRUE(bodies_of(bed(), kTypeCarPktRate).empty()) << c.desc;

        // The register row is chosen by level, and the entry is the profile index.
        EXPECT_EQ(reg(kProfileRow[c.car_type], c.profile_id), profile_image(p, random)) << c.desc;
        DPP_STAT_CAR_PROFILE_CFG_T back{};
        // The read-back passes pkt_sign 0 and compares against profile_as_stored, not p, because
        // the image does not keep every field of the record.
        ASSERT_EQ(dpp_car_profile_cfg_get(&pf_info(), c.car_type, 0, c.profile_id, &back), DPP_OK) << c.desc;
        EXPECT_TRUE(same_profile(back, profile_as_stored(p, c.profile_id, random))) << c.desc;
    }
    expect_clean("byte rates");
}

TEST_F(CarFirmwareTest, PacketModeRateIsTheShortMessageAndThePacketView)
{
    // A level-A packet record sent with pkt_sign 1 goes as the short packet message.
    DPP_STAT_CAR_PKT_PROFILE_CFG_T p{};
    p.profile_id = 300;
    p.pkt_sign = 1;
    // cir 0x1FFFFFFF and cbs 8191 are the largest the packet writer accepts; 0x20000000 and 8192
    // are refused. The priorities run 31, 28, and so on down to 10.
    p.cir = 0x1FFFFFFF;
    p.cbs = 8191;
    for (uint32_t i = 0; i < 8; i++) {
        p.pri[i] = 31 - 3 * i;
    }
    ASSERT_EQ(dpp_car_profile_cfg_set(&pf_info(), 0, 1, 300, &p), DPP_OK);
    auto rate = bodies_of(bed(), kTypeCarPktRate);
    ASSERT_EQ(rate.size(), 1u);
    std::vector<uint32_t> words = {0, 300, 1, 0x1FFFFFFF, 8191};
    for (uint32_t v : p.pri) words.push_back(v);
    EXPECT_EQ(rate[0], le_words({0, kTypeCarPktRate, 0, 0}, words));
    // The packet message is 56 bytes, shorter than the 148 of byte mode.
    EXPECT_EQ(rate[0].size(), 56u);
    EXPECT_TRUE(bodies_of(bed(), kTypeCarRate).empty());

    // one entry, two views
    EXPECT_EQ(reg(kCaraProfilePkt, 300), pkt_profile_image(p));
    EXPECT_EQ(reg(kCaraProfile, 300), pkt_profile_image(p));
    DPP_STAT_CAR_PKT_PROFILE_CFG_T back{};
    ASSERT_EQ(dpp_car_profile_cfg_get(&pf_info(), 0, 1, 300, &back), DPP_OK);
    // A byte-for-byte comparison: the packet record returns whole, its profile_id of 300 included.
    EXPECT_EQ(std::memcmp(&back, &p, sizeof(p)), 0);
    expect_clean("packet rate");
}

// The firmware judges the record; its result byte comes back and the
// profile register keeps what it had.
TEST_F(CarFirmwareTest, RateRefusalIsReturnedAndNothingIsWritten)
{
    // The firmware judges each spoiled record, or a forced result stands in for its verdict.
    // Either way the register must keep the value planted before the call.
    struct Case {
        const char *desc;
        uint32_t car_type, pkt_sign, profile_id;
        std::function<void(DPP_STAT_CAR_PROFILE_CFG_T &, DPP_STAT_CAR_PKT_PROFILE_CFG_T &)> spoil;
        int forced;   // -1: the firmware's own check
        DPP_STATUS want;
    };
    const Case cases[] = {
        {"cir above 23 bits", 0, 0, 4, [](auto &b, auto &) { b.cir = 0x800000; }, -1, 1},
        {"level A profile 512", 0, 0, 512, [](auto &, auto &) {}, -1, 1},
        {"level C profile 32", 2, 0, 32, [](auto &, auto &) {}, -1, 1},
        {"random discard 2 at level B", 1, 0, 4, [](auto &b, auto &) { b.random_disc_c = 2; }, -1, 1},
        {"priority 32", 2, 0, 4, [](auto &b, auto &) { b.e_yellow_pri[7] = 32; }, -1, 1},
        {"packet cbs 8192", 0, 1, 4, [](auto &, auto &k) { k.cbs = 8192; }, -1, 1},
        {"forced result 5", 1, 0, 4, [](auto &, auto &) {}, 5, 5},
    };
    // This is the value planted in the entry, which must still be there after the refusal.
    const std::vector<uint32_t> old = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case &c : cases) {
        fresh();
        DPP_STAT_CAR_PROFILE_CFG_T b = sample_profile(2);
        DPP_STAT_CAR_PKT_PROFILE_CFG_T k{4, 1, 1000, 100, {1, 2, 3, 4, 5, 6, 7, 8}};
        c.spoil(b, k);
        // 32 is level C's row size, so ids of 32 and above map to entry 0, which keeps the planted
        // entry in range at every level.
        uint32_t entry = c.profile_id < 32 ? c.profile_id : 0;
        set_reg(kProfileRow[c.car_type], entry, old);
        if (c.forced >= 0) {
            np_emu::AgentFault f;
            f.type = kTypeCarRate;
            f.effect = np_emu::AgentFault::Effect::force_result;
            f.value = static_cast<uint32_t>(c.forced);
            bed().add_agent_fault(f);
        }
        // Only level A with pkt_sign 1 takes the packet record. That is why "packet cbs 8192"
        // spoils k, while every other case sends b.
        void *rec = (c.car_type == 0 && c.pkt_sign == 1) ? static_cast<void *>(&k) : static_cast<void *>(&b);
        EXPECT_EQ(dpp_car_profile_cfg_set(&pf_info(), c.car_type, c.pkt_sign, c.profile_id, rec), c.want) << c.desc;
        // The driver logs the failed channel call once, whether the refusal came from the
        // firmware's check or the forced result.
        EXPECT_EQ(log_count("Call dpp_agent_channel_plcr_car_rate Fail!"), 1u) << c.desc;
        EXPECT_EQ(reg(kProfileRow[c.car_type], entry), old) << c.desc;
        bed().clear_faults();
    }
    // The bed stored no byte or packet rate for the slot in any case.
    EXPECT_TRUE(bed().car_rates(kSlot).empty());
    EXPECT_TRUE(bed().car_pkt_rates(kSlot).empty());
}

TEST_F(CarFirmwareTest, NullRecordIsRefusedBeforeAnyMessage)
{
    // A null record is refused with 0x1201 on set and get alike, before any message.
    EXPECT_EQ(dpp_car_profile_cfg_set(&pf_info(), 0, 0, 0, nullptr), 0x1201u);
    EXPECT_EQ(dpp_car_profile_cfg_get(&pf_info(), 0, 0, 0, nullptr), 0x1201u);
    EXPECT_TRUE(bed().agent_messages().empty());
}

// A byte-mode write with c_pri[0] = 31 leaves no trace of it: the image is
// the one of c_pri[0] = 0, and so is the read-back.
TEST_F(CarFirmwareTest, FirstCommitPriorityLeavesNoTrace)
{
    // 31 is a legal priority, so the write succeeds, but c_pri[0] and e_green_pri[0] have no place
    // in the image.
    DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(5);
    p.c_pri[0] = 31;
    p.e_green_pri[0] = 31;
    ASSERT_EQ(dpp_car_profile_cfg_set(&pf_info(), 0, 0, 9, &p), DPP_OK);
    DPP_STAT_CAR_PROFILE_CFG_T zero = p;
    zero.c_pri[0] = 0;
    zero.e_green_pri[0] = 0;
    // The image matches the record with both of those priorities zeroed.
    EXPECT_EQ(reg(kCaraProfile, 9), profile_image(zero, false));
    DPP_STAT_CAR_PROFILE_CFG_T back{};
    ASSERT_EQ(dpp_car_profile_cfg_get(&pf_info(), 0, 0, 9, &back), DPP_OK);
    EXPECT_EQ(back.c_pri[0], 0u);
    EXPECT_EQ(back.e_green_pri[0], 0u);
    // profile_as_stored of the unzeroed record also matches the read-back.
    EXPECT_TRUE(same_profile(back, profile_as_stored(p, 9, false)));
}

} // namespace
} // namespace car_test
