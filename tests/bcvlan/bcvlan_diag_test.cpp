// The broadcast, promiscuous, VLAN filter and VLAN offload commands of the
// command shell, run as command lines: what they write and their exact
// output.
#include "bcvlan_test_util.h"

namespace {

using namespace bcvlan_test;

class BcVlanDiag : public BcVlanBed {
protected:
    BcVlanDiag() : BcVlanBed(2) {}
};

TEST_F(BcVlanDiag, BroadcastCommands)
{
    // Arguments are slot, vport and enable. VFs 5, 65 and 66 under PF 0x0100 bond, then VF 66
    // unbonds again.
    run("diag_dpp_vport_bc_table_set 0 0x0905 1");
    run("diag_dpp_vport_bc_table_set 0 0x0941 1");
    run("diag_dpp_vport_bc_table_set 0 0x0942 1");
    run("diag_dpp_vport_bc_table_set 0 0x0942 0");
    // Channel 1 starts at entry 4: VF 5 falls in word 0 and VF 65 in word 1, and VF 66's bit is
    // clear again.
    EXPECT_EQ(bc_at(4).bitmap, vf_bit(5));
    EXPECT_EQ(bc_at(5).bitmap, vf_bit(65));
    fresh();
    run("diag_dpp_vport_bc_table_prt 0 0x100");
    // The print lists each bonded VF between two dash lines, in ascending order.
    EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, "vf 5 enable\n", "vf 65 enable\n", kDashes}));
    // a PF's unbond is refused (and logged)
    fresh();
    run("diag_dpp_vport_bc_table_set 0 0x100 0");
    EXPECT_EQ(log_count("Call dpp_vport_unbond_pf Fail"), 1u) << log_messages();
    // Bonding the PF clears every VF bit, so the next print shows only the dashes.
    run("diag_dpp_vport_bc_table_set 0 0x100 1");
    fresh();
    run("diag_dpp_vport_bc_table_prt 0 0x100");
    EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, kDashes}));
}

TEST_F(BcVlanDiag, PromiscuousCommands)
{
    struct Case {
        const char *set;
        const char *prt;
        uint32_t base;
    };
    // The unicast and multicast commands share one syntax and run in turn on the same bed. Each
    // table keeps its own bits, so the multicast print starts without the unicast VFs or the
    // unicast PF bit.
    for (const Case &c : {Case{"diag_dpp_vport_uc_promisc_table_set", "diag_dpp_vport_uc_promisc_table_prt",
                               kUcPromiscBase},
                          Case{"diag_dpp_vport_mc_promisc_table_set", "diag_dpp_vport_mc_promisc_table_prt",
                               kMcPromiscBase}}) {
        SCOPED_TRACE(c.set);
        // VFs 255 and 128 under PF 0x0000 (channel 0) are enabled, the higher number first.
        run(strf("%s 0 0x08ff 1", c.set));
        run(strf("%s 0 0x0880 1", c.set));
        fresh();
        run(strf("%s 0 0x0", c.prt));
        // The print orders VFs by number, whatever order they were enabled in.
        EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, "vf 128 enable\n", "vf 255 enable\n", kDashes}));
        run(strf("%s 0 0x0 1", c.set));
        fresh();
        run(strf("%s 0 0x0", c.prt));
        // The PF's own enable prints after the VFs.
        EXPECT_EQ(log_texts(),
                  (std::vector<std::string>{kDashes, "vf 128 enable\n", "vf 255 enable\n", "pf enable\n", kDashes}));
        // Entry 3 of channel 0, the one that holds VFs 192..255, carries the PF bit as well.
        EXPECT_EQ(promisc_at(c.base, 3).pf_enable, 1u);
        fresh();
        // Enable 2 fails the range check, and both tables report the failure through
        // dpp_vport_promisc_info_set.
        run(strf("%s 0 0x0 2", c.set));
        EXPECT_EQ(log_count("[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1]"), 1u) << log_messages();
        EXPECT_EQ(log_count("Call dpp_vport_promisc_info_set Fail"), 1u);
    }
}

TEST_F(BcVlanDiag, VlanFilterCommands)
{
    // 0x0810 is VF 16 of PF 0. VLAN 131 is added and then deleted, so only VLANs 130 and 239
    // remain.
    run("diag_dpp_vlan_filter_init 0 0x0810");
    run("diag_dpp_add_vlan_filter 0 0x0810 130");
    run("diag_dpp_add_vlan_filter 0 0x0810 239");
    run("diag_dpp_add_vlan_filter 0 0x0810 131");
    run("diag_dpp_del_vlan_filter 0 0x0810 131");
    fresh();
    // The last argument is the group; group 1 holds VLANs 120..239. VLAN 130 is position 10 (byte
    // 1, mask 0x20) and VLAN 239 is position 119 (byte 14, mask 0x01). All 15 bitmap bytes are
    // printed.
    run("diag_dpp_vlan_filter_table_prt 0 0x0810 1");
    std::vector<std::string> want = {kDashes, "hit_flag = 1\n"};
    for (uint32_t k = 0; k < 15; k++) {
        uint32_t v = k == 1 ? 0x20 : k == 14 ? 0x01 : 0;
        want.push_back(strf("vport_bitmap[%u]: 0x%02x\n", k, v));
    }
    want.push_back(kDashes);
    EXPECT_EQ(log_texts(), want);
    fresh();
    // Groups run from 0 to 34, so group 35 prints no bitmap.
    run("diag_dpp_vlan_filter_table_prt 0 0x0810 35");
    EXPECT_EQ(log_count("vport_bitmap"), 0u);
}

TEST_F(BcVlanDiag, VlanOffloadCommands)
{
    // PF 0x0100 uses function index 0x481, which is the entry the delete check reads below.
    run("diag_dpp_vqm_vfid_vlan_init 0 0x100");
    // Attribute 0 is the 16-bit TCI, so 0x12345 keeps 0x2345, printed as 9029. Attribute 1 takes
    // TPID 0x8100 (33024) and attribute 5 the QinQ strip bit.
    run("diag_dpp_vqm_vfid_vlan_set 0 0x100 0 0x12345");
    run("diag_dpp_vqm_vfid_vlan_set 0 0x100 1 0x8100");
    run("diag_dpp_vqm_vfid_vlan_set 0 0x100 5 1");
    fresh();
    run("diag_dpp_vqm_vfid_vlan_prt 0 0x100");
    // After hit_flag, the fields print from attribute 6 down to 0, with 3 left out.
    EXPECT_EQ(log_texts(), (std::vector<std::string>{kDashes, "hit_flag = 1\n", "06 sriov_business_vlan_filter = 0\n",
                                                     "05 sriov_business_qinq_vlan_strip_offload = 1\n",
                                                     "04 sriov_business_vlan_strip_offload = 0\n",
                                                     "02 sriov_business_vlan_tpid = 0\n",
                                                     "01 sriov_vlan_tpid = 33024\n", "00 sriov_vlan_tci = 9029\n",
                                                     kDashes}));
    // Delete zeroes the entry's half of the row, and the print that follows fails on the read.
    run("diag_dpp_vqm_vfid_vlan_delete 0 0x100");
    EXPECT_EQ(vqm_half(0x481), 0u);
    fresh();
    run("diag_dpp_vqm_vfid_vlan_prt 0 0x100");
    EXPECT_EQ(log_count("hit_flag ="), 0u);
    EXPECT_EQ(log_count("Call dpp_vqm_vfid_vlan_get Fail"), 1u);
}

} // namespace
