// Several PFs of one slot calling at once: flow bindings and level-A
// packet-mode switches share the device's store, which must end holding
// exactly the bindings made (no count past a list's end) and, for every
// flow and profile two PFs raced on, what the hardware was last given.
// CI runs these under ThreadSanitizer (ctest -R Threads, tsan preset).
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "car_test_util.h"
#include "dpp_stat_car.h"

namespace car_test {
namespace {

constexpr uint32_t kThreads = 4;   // one PF each: vports 0x0000, 0x0100, 0x0200, 0x0300
constexpr uint32_t kIters = 200;
constexpr uint32_t kCarcRoom = 50;   // level C's list starts this far from full

using Pair = std::pair<uint32_t, uint32_t>;   // (flow_id, profile_id)

class CarThreads : public CarTest {
protected:
    CarThreads() : CarTest(kThreads) {}

    void SetUp() override
    {
        CarTest::SetUp();
        // the store belongs to the process: keep it and start from an empty one
        saved_ = std::make_unique<DPP_CAR_SOFT_RESET_DATA_T>(g_car_store_data[0]);
        other_ = std::make_unique<DPP_CAR_SOFT_RESET_DATA_T>(g_car_store_data[1]);
        std::memset(&g_car_store_data[0], 0, sizeof(g_car_store_data[0]));
        g_car_store_data[0].is_init = 1;
        fresh();
    }

    void TearDown() override
    {
        if (saved_ != nullptr) {
            // nothing ran past device 0's lists into device 1's store
            EXPECT_EQ(std::memcmp(&g_car_store_data[1], other_.get(), sizeof(*other_)), 0);
            g_car_store_data[0] = *saved_;
            g_car_store_data[1] = *other_;
        }
        CarTest::TearDown();
    }

    // Runs body(t) on kThreads threads released together; every call must succeed.
    template <typename Body>
    void run_threads(Body body)
    {
        std::atomic<uint32_t> ready{0};
        std::atomic<bool> go{false};
        std::array<DPP_STATUS, kThreads> rcs{};
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < kThreads; t++) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (!go.load()) {
                    std::this_thread::yield();
                }
                rcs[t] = body(t);
            });
        }
        while (ready.load() != kThreads) {
            std::this_thread::yield();
        }
        go.store(true);
        for (auto &th : threads) {
            th.join();
        }
        for (uint32_t t = 0; t < kThreads; t++) {
            EXPECT_EQ(rcs[t], DPP_OK) << "thread " << t;
        }
    }

    uint32_t glb_size()
    {
        uint32_t size = 0;
        EXPECT_EQ(dpp_stat_car_glb_size_get(&dev(), &size), DPP_OK);
        return size;
    }

    std::unique_ptr<DPP_CAR_SOFT_RESET_DATA_T> saved_;
    std::unique_ptr<DPP_CAR_SOFT_RESET_DATA_T> other_;
};

std::vector<Pair> items_of(const DPP_CAR_SOFT_RESET_ITEM_T *items, uint32_t from, uint32_t to)
{
    std::vector<Pair> out;
    for (uint32_t i = from; i < to; i++) {
        out.emplace_back(items[i].flow_id, items[i].profile_id);
    }
    return out;
}

std::vector<Pair> sorted(std::vector<Pair> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

uint32_t profile_of(const std::vector<uint32_t> &queue_img)
{
    return static_cast<uint32_t>(image_get(queue_img, 145, 9));
}

// Four PFs bind flows of all three levels at once, each its own flows plus
// one level-A flow they all fight over, while level C's list runs full.
TEST_F(CarThreads, BindingsFromSeveralPfsKeepTheStoreConsistent)
{
    constexpr uint32_t kShared = 0x7FFF;   // level-A flow every PF binds
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
    st.carc_flow_num = DPP_CAR_C_FLOW_NUM - kCarcRoom;

    // what each thread bound, per level (written by that thread only)
    std::array<std::array<std::vector<Pair>, 3>, kThreads> made;
    run_threads([&](uint32_t t) {
        DPP_PF_INFO_T pf = pf_info(t);
        for (uint32_t i = 0; i < kIters; i++) {
            uint32_t own = t * kIters + i;   // below 1024: a flow of each level no other thread binds
            const struct {
                uint32_t car_type, flow, profile;
            } calls[] = {
                {0, own, (t * 7 + i) % DPP_CAR_A_PROFILE_NUM},
                {0, kShared, t * 128 + i % 128},
                {1, own, (t + i) % DPP_CAR_B_PROFILE_NUM},
                {2, own, (3 * i + t) % DPP_CAR_C_PROFILE_NUM},
            };
            for (const auto &c : calls) {
                if (DPP_STATUS rc = dpp_car_queue_cfg_set(&pf, c.car_type, c.flow, i & 1, 1, c.profile)) {
                    return rc;
                }
                made[t][c.car_type].emplace_back(c.flow, c.profile);
            }
        }
        return DPP_STATUS{DPP_OK};
    });

    // levels A and B: one item per binding made, each thread's in its order
    const DPP_CAR_SOFT_RESET_ITEM_T *lists[2] = {st.cara_item, st.carb_item};
    const uint32_t nums[2] = {st.cara_flow_num, st.carb_flow_num};
    for (uint32_t lv = 0; lv < 2; lv++) {
        std::vector<Pair> all;
        for (uint32_t t = 0; t < kThreads; t++) {
            all.insert(all.end(), made[t][lv].begin(), made[t][lv].end());
        }
        ASSERT_EQ(nums[lv], all.size()) << "level " << lv;
        std::vector<Pair> got = items_of(lists[lv], 0, nums[lv]);
        EXPECT_EQ(sorted(got), sorted(all)) << "level " << lv;
        for (uint32_t t = 0; t < kThreads; t++) {
            std::vector<Pair> mine;
            for (const Pair &p : got) {
                if (p.first / kIters == t && p.first != kShared) {
                    mine.push_back(p);
                }
            }
            std::vector<Pair> want;
            for (const Pair &p : made[t][lv]) {
                if (p.first != kShared) {
                    want.push_back(p);
                }
            }
            EXPECT_EQ(mine, want) << "level " << lv << " thread " << t;
        }
    }
    // level C: filled exactly to its end with bindings that were made
    ASSERT_EQ(st.carc_flow_num, DPP_CAR_C_FLOW_NUM);
    std::vector<Pair> c_all;
    for (uint32_t t = 0; t < kThreads; t++) {
        c_all.insert(c_all.end(), made[t][2].begin(), made[t][2].end());
    }
    std::sort(c_all.begin(), c_all.end());
    std::vector<Pair> c_new = items_of(st.carc_item, DPP_CAR_C_FLOW_NUM - kCarcRoom, DPP_CAR_C_FLOW_NUM);
    std::sort(c_new.begin(), c_new.end());
    EXPECT_EQ(std::adjacent_find(c_new.begin(), c_new.end()), c_new.end()) << "a level-C binding stored twice";
    EXPECT_TRUE(std::includes(c_all.begin(), c_all.end(), c_new.begin(), c_new.end()));
    EXPECT_EQ(items_of(st.carc_item, 0, DPP_CAR_C_FLOW_NUM - kCarcRoom),
              std::vector<Pair>(DPP_CAR_C_FLOW_NUM - kCarcRoom, Pair{0, 0}));

    // every binding reached its entry; for the shared flow, the store's last
    // word on it is what the hardware holds
    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t lv = 0; lv < 3; lv++) {
            for (const Pair &p : made[t][lv]) {
                if (p.first != kShared || lv != 0) {
                    EXPECT_EQ(profile_of(reg(kQueueRow[lv], p.first)), p.second)
                        << "level " << lv << " flow " << p.first;
                }
            }
        }
    }
    uint32_t last_shared = UINT32_MAX;
    for (uint32_t i = 0; i < st.cara_flow_num; i++) {
        if (st.cara_item[i].flow_id == kShared) {
            last_shared = st.cara_item[i].profile_id;
        }
    }
    EXPECT_EQ(last_shared, profile_of(reg(kCaraQueue, kShared)));

    // the saved-configuration size counts exactly these bindings
    uint32_t n = st.cara_flow_num + st.carb_flow_num + st.carc_flow_num;
    EXPECT_EQ(n, 2 * kThreads * kIters + kThreads * kIters + DPP_CAR_C_FLOW_NUM);
    EXPECT_EQ(glb_size(), (n * 5 + 5) * 4 + 94080);
    expect_clean("concurrent bindings");
}

// Four PFs switch level-A profiles between byte and packet mode at once,
// each on profiles of its own and all on four shared ones, while binding
// level-B flows and reading the saved-configuration size.
TEST_F(CarThreads, PacketModeSwitchesFromSeveralPfsCountEachProfileOnce)
{
    constexpr uint32_t kOwn = 32;            // profiles t*32 .. t*32+31 belong to thread t
    constexpr uint32_t kSharedFirst = 500;   // 500..503 are written by every thread
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];

    std::array<std::array<int, DPP_CAR_A_PROFILE_NUM>, kThreads> last_mode;   // -1: never written
    for (auto &m : last_mode) {
        m.fill(-1);
    }
    run_threads([&](uint32_t t) {
        DPP_DEV_T dev = this->dev(t);
        DPP_STAT_CAR_PKT_PROFILE_CFG_T pkt{0, 1, 1000 + t, 100 + t, {1, 2, 3, 4, 5, 6, 7, 8}};
        DPP_STAT_CAR_PROFILE_CFG_T byte = sample_profile(t);   // pkt_sign 0
        for (uint32_t i = 0; i < kIters; i++) {
            const uint32_t profiles[] = {t * kOwn + i % kOwn, kSharedFirst + i % 4};
            const uint32_t modes[] = {((i / kOwn) + t + i) & 1u, (i + t) & 1u};
            for (uint32_t k = 0; k < 2; k++) {
                void *rec = modes[k] == 1 ? static_cast<void *>(&pkt) : static_cast<void *>(&byte);
                if (DPP_STATUS rc = dpp_stat_car_profile_cfg_set(&dev, 0, modes[k], profiles[k], rec)) {
                    return rc;
                }
                last_mode[t][profiles[k]] = static_cast<int>(modes[k]);
            }
            if (DPP_STATUS rc = dpp_stat_car_queue_cfg_set(&dev, 1, t * kIters + i, 0, 1, t)) {
                return rc;
            }
            if (i % 16 == 0) {
                uint32_t size = 0;
                if (DPP_STATUS rc = dpp_stat_car_glb_size_get(&dev, &size)) {
                    return rc;
                }
            }
        }
        return DPP_STATUS{DPP_OK};
    });

    // the count is the number of signs set, and each sign is the mode the
    // hardware's copy of the profile was last written in (bit 216)
    uint32_t signs = 0;
    for (uint32_t q = 0; q < DPP_CAR_A_PROFILE_NUM; q++) {
        signs += st.car_pkt_sign[q];
    }
    EXPECT_EQ(st.car0_pkt_num, signs);
    uint32_t own_pkt = 0;
    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t q = t * kOwn; q < (t + 1) * kOwn; q++) {
            ASSERT_NE(last_mode[t][q], -1) << "profile " << q;
            EXPECT_EQ(st.car_pkt_sign[q], static_cast<uint32_t>(last_mode[t][q])) << "profile " << q;
            own_pkt += st.car_pkt_sign[q];
        }
    }
    uint32_t shared_pkt = 0;
    for (uint32_t q = 0; q < DPP_CAR_A_PROFILE_NUM; q++) {
        bool own = q < kThreads * kOwn;
        bool shared = q >= kSharedFirst && q < kSharedFirst + 4;
        if (!own && !shared) {
            EXPECT_EQ(st.car_pkt_sign[q], 0u) << "profile " << q;
            continue;
        }
        EXPECT_EQ(st.car_pkt_sign[q], image_get(reg(kCaraProfile, q), 216, 1)) << "profile " << q;
        if (shared) {
            shared_pkt += st.car_pkt_sign[q];
        }
    }
    EXPECT_EQ(st.car0_pkt_num, own_pkt + shared_pkt);

    // one level-B item per binding, and the size from both counts
    EXPECT_EQ(st.carb_flow_num, kThreads * kIters);
    EXPECT_EQ(st.cara_flow_num + st.carc_flow_num, 0u);
    EXPECT_EQ(glb_size(), (kThreads * kIters * 5 + 5) * 4 + 94080 - st.car0_pkt_num * 92);
    expect_clean("concurrent profile switches");
}

// The store's mutex is the device's car0_mutex, held across the write it
// records: while another holder has it, a binding, a level-A profile write
// and the size read wait without sending anything; level B and C profile
// writes keep no bookkeeping and go through.
TEST_F(CarThreads, StoreWritersWaitForTheDevicesCarMutex)
{
    VEXA_MUTEX_T *m = nullptr;
    ASSERT_EQ(dpp_dev_opr_mutex_get(&dev(), DPP_DEV_MUTEX_T_CAR0, &m), DPP_OK);
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
    DPP_STAT_CAR_PKT_PROFILE_CFG_T pkt{0, 1, 1000, 100, {}};
    DPP_STAT_CAR_PROFILE_CFG_T byte = sample_profile(5);

    struct Case {
        const char *desc;
        std::function<DPP_STATUS(DPP_DEV_T *)> call;
        bool waits;
        std::function<bool()> recorded;   // the store shows the call
    };
    const Case cases[] = {
        {"level-A binding", [](DPP_DEV_T *d) { return dpp_stat_car_queue_cfg_set(d, 0, 12, 0, 1, 3); }, true,
         [&] { return st.cara_flow_num == 1; }},
        {"level-C binding", [](DPP_DEV_T *d) { return dpp_stat_car_queue_cfg_set(d, 2, 12, 0, 1, 3); }, true,
         [&] { return st.carc_flow_num == 1; }},
        {"level-A packet-mode profile", [&](DPP_DEV_T *d) { return dpp_stat_car_profile_cfg_set(d, 0, 1, 7, &pkt); },
         true, [&] { return st.car0_pkt_num == 1 && st.car_pkt_sign[7] == 1; }},
        {"level-A byte-mode profile", [&](DPP_DEV_T *d) { return dpp_stat_car_profile_cfg_set(d, 0, 0, 7, &byte); },
         true, [&] { return st.car0_pkt_num == 0 && st.car_pkt_sign[7] == 0; }},
        {"size read",
         [](DPP_DEV_T *d) {
             uint32_t size = 0;
             return dpp_stat_car_glb_size_get(d, &size);
         },
         true, [] { return true; }},
        {"level-B profile", [&](DPP_DEV_T *d) { return dpp_stat_car_profile_cfg_set(d, 1, 0, 7, &byte); }, false,
         [] { return true; }},
        {"level-C profile", [&](DPP_DEV_T *d) { return dpp_stat_car_profile_cfg_set(d, 2, 1, 7, &byte); }, false,
         [] { return true; }},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(vexa_comm_mutex_lock(m), DPP_OK) << c.desc;
        std::atomic<bool> done{false};
        DPP_STATUS rc = 0xFFFF;
        DPP_DEV_T dev = this->dev(1);   // another PF of the device
        std::thread th([&] {
            rc = c.call(&dev);
            done.store(true);
        });
        if (c.waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(done.load()) << c.desc;
            EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
            ASSERT_EQ(vexa_comm_mutex_unlock(m), DPP_OK) << c.desc;
            th.join();
        } else {
            th.join();   // would hang here if it waited
            ASSERT_EQ(vexa_comm_mutex_unlock(m), DPP_OK) << c.desc;
        }
        EXPECT_EQ(rc, DPP_OK) << c.desc;
        EXPECT_TRUE(c.recorded()) << c.desc;
    }
}

} // namespace
} // namespace car_test
