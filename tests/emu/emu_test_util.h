// Helpers for driving the emulated adapter through the platform calls, the
// way the module does: config reads, ioremap + readl/writel, and hand-built
// agent message bytes sent through crvx_bar_chan_sync_msg_send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "np_emu.h"
#include "vexa_platform.h"

namespace emu_test {

inline void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Body layouts, little-endian, as the firmware expects them.
inline std::vector<uint8_t> reg_msg(uint8_t oper, uint32_t reg_no, uint32_t addr, uint32_t val_len,
                                    const std::vector<uint32_t> &val = {}, uint8_t subtype = 0)
{
    std::vector<uint8_t> b(144, 0);
    b[1] = 0;
    b[2] = subtype;
    b[3] = oper;
    put32(b, 4, reg_no);
    put32(b, 8, addr);
    put32(b, 12, val_len);
    for (size_t i = 0; i < val.size() && i < 32; i++) {
        put32(b, 16 + 4 * i, val[i]);
    }
    return b;
}

inline std::vector<uint8_t> dtb_msg(uint8_t oper, const std::string &name, uint32_t vport, uint32_t queue)
{
    std::vector<uint8_t> b(44, 0);
    b[1] = 1;
    b[2] = oper;
    std::memcpy(&b[4], name.data(), name.size() < 32 ? name.size() : 32);
    put32(b, 36, vport);
    put32(b, 40, queue);
    return b;
}

inline std::vector<uint8_t> tm_msg(uint8_t oper, uint8_t num, uint32_t port, uint32_t vport, uint32_t level,
                                   uint32_t type, uint32_t se_id)
{
    std::vector<uint8_t> b(24, 0);
    b[1] = 2;
    b[2] = oper;
    b[3] = num;
    put32(b, 4, port);
    put32(b, 8, vport);
    put32(b, 12, level);
    put32(b, 16, type);
    put32(b, 20, se_id);
    return b;
}

inline std::vector<uint8_t> plcr_msg(uint8_t oper, uint32_t vport, uint32_t car_type, uint32_t profile_id)
{
    std::vector<uint8_t> b(16, 0);
    b[1] = 3;
    b[2] = oper;
    put32(b, 4, vport);
    put32(b, 8, car_type);
    put32(b, 12, profile_id);
    return b;
}

// header with type and the u32 arguments from offset 4
inline std::vector<uint8_t> words_msg(uint8_t type, size_t size, const std::vector<uint32_t> &w, uint8_t oper = 0)
{
    std::vector<uint8_t> b(size, 0);
    b[1] = type;
    b[2] = oper;
    for (size_t i = 0; i < w.size(); i++) {
        put32(b, 4 + 4 * i, w[i]);
    }
    return b;
}

struct Reply {
    int rc;
    std::vector<uint8_t> buf;   // the whole reply buffer, header included
    uint32_t word(size_t i) const { return get32(buf, 4 + 4 * i); }
    uint16_t len() const { return static_cast<uint16_t>(buf[1] | buf[2] << 8); }
};

// One PF with its BAR 0 mapped, as the device manager leaves it.
struct Mapped {
    np_emu::PciFunction *fn = nullptr;
    uint8_t *base = nullptr;

    Mapped() = default;
    explicit Mapped(np_emu::PciFunction &f) : fn(&f)
    {
        uint64_t start = vxp_pci_resource_start(f.dev(), 0);
        uint64_t end = vxp_pci_resource_end(f.dev(), 0);
        base = static_cast<uint8_t *>(vxp_ioremap(start, end - start + 1));
    }
    void unmap()
    {
        if (base != nullptr) {
            vxp_iounmap(base);
            base = nullptr;
        }
    }
    volatile void *at(uint64_t off) const { return base + off; }
    uint32_t rd(uint64_t off) const { return vxp_readl(at(off)); }
    void wr(uint64_t off, uint32_t v) const { vxp_writel(v, at(off)); }

    // a well-formed exchange; `tweak` may spoil the descriptor
    template <typename Tweak>
    Reply send(std::vector<uint8_t> body, uint16_t rep_len, Tweak tweak) const
    {
        Reply r{0, std::vector<uint8_t>(rep_len + 4u, 0)};
        crvx_pci_bar_msg in{};
        in.virt_addr = reinterpret_cast<uintptr_t>(base) + 0x2000;
        in.payload_addr = body.data();
        in.payload_len = static_cast<uint16_t>(body.size());
        in.emec = 0;
        in.src = MSG_CHAN_END_PF;
        in.dst = MSG_CHAN_END_RISC;
        in.event_id = 16;
        in.src_pcieid = fn->pcie_id();
        in.dst_pcieid = 0;
        crvx_msg_recviver_mem out{r.buf.data(), static_cast<uint16_t>(r.buf.size())};
        tweak(in, out, r.buf);
        r.rc = crvx_bar_chan_sync_msg_send(&in, &out);
        return r;
    }
    Reply send(std::vector<uint8_t> body, uint16_t rep_len) const
    {
        return send(std::move(body), rep_len, [](crvx_pci_bar_msg &, crvx_msg_recviver_mem &, std::vector<uint8_t> &) {});
    }
};

// The bed with two PFs of slot 0 (vports 0x0000 and 0x0100), both mapped.
class BedTest : public ::testing::Test {
protected:
    np_emu::Bed bed;
    Mapped pf0, pf1;

    void SetUp() override
    {
        pf0 = Mapped(bed.add_function(0, {0, 0}));
        pf1 = Mapped(bed.add_function(0, {0, 1}));
        ASSERT_NE(pf0.base, nullptr);
        ASSERT_NE(pf1.base, nullptr);
    }
    void TearDown() override
    {
        pf0.unmap();
        pf1.unmap();
    }
    // exactly one violation, containing `needle`; clears the list
    void expect_one_violation(const std::string &needle, const std::string &desc)
    {
        auto v = bed.violations();
        ASSERT_EQ(v.size(), 1u) << desc;
        EXPECT_NE(v[0].find(needle), std::string::npos) << desc << ": " << v[0];
        bed.clear_violations();
    }
};

} // namespace emu_test
