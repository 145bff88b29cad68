// The register-level profile writers: the image each level gets, the range
// checks in record order, the info trace, the read-back, and the level-A
// bookkeeping of profiles written in packet mode.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "car_test_util.h"
#include "dpp_stat_car.h"

namespace car_test {
namespace {

// The fixture snapshots level A's packet-mode signs and count in g_car_store_data[0] and puts them
// back after each test, because the tests here change that shared store.
class CarProfileTest : public CarTest {
protected:
    void SetUp() override
    {
        CarTest::SetUp();
        // The snapshot is taken after the base SetUp, so the state that setup leaves is what gets
        // restored.
        const DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
        std::copy(std::begin(st.car_pkt_sign), std::end(st.car_pkt_sign), std::begin(saved_sign_));
        saved_num_ = st.car0_pkt_num;
    }
    void TearDown() override
    {
        // the store belongs to the process: leave it as found
        DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
        // The store is restored before the base TearDown runs.
        std::copy(std::begin(saved_sign_), std::end(saved_sign_), std::begin(st.car_pkt_sign));
        st.car0_pkt_num = saved_num_;
        CarTest::TearDown();
    }

    // There is one sign per level-A profile, indices 0 to 511.
    uint32_t saved_sign_[512] = {};
    uint32_t saved_num_ = 0;
};

TEST_F(CarProfileTest, EachLevelWritesItsProfileRegister)
{
    // Each level is written once through the dispatcher and once through its own writer, and set
    // and get take the same path.
    struct Case {
        const char *desc;
        uint32_t car_type;
        uint32_t profile_id;
        std::function<DPP_STATUS(DPP_STAT_CAR_PROFILE_CFG_T *)> set;
        std::function<DPP_STATUS(DPP_STAT_CAR_PROFILE_CFG_T *)> get;
    };
    const Case cases[] = {
        {"A through the dispatcher, last profile", 0, 511,
         [&](auto *p) { return dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 511, p); },
         [&](auto *p) { return dpp_stat_car_profile_cfg_get(&dev(), 0, 0, 511, p); }},
        {"A directly", 0, 17, [&](auto *p) { return dpp_stat_cara_profile_cfg_set(&dev(), 17, p); },
         [&](auto *p) { return dpp_stat_cara_profile_cfg_get(&dev(), 17, p); }},
        {"B through the dispatcher, last profile", 1, 127,
         [&](auto *p) { return dpp_stat_car_profile_cfg_set(&dev(), 1, 0, 127, p); },
         [&](auto *p) { return dpp_stat_car_profile_cfg_get(&dev(), 1, 0, 127, p); }},
        {"B directly", 1, 0, [&](auto *p) { return dpp_stat_carb_profile_cfg_set(&dev(), 0, p); },
         [&](auto *p) { return dpp_stat_carb_profile_cfg_get(&dev(), 0, p); }},
        {"C through the dispatcher, last profile", 2, 31,
         [&](auto *p) { return dpp_stat_car_profile_cfg_set(&dev(), 2, 0, 31, p); },
         [&](auto *p) { return dpp_stat_car_profile_cfg_get(&dev(), 2, 0, 31, p); }},
        {"C directly", 2, 3, [&](auto *p) { return dpp_stat_carc_profile_cfg_set(&dev(), 3, p); },
         [&](auto *p) { return dpp_stat_carc_profile_cfg_get(&dev(), 3, p); }},
    };
    for (const Case &c : cases) {
        fresh();
        bool random = c.car_type != 0;
        DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(c.profile_id + 1);
        p.random_disc_e = 1;
        p.random_disc_c = 1;
        // 32 would fail the range check, but 31 passes and has no field, so it must not reach the
        // image.
        p.c_pri[0] = 31;   // no field for it
        ASSERT_EQ(c.set(&p), DPP_OK) << c.desc;
        auto w = reg_writes(bed());
        // A profile write is a single register write.
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].reg_no, kProfileRow[c.car_type].reg_no) << c.desc;
        // The address is the row base plus the profile index; for level B's last profile that is
        // base + 127.
        EXPECT_EQ(w[0].addr, kProfileRow[c.car_type].addr + c.profile_id) << c.desc;
        EXPECT_EQ(w[0].subtype, 1u) << c.desc;
        // profile_wr (bit 224) is always 0
        EXPECT_EQ(w[0].val, profile_image(p, random)) << c.desc;
        // The image helper is asked separately for bit 224, so a helper that set it could not hide
        // a driver that did too.
        EXPECT_EQ(image_get(w[0].val, 224, 1), 0u) << c.desc;
        EXPECT_EQ(reg(kProfileRow[c.car_type], c.profile_id), profile_image(p, random)) << c.desc;

        DPP_STAT_CAR_PROFILE_CFG_T back;
        // 0xA5 fills every byte, so a field the get fails to fill stands out.
        std::memset(&back, 0xA5, sizeof(back));
        ASSERT_EQ(c.get(&back), DPP_OK) << c.desc;
        EXPECT_TRUE(same_profile(back, profile_as_stored(p, c.profile_id, random))) << c.desc;
    }
    expect_clean("levels");
}

// The read-back is the register's contents, whoever wrote them.
TEST_F(CarProfileTest, ReadBackReturnsWhatTheRegisterHolds)
{
    DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(11);
    p.pkt_sign = 1;
    // The entry is planted straight into the register, with pkt_sign 1 inside the record, and
    // never passes through a writer.
    set_reg(kCarbProfile, 77, profile_image(p, true));
    DPP_STAT_CAR_PROFILE_CFG_T back{};
    ASSERT_EQ(dpp_stat_car_profile_cfg_get(&dev(), 1, 0, 77, &back), DPP_OK);
    EXPECT_TRUE(same_profile(back, profile_as_stored(p, 77, true)));
    // The read is one read access at level B's base + 77 and makes no write.
    auto r = reg_accesses(bed());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].oper, kOperRd);
    EXPECT_EQ(r[0].addr, kCarbProfile.addr + 77);
}

// The checks follow the record; the first violation is reported and nothing
// is written.
TEST_F(CarProfileTest, RangeChecksStopAtTheFirstViolation)
{
    struct Case {
        const char *desc;
        uint32_t car_type;
        uint32_t index;
        std::function<void(DPP_STAT_CAR_PROFILE_CFG_T &)> spoil;
        uint32_t val, max;   // the range line's value and maximum
    };
    const Case cases[] = {
        {"A index 512", 0, 512, [](auto &) {}, 512, 511},
        {"B index 128", 1, 128, [](auto &) {}, 128, 127},
        {"C index 32", 2, 32, [](auto &) {}, 32, 31},
        {"record profile_id 512", 2, 0, [](auto &p) { p.profile_id = 512; }, 512, 511},
        {"pkt_sign 2", 0, 0, [](auto &p) { p.pkt_sign = 2; }, 2, 1},
        {"cd 3 before cir", 0, 0, [](auto &p) { p.cd = 3; p.cir = 0x800000; }, 3, 2},
        {"cf 2", 1, 0, [](auto &p) { p.cf = 2; }, 2, 1},
        {"cm 2", 1, 0, [](auto &p) { p.cm = 2; }, 2, 1},
        {"cir above 0x7FFFFF", 0, 0, [](auto &p) { p.cir = 0x800000; }, 0x800000, 0x7FFFFF},
        {"cbs above 0x7FFFFFF", 0, 0, [](auto &p) { p.cbs = 0x8000000; }, 0x8000000, 0x7FFFFFF},
        {"eir above 0x7FFFFF", 0, 0, [](auto &p) { p.eir = 0x800000; }, 0x800000, 0x7FFFFF},
        {"ebs above 0x7FFFFFF", 0, 0, [](auto &p) { p.ebs = 0x8000000; }, 0x8000000, 0x7FFFFFF},
        {"B random_disc_e 2", 1, 0, [](auto &p) { p.random_disc_e = 2; }, 2, 1},
        {"C random_disc_c 2", 2, 0, [](auto &p) { p.random_disc_c = 2; }, 2, 1},
        {"c_pri[0] 32, though never written", 0, 0, [](auto &p) { p.c_pri[0] = 32; }, 32, 31},
        {"e_green_pri[7] 33", 1, 0, [](auto &p) { p.e_green_pri[7] = 33; }, 33, 31},
        {"e_yellow_pri[3] 40", 2, 0, [](auto &p) { p.e_yellow_pri[3] = 40; }, 40, 31},
    };
    // Writer names indexed by level, matching the level-specific set functions.
    static const char *const kName[3] = {"dpp_stat_cara_profile_cfg_set", "dpp_stat_carb_profile_cfg_set",
                                         "dpp_stat_carc_profile_cfg_set"};
    for (const Case &c : cases) {
        fresh();
        DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(1);
        // random_disc_c is set to 0 so the B and C cases fail only on the spoiled field.
        p.random_disc_c = 0;
        c.spoil(p);
        EXPECT_EQ(dpp_stat_car_profile_cfg_set(&dev(), c.car_type, 0, c.index, &p), 0x1205u) << c.desc;
        char line[160];
        // For "A index 512" this builds "[Error:VALUE[0x200] INVALID] [min=0x0,max=0x1ff]". n is
        // kept so the writer's suffix can be added to it.
        int n = std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [min=0x0,max=0x%x]", c.val, c.max);
        // the device check's own line and the caller's, which names the writer
        EXPECT_EQ(log_count(line), 2u) << c.desc << ": " << line;
        // The longer line matches only the writer's own report, which names it, so it must appear
        // once.
        std::snprintf(line + n, sizeof(line) - static_cast<size_t>(n), " ! FUNCTION :%s !", kName[c.car_type]);
        EXPECT_EQ(log_count(line), 1u) << c.desc << ": " << line;
        // The dispatcher then reports the writer's failure once.
        EXPECT_EQ(log_count("Call " + std::string(kName[c.car_type]) + " Fail!"), 1u) << c.desc;
        EXPECT_TRUE(reg_writes(bed()).empty()) << c.desc;
    }
    // level A has no random-discard fields: any value passes and is dropped
    DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(2);
    // Level A accepts any random-discard values, even 0xFFFFFFFF, and they are left out of its
    // image.
    p.random_disc_e = 7;
    p.random_disc_c = 0xFFFFFFFF;
    ASSERT_EQ(dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 2, &p), DPP_OK);
    EXPECT_EQ(reg(kCaraProfile, 2), profile_image(p, false));
}

TEST_F(CarProfileTest, ByteModeWriteIsTracedAtInfoLevel)
{
    // The writes below are traced only at info level.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(0);
    p.cd = 1;
    p.cf = 1;
    p.cm = 0;
    p.cir = 1000;
    p.cbs = 2000;
    p.eir = 3000;
    p.ebs = 4000;
    ASSERT_EQ(dpp_stat_car_profile_cfg_set(&dev(), 1, 0, 6, &p), DPP_OK);
    // The dispatcher prints its arguments, with pkt_sign in hex, and then the level-B writer
    // prints its table. Each string is one log record.
    std::vector<std::string> want = {
        "==> dpp_stat_car_profile_cfg_set : \n",
        "| profile_id | car_id     | car_type   | pkt_sign   | \n",
        "| 6          | 0          | 1          | 0x0        | \n",
        "==> dpp_stat_carb_profile_cfg_set profile_id[6]: \n",
        "| -------------------------------------------------------------- | \n",
        "| cd    | cf    | cm    | cir        | cbs        | eir        | ebs        | \n",
        "| 1     | 1     | 0     | 1000       | 2000       | 3000       | 4000       | \n",
        "| ----- | ----- | ----- | ---------- | ---------- | ---------- | ---------- | \n",
    };
    std::vector<std::string> got;
    for (const auto &r : np_log_records()) {
        std::string t(r.text);
        // rfind with position 0 tests for the prefix, so only info-level trace records are kept.
        // Each is cut after the first "] ".
        if (t.rfind("[crvx_np][VEXA_COMM_TRACE_INFO][", 0) == 0) {
            got.push_back(t.substr(t.find("] ") + 2));
        }
    }
    EXPECT_EQ(got, want);

    // the level-A packet write has no trace
    vxp_user_log_clear();
    // Fields in order: profile_id, pkt_sign, cir, cbs, then the eight priorities.
    DPP_STAT_CAR_PKT_PROFILE_CFG_T k{1, 1, 10, 10, {}};
    ASSERT_EQ(dpp_stat_car_profile_cfg_set(&dev(), 0, 1, 1, &k), DPP_OK);
    // No "==>" header is logged, so the packet writer prints nothing.
    EXPECT_EQ(log_count("==>"), 0u);
}

TEST_F(CarProfileTest, PacketModeWriterChecksAndWritesThePacketView)
{
    struct Case {
        const char *desc;
        uint32_t index;
        DPP_STAT_CAR_PKT_PROFILE_CFG_T p;
        DPP_STATUS want;
    };
    // The OK cases sit at the largest and smallest accepted values. Each refused case breaks
    // exactly one limit.
    const Case cases[] = {
        {"top values", 511, {511, 1, 0x1FFFFFFF, 8191, {31, 31, 31, 31, 31, 31, 31, 31}}, DPP_OK},
        {"small values", 0, {0, 0, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7}}, DPP_OK},
        {"index 512", 512, {0, 1, 1, 1, {}}, 0x1205},
        {"cir 0x20000000", 1, {1, 1, 0x20000000, 1, {}}, 0x1205},
        {"cbs 8192", 1, {1, 1, 1, 8192, {}}, 0x1205},
        {"pri[7] 32", 1, {1, 1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 32}}, 0x1205},
        {"pkt_sign 2", 1, {1, 2, 1, 1, {}}, 0x1205},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_STAT_CAR_PKT_PROFILE_CFG_T p = c.p;
        EXPECT_EQ(dpp_stat_cara_pkt_profile_cfg_set(&dev(), c.index, &p), c.want) << c.desc;
        auto w = reg_writes(bed());
        // A refused record must cause no register write.
        if (c.want != DPP_OK) {
            EXPECT_TRUE(w.empty()) << c.desc;
            continue;
        }
        ASSERT_EQ(w.size(), 1u) << c.desc;
        // Register 797 is the row behind kCaraProfilePkt.
        EXPECT_EQ(w[0].reg_no, 797u) << c.desc;
        EXPECT_EQ(w[0].addr, kCaraProfilePkt.addr + c.index) << c.desc;
        EXPECT_EQ(w[0].val, pkt_profile_image(p)) << c.desc;
        DPP_STAT_CAR_PKT_PROFILE_CFG_T back{};
        ASSERT_EQ(dpp_stat_cara_pkt_profile_cfg_get(&dev(), c.index, &back), DPP_OK) << c.desc;
        // The read-back's profile_id is expected to equal the index written to.
        DPP_STAT_CAR_PKT_PROFILE_CFG_T want = p;
        want.profile_id = c.index;
        EXPECT_EQ(std::memcmp(&back, &want, sizeof(want)), 0) << c.desc;
    }
    expect_clean("packet writer");
}

// A level-A profile counts once as a packet-mode profile, however often it
// is rewritten in packet mode; a byte-mode write takes it back out.
TEST_F(CarProfileTest, PacketModeBookkeepingCountsEachProfileOnce)
{
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
    // Both signs are cleared so each step's expected values are exact. The count is measured from
    // whatever n0 was already there.
    st.car_pkt_sign[40] = 0;
    st.car_pkt_sign[41] = 0;
    uint32_t n0 = st.car0_pkt_num;
    DPP_STAT_CAR_PKT_PROFILE_CFG_T k{40, 1, 100, 10, {}};
    DPP_STAT_CAR_PROFILE_CFG_T b = sample_profile(3);

    struct Step {
        const char *desc;
        std::function<DPP_STATUS()> call;
        DPP_STATUS want;
        uint32_t sign40, sign41;
        uint32_t num;   // above n0
    };
    // The steps share state and run in order. For example, the count rises to n0+1 and then n0+2
    // after the packet writes, stays at n0+2 when a write fails, and falls back step by step to n0
    // as byte writes take 40 and 41 out.
    const Step steps[] = {
        {"packet write of 40", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 1, 40, &k); }, DPP_OK, 1, 0, 1},
        {"packet rewrite of 40", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 1, 40, &k); }, DPP_OK, 1, 0, 1},
        {"packet write of 41", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 1, 41, &k); }, DPP_OK, 1, 1, 2},
        {"failed packet write of 41 changes nothing",
         [&] {
             DPP_STAT_CAR_PKT_PROFILE_CFG_T bad = k;
             // cbs 9000 is above the packet limit of 8191, so the write is refused and the
             // bookkeeping must not move.
             bad.cbs = 9000;
             return dpp_stat_car_profile_cfg_set(&dev(), 0, 1, 41, &bad);
         },
         0x1205, 1, 1, 2},
        {"byte write of 40", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 40, &b); }, DPP_OK, 0, 1, 1},
        {"byte rewrite of 40", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 40, &b); }, DPP_OK, 0, 1, 1},
        {"level B byte write of 41 leaves A alone",
         [&] { return dpp_stat_car_profile_cfg_set(&dev(), 1, 0, 41, &b); }, DPP_OK, 0, 1, 1},
        {"level B with pkt_sign 1 is byte mode",
         [&] { return dpp_stat_car_profile_cfg_set(&dev(), 1, 1, 41, &b); }, DPP_OK, 0, 1, 1},
        {"failed byte write of 41 keeps its sign",
         [&] {
             DPP_STAT_CAR_PROFILE_CFG_T bad = b;
             // cd 3 is above its maximum of 2. The failed byte write must not clear the sign of
             // 41.
             bad.cd = 3;
             return dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 41, &bad);
         },
         0x1205, 0, 1, 1},
        {"byte write of 41", [&] { return dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 41, &b); }, DPP_OK, 0, 0, 0},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(s.call(), s.want) << s.desc;
        EXPECT_EQ(st.car_pkt_sign[40], s.sign40) << s.desc;
        EXPECT_EQ(st.car_pkt_sign[41], s.sign41) << s.desc;
        EXPECT_EQ(st.car0_pkt_num, n0 + s.num) << s.desc;
    }
    // the B write went to B's register
    EXPECT_EQ(reg(kCarbProfile, 41), profile_image(b, true));
}

TEST_F(CarProfileTest, DispatcherRefusesUnknownLevelsAndNullRecords)
{
    DPP_STAT_CAR_PROFILE_CFG_T p = sample_profile(1);
    // Level 3 is refused with 0x1205 on set and get alike.
    EXPECT_EQ(dpp_stat_car_profile_cfg_set(&dev(), 3, 0, 0, &p), 0x1205u);
    EXPECT_EQ(dpp_stat_car_profile_cfg_get(&dev(), 3, 0, 0, &p), 0x1205u);
    EXPECT_EQ(dpp_stat_car_profile_cfg_set(&dev(), 0, 0, 0, nullptr), 0x1201u);
    EXPECT_EQ(dpp_stat_car_profile_cfg_get(&dev(), 2, 0, 0, nullptr), 0x1201u);
    EXPECT_EQ(dpp_stat_car_profile_cfg_set(nullptr, 0, 0, 0, &p), 0x1201u);
    // Level A's own getter checks the index too: 512 is one past its last profile.
    EXPECT_EQ(dpp_stat_cara_profile_cfg_get(&dev(), 512, &p), 0x1205u);
    DPP_DEV_T dev1 = dev();
    // A device id of 2 is refused as an out-of-range value.
    dev1.device_id = 2;
    EXPECT_EQ(dpp_stat_car_profile_cfg_set(&dev1, 0, 0, 0, &p), 0x1205u);
    EXPECT_TRUE(bed().agent_messages().empty());
}

// A failing register read leaves the caller's record alone.
TEST_F(CarProfileTest, FailedReadLeavesTheRecord)
{
    // The register message is forced to result 1. The getter returns DPP_ERR, not that byte.
    np_emu::AgentFault f;
    f.type = kMsgReg;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    bed().add_agent_fault(f);
    DPP_STAT_CAR_PROFILE_CFG_T p;
    // 0x5A fills every byte, so any change the failed read makes to the record would show.
    std::memset(&p, 0x5A, sizeof(p));
    DPP_STAT_CAR_PROFILE_CFG_T before = p;
    EXPECT_EQ(dpp_stat_car_profile_cfg_get(&dev(), 0, 0, 1, &p), DPP_ERR);
    EXPECT_TRUE(same_profile(p, before));
    // Both the read and the level-A getter that called it log a failure line.
    EXPECT_EQ(log_count("Call dpp_reg_read Fail!"), 1u);
    EXPECT_EQ(log_count("Call dpp_stat_cara_profile_cfg_get Fail!"), 1u);
}

} // namespace
} // namespace car_test
