// Helpers for driving the emulated adapter through the platform calls, the
// way the module does: config reads, ioremap + readl/writel, and agent
// message bodies (built by the shared builders) sent through
// crvx_bar_chan_sync_msg_send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "np_emu.h"
#include "np_test_bed.h"
#include "vexa_platform.h"

namespace emu_test {

struct Reply {
    int rc;
    std::vector<uint8_t> buf;   // the whole reply buffer, header included
    uint32_t word(size_t i) const { return np_test::le32(buf, 4 + 4 * i); }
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

// The bed with two PFs of slot 0 (vports 0x0000 and 0x0100), both mapped;
// no module.
class BedTest : public np_test::Fixture {
protected:
    Mapped pf0, pf1;

    BedTest() : Fixture({.load = np_test::Load::none, .slots = 1, .pfs = 2}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        pf0 = Mapped(fn(0));
        pf1 = Mapped(fn(1));
        ASSERT_NE(pf0.base, nullptr);
        ASSERT_NE(pf1.base, nullptr);
    }
    void TearDown() override
    {
        pf0.unmap();
        pf1.unmap();
        Fixture::TearDown();
    }
    // exactly one violation, containing `needle`; clears the list
    void expect_one_violation(const std::string &needle, const std::string &desc)
    {
        auto v = bed().violations();
        ASSERT_EQ(v.size(), 1u) << desc;
        EXPECT_NE(v[0].find(needle), std::string::npos) << desc << ": " << v[0];
        bed().clear_violations();
    }
};

// Tests of the emulated adapter's own construction, which make their beds
// themselves: no adapter from the fixture, only its teardown checks.
class NoAdapter : public np_test::Fixture {
protected:
    NoAdapter() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}
};

} // namespace emu_test
