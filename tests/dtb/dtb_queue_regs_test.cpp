// An element's issue reaches its queue's registers (the enable, the free
// count, the three kick words) by plain MMIO while the catalogue's short road
// would come down to that: the device's default routines, nothing to print
// at debug level.  Whichever road an issue takes, the same registers are
// read and written in the same order with the same values, and the same
// lines are printed; the exported register calls behave alike.
#include "dtb_test_util.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "dpp_reg_api.h"
#include "np_test_mmio.h"

namespace {

using namespace dtb_test;
using np_emu::EventKind;

using Access = np_test::MmioAccess;
using np_test::g_routine_reads;
using np_test::g_routine_writes;

// How the registers are reached in one case: print level and the device's
// routines.
struct Road {
    const char *desc;
    uint32_t level;
    bool own_write, own_read;
};

constexpr Road kRoads[] = {
    {"default routines, error level", VEXA_TRACE_LEVEL_ERROR, false, false},
    {"level none", VEXA_TRACE_LEVEL_NONE, false, false},
    {"notice level", VEXA_TRACE_LEVEL_NOTICE, false, false},
    {"info level: the enable line", VEXA_TRACE_LEVEL_INFO, false, false},
    {"debug level: the routines' lines", VEXA_TRACE_LEVEL_DEBUG, false, false},
    {"all level", VEXA_TRACE_LEVEL_ALL, false, false},
    {"above all: silent", VEXA_TRACE_LEVEL_ALL + 1, false, false},
    {"own write routine", VEXA_TRACE_LEVEL_ERROR, true, false},
    {"own read routine", VEXA_TRACE_LEVEL_ERROR, false, true},
    {"own routines at info level", VEXA_TRACE_LEVEL_INFO, true, true},
    {"own routines at debug level", VEXA_TRACE_LEVEL_DEBUG, true, true},
};

bool debug_on(uint32_t level)
{
    return level >= VEXA_TRACE_LEVEL_DEBUG && level <= VEXA_TRACE_LEVEL_ALL;
}

bool error_on(uint32_t level)
{
    return level >= VEXA_TRACE_LEVEL_ERROR && level <= VEXA_TRACE_LEVEL_ALL;
}

bool info_on(uint32_t level)
{
    return level >= VEXA_TRACE_LEVEL_INFO && level <= VEXA_TRACE_LEVEL_ALL;
}

class DtbQueueRegs : public DtbQueue {
protected:
    void TearDown() override
    {
        use_road({"back to defaults", VEXA_TRACE_LEVEL_ERROR, false, false});
        DtbQueue::TearDown();
    }

    void use_road(const Road &r)
    {
        np_test::use_counted_routines(r.own_write, r.own_read);
        vexa_comm_set_print_level(r.level);
    }

    // every BAR access since the last clear, in order
    std::vector<Access> accesses()
    {
        std::vector<Access> out;
        for (const auto &e : bed().events()) {
            if (e.kind == EventKind::mmio_write || e.kind == EventKind::mmio_read) {
                out.push_back({e.kind, e.addr, e.value});
            }
        }
        return out;
    }

    // The default routines print two debug lines per word.
    static size_t routine_lines()
    {
        return log_count("dpp_dev_pcie_default_write: write abs_addr:") +
               log_count("dpp_dev_pcie_default_write: write Addr:") +
               log_count("dpp_dev_pcie_default_read: read abs_addr:") + log_count("dpp_dev_pcie_default_read: Read Addr:");
    }

    // What an issue of a one-unit element e of queue q reads and writes,
    // from the register formats: the binding word (read back as the test
    // found it), the free count, the element's bus address in two halves and
    // the length word (down, no interrupt, one 16-byte unit), which kicks.
    std::vector<Access> issue_of(uint32_t q, uint32_t e, uint32_t vm_word, uint32_t free)
    {
        uint64_t bus = down_elem_bus(e);
        return {
            {EventKind::mmio_read, reg_off(q, 4), vm_word},
            {EventKind::mmio_read, reg_off(q, 3), free},
            {EventKind::mmio_write, reg_off(q, 0), static_cast<uint32_t>(bus >> 36)},
            {EventKind::mmio_write, reg_off(q, 1), static_cast<uint32_t>(bus >> 4)},
            {EventKind::mmio_write, reg_off(q, 2), 1u},
        };
    }

    // the binding word of queue q as the BAR holds it
    uint32_t vm_word(uint32_t q)
    {
        bed().clear_events();
        uint32_t rec[7] = {};
        EXPECT_EQ(dpp_reg_read(&dev(), DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, 0, q, rec), DPP_OK);
        auto r = events_of(bed(), EventKind::mmio_read);
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? 0 : r[0].value;
    }
};

// Row 0 of eRAM after the 64-bit write of eram64_block(1, seed).
Bytes eram_row_after(uint32_t seed)
{
    Bytes row(16, 0);
    for (int k = 0; k < 4; k++) {
        row[8 + k] = static_cast<uint8_t>(seed >> (24 - 8 * k));
        row[12 + k] = static_cast<uint8_t>((seed + 1) >> (24 - 8 * k));
    }
    return row;
}

TEST_F(DtbQueueRegs, IssueReadsAndWritesTheSameWordsWhicheverRoad)
{
    const uint32_t vm = vm_word(queue());
    EXPECT_EQ(vm >> 30, 3u) << "bound and enabled";
    const std::string enable_line = "dpp_dtb_queue_enable_get queue " + std::to_string(queue()) + " enable: 1 success.";
    for (uint32_t i = 0; i < std::size(kRoads); i++) {
        const Road &r = kRoads[i];
        const uint32_t seed = 0x100 * (i + 1);
        use_road(r);
        bed().clear_events();
        vxp_user_log_clear();
        uint32_t e = 99;
        DPP_STATUS rc = write_block(eram64_block(1, seed), &e);
        std::vector<Access> got = accesses();
        uint32_t routine_writes = g_routine_writes.load();
        uint32_t routine_reads = g_routine_reads.load();
        size_t lines = routine_lines();
        size_t enable_lines = log_count(enable_line);
        use_road(kRoads[0]);

        ASSERT_EQ(rc, DPP_OK) << r.desc;
        EXPECT_EQ(e, i % 32) << r.desc;
        EXPECT_EQ(got, issue_of(queue(), e, vm, 32)) << r.desc;
        EXPECT_EQ(routine_writes, r.own_write ? 3u : 0u) << r.desc;
        EXPECT_EQ(routine_reads, r.own_read ? 2u : 0u) << r.desc;
        EXPECT_EQ(lines, debug_on(r.level) ? 10u : 0u) << r.desc;
        EXPECT_EQ(enable_lines, info_on(r.level) ? 1u : 0u) << r.desc;
        EXPECT_EQ(bed().eram_row(0, 0), eram_row_after(seed)) << r.desc;
        EXPECT_EQ(down_ack(e), 0u) << r.desc << ": completed and freed";
    }
    EXPECT_TRUE(bed().violations().empty());
}

// The exported register calls of the queue block, on queue 5 (granted to
// nobody, not enabled: a kick there starts no job), on every road.
TEST_F(DtbQueueRegs, ExportedCallsReachTheSameWordsWhicheverRoad)
{
    constexpr uint32_t kQ = 5;
    const uint32_t bound[7] = {1, 0, 5, 0xAB, 0x0A, 1, 0};
    ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, 0, kQ, bound), DPP_OK);
    const uint32_t vm = vm_word(kQ);
    const std::vector<Access> want = {
        {EventKind::mmio_write, reg_off(kQ, 0), 0x0000000A},
        {EventKind::mmio_write, reg_off(kQ, 1), 0x12345670},
        {EventKind::mmio_write, reg_off(kQ, 2), 0x60000007},
        {EventKind::mmio_read, reg_off(kQ, 4), vm},
        {EventKind::mmio_read, reg_off(kQ, 4), vm},
        {EventKind::mmio_read, reg_off(kQ, 3), 32},
    };
    for (const Road &r : kRoads) {
        use_road(r);
        bed().clear_events();
        vxp_user_log_clear();
        DPP_DTB_QUEUE_ITEM_INFO_T item = {1, 1, 1, 7, 0x12345670, 0xA};
        DPP_DTB_QUEUE_VM_INFO_T info = {};
        uint32_t enable = 7, free = 0;
        DPP_STATUS rc[] = {dpp_dtb_queue_item_info_set(&dev(), kQ, &item),
                           dpp_dtb_queue_vm_info_get(&dev(), kQ, &info),
                           dpp_dtb_queue_enable_get(&dev(), kQ, &enable),
                           dpp_dtb_queue_unused_item_num_get(&dev(), kQ, &free)};
        std::vector<Access> got = accesses();
        uint32_t routine_writes = g_routine_writes.load();
        uint32_t routine_reads = g_routine_reads.load();
        size_t lines = routine_lines();
        size_t enable_lines = log_count("dpp_dtb_queue_enable_get queue 5 enable: 0 success.");
        use_road(kRoads[0]);

        for (DPP_STATUS c : rc) {
            EXPECT_EQ(c, DPP_OK) << r.desc;
        }
        EXPECT_EQ(got, want) << r.desc;
        EXPECT_EQ(std::vector<uint32_t>({info.dbi_en, info.queue_en, info.epid, info.vfunc_num, info.vector,
                                         info.func_num, info.vfunc_active}),
                  std::vector<uint32_t>(bound, bound + 7))
            << r.desc;
        EXPECT_EQ(enable, 0u) << r.desc;
        EXPECT_EQ(free, 32u) << r.desc;
        EXPECT_EQ(routine_writes, r.own_write ? 3u : 0u) << r.desc;
        EXPECT_EQ(routine_reads, r.own_read ? 3u : 0u) << r.desc;
        EXPECT_EQ(lines, debug_on(r.level) ? 12u : 0u) << r.desc;
        EXPECT_EQ(enable_lines, info_on(r.level) ? 1u : 0u) << r.desc;
    }
    EXPECT_TRUE(bed().violations().empty());
}

// What an issue refuses it refuses on either road, with the same lines and
// the same accesses: a queue switched off, a queue not initialised, a
// handle of a device that does not exist, arguments the down call refuses.
TEST_F(DtbQueueRegs, RefusalsAreTheSameOnEitherRoad)
{
    const uint32_t q = queue();
    const uint32_t vm = vm_word(q);
    DPP_DTB_QUEUE_INFO_T &info = dpp_dtb_mgr_get(0, 0)->queue_info[q];
    DPP_DEV_T no_device = dev();
    no_device.device_id = 1;
    const Bytes blk = eram64_block(1);

    struct Case {
        const char *desc;
        std::function<void()> before, after;
        std::function<DPP_STATUS()> run;
        DPP_STATUS want;
        std::vector<Access> accesses;
        std::vector<std::string> lines;   // each appears once
    } cases[] = {
        {"queue switched off",
         [&] { ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), q, 0), DPP_OK); },
         [&] { ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), q, 1), DPP_OK); },
         [&] { return write_block(blk); },
         DPP_RC_DTB_QUEUE_NOT_ENABLE,
         {{EventKind::mmio_read, reg_off(q, 4), vm & ~(1u << 30)}},
         {"the slot 0 queue " + std::to_string(q) + " is not enable!",
          "!-- dpp_dtb_write_down_table_data Call dpp_dtb_tab_down_info_set Fail!"}},
        {"queue not initialised",
         [&] { info.init_flag = 0; },
         [&] { info.init_flag = 1; },
         [&] { return write_block(blk); },
         DPP_RC_DTB_QUEUE_NOT_INIT,
         {{EventKind::mmio_read, reg_off(q, 4), vm}},
         {"dtb slot 0 queue " + std::to_string(q) + " is not init.",
          "!-- dpp_dtb_write_down_table_data Call dpp_dtb_tab_down_info_set Fail!"}},
        {"no device 1: the issue's line names the down call",
         [] {},
         [] {},
         [&] {
             uint32_t e = 0;
             return dpp_dtb_write_down_table_data(&no_device, q, static_cast<uint32_t>(blk.size()), blk.data(), &e);
         },
         DPP_RC_DEV_INFO_GET_FAIL,
         {},
         {"Get dev_info[ 1 ] fail!", "!-- dpp_dtb_tab_down_info_set Call dpp_dev_dtb_opr_mutex_get Fail!",
          "!-- dpp_dtb_write_down_table_data Call dpp_dtb_tab_down_info_set Fail!"}},
        {"interrupt switch 2: refused by the down call",
         [] { ASSERT_EQ(dpp_dtb_interrupt_status_set(2), DPP_OK); },
         [] { ASSERT_EQ(dpp_dtb_interrupt_status_set(0), DPP_OK); },
         [&] { return write_block(blk); },
         VEXA_RC_VALUE_INVALID,
         {},
         {"!-- dpp_dtb_write_down_table_data Call dpp_dtb_tab_down_info_set Fail!"}},
        {"two words: refused by the down call",
         [] {},
         [] {},
         [&] { return write_block(Bytes(8, 0)); },
         VEXA_RC_VALUE_INVALID,
         {},
         {"!-- dpp_dtb_write_down_table_data Call dpp_dtb_tab_down_info_set Fail!"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> first;
        for (const Road &r : kRoads) {
            if (debug_on(r.level)) {
                continue;   // the routines' own lines: the accesses are compared above
            }
            c.before();
            use_road(r);
            bed().clear_events();
            vxp_user_log_clear();
            DPP_STATUS rc = c.run();
            std::vector<Access> got = accesses();
            std::vector<std::string> texts = log_texts();
            use_road(kRoads[0]);
            c.after();

            EXPECT_EQ(rc, c.want) << c.desc << ", " << r.desc;
            EXPECT_EQ(got, c.accesses) << c.desc << ", " << r.desc;
            for (const auto &l : c.lines) {
                size_t n = 0;
                for (const auto &t : texts) {
                    n += t.find(l) != std::string::npos ? 1 : 0;
                }
                EXPECT_EQ(n, error_on(r.level) ? 1u : 0u) << c.desc << ", " << r.desc << ": " << l;
            }
            if (r.level == VEXA_TRACE_LEVEL_ERROR) {
                if (first.empty()) {
                    first = texts;
                } else {
                    EXPECT_EQ(texts, first) << c.desc << ", " << r.desc;
                }
            }
        }
    }
    // the down call's own refusals name it
    ASSERT_EQ(dpp_dtb_interrupt_status_set(2), DPP_OK);
    vxp_user_log_clear();
    EXPECT_NE(write_block(blk), DPP_OK);
    EXPECT_EQ(log_count("dpp_dtb_tab_down_info_set"), 2u) << "its range line and the caller's";
    ASSERT_EQ(dpp_dtb_interrupt_status_set(0), DPP_OK);

    uint32_t e = 99;
    ASSERT_EQ(write_block(blk, &e), DPP_OK) << "the queue as it was";
    EXPECT_EQ(down_ack(e), 0u);
    EXPECT_TRUE(bed().violations().empty());
}

// Issues on one queue from several threads while the print level moves the
// issues from one road to the other: every issue reads and writes its five
// words as one sequence under the queue mutex, and completes.
class DtbQueueRegsThreads : public DtbQueueRegs {};

TEST_F(DtbQueueRegsThreads, RoadChangesUnderConcurrentIssues)
{
    constexpr uint32_t kWriters = 2;
    constexpr uint32_t kWrites = 100;
    const uint32_t q = queue();
    const uint32_t vm = vm_word(q);
    bed().clear_events();
    std::atomic<bool> done{false};
    std::thread shell([&] {
        for (uint32_t n = 0; !done.load(); n++) {
            vexa_comm_set_print_level(n % 2 == 0 ? VEXA_TRACE_LEVEL_DEBUG : VEXA_TRACE_LEVEL_ERROR);
            std::this_thread::yield();
        }
    });
    std::atomic<uint32_t> failed{0};
    std::vector<std::thread> writers;
    for (uint32_t w = 0; w < kWriters; w++) {
        writers.emplace_back([&, w] {
            for (uint32_t i = 0; i < kWrites; i++) {
                uint32_t e = 0;
                if (dpp_dtb_write_down_table_data(&dev(), q, 16, eram64_block(1, w * kWrites + i).data(), &e) !=
                    DPP_OK) {
                    failed++;
                }
            }
        });
    }
    for (auto &t : writers) {
        t.join();
    }
    done.store(true);
    shell.join();
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    vxp_user_log_clear();

    EXPECT_EQ(failed.load(), 0u);
    std::vector<Access> got = accesses();
    ASSERT_EQ(got.size(), 5u * kWriters * kWrites);
    for (size_t k = 0; k < got.size(); k += 5) {
        ASSERT_EQ(got[k], (Access{EventKind::mmio_read, reg_off(q, 4), vm})) << k;
        EXPECT_EQ(got[k + 1].kind, EventKind::mmio_read) << k;
        EXPECT_EQ(got[k + 1].off, reg_off(q, 3)) << k;
        EXPECT_GT(got[k + 1].value, 0u) << k;
        EXPECT_EQ(got[k + 2].off, reg_off(q, 0)) << k;
        EXPECT_EQ(got[k + 3].off, reg_off(q, 1)) << k;
        EXPECT_EQ(got[k + 4], (Access{EventKind::mmio_write, reg_off(q, 2), 1u})) << k;
        uint32_t e = static_cast<uint32_t>((((uint64_t{got[k + 2].value} << 36) | (uint64_t{got[k + 3].value} << 4)) -
                                            down_elem_bus(0)) /
                                           kItemSize);
        EXPECT_LT(e, 32u) << k;
    }
    EXPECT_EQ(kicks(), kWriters * kWrites);
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
