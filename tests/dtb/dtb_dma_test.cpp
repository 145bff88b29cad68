// DTB DMA memory (the per-queue registry and the dump buffers) and the
// emulated adapter's side of it: the DMA space, the kick checks and the
// registers the engine drives.
#include <cstdio>

#include "dpp_reg_api.h"
#include "dtb_test_util.h"

namespace {

using namespace dtb_test;
using Mode = np_emu::DtbTiming::Mode;

// Negated Linux errno values (ENOMEM 12, EFAULT 14), cast to DPP_STATUS so the helpers' returns
// can be compared with them directly.
constexpr DPP_STATUS kENOMEM = static_cast<DPP_STATUS>(-12);
constexpr DPP_STATUS kEFAULT = static_cast<DPP_STATUS>(-14);
// The plain -1 that the get and release helpers return for an out-of-range queue id or a record
// that does not match the queue asked for.
constexpr DPP_STATUS kERROR = static_cast<DPP_STATUS>(-1);

// Queue 9 on slot 0 goes through the full cycle: allocate one block, read its record back, check
// the log lines, then release it and check that the region, the flags and the stored address are
// all cleared.
TEST_F(DtbDev, QueueDmaBlockLifecycle)
{
    ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&dev(), 9, kBlockSize), DPP_OK);
    auto regions = bed().dma_regions(0);
    ASSERT_EQ(regions.size(), 1u);
    const auto &r = regions[0];
    EXPECT_EQ(r.size, kBlockSize);
    // The high kick half is the bus address shifted right by 36. A block placed below 2^36 would
    // leave that half zero and hide a dropped high half, so the bed's address must have bits at or
    // above bit 36 set.
    EXPECT_NE(r.bus >> 36, 0u) << "high bits set";
    // If the bus address equalled the host pointer, code that handed the virtual address to the
    // device would still pass.
    EXPECT_NE(r.bus, reinterpret_cast<uintptr_t>(r.host)) << "bus address is not the virtual address";

    DTB_QUEUE_DMA_ADDR_INFO info{};
    ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&dev(), 9, &info), DPP_OK);
    // The stored record must match the region the bed handed out exactly: physical address against
    // bus, virtual address against the host pointer.
    EXPECT_EQ(info.slot_id, 0u);
    EXPECT_EQ(info.queue_id, 9u);
    EXPECT_EQ(info.dma_size, kBlockSize);
    EXPECT_EQ(info.dma_phy_addr, r.bus);
    EXPECT_EQ(info.dma_vir_addr, reinterpret_cast<uintptr_t>(r.host));
    // The allocation is recorded in two places: the per-queue flag and bit 9 of
    // queue_used_flag[0][0], which is 0x200.
    EXPECT_EQ(dpp_dtb_queue_dma_flag_get(0, 9), 1u);
    EXPECT_EQ(queue_used_flag[0][0], 1u << 9);

    char phy[128], vir[128];
    // The expected lines use the same %016llx format as the module's prints, so both addresses
    // appear as 16 hex digits.
    std::snprintf(phy, sizeof(phy), "[dpp_dtb_queue_dma_mem_alloc]:slot 0 queue 9 kernel phy addr :0x%016llx !\n",
                  static_cast<unsigned long long>(r.bus));
    std::snprintf(vir, sizeof(vir), "[dpp_dtb_queue_dma_mem_alloc]:slot 0 queue 9 kernel vir addr :0x%016llx !\n",
                  static_cast<unsigned long long>(info.dma_vir_addr));
    // Each line must appear exactly once; a count of two would mean the alloc path printed twice.
    EXPECT_EQ(log_count(phy), 1u);
    EXPECT_EQ(log_count(vir), 1u);
    EXPECT_EQ(log_count("[dpp_dtb_queue_dma_flag_get]:slot 0 queue 9 flag 1!\n"), 1u);

    // Release must undo both records. The flag getter logs its value again, now 0, and the stored
    // physical address goes back to zero.
    ASSERT_EQ(dpp_dtb_queue_dma_mem_release(&dev(), 9), DPP_OK);
    EXPECT_TRUE(bed().dma_regions(0).empty());
    EXPECT_EQ(log_count("[dpp_dtb_dma_mem_release]:slot 0 queue 9 release success!\n"), 1u);
    EXPECT_EQ(log_count("[dpp_dtb_queue_dma_flag_get]:slot 0 queue 9 flag 0!\n"), 1u);
    EXPECT_EQ(dpp_dtb_queue_dma_flag_get(0, 9), 0u);
    EXPECT_EQ(g_dpp_dma_info[0].dtb_queue_info[9].dma_phy_addr, 0u);
}

// Every call runs inside the array's initialiser, in order, before any check. The loop then
// compares each code and, where a line is given, requires that line exactly once. After that, the
// DMA space must be empty and no dma_alloc event may exist.
TEST_F(DtbDev, QueueDmaRefusals)
{
    DTB_QUEUE_DMA_ADDR_INFO info{};
    // A copy of the fixture's device with slot 64 reaches the slot check without changing the
    // fixture's own device.
    DPP_DEV_T slot64 = dev();
    slot64.pcie_channel.slot = 64;
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        DPP_STATUS want;
        const char *line;
    } cases[] = {
        {"alloc queue 128", dpp_dtb_queue_dma_mem_alloc(&dev(), 128, kBlockSize), kENOMEM, nullptr},
        {"alloc slot 64", dpp_dtb_queue_dma_mem_alloc(&slot64, 0, kBlockSize), VEXA_RC_VALUE_INVALID, nullptr},
        {"get queue 128", dpp_dtb_queue_dma_mem_get(&dev(), 128, &info), kERROR,
         "[dpp_dtb_queue_dma_mem_get]:queue id max.\n"},
        {"get a record of another queue", dpp_dtb_queue_dma_mem_get(&dev(), 3, &info), kERROR,
         "[dpp_dtb_queue_dma_mem_get]:slot 0 queue 3 error !\n"},
        {"release queue 128", dpp_dtb_queue_dma_mem_release(&dev(), 128), kERROR,
         "[dpp_dtb_dma_mem_release]:queue id max.\n"},
        {"release a record of another queue", dpp_dtb_queue_dma_mem_release(&dev(), 3), kERROR,
         "[dpp_dtb_dma_mem_release]:slot 0 queue 3 error !\n"},
        {"release nothing", dpp_dtb_queue_dma_mem_release(&dev(), 0), kEFAULT, nullptr},
        {"dump buffer release of nothing", dtb_sdt_dump_dma_release(&dev(), 0x1000, 0, 0), kEFAULT, nullptr},
    };
    // Queue 128 is refused differently by each helper. Alloc returns -ENOMEM, while get and
    // release return -1 and log "queue id max". Releasing queue 0, which holds no block, and
    // releasing a dump buffer at bus 0 both return -EFAULT without a log line.
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
        if (c.line != nullptr) {
            EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        }
    }
    // None of the refusals may have reached the allocator: the region list must be empty and no
    // dma_alloc event may have been recorded.
    EXPECT_TRUE(bed().dma_regions(0).empty());
    for (const auto &e : bed().events()) {
        EXPECT_NE(e.kind, np_emu::EventKind::dma_alloc) << "nothing was allocated";
    }
}

// The allocation fails, the helpers answer -ENOMEM and record nothing.
TEST_F(DtbDev, DmaAllocationFailure)
{
    // Each case makes one of the two allocation paths fail and expects that path's own log line.
    struct Case {
        const char *desc;
        bool queue_block;
        const char *line;
    } cases[] = {
        {"queue block", true, "0000:3b:00.0: dpp_dtb_queue_dma_mem_alloc buff allocation failed\n"},
        {"dump buffer", false, "0000:3b:00.0: dtb_sdt_dump_dma_alloc buff allocation failed\n"},
    };
    for (const auto &c : cases) {
        // The log is cleared per case, so each failure line must appear exactly once within its
        // own case.
        vxp_user_log_clear();
        bed().fail_dma_alloc(0, 1);
        // phy and vir start at non-zero values, so a failed allocation that still wrote its
        // outputs would show up; phy must still read 1 afterwards.
        uint64_t phy = 1, vir = 2;
        DPP_STATUS rc = c.queue_block ? dpp_dtb_queue_dma_mem_alloc(&dev(), 4, kBlockSize)
                                      : dtb_sdt_dump_dma_alloc(&dev(), 0x400000, &phy, &vir);
        EXPECT_EQ(rc, kENOMEM) << c.desc;
        EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        EXPECT_EQ(phy, 1u) << c.desc;
        // Queue 4's flag and stored address must stay zero in both cases, so a failed dump-buffer
        // allocation must not touch the queue registry either.
        EXPECT_EQ(dpp_dtb_queue_dma_flag_get(0, 4), 0u) << c.desc;
        EXPECT_EQ(g_dpp_dma_info[0].dtb_queue_info[4].dma_phy_addr, 0u) << c.desc;
    }
    // by size: only the large request fails
    bed().fail_dma_alloc(0, 1, 0x400000);
    // With the size 0x400000 given to the bed, the 0x1000 request must succeed and only the
    // 0x400000 request may fail. The small buffer is then released so the DMA space ends empty.
    uint64_t phy = 0, vir = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x1000, &phy, &vir), DPP_OK);
    uint64_t phy2 = 0, vir2 = 0;
    EXPECT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x400000, &phy2, &vir2), kENOMEM);
    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), 0x1000, phy, vir), DPP_OK);
    EXPECT_TRUE(bed().dma_regions(0).empty());
}

// Two dump buffers of 0x1800 and 0x1000 bytes show how the bed lays out its DMA space. It also
// reports a free whose size or address matches no allocation, and a block still live at teardown.
TEST_F(DtbDev, DmaSpaceGuardsAndChecksFrees)
{
    uint64_t p1 = 0, v1 = 0, p2 = 0, v2 = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x1800, &p1, &v1), DPP_OK);
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x1000, &p2, &v2), DPP_OK);
    EXPECT_EQ(p1 % 4096, 0u);
    // 0x1800 bytes round up to two 4 KiB pages (0x2000), and one more unmapped page follows. So p2
    // is at least p1 + 0x3000.
    EXPECT_GE(p2, p1 + 0x2000 + 0x1000) << "an unmapped page between blocks";
    // dma_peek returns an empty vector for bytes outside any allocation. p1 + 0x1800 lies inside
    // the rounded-up page but past the requested size, so it must read as nothing.
    EXPECT_EQ(bed().dma_peek(0, p1 + 0x1800, 1), std::vector<uint8_t>{}) << "past the end is no memory";
    EXPECT_EQ(bed().dma_peek(0, p1, 4), std::vector<uint8_t>(4, 0)) << "zero-filled";

    struct Case {
        const char *desc;
        size_t size;
        uint64_t bus;
        void *cpu;
        const char *needle;
    } cases[] = {
        {"wrong size", 0x1000, p1, reinterpret_cast<void *>(v1), "allocated with 6144 bytes"},
        {"unknown bus address", 0x1000, p2 + 0x1000, reinterpret_cast<void *>(v2), "no allocation starts there"},
    };
    // The coherent free is called directly, so each case raises exactly one violation from the
    // bed, and that violation must contain the case's needle.
    for (const auto &c : cases) {
        vxp_dma_free_coherent(fn().dev(), c.size, c.cpu, c.bus);
        auto v = bed().violations();
        ASSERT_EQ(v.size(), 1u) << c.desc;
        EXPECT_NE(v[0].find(c.needle), std::string::npos) << c.desc << ": " << v[0];
        bed().clear_violations();
    }
    // One region is left. The free with the wrong size still released p1's 6144-byte block; the
    // free at an address where no allocation starts released nothing, so p2's block is still live.
    ASSERT_EQ(bed().dma_regions(0).size(), 1u) << "the mismatched free still freed its block";

    // a block never freed is reported at teardown
    std::vector<std::string> leaks;
    // teardown_check also reports other open resources, so only the "never freed" entries are
    // kept, and exactly one, for p2, must remain.
    for (const auto &v : bed().teardown_check()) {   // the open BAR mapping is reported too
        if (v.find("never freed") != std::string::npos) {
            leaks.push_back(v);
        }
    }
    ASSERT_EQ(leaks.size(), 1u);
    char want[160];
    // The report names the leaked block by its size, 4096 bytes, and its bus address p2, and gives
    // the slot and function it was allocated on.
    std::snprintf(want, sizeof(want), "DMA allocation of 4096 bytes at bus 0x%llx (slot 0, function 0) never freed",
                  static_cast<unsigned long long>(p2));
    EXPECT_EQ(leaks[0], want);
    // The report is cleared and p2 is freed, so the block is no longer live when the test ends.
    bed().clear_violations();
    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), 0x1000, p2, v2), DPP_OK);
}

// Elements and destinations on either side of the 2^36 and 2^32 boundaries:
// the kick halves and the destination halves follow the bus address.
TEST_F(DtbDev, BusAddressSplitsAcrossBoundaries)
{
    uint32_t q = 0;
    // The agent channel returns the queue id q that every later call in this test uses.
    ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&dev(), "pf", 0x0000, &q), DPP_OK);
    DPP_DTB_QUEUE_VM_INFO_T vm{};
    ASSERT_EQ(dpp_dtb_queue_vm_info_get(&dev(), q, &vm), DPP_OK);
    // In KickChecks, a queue with dbi_en 0 ignores kicks, so it is set here before any element is
    // issued.
    vm.dbi_en = 1;
    ASSERT_EQ(dpp_dtb_queue_vm_info_set(&dev(), q, &vm), DPP_OK);
    // The block starts 0x14000 bytes below 0xA6 << 36, so element 5 starts 80 bytes past that
    // boundary and elements 0 to 4 lie below it.
    const uint64_t boundary = 0xA6ull << 36;
    bed().set_dma_next_bus(0, boundary - 0x14000);   // element 5 starts 80 bytes past 2^36 * 0xA6
    ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&dev(), q, kBlockSize), DPP_OK);
    DTB_QUEUE_DMA_ADDR_INFO b{};
    ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&dev(), q, &b), DPP_OK);
    ASSERT_EQ(b.dma_phy_addr, boundary - 0x14000);
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev(), q, b.dma_phy_addr, b.dma_vir_addr, 0), DPP_OK);
    // The up ring sits at kUpRingOffset inside the same block, and the same offset is added to the
    // bus and the virtual address.
    ASSERT_EQ(dpp_dtb_dump_channel_addr_set(&dev(), q, b.dma_phy_addr + kUpRingOffset, b.dma_vir_addr + kUpRingOffset,
                                            0),
              DPP_OK);
    bed().clear_events();
    // Each one-command write takes the next free element, so the six writes use elements 0 to 5.
    for (uint32_t i = 0; i < 6; i++) {
        auto blk = eram64_block(1);
        uint32_t e = 0;
        ASSERT_EQ(dpp_dtb_write_down_table_data(&dev(), q, 16, blk.data(), &e), DPP_OK) << i;
    }
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 6u);
    EXPECT_EQ(jobs[4].element >> 36, 0xA5u);
    EXPECT_EQ(jobs[5].element, boundary + 80);
    std::vector<uint32_t> highs, lows;
    // The values written to the high-half register (reg_off(q, 0)) and the low-half register
    // (reg_off(q, 1)) are collected in order, one of each per issue.
    for (const auto &e : bed().events()) {
        if (e.kind == np_emu::EventKind::mmio_write && e.addr == reg_off(q, 0)) {
            highs.push_back(e.value);
        }
        if (e.kind == np_emu::EventKind::mmio_write && e.addr == reg_off(q, 1)) {
            lows.push_back(e.value);
        }
    }
    ASSERT_EQ(highs.size(), 6u);
    // The high half is bus >> 36: 0xA5 for element 4 and 0xA6 for element 5. The low half is bus
    // >> 4 cut to 32 bits. For boundary + 80 that is (0xA6 << 32) + 5, which keeps 5.
    EXPECT_EQ(highs[4], 0xA5u);
    EXPECT_EQ(highs[5], 0xA6u);
    EXPECT_EQ(lows[5], 5u);

    // a dump buffer across 2^32: the offset destination carries into the high half
    bed().set_dma_next_bus(0, (0xA7ull << 36) | 0xFFFFF000ull);
    uint64_t phy = 0, vir = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x3000, &phy, &vir), DPP_OK);
    uint32_t e = 0;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), q, &e), DPP_OK);
    ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_set(&dev(), q, e, phy, vir), DPP_OK);
    uint32_t h = 0, l = 0;
    // The offset address is split at bit 32, not at 36 and 4. At +0x10 the address is (0xA7 << 36)
    // | 0xFFFFF010, giving h 0xA70. At +0x1000 the low word carries, giving h 0xA71 and l 0.
    ASSERT_EQ(dpp_dtb_tab_up_item_offset_addr_get(&dev(), q, e, 0x10, &h, &l), DPP_OK);
    EXPECT_EQ(h, 0xA70u);
    EXPECT_EQ(l, 0xFFFFF010u);
    ASSERT_EQ(dpp_dtb_tab_up_item_offset_addr_get(&dev(), q, e, 0x1000, &h, &l), DPP_OK);
    EXPECT_EQ(h, 0xA71u);
    EXPECT_EQ(l, 0u);
    // Teardown runs in reverse order of setup: the up item, the dump buffer, the queue id, the
    // agent queue, and last the DMA block.
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), q, e), DPP_OK);

    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), 0x3000, phy, vir), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_id_free(&dev(), q), DPP_OK);
    ASSERT_EQ(dpp_agent_channel_dtb_queue_release(&dev(), "pf", q), DPP_OK);
    ASSERT_EQ(dpp_dtb_queue_dma_mem_release(&dev(), q), DPP_OK);
}

// The engine's registers while a job is held and after it ran.
TEST_F(DtbQueue, EngineDrivesTheDiagnosticRegisters)
{
    // In hold mode the job's completion is kept back until dtb_release, so the registers can be
    // read while the job is still outstanding.
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    uint32_t e = 0;
    ASSERT_EQ(issue(eram64_block(3), &e), DPP_OK);

    uint32_t st[5] = {};
    ASSERT_EQ(dpp_dtb_state_info_get(&dev(), &st[0], &st[1], &st[2], &st[3], &st[4]), DPP_OK);
    // While the completion is held, st[0] has its top bit set. Once the completion is written it
    // reads 0x5, as checked at the end of the test.
    EXPECT_EQ(st[0], 0x80000005u) << "write-ctrl stalled on the held completion";
    EXPECT_EQ(st[4], 0x2Au) << "no dump pending";
    uint32_t h = 0, l = 0, n = 0, o = 0;
    DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T u{};
    ASSERT_EQ(dpp_dtb_axi_last_rd_table_info_get(&dev(), &h, &l, &n, &u, &o), DPP_OK);
    EXPECT_EQ(o, 1u) << "one job outstanding";

    bed().dtb_release(0, queue(), 1);
    ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_OK);
    ASSERT_EQ(dpp_dtb_axi_last_rd_table_info_get(&dev(), &h, &l, &n, &u, &o), DPP_OK);
    // The last read address, high and low halves joined, is the element's bus address. The length
    // is a 16-byte header plus three 16-byte units.
    EXPECT_EQ((uint64_t{h} << 32) | l, down_elem_bus(e));
    EXPECT_EQ(n, 16u + 48u) << "header and three units";
    EXPECT_EQ(std::vector<uint32_t>({u.info_rd_table_user_en, u.info_rd_table_epid, u.info_rd_table_vfunc_num,
                                     u.info_rd_table_func_num, u.info_rd_table_vfunc_active}),
              std::vector<uint32_t>({1, 5, 0, 0, 0}))
        << "the queue's function binding";
    EXPECT_EQ(o, 0u);
    DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T wu{};
    // The engine's last write went to the same element and was 4 bytes long: the completion word.
    ASSERT_EQ(dpp_dtb_axi_last_wr_ctrl_info_get(&dev(), &h, &l, &n, &wu, &o), DPP_OK);
    EXPECT_EQ((uint64_t{h} << 32) | l, down_elem_bus(e));
    EXPECT_EQ(n, 4u) << "the completion word";
    ASSERT_EQ(dpp_dtb_state_info_get(&dev(), &st[0], &st[1], &st[2], &st[3], &st[4]), DPP_OK);
    EXPECT_EQ(st[0], 0x5u) << "idle again";
}

// The kick checks of the adapter catch a protocol error of the host side.
TEST_F(DtbQueue, KickChecks)
{
    // The last two fields are element 3's low half (bus >> 4) and high half (bus >> 36), as in the
    // kick.
    DPP_DTB_QUEUE_ITEM_INFO_T info{1, 0, 0, 1, static_cast<uint32_t>(down_elem_bus(3) >> 4),
                                   static_cast<uint32_t>(down_elem_bus(3) >> 36)};
    // Hold mode keeps a kick the adapter accepts from completing while the case is still running.
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    struct Case {
        const char *desc;
        bool mark;            // element carries 0x11111100
        bool addresses;       // 817 and 818 written before 819
        const char *needle;   // expected violation
    } cases[] = {
        {"element not marked", false, true, "not 0x11111100"},
        {"length without both halves", true, false, "stale address"},
    };
    // Element 3's first ack word is stored big-endian, so kAckBusy is byte-swapped before it is
    // written; the unmarked case writes 0 instead.
    for (const auto &c : cases) {
        *down_elem(3) = c.mark ? __builtin_bswap32(kAckBusy) : 0;
        if (c.addresses) {
            ASSERT_EQ(dpp_dtb_queue_item_info_set(&dev(), queue(), &info), DPP_OK) << c.desc;
        } else {
            // Only the length register is written here. The address halves were last written by
            // the previous case, so the adapter sees a kick without a fresh address.
            DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T len{0, 0, 1};
            ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, 0, queue(), &len), DPP_OK) << c.desc;
        }
        auto v = bed().violations();
        ASSERT_EQ(v.size(), 1u) << c.desc;
        EXPECT_NE(v[0].find(c.needle), std::string::npos) << c.desc << ": " << v[0];
        bed().clear_violations();
    }
    // Two held completions are let go and any violations they raise are cleared, so the second
    // half of the test starts clean.
    bed().dtb_release(0, queue(), 2);
    bed().clear_violations();
    *down_elem(3) = 0;

    // a queue that is disabled, or whose function binding is missing, ignores kicks
    struct Ignored {
        const char *desc;
        uint32_t reg821;
    } ignored[] = {{"queue_en 0", 0x85000000}, {"dbi_en 0", 0x45000000}};
    // The word at kNp + 0x20 * queue + 0x10 is saved so it can be restored after the cases, which
    // leaves the queue enabled and bound for the fixture. Each case value clears the bit its
    // description names.
    uint32_t saved = bed().np_bar_reg(0, kNp + 0x20 * queue() + 0x10);
    for (const auto &c : ignored) {
        bed().set_np_bar_reg(0, kNp + 0x20 * queue() + 0x10, c.reg821);
        bed().clear_dtb_jobs(0);
        ASSERT_EQ(dpp_dtb_queue_item_info_set(&dev(), queue(), &info), DPP_OK) << c.desc;
        EXPECT_TRUE(bed().dtb_jobs(0).empty()) << c.desc;
        // An ignored kick leaves no job and nothing pending, and it raises no violation either, as
        // the final check requires.
        EXPECT_EQ(bed().dtb_pending(0, queue()), 0u) << c.desc;
    }
    bed().set_np_bar_reg(0, kNp + 0x20 * queue() + 0x10, saved);
    EXPECT_TRUE(bed().violations().empty());
}

// A dump whose destination the DMA space does not hold completes with the
// adapter's DMA-fault status, which the module never takes for success.
TEST_F(DtbQueue, DumpToNowhereIsCaught)
{
    // A short dump time-out keeps the wait on the faulting dump brief.
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(20), DPP_OK);
    uint32_t e = 0;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    // The dump command is given the block's virtual address as its destination, and no DMA
    // allocation in the bed covers that address.
    auto desc = as_words(eram_dump_cmd(0, 1, block().dma_vir_addr));   // a virtual address given as bus address
    ASSERT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 4, 4, desc.data()), DPP_OK);
    // The status check returns 1 rather than DPP_OK. The element's ack word holds the value the
    // adapter wrote back.
    EXPECT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), 1u);
    EXPECT_EQ(up_ack(e), 0x55555505u);
    auto v = bed().violations();
    // The fault raises two violations. Only the first is checked here: it must name the address as
    // lying outside every allocation.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NE(v[0].find("outside every live DMA allocation"), std::string::npos) << v[0];
    bed().clear_violations();
}

} // namespace
