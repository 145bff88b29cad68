// The DTB queue allocation tests: device 0 on the shared bed, PFs added per
// test (one PCI function, channel and DTB manager each), and the vport
// bring-up of a queue as the table adapter runs it:
// request "pf", one DMA block, down ring at its start, dump ring 1,049,600
// bytes further, user info with vector 0.
//
// What reached the firmware and the hardware is read back from the
// emulated adapter: message bodies byte by byte, register 821 as the NP
// holds it, the DTB jobs and the DMA memory.  Offsets and values are
// written down from the hardware and firmware formats, here and in
// tests/support.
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
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace dtbq_test {

using namespace np_test;

constexpr uint32_t kReg817 = 0x2000000;      // NP address of queue 0's block
constexpr uint32_t kReg821 = 0x2000010;
constexpr uint32_t kQueueEn = 0x40000000;    // 821 bit 30, set by the firmware's grant

// DTB opers (firmware protocol)
constexpr uint8_t kOperRequest = 0;
constexpr uint8_t kOperRelease = 1;

// Register 821 as the NP should hold it.
constexpr uint32_t reg821_image(uint32_t dbi_en, uint32_t queue_en, uint32_t epid, uint32_t vfunc_num,
                                uint32_t vector, uint32_t func_num, uint32_t vfunc_active)
{
    return dbi_en << 31 | queue_en << 30 | epid << 24 | vfunc_num << 16 | vector << 8 | func_num << 5 |
           vfunc_active;
}

// A queue brought up for a vport, with its DMA block.
struct BroughtUp {
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};
};

// Device 0, no PF yet: each test adds its PFs (channel and DTB manager each).
class Dtbq : public Fixture {
protected:
    Dtbq() : Fixture({.load = Load::device, .pfs = 0, .dtb_manager = true}) {}

    std::vector<np_emu::AgentMessage> dtb_messages() const { return messages_of(bed(), kMsgDtb); }

    uint32_t reg821(uint16_t slot, uint32_t q) const { return bed().np_bar_reg(slot, kReg821 + kQueueStride * q); }

    // BAR writes to queue q's register `reg` (0..4 = 817..821)
    size_t bar_writes_to(uint32_t q, uint32_t reg) const
    {
        size_t n = 0;
        for (const auto &e : writes()) {
            n += e.addr == reg_off(q, reg) ? 1 : 0;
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
        EXPECT_EQ(bed().dtb_pending(p.pf.slot, b.q), 0u);
        EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, b.q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&p.dev, b.q), DPP_OK);
    }

    uint32_t up_ack(const Pf &p, const BroughtUp &b, uint32_t e) const
    {
        auto bytes = bed().dma_peek(p.pf.slot, b.block.dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize, 4);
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
