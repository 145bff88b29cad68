// PCI functions: the capability walk the device manager performs, BAR 0
// resource and the map/unmap bookkeeping.
#include <functional>

#include "emu_test_util.h"

namespace {

using np_emu::Bed;
using np_emu::PciFunction;

// Each case makes its own bed: the fixture brings none, only its checks.
using EmuPci = emu_test::NoAdapter;

// The device manager's walk: every vendor capability, type byte at +3,
// id word at +6 when the type is 5, last match wins.
uint16_t walk_pcie_id(vxp_pci_dev_t *dev)
{
    // The id stays 0 when no type-5 capability is found. A later match overwrites an earlier one.
    uint16_t id = 0;
    for (int pos = vxp_pci_find_capability(dev, VXP_PCI_CAP_ID_VNDR); pos != 0;
         pos = vxp_pci_find_next_capability(dev, pos, VXP_PCI_CAP_ID_VNDR)) {
        uint8_t type = 0;
        // EXPECT records a failure but lets the walk go on.
        EXPECT_EQ(vxp_pci_read_config_byte(dev, pos + 3, &type), 0);
        if (type == 5) {
            EXPECT_EQ(vxp_pci_read_config_word(dev, pos + 6, &id), 0);
        }
    }
    return id;
}

TEST_F(EmuPci, CapabilityWalkFindsTheLastTypeFiveId)
{
    struct Case {
        const char *desc;
        np_emu::FunctionOptions opt;
        std::function<void(PciFunction &)> knob;
        uint16_t want;
    } cases[] = {
        {"default id of epid 2 func 3", {2, 3}, nullptr, 0x0303},
        {"explicit id", {0, 1, 0xBEEF}, nullptr, 0xBEEF},
        {"id set later", {0, 0}, [](PciFunction &f) { f.set_pcie_id(0x1234); }, 0x1234},
        {"no type-5 capability", {0, 0, 0, false}, nullptr, 0},
        {"type-5 capability removed", {0, 0}, [](PciFunction &f) { f.set_vendor_id_cap(false); }, 0},
        {"id 0", {0, 0}, [](PciFunction &f) { f.set_pcie_id(0); }, 0},
        {"second type-5 capability wins", {0, 0}, [](PciFunction &f) { f.add_second_id_cap(0x4321); }, 0x4321},
        {"only a later type-5 capability", {0, 0, 0, false}, [](PciFunction &f) { f.add_second_id_cap(0x0777); },
         0x0777},
    };
    // Each row builds its own Bed, because only one may exist at a time.
    for (const auto &c : cases) {
        Bed bed;
        PciFunction &f = bed.add_function(1, c.opt);
        if (c.knob) {
            c.knob(f);
        }
        EXPECT_EQ(walk_pcie_id(f.dev()), c.want) << c.desc;
        // The function's own view of the id must agree with what the walk found.
        EXPECT_EQ(f.pcie_id(), c.want) << c.desc;
        EXPECT_TRUE(bed.violations().empty()) << c.desc;
    }
}

TEST_F(EmuPci, ConfigSpaceLayout)
{
    Bed bed;
    PciFunction &f = bed.add_function(0, {0, 2});
    vxp_pci_dev_t *dev = f.dev();
    uint16_t status = 0;
    uint8_t ptr = 0;
    ASSERT_EQ(vxp_pci_read_config_word(dev, 0x06, &status), 0);
    ASSERT_EQ(vxp_pci_read_config_byte(dev, 0x34, &ptr), 0);
    // Bit 0x10 of the status word announces a capability list.
    EXPECT_NE(status & 0x10, 0);
    // the unrelated capability sits first in the chain
    int other = vxp_pci_find_capability(dev, 0x11);
    // The low two bits of the capability pointer are masked off, as PCI requires.
    EXPECT_EQ(other, ptr & ~3);
    int first = vxp_pci_find_capability(dev, VXP_PCI_CAP_ID_VNDR);
    ASSERT_GT(first, other);
    EXPECT_EQ(f.cfg_byte(first + 3), 1) << "first vendor capability is type 1";
    EXPECT_GE(f.cfg_byte(first + 2), 8) << "length byte";
    int second = vxp_pci_find_next_capability(dev, first, VXP_PCI_CAP_ID_VNDR);
    ASSERT_NE(second, 0);
    EXPECT_EQ(f.cfg_byte(second + 3), 5);
    uint32_t dw = 0;
    ASSERT_EQ(vxp_pci_read_config_dword(dev, second + 4, &dw), 0);
    // The dword at +4 holds bytes +4 to +7, so the id at +6 shows up as dw >> 16.
    EXPECT_EQ(dw >> 16, 0x0102u) << "id little-endian at +6";
    EXPECT_EQ(vxp_pci_find_next_capability(dev, second, VXP_PCI_CAP_ID_VNDR), 0);
    EXPECT_STREQ(vxp_pci_name(dev), "0000:3b:00.2");
    EXPECT_TRUE(bed.violations().empty());
    // a read beyond the 256 bytes is the module's fault
    EXPECT_NE(vxp_pci_read_config_dword(dev, 254, &dw), 0);
    EXPECT_EQ(bed.violations().size(), 1u);
}

TEST_F(EmuPci, BarResourceAndMapFaults)
{
    Bed bed;
    PciFunction &a = bed.add_function(0, {0, 0});
    PciFunction &b = bed.add_function(3, {1, 0});
    EXPECT_EQ(vxp_pci_resource_start(a.dev(), 0), 0xF0000000u);
    EXPECT_EQ(vxp_pci_resource_end(a.dev(), 0), 0xF000FFFFu);
    // b, the second function added, has its BAR 0x100000 above a's.
    EXPECT_EQ(vxp_pci_resource_start(b.dev(), 0), 0xF0100000u) << "second function of the bed";
    EXPECT_EQ(vxp_pci_resource_end(b.dev(), 0), 0xF010FFFFu);

    // One refused map, then a good one
    a.fail_next_ioremap();
    // The refusal affects one call only, and the next map of the same range succeeds and marks a
    // as mapped.
    EXPECT_EQ(vxp_ioremap(0xF0000000u, 0x10000), nullptr);
    void *m = vxp_ioremap(0xF0000000u, 0x10000);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(a.mapped());
    vxp_iounmap(m);
    EXPECT_FALSE(a.mapped());
    EXPECT_TRUE(bed.violations().empty());

    // A BAR of length 0
    b.set_bar_zero();
    EXPECT_EQ(vxp_pci_resource_start(b.dev(), 0), 0u);
    EXPECT_EQ(vxp_pci_resource_end(b.dev(), 0), 0u);
    // A zero-length map returns nullptr without a violation.
    EXPECT_EQ(vxp_ioremap(0, 0), nullptr);
    EXPECT_TRUE(bed.violations().empty());
}

TEST_F(EmuPci, UnmapBookkeeping)
{
    struct Case {
        const char *desc;
        int extra_unmaps;   // after the proper one
        bool leave_mapped;
        const char *needle;
    } cases[] = {
        {"map and unmap", 0, false, nullptr},
        {"double unmap", 1, false, "unknown or already unmapped"},
        {"live at teardown", 0, true, "still mapped at teardown"},
    };
    for (const auto &c : cases) {
        Bed bed;
        PciFunction &f = bed.add_function(0, {0, 0});
        void *m = vxp_ioremap(f.bar_phys(), f.bar_len());
        ASSERT_NE(m, nullptr) << c.desc;
        if (!c.leave_mapped) {
            vxp_iounmap(m);
            for (int i = 0; i < c.extra_unmaps; i++) {
                vxp_iounmap(m);
            }
        }
        // teardown_check returns the violations found when the bed is checked for teardown. A
        // clean run gives none, and each faulty case gives one whose text contains the needle.
        auto v = bed.teardown_check();
        if (c.needle == nullptr) {
            EXPECT_TRUE(v.empty()) << c.desc;
        } else {
            ASSERT_EQ(v.size(), 1u) << c.desc;
            EXPECT_NE(v[0].find(c.needle), std::string::npos) << c.desc << ": " << v[0];
        }
        if (c.leave_mapped) {
            vxp_iounmap(m);   // let the platform go before the next bed reuses the address
        }
        bed.clear_violations();
    }
}

TEST_F(EmuPci, OneBedAtATime)
{
    Bed bed;
    // A second Bed while one is alive throws std::logic_error.
    EXPECT_THROW(Bed second, std::logic_error);
}

} // namespace
