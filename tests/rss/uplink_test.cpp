// The uplink port table and the PTP settings through the exported calls:
// each attribute in its own bits of the port's entry in the emulated eRAM,
// the wrappers' attributes and masks, the PTP settings landing in the
// entry of the port the caller's vport names, and the refusals.
#include "rss_test_util.h"

#include <functional>

#include "dpp_tbl_uplink.h"

namespace {

using namespace rss_test;

// Fixture with two PFs registered on slot 0; each test builds the entry it expects bit by bit and
// compares whole 16-byte rows, so a stray bit anywhere in the entry fails the check.
class Uplink : public RssBed {
protected:
    Uplink() : RssBed(2) {}

    // A zeroed entry with only bit 127, hit_flag, set: set_row_bits puts it in the top bit of byte
    // 0. Every successful set on an empty port leaves at least this.
    static std::vector<uint8_t> hit_row()
    {
        std::vector<uint8_t> r(16, 0);
        set_row_bits(r, 127, 127, 1);
        return r;
    }
};

// Every attribute set to all ones changes exactly its own bits (cut to its
// width), with the hit flag set; at port 0 and port 15.
TEST_F(Uplink, EachAttributeInItsOwnBits)
{
    DPP_PF_INFO_T pf = pf_info(0);
    // Ports 0 and 15 are the first and last of the 16 entries; the rows just outside the table are
    // checked after the loop, so a write off by one row would show there.
    for (uint32_t port : {0u, 15u}) {
        for (const UplinkBits &a : uplink_bits()) {
            SCOPED_TRACE(std::string(a.name) + " port " + std::to_string(port));
            // Zeroing the row before each attribute leaves only the bits this one call wrote. For
            // hit_flag itself (id 20), the expected row is just hit_row().
            ASSERT_TRUE(bed().set_eram_row(0, kUplinkBaseRow + port, std::vector<uint8_t>(16, 0)));
            ASSERT_EQ(dpp_uplink_phy_attr_set(&pf, port, a.id, 0xFFFFFFFFu), DPP_OK);
            std::vector<uint8_t> want = hit_row();
            // All ones cut to the field's width: pf_vqm_vfid is bits 26..16, 11 bits, so 0x7FF;
            // mtu is 79..64, so 0xFFFF.
            set_row_bits(want, a.hi, a.lo, a.mask());
            EXPECT_EQ(uplink_row(port), want);
        }
    }
    EXPECT_EQ(row(kUplinkBaseRow - 1), std::vector<uint8_t>(16, 0)) << "before the table";
    EXPECT_EQ(row(kUplinkBaseRow + 16), std::vector<uint8_t>(16, 0)) << "after the table";
}

TEST_F(Uplink, ReadModifyWriteKeepsTheOtherAttributes)
{
    DPP_PF_INFO_T pf = pf_info(1);
    fresh();
    ASSERT_EQ(dpp_uplink_phy_attr_set(&pf, 6, 10, 9000), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_uplink_phy_attr_set] slot: 0 vport: 0x0100 sdt_no: 2 index: 6 attr: mtu(10) value: 9000 "
                        "start.\n"),
              1u);
    EXPECT_EQ(log_exact("[dpp_uplink_phy_attr_set] slot: 0 vport: 0x0100 sdt_no: 2 index: 6 attr: mtu(10) value: 9000 "
                        "success.\n"),
              1u);
    // tm_base_queue (13, bits 95..84) and trust_mode (19, bit 126) go to the same port 6 entry
    // after the mtu. The expected row holds all three values, so no call wiped another's bits.
    ASSERT_EQ(dpp_uplink_phy_attr_set(&pf, 6, 13, 0x123), DPP_OK);
    ASSERT_EQ(dpp_uplink_phy_attr_set(&pf, 6, 19, 1), DPP_OK);
    std::vector<uint8_t> want = hit_row();
    set_row_bits(want, 79, 64, 9000);
    set_row_bits(want, 95, 84, 0x123);
    set_row_bits(want, 126, 126, 1);
    EXPECT_EQ(uplink_row(6), want);
}

// The wrappers: which attribute, which part of the value.
TEST_F(Uplink, Wrappers)
{
    DPP_PF_INFO_T pf = pf_info(1);
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> op;
        uint32_t port, attr, stored;
    };
    // Each wrapper names one attribute: hw_bond_enable is 9 (one bit), lacp_pf_vqm_vfid is 5 (11
    // bits, so 0xFFFF is stored as 0x7FF), and lacp_pf_memport_qid is 3 (12 bits, so 0xABCD is
    // stored as 0xBCD).
    const Case cases[] = {
        {"hardware bond, the low 8 bits of 0x101", [&] { return dpp_uplink_phy_hardware_bond_set(&pf, 3, 0x101); }, 3,
         9, 1},
        {"hardware bond, the low 8 bits of 0x100", [&] { return dpp_uplink_phy_hardware_bond_set(&pf, 3, 0x100); }, 3,
         9, 0},
        {"LACP PF vqm_vfid, 11 bits", [&] { return dpp_uplink_phy_lacp_pf_vqm_vfid_set(&pf, 4, 0xFFFF); }, 4, 5,
         0x7FF},
        {"LACP PF memport qid, 12 bits", [&] { return dpp_uplink_phy_lacp_pf_memport_qid_set(&pf, 15, 0xABCD); }, 15,
         3, 0xBCD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(c.op(), DPP_OK);
        EXPECT_EQ(uplink_field(c.port, c.attr), c.stored);
        // Every wrapper goes through the attribute set, which also sets the hit flag (attribute
        // 20).
        EXPECT_EQ(uplink_field(c.port, 20), 1u);
    }
}

// Bonding a vport to a port names the port in the vport's entry and the
// caller's PF in the port's entry (a VF names its parent PF).
TEST_F(Uplink, BondVport)
{
    // 0x0100 is a PF vport (bit 0x800 clear), with vqm_vfid 0x480 + 1 = 0x481. 0x0807 is a VF of
    // epid 0, func 0, so its port entry must name the parent PF's 0x480 rather than the VF's own
    // index 7.
    for (uint16_t vport : {uint16_t{0x0100}, uint16_t{0x0807}}) {
        SCOPED_TRACE(vport);
        DPP_PF_INFO_T pf{0, vport};
        ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
        uint32_t port = vport == 0x0100 ? 15 : 2;
        ASSERT_EQ(dpp_uplink_phy_bond_vport(&pf, port), DPP_OK);
        // Bits 47..44 of the vport entry are four bits, which is enough for ports 0..15.
        EXPECT_EQ(row_bits(vport_row(vport), kVportUplinkHi, kVportUplinkLo), port);
        EXPECT_EQ(uplink_field(port, 1), pf_vqm_vfid_of(vport));
        EXPECT_EQ(uplink_field(port, 20), 1u);
    }
}

// The PTP settings go to the port the caller's vport entry names.
TEST_F(Uplink, PtpSettingsLandInTheCallersPort)
{
    DPP_PF_INFO_T pf = pf_info(1);
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    // Attribute 5 points the vport at port 9, so the PTP calls below must change port 9's entry
    // and no other.
    ASSERT_EQ(dpp_vport_attr_set(&pf, 5, 9), DPP_OK);   // uplink_phy_port_id
    fresh();
    ASSERT_EQ(dpp_ptp_port_vfid_set(&pf, 0x4481), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_ptp_port_vfid_set] slot: 0 vport: 0x0100 start.\n"), 1u);
    // 17537 is 0x4481 in decimal: the log shows the value as passed, before it is cut to the
    // 11-bit field.
    EXPECT_EQ(log_exact("[dpp_uplink_phy_attr_set] slot: 0 vport: 0x0100 sdt_no: 2 index: 9 attr: ptp_port_vfid(14) "
                        "value: 17537 success.\n"),
              1u);
    EXPECT_EQ(log_exact("[dpp_ptp_port_vfid_set] slot: 0 vport: 0x0100 success.\n"), 1u);
    ASSERT_EQ(dpp_ptp_tc_enable_set(&pf, 3), DPP_OK);
    std::vector<uint8_t> want = hit_row();
    set_row_bits(want, 106, 96, 0x481);   // 11 bits of 0x4481
    set_row_bits(want, 125, 124, 3);
    EXPECT_EQ(uplink_row(9), want);
    // 6 is binary 110, and its low two bits store 2. ptp_port_vfid keeps 0x481 after this call, so
    // the PTP set reads the entry and writes it back rather than rebuilding it.
    ASSERT_EQ(dpp_ptp_tc_enable_set(&pf, 6), DPP_OK);
    EXPECT_EQ(uplink_field(9, 18), 2u) << "two bits of 6";
    EXPECT_EQ(uplink_field(9, 14), 0x481u);
    for (uint32_t p = 0; p < 16; p++) {
        if (p != 9) {
            EXPECT_EQ(uplink_row(p), std::vector<uint8_t>(16, 0)) << "port " << p;
        }
    }

    // a vport without an entry has no port
    DPP_PF_INFO_T other = pf_info(0);
    fresh();
    // vport 0x0000 never went through dpp_vport_create, so looking up its port fails. The failure
    // comes back as VALUE_INVALID, and port 0's entry stays empty.
    EXPECT_EQ(dpp_ptp_tc_enable_set(&other, 1), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("dpp_ptp_tc_enable_set Call dpp_vport_attr_get Fail!"));
    EXPECT_EQ(uplink_row(0), std::vector<uint8_t>(16, 0));
}

TEST_F(Uplink, RefusedBeforeTheDevice)
{
    DPP_PF_INFO_T pf = pf_info(0);
    ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> op;
        DPP_STATUS rc;
        const char *line;
    };
    // Port 0x100 would be port 0 if it were cut to four bits; it is refused as a whole value
    // instead. Attribute 21 is one past hit_flag (max 0x14). The wrappers report their refusal
    // through the failed attribute set.
    const Case cases[] = {
        {"port 16", [&] { return dpp_uplink_phy_attr_set(&pf, 16, 10, 1); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x10] INVALID] [min=0x0,max=0xf] ! FUNCTION :dpp_uplink_phy_attr_set !"},
        {"port 0x100 (no cutting to the low bits)", [&] { return dpp_uplink_phy_attr_set(&pf, 0x100, 10, 1); },
         DPP_NP_RC_VALUE_INVALID, "[Error:VALUE[0x100] INVALID] [min=0x0,max=0xf]"},
        {"attribute 21", [&] { return dpp_uplink_phy_attr_set(&pf, 0, 21, 1); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x15] INVALID] [min=0x0,max=0x14] ! FUNCTION :dpp_uplink_phy_attr_set !"},
        {"bond to port 16", [&] { return dpp_uplink_phy_bond_vport(&pf, 16); }, DPP_NP_RC_VALUE_INVALID,
         "[Error:VALUE[0x10] INVALID] [min=0x0,max=0xf] ! FUNCTION :dpp_uplink_phy_bond_vport !"},
        {"hardware bond of port 16", [&] { return dpp_uplink_phy_hardware_bond_set(&pf, 16, 1); },
         DPP_NP_RC_VALUE_INVALID, "dpp_uplink_phy_hardware_bond_set Call dpp_uplink_phy_attr_set Fail!"},
        {"LACP qid of port 16", [&] { return dpp_uplink_phy_lacp_pf_memport_qid_set(&pf, 16, 1); },
         DPP_NP_RC_VALUE_INVALID, "dpp_uplink_phy_lacp_pf_memport_qid_set Call dpp_uplink_phy_attr_set Fail!"},
        {"null caller", [&] { return dpp_uplink_phy_attr_set(nullptr, 0, 0, 0); }, DPP_NP_RC_POINT_NULL,
         "[Error:POINT NULL]"},
        {"null caller, PTP", [&] { return dpp_ptp_port_vfid_set(nullptr, 0); }, DPP_NP_RC_POINT_NULL,
         "[Error:POINT NULL]"},
    };
    // Counted after dpp_vport_create, so the check after the loop covers only the refused calls:
    // none of them may add a DTB job or an agent message.
    size_t before = device_accesses();
    std::vector<uint8_t> vport_before = vport_row(pf.vport);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        fresh();
        EXPECT_EQ(c.op(), c.rc);
        EXPECT_TRUE(np_log_contains(c.line)) << log_messages();
    }
    EXPECT_EQ(device_accesses(), before);
    EXPECT_EQ(vport_row(pf.vport), vport_before) << "a refused bond leaves the vport's port alone";
}

// Both the name getter and the global name array must agree with this file's own list for ids
// 0..20. Ids past the end, including all ones, must give nullptr.
TEST(UplinkNames, TheEntrysFieldsInOrder)
{
    for (const UplinkBits &a : uplink_bits()) {
        EXPECT_STREQ(dpp_uplink_phy_port_table_attr_name_get(a.id), a.name);
        EXPECT_STREQ(g_uplink_phy_port_table_attr_name[a.id], a.name);
    }
    EXPECT_EQ(dpp_uplink_phy_port_table_attr_name_get(21), nullptr);
    EXPECT_EQ(dpp_uplink_phy_port_table_attr_name_get(0xFFFFFFFFu), nullptr);
}

} // namespace
