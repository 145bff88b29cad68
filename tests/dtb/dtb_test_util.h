// Shared fixture of the DTB tests: device 0 with one PF channel on the
// emulated adapter, the slot's DTB manager, and (for the queue tests) one
// queue granted by the firmware, bound to the PF and carried by a DMA block
// of the size the vport bring-up uses.
//
// What reached the hardware is read back from the emulated adapter: BAR
// writes, agent messages, the DTB jobs it saw and the DMA memory itself.
// Offsets and values are written down from the hardware formats here, never
// taken from the module's records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace dtb_test {

constexpr uint32_t kNp = 0x2000000;          // NP address of BAR offset 0x6000
constexpr uint64_t kWindow = 0x6000;         // DTB4K window in BAR 0
constexpr uint32_t kQueueStride = 0x20;
constexpr uint32_t kItemSize = 16400;        // default element: 16-byte header + 16 KiB
constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // dump ring inside the block
constexpr uint32_t kAckBusy = 0x11111100;
constexpr uint32_t kDownOk = 0x5A5A5AFF;
constexpr uint32_t kUpOk = 0x555555FF;

inline uint64_t reg_off(uint32_t queue, uint32_t reg)   // reg 0..4 = 817..821
{
    return kWindow + kQueueStride * queue + 4 * reg;
}

inline uint32_t be32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
           static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
}

inline uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

inline size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

// Index of the first record containing needle at or after `from`; -1 if none.
inline long log_index(const std::string &needle, long from = 0)
{
    auto recs = np_log_records();
    for (size_t i = static_cast<size_t>(from); i < recs.size(); i++) {
        if (std::string(recs[i].text).find(needle) != std::string::npos) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// An eRAM 64-bit write command (valid, type 0, data_mode 1, cpu_wr 1) with
// its two data words; 16 bytes, nothing follows it.
inline std::vector<uint8_t> eram64_cmd(uint32_t data_h, uint32_t data_l)
{
    std::vector<uint8_t> c(16, 0);
    c[0] = 0x86;
    for (int i = 0; i < 4; i++) {
        c[8 + i] = static_cast<uint8_t>(data_h >> (24 - 8 * i));
        c[12 + i] = static_cast<uint8_t>(data_l >> (24 - 8 * i));
    }
    return c;
}

// A down block of n such commands.
inline std::vector<uint8_t> eram64_block(uint32_t n, uint32_t seed = 0)
{
    std::vector<uint8_t> b;
    for (uint32_t i = 0; i < n; i++) {
        auto c = eram64_cmd(seed + 2 * i, seed + 2 * i + 1);
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// An eRAM dump command: valid, up_type 0, base_addr 106..88, tb_depth
// 83..64, destination 63..0.
inline std::vector<uint8_t> eram_dump_cmd(uint32_t base, uint32_t depth, uint64_t dst)
{
    std::vector<uint8_t> c(16, 0);
    auto put = [&](uint32_t msb, uint32_t len, uint64_t v) {
        for (uint32_t i = 0; i < len; i++) {
            uint32_t bit = msb - i;
            if ((v >> (len - 1 - i)) & 1) {
                c[15 - bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
    };
    put(127, 1, 1);
    put(126, 2, 0);
    put(106, 19, base);
    put(83, 20, depth);
    put(63, 64, dst);
    return c;
}

inline std::vector<uint32_t> as_words(const std::vector<uint8_t> &b)
{
    std::vector<uint32_t> w(b.size() / 4);
    std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
}

// Device 0 with one PF channel (slot 0, vport 0x0000) and the slot's DTB manager.
class DtbDev : public ::testing::Test {
protected:
    np_emu::Bed bed;
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{0, 0x0000};
    DPP_DEV_T dev{};
    uint32_t malloc_start = 0;

    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        malloc_start = g_vexa_malloc_num;
        fn = &bed.add_function(0, {0, 0});
        ASSERT_EQ(dpp_init(0), DPP_OK);
        ASSERT_EQ(dpp_dev_pcie_channel_add(&pf, fn->dev()), DPP_OK);
        ASSERT_EQ(dpp_dev_get(&pf, &dev), DPP_OK);
        ASSERT_EQ(dpp_dtb_init(&dev), DPP_OK);
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        restore_switches();
        EXPECT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
        EXPECT_EQ(dpp_dev_pcie_channel_del(&pf), DPP_OK);
        EXPECT_EQ(dpp_uninit(0), DPP_OK);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start);
        EXPECT_TRUE(bed.dma_regions(0).empty()) << "DMA memory left allocated";
        EXPECT_EQ(bed.violations(), std::vector<std::string>{});
    }

    static void restore_switches()
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        (void)dpp_dtb_down_table_overtime_set(2000);
        (void)dpp_dtb_dump_table_overtime_set(5000000);
        (void)dpp_dtb_prt_disable();
        (void)dpp_dtb_debug_fun_disable();
        (void)dpp_dtb_soft_perf_test_set(0);
        (void)dpp_dtb_hardware_perf_test_set(0);
        (void)dpp_dtb_interrupt_status_set(0);
    }

    std::vector<np_emu::Event> writes() const
    {
        std::vector<np_emu::Event> out;
        for (const auto &e : bed.events()) {
            if (e.kind == np_emu::EventKind::mmio_write) {
                out.push_back(e);
            }
        }
        return out;
    }
};

// A queue granted by the firmware, bound to the PF (dbi_en set, queue_en as
// the grant left it), with its rings in one DMA block.
class DtbQueue : public DtbDev {
protected:
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};

    void SetUp() override
    {
        DtbDev::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&dev, "pf", 0x0000, &q), DPP_OK);
        DPP_DTB_QUEUE_VM_INFO_T vm{};
        ASSERT_EQ(dpp_dtb_queue_vm_info_get(&dev, q, &vm), DPP_OK);
        ASSERT_EQ(vm.queue_en, 1u) << "the firmware enables a granted queue";
        vm.dbi_en = 1;
        vm.epid = 5;
        ASSERT_EQ(dpp_dtb_queue_vm_info_set(&dev, q, &vm), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&dev, q, kBlockSize), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&dev, q, &block), DPP_OK);
        ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev, q, block.dma_phy_addr, block.dma_vir_addr, 0), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_channel_addr_set(&dev, q, block.dma_phy_addr + kUpRingOffset,
                                                block.dma_vir_addr + kUpRingOffset, 0),
                  DPP_OK);
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        // nothing may be left in flight: let the engine finish, then free
        bed.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        bed.dtb_release(0, q, 64);
        EXPECT_EQ(bed.dtb_pending(0, q), 0u);
        bed.force_dtb_free_count(0, q, -1);
        EXPECT_EQ(dpp_dtb_queue_id_free(&dev, q), DPP_OK);
        EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&dev, "pf", q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&dev, q), DPP_OK);
        DtbDev::TearDown();
    }

    uint64_t down_elem_bus(uint32_t e) const { return block.dma_phy_addr + uint64_t{e} * kItemSize; }
    uint64_t up_elem_bus(uint32_t e) const { return block.dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize; }
    uint32_t *down_elem(uint32_t e) const
    {
        return reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(block.dma_vir_addr + uint64_t{e} * kItemSize));
    }
    uint32_t *up_elem(uint32_t e) const
    {
        return reinterpret_cast<uint32_t *>(
            static_cast<uintptr_t>(block.dma_vir_addr + kUpRingOffset + uint64_t{e} * kItemSize));
    }
    // ack word 0 as the NP reads it (big-endian in memory)
    uint32_t down_ack(uint32_t e) const { return __builtin_bswap32(*down_elem(e)); }
    uint32_t up_ack(uint32_t e) const { return __builtin_bswap32(*up_elem(e)); }

    DPP_STATUS write_block(const std::vector<uint8_t> &blk, uint32_t *element)
    {
        return dpp_dtb_write_down_table_data(&dev, q, static_cast<uint32_t>(blk.size()), blk.data(), element);
    }

    DPP_STATUS issue(const std::vector<uint8_t> &blk, uint32_t *element)
    {
        auto words = as_words(blk);
        return dpp_dtb_tab_down_info_set(&dev, q, 0, static_cast<uint32_t>(words.size()), words.data(), element);
    }
};

} // namespace dtb_test
