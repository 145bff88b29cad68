// Shared fixture of the DTB queue allocation tests: device 0 on the
// emulated adapter, PFs added per test (one PCI function and channel
// each), and the vport bring-up of a queue as the table adapter runs it:
// request "pf", one DMA block, down ring at its start, dump ring 1,049,600
// bytes further, user info with vector 0.
//
// What reached the firmware and the hardware is read back from the
// emulated adapter: message bodies byte by byte, register 821 as the NP
// holds it, the DTB jobs and the DMA memory.  Offsets and values are
// written down from the hardware and firmware formats here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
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

namespace dtbq_test {

constexpr uint32_t kQueueStride = 0x20;
constexpr uint32_t kReg817 = 0x2000000;      // NP address of queue 0's block
constexpr uint32_t kReg821 = 0x2000010;
constexpr uint64_t kBarWindow = 0x6000;      // NP 0x2000000 in BAR 0
constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // 0x100400
constexpr uint32_t kItemSize = 16400;
constexpr uint32_t kAckBusy = 0x11111100;
constexpr uint32_t kQueueEn = 0x40000000;    // 821 bit 30, set by the firmware's grant

// agent message types and DTB opers (firmware protocol)
constexpr uint8_t kMsgDtb = 1;
constexpr uint8_t kOperRequest = 0;
constexpr uint8_t kOperRelease = 1;

inline uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

inline uint32_t be32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
           static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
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

// A DTB message body as the firmware expects it (44 bytes): devId, type,
// oper, 0, name (32 bytes, zero-padded), vport, queue_id.
inline std::vector<uint8_t> dtb_body(uint8_t oper, const std::string &name, uint32_t vport, uint32_t queue)
{
    std::vector<uint8_t> b(44, 0);
    b[1] = kMsgDtb;
    b[2] = oper;
    std::memcpy(&b[4], name.data(), name.size());
    for (int i = 0; i < 4; i++) {
        b[36 + i] = static_cast<uint8_t>(vport >> (8 * i));
        b[40 + i] = static_cast<uint8_t>(queue >> (8 * i));
    }
    return b;
}

// Register 821 as the NP should hold it.
constexpr uint32_t reg821_image(uint32_t dbi_en, uint32_t queue_en, uint32_t epid, uint32_t vfunc_num,
                                uint32_t vector, uint32_t func_num, uint32_t vfunc_active)
{
    return dbi_en << 31 | queue_en << 30 | epid << 24 | vfunc_num << 16 | vector << 8 | func_num << 5 |
           vfunc_active;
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
    put(106, 19, base);
    put(83, 20, depth);
    put(63, 64, dst);
    return c;
}

// An eRAM 64-bit write command (valid, type 0, data_mode 1, cpu_wr 1).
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

inline std::vector<uint32_t> as_words(const std::vector<uint8_t> &b)
{
    std::vector<uint32_t> w(b.size() / 4);
    std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
}

// One registering PF: its PCI function, caller identity and device handle.
struct Pf {
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{};
    DPP_DEV_T dev{};
};

// A queue brought up for a vport, with its DMA block.
struct BroughtUp {
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};
};

class Dtbq : public ::testing::Test {
protected:
    np_emu::Bed bed;
    std::vector<std::unique_ptr<Pf>> pfs;
    uint32_t malloc_start = 0;

    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        malloc_start = g_vexa_malloc_num;
        ASSERT_EQ(dpp_init(0), DPP_OK);
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        (void)dpp_dtb_dump_table_overtime_set(5000000);
        (void)dpp_dtb_down_table_overtime_set(2000);
        EXPECT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
        for (auto &p : pfs) {
            EXPECT_EQ(dpp_dev_pcie_channel_del(&p->pf), DPP_OK);
        }
        EXPECT_EQ(dpp_uninit(0), DPP_OK);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start) << "allocation count back where it started";
        for (uint16_t slot = 0; slot < 4; slot++) {
            EXPECT_TRUE(bed.dma_regions(slot).empty()) << "DMA memory left allocated on slot " << slot;
        }
        EXPECT_EQ(bed.violations(), std::vector<std::string>{});
    }

    // A PF of (slot, epid, func) with its channel and the slot's DTB manager.
    Pf &add_pf(uint16_t slot, uint8_t epid, uint8_t func)
    {
        auto p = std::make_unique<Pf>();
        p->fn = &bed.add_function(slot, {epid, func});
        p->pf = DPP_PF_INFO_T{slot, static_cast<uint16_t>(epid << 12 | func << 8)};
        EXPECT_EQ(dpp_dev_pcie_channel_add(&p->pf, p->fn->dev()), DPP_OK);
        EXPECT_EQ(dpp_dev_get(&p->pf, &p->dev), DPP_OK);
        EXPECT_EQ(dpp_dtb_init(&p->dev), DPP_OK);
        pfs.push_back(std::move(p));
        return *pfs.back();
    }

    void clear_observations()
    {
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    std::vector<np_emu::AgentMessage> dtb_messages() const
    {
        std::vector<np_emu::AgentMessage> out;
        for (const auto &m : bed.agent_messages()) {
            if (m.body.size() >= 2 && m.body[1] == kMsgDtb) {
                out.push_back(m);
            }
        }
        return out;
    }

    uint32_t reg821(uint16_t slot, uint32_t q) const { return bed.np_bar_reg(slot, kReg821 + kQueueStride * q); }

    // BAR writes to queue q's register `reg` (0..4 = 817..821)
    size_t bar_writes_to(uint32_t q, uint32_t reg) const
    {
        size_t n = 0;
        for (const auto &e : bed.events()) {
            if (e.kind == np_emu::EventKind::mmio_write && e.addr == kBarWindow + kQueueStride * q + 4 * reg) {
                n++;
            }
        }
        return n;
    }

    // The vport bring-up of a queue.
    BroughtUp bring_up(Pf &p, uint32_t vport, uint32_t vector = 0)
    {
        BroughtUp b;
        EXPECT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, vport, &b.q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_alloc(&p.dev, b.q, kBlockSize), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_get(&p.dev, b.q, &b.block), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_down_table_addr_set(&p.dev, b.q, b.block.dma_phy_addr, b.block.dma_vir_addr),
                  DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dump_table_addr_set(&p.dev, b.q, b.block.dma_phy_addr + kUpRingOffset,
                                                    b.block.dma_vir_addr + kUpRingOffset),
                  DPP_OK);
        EXPECT_EQ(dpp_dtb_user_info_set(&p.dev, b.q, vport, vector), DPP_OK);
        return b;
    }

    // The vport tear-down: release at the firmware, then the DMA block.
    void tear_down(Pf &p, const BroughtUp &b)
    {
        EXPECT_EQ(bed.dtb_pending(p.pf.slot, b.q), 0u);
        EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
    }

    uint32_t up_ack(const Pf &p, const BroughtUp &b, uint32_t e) const
    {
        auto bytes = bed.dma_peek(p.pf.slot, b.block.dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize, 4);
        return bytes.size() == 4 ? be32(bytes, 0) : 0xDEADBEEF;
    }

    static VEXA_RB_CFG &registry(const Pf &p, uint32_t q)
    {
        return g_dtb_queue_dump_addr_rb[p.pf.slot][p.dev.device_id][q];
    }

    static std::vector<uint32_t> registered_sdts(const Pf &p, uint32_t q)
    {
        std::vector<uint32_t> out;
        for (D_NODE *ln = registry(p, q).tn_list.p_next; ln != nullptr; ln = ln->next) {
            auto *tn = static_cast<VEXA_RB_TN *>(ln->data);
            out.push_back(static_cast<DPP_DTB_DUMP_ADDR_INFO_T *>(tn->p_key)->sdt_no);
        }
        return out;
    }
};

} // namespace dtbq_test
