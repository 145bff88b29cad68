// The lookup of a vport's queue remembers its answer between calls; every
// way the queues' owners change must make it answer what a fresh search by
// vport answers, errors and their lines included.
#include "dtb_test_util.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace dtb_test;

// The search's own answer: its status and lowest queue.
struct Answer {
    DPP_STATUS rc;
    uint32_t queue;
    bool operator==(const Answer &o) const { return rc == o.rc && (rc != DPP_OK || queue == o.queue); }
};

std::ostream &operator<<(std::ostream &os, const Answer &a)
{
    return os << "rc 0x" << std::hex << a.rc << " queue " << std::dec << a.queue;
}

class DtbQueueHint : public DtbDev {
protected:
    DtbQueueHint() : mem_(32 * kItemSize + 16) {}

    DPP_DEV_T as(uint16_t vport) const
    {
        DPP_DEV_T d = const_cast<DtbQueueHint *>(this)->dev();
        d.pcie_channel.vport = vport;
        return d;
    }
    // rings in host memory are enough for the bookkeeping
    uint64_t ring_vir() const { return (reinterpret_cast<uintptr_t>(mem_.data()) + 15) & ~uint64_t{15}; }
    DPP_STATUS init(uint32_t queue, uint16_t vport)
    {
        DPP_DEV_T d = as(vport);
        return dpp_dtb_down_channel_addr_set(&d, queue, 0xA500000000ull, ring_vir(), 0);
    }
    static Answer search(DPP_DEV_T d)
    {
        uint32_t arr[128] = {};
        uint32_t n = 0;
        DPP_STATUS rc = dpp_dtb_queue_id_search_by_vport(&d, arr, &n);
        return {rc, n != 0 ? arr[0] : 0};
    }
    static Answer get(DPP_DEV_T d)
    {
        uint32_t q = 0xFFFF;
        DPP_STATUS rc = dpp_dtb_queue_id_get(&d, &q);
        return {rc, q};
    }
    // twice: the first call may search, the second is answered from the hint
    void expect_same(uint16_t vport, const char *desc)
    {
        for (int round = 0; round < 2; round++) {
            char line[96];
            std::snprintf(line, sizeof(line), "slot 0 ErrorCode[0xd14]: vport 0x%04x no queue not found!!!\n",
                          vport);
            Answer want = search(as(vport));
            size_t before = log_count(line);
            Answer got = get(as(vport));
            EXPECT_EQ(got, want) << desc << ", vport 0x" << std::hex << vport << ", call " << round;
            size_t printed = want.rc == DPP_RC_DTB_VPORT_NO_QUEUE ? 1 : 0;
            EXPECT_EQ(log_count(line), before + printed) << desc << ": every miss prints its line, a hit none";
        }
    }

    std::vector<uint8_t> mem_;
};

// Each step changes the owners the way the module does; after each, every
// vport of the table answers as a fresh search does.
TEST_F(DtbQueueHint, FollowsEveryOwnerChange)
{
    const uint16_t vports[] = {0x0000, 0x0100, 0x0801, 0x0040, 0x7700};
    struct Step {
        const char *desc;
        std::function<DPP_STATUS()> run;
    };
    DPP_DEV_T pf = as(0x0000);
    Step steps[] = {
        {"first ring of vport 0", [&] { return init(7, 0x0000); }},
        {"a lower queue of vport 0", [&] { return init(3, 0x0000); }},
        {"a queue of another PF", [&] { return init(5, 0x0100); }},
        {"a VF's own queue", [&] { return init(9, 0x0801); }},
        {"a vport sharing vport 0's hint slot", [&] { return init(2, 0x0040); }},
        {"the lower queue rebound to another vport",
         [&] {
             DPP_DEV_T d = as(0x0000);
             return dpp_dtb_user_info_set(&d, 3, 0x0100, 0);
         }},
        {"the lowest queue of vport 0x0100 freed", [&] { return dpp_dtb_queue_id_free(&pf, 3); }},
        {"a ring whose memory fails its test",
         [&] {
             DPP_DEV_T d = as(0x0000);
             EXPECT_NE(dpp_dtb_down_channel_addr_set(&d, 1, 0xA500000000ull, 0, 0), DPP_OK);
             return DPP_OK;
         }},
        {"the freed queue taken again by vport 0", [&] { return init(3, 0x0000); }},
        {"vport 0's queues freed", [&] {
             DPP_STATUS rc = dpp_dtb_queue_id_free(&pf, 3);
             return rc != DPP_OK ? rc : dpp_dtb_queue_id_free(&pf, 7);
         }},
        {"a queue of vport 0 again", [&] { return init(100, 0x0000); }},
        {"the manager reset", [&] { return dpp_dtb_mgr_reset(0, 0); }},
        {"a queue after the reset", [&] { return init(4, 0x0100); }},
        {"the manager destroyed", [&] { return dpp_dtb_mgr_destory(0, 0); }},
        {"a new manager", [&] { return dpp_dtb_init(&pf); }},
        {"a queue in the new manager", [&] { return init(11, 0x0000); }},
    };
    for (const auto &s : steps) {
        ASSERT_EQ(s.run(), DPP_OK) << s.desc;
        for (uint16_t v : vports) {
            expect_same(v, s.desc);
        }
    }
}

// A bookkeeping field written directly (diagnostics, tests) is noticed as
// long as it takes the remembered queue away from its vport.
TEST_F(DtbQueueHint, QueueTakenAwayBehindTheLookupsBack)
{
    ASSERT_EQ(init(6, 0x0100), DPP_OK);
    ASSERT_EQ(init(8, 0x0100), DPP_OK);
    expect_same(0x0100, "two queues");
    DPP_DTB_MGR_T *m = dpp_dtb_mgr_get(0, 0);
    m->queue_info[6].init_flag = 0;
    expect_same(0x0100, "init flag cleared by hand");
    m->queue_info[8].vport = 0x0200;
    expect_same(0x0100, "vport changed by hand");
    expect_same(0x0200, "the new owner");
}

class DtbQueueHintThreads : public DtbQueueHint {};

// PFs of one slot look their queues up at once; two of them share a hint
// slot and keep overwriting each other's hint.
TEST_F(DtbQueueHintThreads, PfsLookUpTheirOwnQueues)
{
    struct Pf {
        uint16_t vport;
        uint32_t queue;
    } pfs[] = {{0x0000, 12}, {0x0040, 13}, {0x0100, 14}, {0x1000, 15}};
    for (const auto &p : pfs) {
        ASSERT_EQ(init(p.queue, p.vport), DPP_OK);
    }
    std::atomic<uint32_t> wrong{0};
    std::vector<std::thread> threads;
    for (const auto &p : pfs) {
        threads.emplace_back([&, p] {
            DPP_DEV_T d = as(p.vport);
            for (int i = 0; i < 2000; i++) {
                uint32_t q = 0;
                if (dpp_dtb_queue_id_get(&d, &q) != DPP_OK || q != p.queue) {
                    wrong++;
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0u);
}

} // namespace
