// Shared pieces of the DTB table-command tests.
//
// Command layouts are written down here from the hardware formats, field
// by field (msb, width), and packed by a packer of the tests' own, so an
// encoder that places a field wrongly cannot be confirmed by itself.  What
// reached the NP is read from the emulated adapter: the element bytes of
// each DTB job and the table memories.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_dtb_table.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace dtbtab_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kItemSize = 16400;        // default element: 16-byte header + 16 KiB
constexpr uint32_t kPayload = 16384;
constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // dump ring inside the block
constexpr uint32_t kKickLenReg = 0x6000 + 8; // 819 of queue 0 in BAR 0; + 0x20 per queue

// A field as the hardware tables give it: most significant bit and width.
struct Fld {
    uint32_t msb;
    uint32_t len;
    uint64_t value;
};

// Pack fields into a 16-byte command, byte 0 holding bits 127..120.
inline Bytes pack(const std::vector<Fld> &fields)
{
    Bytes c(16, 0);
    for (const Fld &f : fields) {
        for (uint32_t i = 0; i < f.len; i++) {
            uint32_t bit = f.msb - i;
            if ((f.value >> (f.len - 1 - i)) & 1u) {
                c[15 - bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
    }
    return c;
}

inline uint64_t field(const Bytes &c, uint32_t msb, uint32_t len, size_t at = 0)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb - i;
        v = (v << 1) | ((c.at(at + 15 - bit / 8) >> (bit % 8)) & 1u);
    }
    return v;
}

inline Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = static_cast<uint8_t>(seed + 7 * i);
    }
    return b;
}

inline uint32_t be32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
           static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
}

// Image-order bytes as the host-order words a dump hands back.
inline std::vector<uint32_t> be_words(const Bytes &b)
{
    std::vector<uint32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); i++) {
        w[i] = be32(b, 4 * i);
    }
    return w;
}

// Image-order bytes as a writer hands them over: host-order words whose
// bytes the append turns back into image order.
inline Bytes host_words(const Bytes &image)
{
    Bytes out(image.size());
    for (size_t i = 0; i + 4 <= image.size(); i += 4) {
        for (size_t k = 0; k < 4; k++) {
            out[i + k] = image[i + 3 - k];
        }
    }
    return out;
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

// The messages of all records since the last clear, without their
// "[tag][routine][line] " prefixes, run together.
inline std::string log_messages()
{
    std::string all;
    for (const auto &r : np_log_records()) {
        std::string t = r.text;
        size_t at = 0;
        for (int i = 0; i < 3 && at != std::string::npos; i++) {
            at = t.find(']', at);
            at = at == std::string::npos ? at : at + 1;
        }
        all += at == std::string::npos ? t : t.substr(at + 1);
    }
    return all;
}

inline std::string counter_line(const char *name, uint32_t value)
{
    char val[32];
    std::snprintf(val, sizeof(val), "0x%08x", value);
    char line[160];
    std::snprintf(line, sizeof(line), "%-50s  : %18s\n", name, val);
    return line;
}

// Device 0 with one PF channel, the slot's DTB manager and one queue granted
// by the firmware, bound to the PF, its rings in one DMA block (the way the
// vport bring-up does it).  Completions are immediate.
class DtbTab : public ::testing::Test {
protected:
    np_emu::Bed bed;
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{0, 0x0000};
    DPP_DEV_T dev{};
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};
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
        ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&dev, "pf", 0x0000, &q), DPP_OK);
        DPP_DTB_QUEUE_VM_INFO_T vm{};
        ASSERT_EQ(dpp_dtb_queue_vm_info_get(&dev, q, &vm), DPP_OK);
        vm.dbi_en = 1;
        vm.epid = 5;
        ASSERT_EQ(dpp_dtb_queue_vm_info_set(&dev, q, &vm), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&dev, q, kBlockSize), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&dev, q, &block), DPP_OK);
        ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev, q, block.dma_phy_addr, block.dma_vir_addr, 0), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_channel_addr_set(&dev, q, block.dma_phy_addr + kUpRingOffset,
                                                block.dma_vir_addr + kUpRingOffset, 0),
                  DPP_OK);
        bed.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        (void)dpp_dtb_prt_disable();
        (void)dpp_dtb_interrupt_status_set(0);
        (void)dpp_dtb_dump_table_overtime_set(5000000);
        (void)dpp_dtb_down_table_overtime_set(2000);
        EXPECT_EQ(bed.dtb_pending(0, q), 0u);
        EXPECT_EQ(dpp_dtb_queue_id_free(&dev, q), DPP_OK);
        EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&dev, "pf", q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&dev, q), DPP_OK);
        EXPECT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
        EXPECT_EQ(dpp_dev_pcie_channel_del(&pf), DPP_OK);
        EXPECT_EQ(dpp_uninit(0), DPP_OK);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start);
        EXPECT_TRUE(bed.dma_regions(0).empty()) << "DMA memory left allocated";
        EXPECT_EQ(bed.violations(), std::vector<std::string>{});
    }

    uint64_t up_elem_bus(uint32_t e) const { return block.dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize; }
    uint32_t up_ack(uint32_t e) const
    {
        auto *p = reinterpret_cast<const uint32_t *>(
            static_cast<uintptr_t>(block.dma_vir_addr + kUpRingOffset + uint64_t{e} * kItemSize));
        return __builtin_bswap32(*p);
    }

    // The payload of the last job as it lay in DMA memory at the kick.
    Bytes last_payload() const
    {
        auto jobs = bed.dtb_jobs(0);
        if (jobs.empty()) {
            return {};
        }
        const auto &k = jobs.back().element_at_kick;
        return Bytes(k.begin() + 16, k.end());
    }

    size_t kicks() const { return bed.dtb_jobs(0).size(); }

    DPP_STATUS write_block(const Bytes &blk)
    {
        uint32_t e = 0;
        return dpp_dtb_write_down_table_data(&dev, q, static_cast<uint32_t>(blk.size()), blk.data(), &e);
    }
};

} // namespace dtbtab_test
