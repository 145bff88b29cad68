// The diagnostic commands of the vport table, the registrations and the
// channels, run through the command shell's lines, with their exact
// output.
#include "vport_test_util.h"

#include "dpp_cmd_shell.h"

namespace {

using namespace vport_test;

// Framing line printed before and after the attribute listing of diag_dpp_vport_table_prt.
const std::string kDashes = "-----------------------------------------------\n";

// Runs the shell's vport commands against a bed of one slot with two registered PFs, which the
// commands below address as vports 0x0 and 0x100.
class VportDiag : public VportBed {
protected:
    VportDiag() : VportBed(1, 2) {}

    // Feeds one command line to the shell and requires DPP_OK. A command whose inner call fails
    // still returns DPP_OK, as the failure test shows, so each command's effect is checked through
    // the log or the table row.
    void run(const std::string &line)
    {
        // dpp_cmd_exec is handed a char pointer, so the line is copied into a writable buffer that
        // carries its own terminating NUL and leaves the caller's string as it is.
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        // A failed ASSERT returns from run only, not from the test, and the message names the line
        // that failed.
        ASSERT_EQ(dpp_cmd_exec(buf.data()), DPP_OK) << line;
    }
};

TEST_F(VportDiag, TableInitSetAndPrint)
{
    run("diag_dpp_vport_table_init 0 0x100");
    run("diag_dpp_vport_table_set 0 0x100 10 1500");
    run("diag_dpp_vport_table_set 0 0x100 27 7");
    // Attribute 10 keeps 1500 as given, but the 7 written to attribute 27 reads back as 3, so the
    // stored value is cut down to what that attribute holds.
    EXPECT_EQ(attr_in_row(pf_info(1), 10), 1500u);
    EXPECT_EQ(attr_in_row(pf_info(1), 27), 3u);
    // The log is started anew so that only the print's own lines are compared.
    fresh();
    run("diag_dpp_vport_table_prt 0 0x100");
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n"};
    // Attributes are listed from id 43 down to 1. The id is unsigned, and the loop ends once it
    // drops to 0.
    for (uint32_t id = 43; id >= 1; id--) {
        const AttrBits &a = attr_bits(id);
        // Attributes whose names begin with rsv are not printed.
        if (std::string(a.name).rfind("rsv", 0) == 0) {
            continue;
        }
        // Expected values are 1500 and 3 from the sets above, 0x481 for attribute 8 as the init
        // leaves it, and 0 everywhere else.
        uint32_t v = id == 10 ? 1500 : id == 27 ? 3 : id == 8 ? 0x481 : 0;
        want.push_back(strf("%02u %s = %u\n", id, a.name, v));
    }
    want.push_back(kDashes);
    // Two header lines, one line per named attribute and the closing dashes: 38 of the 43 ids are
    // printed.
    EXPECT_EQ(want.size(), 2u + 38u + 1u);
    EXPECT_EQ(log_texts(), want);
}

TEST_F(VportDiag, ADeletedEntryStillPrintsEveryAttribute)
{
    run("diag_dpp_vport_table_init 0 0x0");
    run("diag_dpp_vport_table_delete 0 0x0");
    // The delete leaves all 16 bytes of the entry at zero.
    EXPECT_EQ(vport_row(pf_info(0)), std::vector<uint8_t>(16, 0));
    fresh();
    run("diag_dpp_vport_table_prt 0 0x0");
    auto texts = log_texts();
    // The listing has the same 41 lines as above: dashes, hit_flag, 38 attributes and dashes. That
    // puts the first attribute at index 2 and the last one, id 01, at index 39.
    ASSERT_EQ(texts.size(), 41u) << log_messages();
    EXPECT_EQ(texts[1], "hit_flag = 0\n");
    EXPECT_EQ(texts[2], "43 mtu_offload_enable = 0\n");
    EXPECT_EQ(texts[39], "01 vhca = 0\n");
}

TEST_F(VportDiag, OneAttributeCommands)
{
    run("diag_dpp_vport_table_init 0 0x100");
    struct Case {
        const char *set;
        const char *prt;
        const char *printed;
    };
    // Each case sets one attribute through its command and reads it back through the matching
    // print. The hash index is written with table_set as attribute 12. The 0x37 given to the flow
    // hash prints as decimal 55.
    const Case cases[] = {
        {"diag_dpp_vport_egress_meter_en_set 0 0x100 1", "diag_dpp_vport_egress_meter_en_prt 0 0x100",
         "[diag_dpp_vport_egress_meter_en_prt] enable: 1\n"},
        {"diag_dpp_vport_ingress_meter_en_set 0 0x100 1", "diag_dpp_vport_ingress_meter_en_prt 0 0x100",
         "[diag_dpp_vport_ingress_meter_en_prt] enable: 1\n"},
        {"diag_dpp_vport_egress_meter_mode_set 0 0x100 1", "diag_dpp_vport_egress_meter_mode_prt 0 0x100",
         "[diag_dpp_vport_egress_meter_mode_prt] mode: 1\n"},
        {"diag_dpp_vport_ingress_meter_mode_set 0 0x100 1", "diag_dpp_vport_ingress_meter_mode_prt 0 0x100",
         "[diag_dpp_vport_ingress_meter_mode_prt] mode: 1\n"},
        {"diag_dpp_vport_rx_flow_hash_set 0 0x100 0x37", "diag_dpp_vport_rx_flow_hash_prt 0 0x100",
         "[diag_dpp_vport_rx_flow_hash_prt] hash_mode: 55\n"},
        {"diag_dpp_vport_table_set 0 0x100 12 6", "diag_dpp_vport_hash_index_prt 0 0x100",
         "[diag_dpp_vport_hash_index_prt] hash_index: 6\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        run(c.set);
        fresh();
        run(c.prt);
        // Exactly one logged line must match the expected text in full.
        EXPECT_EQ(log_exact(c.printed), 1u) << log_messages();
    }
    struct SetCase {
        const char *line;
        uint32_t attr, value;
    };
    // These commands are checked in the row itself: each listed attribute id must hold the value
    // its command gave.
    const SetCase sets[] = {
        {"diag_dpp_vport_hash_funcs_set 0 0x100 0xA", 4, 0xA},
        {"diag_dpp_vport_rss_en_set 0 0x100 1", 42, 1},
        {"diag_dpp_vport_virtio_en_set 0 0x100 1", 28, 1},
        {"diag_dpp_vport_virtio_version_set 0 0x100 2", 27, 2},
        {"diag_dpp_vport_promisc_en_set 0 0x100 1", 39, 1},
        {"diag_dpp_vport_business_vlan_offload_en_set 0 0x100 1", 41, 1},
        {"diag_dpp_vport_vlan_offload_en_set 0 0x100 1", 40, 1},
    };
    for (const SetCase &s : sets) {
        SCOPED_TRACE(s.line);
        run(s.line);
        EXPECT_EQ(attr_in_row(pf_info(1), s.attr), s.value);
    }
}

TEST_F(VportDiag, FailuresAreLoggedAndPrintNothing)
{
    fresh();
    // Attribute 45 is past the last id, 43. The command still returns DPP_OK, and only the log
    // shows that the set failed.
    run("diag_dpp_vport_table_set 0 0x100 45 1");
    EXPECT_TRUE(np_log_contains("diag_dpp_vport_table_set Call dpp_vport_attr_set Fail!")) << log_messages();
    fresh();
    // This test never ran table_init, so the get finds no entry and no enable line is printed.
    run("diag_dpp_vport_egress_meter_en_prt 0 0x100");
    EXPECT_TRUE(np_log_contains("Call dpp_vport_egress_meter_en_get Fail!")) << "no entry yet";
    EXPECT_EQ(log_count("] enable:"), 0u);
    fresh();
    // No PF is registered as vport 0x700, so the device lookup fails before any listing starts.
    run("diag_dpp_vport_table_prt 0 0x700");
    EXPECT_TRUE(np_log_contains("Call dpp_dev_get Fail!")) << "an unregistered PF";
    EXPECT_EQ(log_count("hit_flag ="), 0u);
}

TEST_F(VportDiag, ChannelsAndConfigurations)
{
    fresh();
    run("diag_dpp_pcie_channel_prt");
    auto texts = log_texts();
    std::vector<std::string> want;
    // One block of three lines per channel of slot 0, one for each of the bed's two PFs, with the
    // base address read from that channel.
    for (size_t i = 0; i < 2; i++) {
        const DPP_PCIE_CHANNEL_T &ch = dpp_dev_mgr_get()->p_dev_array[0]->pcie_channel[0][i];
        want.push_back(strf("\n------------PCIE SLOT[0] CHANNEL[%zu]--------------------\n", i));
        want.push_back(strf("|slot:0  vport:0x%x  pcie_id:0x%x\n", pf_info(i).vport, fn(i).pcie_id()));
        want.push_back(strf("|base_addr:0x%llx  offset_addr:0x6000\n", static_cast<unsigned long long>(ch.base_addr)));
    }
    // the configuration keeps the channel of the PF that set the slot up
    want.push_back("\n------------SE CFG SLOT[0] USED[1]--------------------\n");
    want.push_back(strf("|slot:0  vport:0x0  pcie_id:0x%x\n", fn(0).pcie_id()));
    want.push_back(strf("|base_addr:0x%llx  offset_addr:0x6000\n",
                        static_cast<unsigned long long>(dpp_dev_mgr_get()->p_dev_array[0]->pcie_channel[0][0].base_addr)));
    EXPECT_EQ(texts, want);
}

TEST_F(VportDiag, RegisteredPfsWithTheirDevices)
{
    // A third PF of slot 0 is added. The listing shows it as vport 0x2500 at device 0000:3b:02.5.
    Pf &p = add_pf(0, 2, 5);
    ASSERT_TRUE(p.registered);
    // The level is raised to debug before the command, and the last check requires the command to
    // leave it there.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    fresh();
    run("diag_dpp_vport_register_info_prt");
    std::vector<std::string> want = {
        "slot: 0 vport: 0x0000 device: 0000:3b:00.0 registered.\n",
        "slot: 0 vport: 0x0100 device: 0000:3b:00.1 registered.\n",
        "slot: 0 vport: 0x2500 device: 0000:3b:02.5 registered.\n",
    };
    // Only the three registered PFs are listed, in the order given.
    EXPECT_EQ(log_texts(), want) << "the lookups of absent PFs log nothing";
    EXPECT_EQ(vexa_comm_get_print_level(), static_cast<uint32_t>(VEXA_TRACE_LEVEL_DEBUG)) << "level restored";
}

} // namespace
