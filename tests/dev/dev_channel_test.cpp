// PCIe access channels: BAR mapping, PCIe id discovery, lookup by vport,
// last-function check.
#include "dev_test_util.h"

#include <cstdio>
#include <cstring>

using dev_test::Loaded;
using np_test::log_count;
using np_test::logged_by;
using dev_test::pf;

namespace {

// Adds nothing to Loaded. The tests create their own emulated functions through bed() and open
// channels through it.
class DevChannel : public Loaded {};

TEST_F(DevChannel, AddMapsBar0AndReadsThePcieId)
{
    // These options set the emulated function's endpoint, function number and the PCIe id that the
    // add is expected to discover.
    np_emu::FunctionOptions opt;
    opt.epid = 1;
    opt.func_num = 2;
    opt.pcie_id = 0x0A5C;
    np_emu::PciFunction &fn = bed().add_function(7, opt);
    DPP_PF_INFO_T info = pf(7, 0x1200);

    // A successful add maps the function's BAR, which leaves exactly one live mapping.
    ASSERT_EQ(dpp_dev_pcie_channel_add(&info, fn.dev()), DPP_OK);
    EXPECT_TRUE(fn.mapped());
    EXPECT_EQ(vxp_user_live_mappings(), 1u);

    DPP_DEV_T dev{};
    ASSERT_EQ(dpp_dev_get(&info, &dev), DPP_OK);
    EXPECT_EQ(dev.device_id, 0u);
    EXPECT_EQ(dev.pcie_channel.is_used, 1u);
    EXPECT_EQ(dev.pcie_channel.slot, 7u);
    EXPECT_EQ(dev.pcie_channel.vport, 0x1200u);
    EXPECT_EQ(dev.pcie_channel.pcie_id, 0x0A5Cu);
    // 0x6000 is the same window offset applied by the default read and write routines.
    EXPECT_EQ(dev.pcie_channel.offset_addr, 0x6000u);
    EXPECT_EQ(dev.pcie_channel.device, fn.dev());
    uint64_t phys = 0;
    // base_addr is the mapped virtual address. Translating it back must give the BAR's physical
    // address.
    ASSERT_EQ(vxp_user_iomem_to_phys(reinterpret_cast<void *>(dev.pcie_channel.base_addr), &phys), 0);
    EXPECT_EQ(phys, fn.bar_phys());

    char line[160];
    std::snprintf(line, sizeof(line), "[dpp_dev_pcie_channel_add] slot: 7 vport: 0x1200 base_addr: 0x%llx success.\n",
                  static_cast<unsigned long long>(dev.pcie_channel.base_addr));
    EXPECT_TRUE(np_log_contains(line));
    EXPECT_TRUE(np_log_contains(
        "[dpp_dev_pcie_channel_add] slot: 7 vport: 0x1200 pcie_id: 0x0a5c offset_addr: 0x6000 success.\n"));

    // Deleting the channel unmaps the BAR.
    ASSERT_EQ(dpp_dev_pcie_channel_del(&info), DPP_OK);
    EXPECT_FALSE(fn.mapped());
    EXPECT_TRUE(np_log_contains("[dpp_dev_pcie_channel_del] slot: 7 vport: 0x1200 success.\n"));
    // After the delete, the slot has no channel, so both the lookup and a second delete report
    // POINT_NULL.
    EXPECT_EQ(dpp_dev_get(&info, &dev), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_pcie_channel_del(&info), VEXA_RC_POINT_NULL);
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

TEST_F(DevChannel, DuplicateAddFailsAndLeavesTheChannelAlone)
{
    np_emu::PciFunction *fn = nullptr;
    DPP_DEV_T before = open_pf(3, 0x0100, &fn);
    np_emu::FunctionOptions other;
    other.func_num = 1;
    other.pcie_id = 0x7777;
    // A second function in the same slot, with a different function number and PCIe id.
    np_emu::PciFunction &second = bed().add_function(3, other);

    // the same PF through another vport of it, and through another device
    DPP_PF_INFO_T again = pf(3, 0x0105);
    vxp_user_log_clear();
    // The refusal is logged with error code 0x600 and the requested slot and vport.
    EXPECT_EQ(dpp_dev_pcie_channel_add(&again, second.dev()), DPP_RC_PCIE_CHANNEL_FAIL);
    EXPECT_TRUE(np_log_contains("Dev_id[0]_ERROR: ErrorCode[ 0x600]: pcie slot 3 vport 0x0105 already init.\n"));
    // The refused add maps nothing and leaves the first channel's mapping in place.
    EXPECT_FALSE(second.mapped());
    EXPECT_TRUE(fn->mapped());
    EXPECT_EQ(vxp_user_live_mappings(), 1u);

    DPP_DEV_T after{};
    DPP_PF_INFO_T info = pf(3, 0x0100);
    ASSERT_EQ(dpp_dev_get(&info, &after), DPP_OK);
    // The existing channel keeps its base, id, vport and device.
    EXPECT_EQ(after.pcie_channel.base_addr, before.pcie_channel.base_addr);
    EXPECT_EQ(after.pcie_channel.pcie_id, before.pcie_channel.pcie_id);
    EXPECT_EQ(after.pcie_channel.vport, 0x0100u);
    EXPECT_EQ(after.pcie_channel.device, fn->dev());
    close_pf(3, 0x0100);
}

// Every function of a PF shares the PF's channel.
TEST_F(DevChannel, VportsResolveToTheirPfChannel)
{
    np_emu::PciFunction *fn = nullptr;
    DPP_DEV_T owner = open_pf(5, 0x3100, &fn);   // epid 3, PF 1
    struct Case {
        const char *what;
        uint16_t vport;
    } cases[] = {
        {"the PF itself", 0x3100},
        {"one of its VFs", 0x3905},
        {"its last VF number", 0x39FF},
        {"bit 15 set on the PF", 0xB100},
        {"bit 15 set on a VF", 0xB9AB},
    };
    // Every case resolves to the owner's channel. The vport stored in the handle is the PF's
    // 0x3100, not the one passed in, and setting bit 15 makes no difference to the match.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DPP_PF_INFO_T info = pf(5, c.vport);
        DPP_DEV_T dev{};
        ASSERT_EQ(dpp_dev_get(&info, &dev), DPP_OK);
        EXPECT_EQ(dev.pcie_channel.base_addr, owner.pcie_channel.base_addr);
        EXPECT_EQ(dev.pcie_channel.pcie_id, fn->pcie_id());
        EXPECT_EQ(dev.pcie_channel.vport, 0x3100u);
        EXPECT_EQ(dev.pcie_channel.slot, 5u);
    }
    // neighbours: another PF number, another endpoint, another slot
    for (uint16_t vport : {uint16_t{0x3200}, uint16_t{0x2100}}) {
        DPP_PF_INFO_T info = pf(5, vport);
        DPP_DEV_T dev{};
        EXPECT_EQ(dpp_dev_get(&info, &dev), VEXA_RC_POINT_NULL);
    }
    DPP_PF_INFO_T other_slot = pf(6, 0x3100);
    DPP_DEV_T dev{};
    EXPECT_EQ(dpp_dev_get(&other_slot, &dev), VEXA_RC_POINT_NULL);
    close_pf(5, 0x3100);
}

// The lookup overwrites every channel field of the caller's handle but the
// lock pointer, which stays the caller's.
TEST_F(DevChannel, GetCopiesTheChannelButNotTheLock)
{
    np_emu::PciFunction *fn = nullptr;
    DPP_DEV_T owner = open_pf(8, 0x2300, &fn);
    VEXA_MUTEX_T callers_lock{};
    DPP_DEV_T dev;
    // The 0xA5 fill makes any field the lookup leaves untouched stand out, apart from the lock
    // pointer set next.
    std::memset(&dev, 0xA5, sizeof(dev));
    dev.pcie_channel.device_lock = &callers_lock;

    DPP_PF_INFO_T vf = pf(8, 0x2B07);   // a VF of that PF
    ASSERT_EQ(dpp_dev_get(&vf, &dev), DPP_OK);
    // device_id was 0xA5A5A5A5 from the fill and is overwritten with 0.
    EXPECT_EQ(dev.device_id, 0u);
    EXPECT_EQ(dev.pcie_channel.is_used, 1u);
    EXPECT_EQ(dev.pcie_channel.slot, 8u);
    EXPECT_EQ(dev.pcie_channel.vport, 0x2300u);
    EXPECT_EQ(dev.pcie_channel.pcie_id, fn->pcie_id());
    EXPECT_EQ(dev.pcie_channel.base_addr, owner.pcie_channel.base_addr);
    EXPECT_EQ(dev.pcie_channel.offset_addr, 0x6000u);
    EXPECT_EQ(dev.pcie_channel.device, fn->dev());
    EXPECT_EQ(dev.pcie_channel.device_lock, &callers_lock);

    // failed lookups report through device 0's trace
    struct Case {
        const char *what;
        DPP_PF_INFO_T info;
        DPP_STATUS rc;
        const char *line;
    } cases[] = {
        {"slot out of range", pf(64, 0x2300), VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f]"},
        {"no channel for the PF", pf(8, 0x2400), VEXA_RC_POINT_NULL, "[Error:POINT NULL] ! FUNCTION : dpp_dev_get!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        DPP_DEV_T out{};
        EXPECT_EQ(dpp_dev_get(const_cast<DPP_PF_INFO_T *>(&c.info), &out), c.rc);
        EXPECT_TRUE(logged_by(c.line, "VEXA_COMM_TRACE_DEV_ERROR"));
        for (const auto &r : np_log_records()) {
            std::string text(r.text);
            // Every record of a failed lookup carries the DEV_ERROR prefix and is attributed to
            // device 0.
            EXPECT_EQ(text.rfind("[crvx_np][VEXA_COMM_TRACE_DEV_ERROR][", 0), 0u) << text;
            EXPECT_NE(text.find("Dev_id[0]_ERROR: "), std::string::npos) << text;
        }
        // out starts value-initialised, so a null device pointer shows the failed lookup copied
        // nothing into it.
        EXPECT_EQ(out.pcie_channel.device, nullptr) << "nothing copied";
    }
    close_pf(8, 0x2300);
}

// Each case adds a fresh function in slot 2 and applies one fault to it. The add must fail with
// error 0x600, leave no mapping behind, and leave the slot free for the next case. The first three
// faults fail during id discovery and the last two during mapping.
TEST_F(DevChannel, PcieIdDiscoveryFailuresUnmap)
{
    struct Case {
        const char *what;
        void (*knob)(np_emu::PciFunction &);
        const char *line;
    } cases[] = {
        {"no type-5 capability", [](np_emu::PciFunction &f) { f.set_vendor_id_cap(false); },
         "ErrorCode[ 0x600]: pcie slot 2 vport 0x0000 get pcieid failed.\n"},
        {"id 0", [](np_emu::PciFunction &f) { f.set_pcie_id(0); },
         "ErrorCode[ 0x600]: pcie slot 2 vport 0x0000 get pcieid failed.\n"},
        {"last type-5 capability carries 0", [](np_emu::PciFunction &f) { f.add_second_id_cap(0); },
         "ErrorCode[ 0x600]: pcie slot 2 vport 0x0000 get pcieid failed.\n"},
        {"mapping refused", [](np_emu::PciFunction &f) { f.fail_next_ioremap(); },
         "ErrorCode[ 0x600]: pcie slot 2 vport 0x0000 ioremap failed.\n"},
        {"BAR start and end 0", [](np_emu::PciFunction &f) { f.set_bar_zero(); },
         "ErrorCode[ 0x600]: pcie slot 2 vport 0x0000 ioremap failed.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        np_emu::PciFunction &fn = bed().add_function(2, np_emu::FunctionOptions{});
        c.knob(fn);
        DPP_PF_INFO_T info = pf(2, 0x0000);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_dev_pcie_channel_add(&info, fn.dev()), DPP_RC_PCIE_CHANNEL_FAIL);
        EXPECT_EQ(log_count(c.line), 1u);
        EXPECT_FALSE(fn.mapped());
        // Faults found after the BAR is mapped must still leave no live mapping behind.
        EXPECT_EQ(vxp_user_live_mappings(), 0u);
        DPP_DEV_T dev{};
        EXPECT_EQ(dpp_dev_get(&info, &dev), VEXA_RC_POINT_NULL);   // the channel stays free
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

// With two type-5 capabilities, the id comes from the last one. In this case 0x1111 is followed by
// 0x2222, so 0x2222 is used; this matches the failing discovery case where the last capability
// carries 0.
TEST_F(DevChannel, LastTypeFiveCapabilityWins)
{
    np_emu::FunctionOptions opt;
    opt.pcie_id = 0x1111;
    np_emu::PciFunction &fn = bed().add_function(0, opt);
    fn.add_second_id_cap(0x2222);
    DPP_PF_INFO_T info = pf(0, 0x0000);
    ASSERT_EQ(dpp_dev_pcie_channel_add(&info, fn.dev()), DPP_OK);
    DPP_DEV_T dev{};
    ASSERT_EQ(dpp_dev_get(&info, &dev), DPP_OK);
    EXPECT_EQ(dev.pcie_channel.pcie_id, 0x2222u);
    close_pf(0, 0x0000);
}

TEST_F(DevChannel, ArgumentChecks)
{
    np_emu::PciFunction &fn = bed().add_function(0, np_emu::FunctionOptions{});
    // 63 is the highest accepted slot; 64 is out of range.
    DPP_PF_INFO_T slot63 = pf(63, 0), slot64 = pf(64, 0);
    DPP_DEV_T dev{};
    EXPECT_EQ(dpp_dev_pcie_channel_add(nullptr, fn.dev()), VEXA_RC_POINT_NULL);
    // A null device is rejected even when the slot is valid.
    EXPECT_EQ(dpp_dev_pcie_channel_add(&slot63, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_pcie_channel_add(&slot64, fn.dev()), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_get(&slot64, &dev), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_get(&slot63, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dev_get(&slot63, &dev), VEXA_RC_POINT_NULL);      // in range, nothing there
    EXPECT_EQ(dpp_dev_pcie_channel_del(&slot64), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_pcie_channel_del(nullptr), VEXA_RC_POINT_NULL);
    // None of the rejected calls mapped the function's BAR.
    EXPECT_FALSE(fn.mapped());
}

// The flag is set to 1 only when the caller's channel is the only one in use in its slot.
// Otherwise it is left as the caller passed it, as the check with 7 shows.
TEST_F(DevChannel, LastCheckCountsTheSlotsChannels)
{
    DPP_DEV_T a = open_pf(9, 0x0000);
    DPP_DEV_T b = open_pf(9, 0x0100);
    DPP_DEV_T c = open_pf(10, 0x0000);   // another slot does not count

    uint32_t flag = 0;
    ASSERT_EQ(dpp_dev_last_check(&a, &flag), DPP_OK);
    EXPECT_EQ(flag, 0u) << "two channels in use: flag unchanged";
    flag = 7;
    ASSERT_EQ(dpp_dev_last_check(&a, &flag), DPP_OK);
    EXPECT_EQ(flag, 7u);

    // Closing b's channel leaves a as the only channel in slot 9.
    close_pf(9, 0x0100);
    flag = 0;
    ASSERT_EQ(dpp_dev_last_check(&a, &flag), DPP_OK);
    EXPECT_EQ(flag, 1u) << "only the caller's channel is left";
    flag = 0;
    ASSERT_EQ(dpp_dev_last_check(&b, &flag), DPP_OK);
    EXPECT_EQ(flag, 0u) << "b's channel is gone: the one left is not b's";
    flag = 0;
    // c is alone in slot 10, so its check sets the flag.
    ASSERT_EQ(dpp_dev_last_check(&c, &flag), DPP_OK);
    EXPECT_EQ(flag, 1u);

    DPP_DEV_T bad = a;
    // Device 2 fails the range check. Device 1 is in range, but it has no record, so it gives
    // POINT_NULL.
    bad.device_id = 2;
    EXPECT_EQ(dpp_dev_last_check(&bad, &flag), VEXA_RC_VALUE_INVALID);
    bad.device_id = 1;
    EXPECT_EQ(dpp_dev_last_check(&bad, &flag), VEXA_RC_POINT_NULL);
    bad = a;
    // Slot 64 is out of range even when the device is valid.
    bad.pcie_channel.slot = 64;
    EXPECT_EQ(dpp_dev_last_check(&bad, &flag), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dev_last_check(&a, nullptr), VEXA_RC_POINT_NULL);

    close_pf(9, 0x0000);
    close_pf(10, 0x0000);
}

// A channel left open by the caller is unmapped when the device goes.
TEST_F(DevChannel, UnloadReleasesChannelsLeftOpen)
{
    // fn receives the function so that its mapping can be checked before teardown.
    np_emu::PciFunction *fn = nullptr;
    (void)open_pf(1, 0x0000, &fn);
    EXPECT_TRUE(fn->mapped());
    // TearDown unloads and checks that no mapping survives.
}

} // namespace
