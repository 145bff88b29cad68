// Queue release: the message, what the firmware clears, the registry and
// bookkeeping after it, the firmware's refusals, elements still in flight,
// and the registry mutex that the registry's destruction waits for.
#include <atomic>
#include <chrono>
#include <thread>

#include "dtbq_test_util.h"

namespace {

using namespace dtbq_test;
using Mode = np_emu::DtbTiming::Mode;

TEST_F(Dtbq, ReleaseGivesTheQueueBackThenDropsRegistryAndBookkeeping)
{
    Pf &p = add_pf(0, 1, 2);
    BroughtUp b = bring_up(p, 0x1200);
    ASSERT_EQ(reg821(0, b.q), reg821_image(1, 1, 6, 0, 0, 2, 0));

    // a registered dump buffer: the registration goes, the buffer stays
    uint64_t phy = 0, vir = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&p.dev, 0x1000, &phy, &vir), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, b.q, 3, phy, vir, 0x1000), DPP_OK);

    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    fresh();
    ASSERT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q), DPP_OK);

    auto msgs = dtb_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].body, dtb_body(kOperRelease, "pf", 0, b.q));
    EXPECT_FALSE(bed().dtb_queue(0, b.q).granted);
    EXPECT_EQ(reg821(0, b.q), 0u) << "the firmware cleared the binding and the enable";
    EXPECT_EQ(registry(p, b.q).is_init, 0u);
    EXPECT_EQ(registry(p, b.q).tn_list.p_next, nullptr);
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[b.q].init_flag, 0u);
    EXPECT_TRUE(np_log_contains("dpp_dtb_queue_release:queue_id 0\n"));
    EXPECT_TRUE(np_log_contains("dpp_dtb_queue_release:slot 0 name pf queue_id 0\n"));

    bool buffer_live = false;
    for (const auto &r : bed().dma_regions(0)) {
        buffer_live = buffer_live || r.bus == phy;
    }
    EXPECT_TRUE(buffer_live) << "the registry never frees the buffers it names";
    EXPECT_EQ(dtb_sdt_dump_dma_release(&p.dev, 0x1000, phy, vir), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
}

TEST_F(Dtbq, ReleaseRefusedByTheFirmwareTouchesNothing)
{
    struct Case {
        const char *desc;
        uint32_t queue;      // 0: the granted queue
        const char *name;
        bool force;
        DPP_STATUS rc;
        const char *line;    // the refusal's own line, if any
    };
    const Case cases[] = {
        {"queue never requested", 5, "pf", false, 0xd14, "dtb slot 0 queue id 5 not request. \n"},
        {"name differs", 0, "vf", false, 0xd15, "dtb slot 0 queue 0 name error. \n"},
        {"other firmware result", 0, "pf", true, 0x33, nullptr},
    };
    Pf &p = add_pf(0, 0, 0);
    BroughtUp b = bring_up(p, 0x0000);
    ASSERT_EQ(b.q, 0u);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, b.q, 9, 0x1000, 0x2000, 0x40), DPP_OK);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        bed().clear_faults();
        if (c.force) {
            bed().add_agent_fault({.type = kMsgDtb, .oper = kOperRelease,
                                 .effect = np_emu::AgentFault::Effect::force_result, .value = c.rc});
        }
        fresh();
        EXPECT_EQ(dpp_dtb_queue_release(&p.dev, c.name, c.queue), c.rc);
        if (c.line != nullptr) {
            EXPECT_TRUE(np_log_contains(c.line)) << c.line;
        }
        char callee[160];
        std::snprintf(callee, sizeof(callee),
                      "[ErrorCode:0x%x] !-- dpp_dtb_queue_release Call dpp_agent_channel_dtb_queue_release Fail!", c.rc);
        EXPECT_TRUE(np_log_contains(callee)) << callee;
        EXPECT_FALSE(np_log_contains("dpp_dtb_queue_release:slot"));

        EXPECT_TRUE(bed().dtb_queue(0, b.q).granted);
        EXPECT_EQ(reg821(0, b.q), reg821_image(1, 1, 5, 0, 0, 0, 0));
        EXPECT_EQ(registered_sdts(p, b.q), std::vector<uint32_t>{9}) << "registry untouched";
        EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[b.q].init_flag, 1u) << "bookkeeping untouched";
    }
    bed().clear_faults();
    tear_down(p, b);
}

// PF 0x0000 brought up with a registered dump address and one down element
// kicked under the given timing, still pending at the NP.
class DtbqInFlight : public Dtbq {
protected:
    BroughtUp kick_one(Pf &p, np_emu::DtbTiming timing)
    {
        BroughtUp b = bring_up(p, 0x0000);
        EXPECT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, b.q, 4, 0x1000, 0x2000, 0x40), DPP_OK);
        bed().set_dtb_queue_timing(0, b.q, 0, timing);
        auto words = as_words(eram64_cmd(0x11, 0x22));
        uint32_t e = 99;
        EXPECT_EQ(dpp_dtb_tab_down_info_set(&p.dev, b.q, 0, 4, words.data(), &e), DPP_OK);
        EXPECT_EQ(bed().dtb_pending(0, b.q), 1u);
        return b;
    }
};

// An element the NP never finishes: after its wait the release still gives
// the queue back to the firmware, but the bookkeeping stays: the free fails
// and is retried later.
TEST_F(DtbqInFlight, ReleaseWithAnElementInFlightFailsToFreeTheBookkeeping)
{
    Pf &p = add_pf(0, 0, 0);
    BroughtUp b = kick_one(p, {Mode::hold, 0});
    ASSERT_FALSE(HasFailure());

    fresh();
    EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q), 0xd0au);
    EXPECT_TRUE(np_log_contains("[ErrorCode:0xd0a] !-- dpp_dtb_queue_release Call dpp_dtb_queue_id_free Fail!"));
    EXPECT_FALSE(np_log_contains("dpp_dtb_queue_release:slot"));
    EXPECT_FALSE(bed().dtb_queue(0, b.q).granted) << "the firmware release is not undone";
    EXPECT_EQ(registry(p, b.q).is_init, 0u) << "the registry went before the free";
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[b.q].init_flag, 1u);

    // the element completes; the bookkeeping can go now, then the memory
    bed().dtb_release(0, b.q, 1);
    EXPECT_EQ(bed().dtb_pending(0, b.q), 0u);
    EXPECT_EQ(dpp_dtb_queue_id_free(&p.dev, b.q), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
}

// An element kicked and never waited for (what the performance switches
// do) is still the NP's for a few microseconds: the release waits for it
// instead of failing, and the queue goes as a whole.
TEST_F(DtbqInFlight, ReleaseWaitsForAnElementTheNpIsStillWorkingOn)
{
    Pf &p = add_pf(0, 0, 0);
    BroughtUp b = kick_one(p, {Mode::latency, 300});
    ASSERT_FALSE(HasFailure());

    fresh();
    EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q), DPP_OK);
    EXPECT_EQ(bed().dtb_pending(0, b.q), 0u);
    EXPECT_FALSE(bed().dtb_queue(0, b.q).granted);
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[b.q].init_flag, 0u);
    EXPECT_TRUE(np_log_contains("dpp_dtb_queue_release:slot 0 name pf queue_id 0\n"));
    EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
}

// The registry is destroyed under its mutex: a hash dump holding it keeps
// the release waiting after the firmware already took the queue back.
// Runs several threads: under ThreadSanitizer in CI.
using DtbqThreads = Dtbq;

TEST_F(DtbqThreads, RegistryDestructionWaitsForTheRegistryMutex)
{
    Pf &p = add_pf(0, 0, 0);
    BroughtUp b = bring_up(p, 0x0000);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, b.q, 12, 0x1000, 0x2000, 0x40), DPP_OK);
    VEXA_MUTEX_T *rb_mutex = nullptr;
    ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&p.dev, DPP_DEV_MUTEX_T_DTB_RB, b.q, &rb_mutex), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_lock(rb_mutex), DPP_OK);

    std::atomic<bool> done{false};
    DPP_STATUS rc = 0xFFFF;
    std::thread t([&] {
        rc = dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q);
        done = true;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bed().dtb_queue(0, b.q).granted && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(bed().dtb_queue(0, b.q).granted);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load()) << "the registry is not destroyed under its holder";
    EXPECT_EQ(registered_sdts(p, b.q), std::vector<uint32_t>{12});

    ASSERT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
    t.join();
    EXPECT_EQ(rc, DPP_OK);
    EXPECT_EQ(registry(p, b.q).is_init, 0u);
    EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
}

// Module unload takes the registries of queues never released along with
// their managers.
TEST_F(Dtbq, ManagerDestructionDropsRegistriesOfQueuesNeverReleased)
{
    Pf &p = add_pf(0, 0, 0);
    uint32_t with_manager = g_vexa_malloc_num;
    uint32_t q = 0;
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, q, 1, 0x1000, 0x2000, 0x40), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, q, 2, 0x3000, 0x4000, 0x40), DPP_OK);
    EXPECT_EQ(dpp_dtb_mgr_destory(0, 0), DPP_OK);
    EXPECT_EQ(registry(p, q).is_init, 0u);
    EXPECT_EQ(g_vexa_malloc_num, with_manager - 1) << "the manager and both records are freed";
    EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&p.dev, "pf", q), DPP_OK);
}

} // namespace
