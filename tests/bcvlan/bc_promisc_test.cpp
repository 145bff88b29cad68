// Broadcast and promiscuous membership through the exported calls: the
// PF's four entries of each table in the emulated eRAM after every bond,
// unbond and promiscuous change, decoded from the rows.
#include "bcvlan_test_util.h"

namespace {

using namespace bcvlan_test;

// Runs on a bed of four PFs, so channels 0..3 each own a block of four consecutive entries in
// every membership table.
class BcPromisc : public BcVlanBed {
protected:
    BcPromisc() : BcVlanBed(4) {}

    // Reads the four broadcast entries of the PF that owns pf_vport: entry channel*4+g holds word
    // g of its 256-VF bitmap. For example, 0x0300 is channel 3, which gives entries 12..15.
    std::array<Member, 4> bc_of(uint16_t pf_vport) const
    {
        std::array<Member, 4> m;
        for (uint32_t g = 0; g < 4; g++) {
            m[g] = bc_at(channel_of(pf_vport) * 4 + g);
        }
        return m;
    }
    // Builds the expected image of one PF: word g in entry g, hit set, reserved zero, and pf as
    // the promiscuous PF bit. Broadcast entries keep pf at 0.
    static std::array<Member, 4> members(const std::array<uint64_t, 4> &words, uint32_t pf = 0)
    {
        std::array<Member, 4> m;
        for (uint32_t g = 0; g < 4; g++) {
            m[g] = {words[g], pf, 1, 0};
        }
        return m;
    }
};

// VF 70 of the PF of channel 3 sets bit 57 of word 1 and writes entries
// 12..15; the other PFs' entries stay as they were.
TEST_F(BcPromisc, VfBondSetsItsBit)
{
    // 0x0B46 has bit 0x800 set (a VF), function 3 and VF 70. VF 70 falls in word 70/64 = 1, and
    // vf_bit places it at bit 63 - 6 = 57.
    DPP_PF_INFO_T vf{0, 0x0B46};
    fresh();
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(dpp_vport_bond_pf(&vf), DPP_OK);
    EXPECT_EQ(bc_of(0x0300), members({0, uint64_t{1} << 57, 0, 0}));
    // One down job per entry: all four rows are rewritten, not only the row whose word changed.
    EXPECT_EQ(writes_seen(), 4u);
    // Entries 11 and 16 border the PF's block, and entry 0 belongs to channel 0. All three stay
    // all-zero rows.
    for (uint32_t index : {0u, 11u, 16u}) {
        EXPECT_EQ(row(kBcBase + index), Row(16, 0)) << index;
    }
    EXPECT_EQ(log_exact("[dpp_vport_bond_pf] slot: 0 vport: 0x0b46 start.\n"), 1u) << log_messages();
    EXPECT_EQ(log_exact("[dpp_vport_bond_pf] slot: 0 vport: 0x0b46 success.\n"), 1u);
}

// Bonds and unbonds of several VFs and of the PF, step by step.
TEST_F(BcPromisc, BondAndUnbondSteps)
{
    struct Step {
        const char *desc;
        uint16_t vport;
        bool bond;
        DPP_STATUS rc;
        std::array<uint64_t, 4> words;   // the PF's image after the step
    };
    const Step steps[] = {
        {"VF 1", 0x0901, true, DPP_OK, {vf_bit(1), 0, 0, 0}},
        {"VF 70", 0x0946, true, DPP_OK, {vf_bit(1), vf_bit(70), 0, 0}},
        {"VF 200", 0x09C8, true, DPP_OK, {vf_bit(1), vf_bit(70), 0, vf_bit(200)}},
        {"VF 1 twice", 0x0901, true, DPP_OK, {vf_bit(1), vf_bit(70), 0, vf_bit(200)}},
        {"VF 70 unbonds", 0x0946, false, DPP_OK, {vf_bit(1), 0, 0, vf_bit(200)}},
        {"the PF bonds: all cleared", 0x0100, true, DPP_OK, {0, 0, 0, 0}},
        {"VF 255", 0x09FF, true, DPP_OK, {0, 0, 0, vf_bit(255)}},
        {"the PF cannot unbond", 0x0100, false, 0x1205, {0, 0, 0, vf_bit(255)}},
        {"VF 128 unbonds though not bonded", 0x0980, false, DPP_OK, {0, 0, 0, vf_bit(255)}},
    };
    // Nothing resets the eRAM between steps, so each expected image builds on the one before it.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.desc);
        DPP_PF_INFO_T pf{0, s.vport};
        bed().clear_dtb_jobs(0);
        EXPECT_EQ(s.bond ? dpp_vport_bond_pf(&pf) : dpp_vport_unbond_pf(&pf), s.rc);
        EXPECT_EQ(bc_of(0x0100), members(s.words));
        // A refused call writes nothing. Every accepted call rewrites all four entries, even a
        // repeated bond or the unbond of a VF that was never bonded.
        EXPECT_EQ(writes_seen(), s.rc == DPP_OK ? 4u : 0u);
        // The module's own bitmap for this PF must agree with the row image; word 3 is the word
        // that VF 200 and VF 255 change.
        EXPECT_EQ(g_vport_mgr[0][1].bc_table.bc_info.bc_bitmap[3], s.words[3]);
    }
    EXPECT_EQ(bc_of(0x0000), (std::array<Member, 4>{})) << "PF 0's entries never written";
}

// Unicast (table 10) and multicast (table 11) promiscuous membership.
TEST_F(BcPromisc, PromiscuousSteps)
{
    using Set = DPP_STATUS (*)(DPP_PF_INFO_T *, uint32_t);
    struct Table {
        const char *desc;
        Set set;
        uint32_t base;
        const char *fn;
    };
    // Both promiscuous tables run the same steps through their own setter and row base. The
    // multicast table starts empty, so the two images never mix.
    const Table tables[] = {{"unicast", dpp_vport_uc_promisc_set, kUcPromiscBase, "dpp_vport_uc_promisc_set"},
                            {"multicast", dpp_vport_mc_promisc_set, kMcPromiscBase, "dpp_vport_mc_promisc_set"}};
    struct Step {
        const char *desc;
        uint16_t vport;
        uint32_t enable;
        DPP_STATUS rc;
        std::array<uint64_t, 4> words;
        uint32_t pf;
    };
    // Vports 0x0Axx are VFs of function 2, under PF 0x0200. The PF's own enable shows as pf_enable
    // in all four entries. An enable other than 0 or 1 is refused and leaves the image unchanged.
    const Step steps[] = {
        {"VF 5 on", 0x0A05, 1, DPP_OK, {vf_bit(5), 0, 0, 0}, 0},
        {"VF 190 on", 0x0ABE, 1, DPP_OK, {vf_bit(5), 0, vf_bit(190), 0}, 0},
        {"the PF on", 0x0200, 1, DPP_OK, {vf_bit(5), 0, vf_bit(190), 0}, 1},
        {"enable 2 is refused", 0x0A05, 2, 0x1205, {vf_bit(5), 0, vf_bit(190), 0}, 1},
        {"VF 5 off", 0x0A05, 0, DPP_OK, {0, 0, vf_bit(190), 0}, 1},
        {"the PF off", 0x0200, 0, DPP_OK, {0, 0, vf_bit(190), 0}, 0},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.desc);
        for (const Step &s : steps) {
            SCOPED_TRACE(s.desc);
            DPP_PF_INFO_T pf{0, s.vport};
            fresh();
            bed().clear_dtb_jobs(0);
            EXPECT_EQ(t.set(&pf, s.enable), s.rc);
            for (uint32_t g = 0; g < 4; g++) {
                Member want{s.words[g], s.pf, 1, 0};
                // Channel 2 owns entries 8..11; VF 190 lands in word 2.
                EXPECT_EQ(promisc_at(t.base, channel_of(0x0200) * 4 + g), want) << g;
            }
            EXPECT_EQ(writes_seen(), s.rc == DPP_OK ? 4u : 0u);
            // The start line is logged even when the call is refused; the success line is logged
            // only for accepted calls.
            EXPECT_EQ(log_exact(strf("[%s] slot: 0 vport: 0x%04x enable: %u start.\n", t.fn, s.vport, s.enable)), 1u);
            EXPECT_EQ(log_exact(strf("[%s] slot: 0 vport: 0x%04x enable: %u success.\n", t.fn, s.vport, s.enable)),
                      s.rc == DPP_OK ? 1u : 0u);
        }
    }
    // the two tables never touch each other's rows or another PF's
    EXPECT_EQ(promisc_at(kUcPromiscBase, 0), Member{});
    // PF 0's unicast block and PF 3's multicast block stay empty.
    EXPECT_EQ(promisc_at(kMcPromiscBase, channel_of(0x0300) * 4), Member{});
}

// A null info, the PF of channel 7 (which the bed never registered) and a VF under function 7 are
// all refused with the same code.
TEST_F(BcPromisc, RefusedCalls)
{
    EXPECT_EQ(dpp_vport_bond_pf(nullptr), 0x1201u);
    EXPECT_EQ(dpp_vport_unbond_pf(nullptr), 0x1201u);
    EXPECT_EQ(dpp_vport_uc_promisc_set(nullptr, 1), 0x1201u);
    EXPECT_EQ(dpp_vport_mc_promisc_set(nullptr, 1), 0x1201u);
    DPP_PF_INFO_T absent{0, 0x0700};
    EXPECT_EQ(dpp_vport_bond_pf(&absent), 0x1201u) << "an unregistered PF";
    DPP_PF_INFO_T absent_vf{0, 0x0F01};
    EXPECT_EQ(dpp_vport_uc_promisc_set(&absent_vf, 1), 0x1201u);
}

} // namespace
