// Multicast membership through the exported calls: the PF's image and the
// four entries of each MAC, rewritten from it after every change, checked
// with the adapter's lookup (member words and PF flag as the entry layout
// places them) and its audit; the full image, the last member leaving, the
// all-deletes and the dump with its PF-flag list and output capacity.
#include "mac_test_util.h"

namespace {

using namespace mac_test;

class MacMulticast : public MacBed {
protected:
    MacMulticast() : MacBed(2) {}

    dpp_vport_mc_info_t *image(uint32_t channel = 0) { return g_vport_mgr[0][channel].mc_table.mc_info; }
    const dpp_vport_mc_info_t *record_of(const Mac &m, uint32_t channel = 0)
    {
        for (uint32_t i = 0; i < DPP_VPORT_MC_INFO_NUM; i++) {
            const dpp_vport_mc_info_t &r = image(channel)[i];
            if (r.is_valid != 0 && std::memcmp(r.mac, m.data(), 6) == 0) {
                return &r;
            }
        }
        return nullptr;
    }
};

// The PF and VFs join and leave one MAC: after every step the four entries
// carry the image's words and flag; the last member leaving frees the record
// and deletes all four.
TEST_F(MacMulticast, MembersAcrossAllFourGroups)
{
    const uint32_t index = 1;
    Mac m = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    struct Step {
        const char *desc;
        uint16_t vport;
        bool add;
    };
    const Step steps[] = {
        {"VF 0: bit 63 of word 0", 0x0800, true},   {"VF 65: bit 62 of word 1", 0x0841, true},
        {"VF 255: bit 0 of word 3", 0x08FF, true},  {"the PF: its flag", 0x0000, true},
        {"VF 130", 0x0882, true},                   {"VF 65 again: one bit", 0x0841, true},
        {"VF 0 leaves", 0x0800, false},             {"the PF leaves", 0x0000, false},
        {"VF 65 leaves", 0x0841, false},            {"VF 130 leaves", 0x0882, false},
        {"VF 255, the last, leaves", 0x08FF, false},
    };
    std::array<uint64_t, 4> words{};
    uint32_t pf_flag = 0;
    for (const Step &s : steps) {
        make_vport(s.vport, index);
    }
    for (const Step &s : steps) {
        SCOPED_TRACE(s.desc);
        DPP_PF_INFO_T pf{0, s.vport};
        bool vf = (s.vport & 0x800) != 0;
        uint32_t n = s.vport & 0xFF;
        if (vf) {
            words[vf_group(n)] = s.add ? words[vf_group(n)] | vf_bit(n) : words[vf_group(n)] & ~vf_bit(n);
        } else {
            pf_flag = s.add ? 1 : 0;
        }
        fresh();
        bed().clear_dtb_jobs(0);
        ASSERT_EQ(s.add ? dpp_multi_mac_add_member(&pf, m.data()) : dpp_multi_mac_del_member(&pf, m.data()), DPP_OK);
        bool any = pf_flag != 0 || words[0] != 0 || words[1] != 0 || words[2] != 0 || words[3] != 0;
        if (any) {
            expect_mc(m, index, words, pf_flag);
            const dpp_vport_mc_info_t *r = record_of(m);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->mc_pf_enable, pf_flag);
            for (int g = 0; g < 4; g++) {
                EXPECT_EQ(r->mc_bitmap[g], words[g]) << g;
            }
        } else {
            expect_no_mc(m, index);
            EXPECT_EQ(record_of(m), nullptr);
            EXPECT_EQ(image()[0].is_valid, 0u) << "the record is free again";
        }
        // four entries rewritten (or deleted), one write each
        size_t downs = 0;
        for (const auto &j : bed().dtb_jobs(0)) {
            downs += j.up ? 0 : 1;
        }
        EXPECT_EQ(downs, 4u);
        EXPECT_EQ(audit(), std::vector<std::string>{});
        // the other tables hold nothing of it
        EXPECT_FALSE(mc_lookup(m, 0, 0).hit);
    }
}

// A member leaving a MAC the image does not hold changes no image record and
// deletes (idempotently) the four keys of that MAC.
TEST_F(MacMulticast, LeavingAnUnknownMac)
{
    make_vport(0x0000, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    Mac kept = mac_of(1, 0x01), unknown = mac_of(2, 0x01);
    ASSERT_EQ(dpp_multi_mac_add_member(&pf, kept.data()), DPP_OK);
    std::vector<dpp_vport_mc_info_t> before(image(), image() + DPP_VPORT_MC_INFO_NUM);
    ASSERT_EQ(dpp_multi_mac_del_member(&pf, unknown.data()), DPP_OK);
    EXPECT_EQ(std::memcmp(before.data(), image(), before.size() * sizeof(before[0])), 0);
    expect_mc(kept, 0, {0, 0, 0, 0}, 1);
    expect_no_mc(unknown, 0);
}

// With all 1028 records in use a new MAC is refused before the NP is
// touched; a member of a MAC already there still joins.
TEST_F(MacMulticast, FullImage)
{
    make_vport(0x0000, 2);
    make_vport(0x0803, 2);
    DPP_PF_INFO_T pf{0, 0x0000}, vf{0, 0x0803};
    Mac first = mac_of(0, 0x01);
    ASSERT_EQ(dpp_multi_mac_add_member(&pf, first.data()), DPP_OK);
    // the rest of the image filled directly
    for (uint32_t i = 1; i < DPP_VPORT_MC_INFO_NUM; i++) {
        dpp_vport_mc_info_t &r = image()[i];
        Mac m = mac_of(i, 0x01);
        r.is_valid = 1;
        std::memcpy(r.mac, m.data(), 6);
        r.mc_pf_enable = 1;
    }
    Mac extra = mac_of(5000, 0x01);
    size_t jobs = bed().dtb_jobs(0).size();
    EXPECT_EQ(dpp_multi_mac_add_member(&vf, extra.data()), 0x80000D00u);
    auto after = bed().dtb_jobs(0);
    for (size_t i = jobs; i < after.size(); i++) {
        EXPECT_TRUE(after[i].up) << "the NP was written";
    }
    expect_no_mc(extra, 2);
    EXPECT_EQ(dpp_multi_mac_add_member(&vf, first.data()), DPP_OK);
    expect_mc(first, 2, {vf_bit(3), 0, 0, 0}, 1);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// The all-deletes take the entries of the MACs in the caller PF's image and
// leave the image as it was; another PF's MACs of the same table stay.
TEST_F(MacMulticast, AllDeletesTakeOnlyTheCallersMacs)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        make_vport(0x0000, 3);
        make_vport(0x0810, 3);
        make_vport(0x0100, 3);
        DPP_PF_INFO_T pf0{0, 0x0000}, vf0{0, 0x0810}, pf1{0, 0x0100};
        uint32_t base = online ? 100 : 0;
        std::vector<Mac> mine = {mac_of(base + 1, 0x01), mac_of(base + 2, 0x01)};
        Mac theirs = mac_of(base + 3, 0x01);
        ASSERT_EQ(dpp_multi_mac_add_member(&pf0, mine[0].data()), DPP_OK);
        ASSERT_EQ(dpp_multi_mac_add_member(&vf0, mine[1].data()), DPP_OK);
        ASSERT_EQ(dpp_multi_mac_add_member(&pf1, theirs.data()), DPP_OK);
        std::vector<dpp_vport_mc_info_t> before(image(), image() + DPP_VPORT_MC_INFO_NUM);
        ASSERT_EQ(online ? dpp_multicast_all_mac_online_delete(&vf0) : dpp_multicast_all_mac_delete(&vf0), DPP_OK);
        for (const Mac &m : mine) {
            expect_no_mc(m, 3);
        }
        expect_mc(theirs, 3, {0, 0, 0, 0}, 1);
        EXPECT_EQ(std::memcmp(before.data(), image(), before.size() * sizeof(before[0])), 0) << "the image stays";
        EXPECT_EQ(audit(), std::vector<std::string>{});
        // the image is still the source: the next change rewrites all four
        ASSERT_EQ(dpp_multi_mac_add_member(&pf0, mine[1].data()), DPP_OK);
        expect_mc(mine[1], 3, {vf_bit(0x10), 0, 0, 0}, 1);
        // clean up for the next round
        ASSERT_EQ(dpp_multi_mac_del_member(&pf0, mine[0].data()), DPP_OK);
        ASSERT_EQ(dpp_multi_mac_del_member(&pf0, mine[1].data()), DPP_OK);
        ASSERT_EQ(dpp_multi_mac_del_member(&vf0, mine[1].data()), DPP_OK);
        ASSERT_EQ(dpp_multi_mac_del_member(&pf1, theirs.data()), DPP_OK);
        EXPECT_EQ(record_of(mine[1]), nullptr);
    }
}

// The dump: the PF once per MAC however many groups carry its flag, then
// one item per member bit, in the order the bitmap expands.
TEST_F(MacMulticast, DumpListsThePfOncePerMac)
{
    make_vport(0x0100, 0);
    DPP_PF_INFO_T pf{0, 0x0100};
    Mac m = mac_of(1, 0x01);
    ASSERT_EQ(dpp_multi_mac_add_member(&pf, m.data()), DPP_OK);
    for (uint16_t vf : {0x0900, 0x0941, 0x09FF}) {
        make_vport(vf, 0);
        DPP_PF_INFO_T v{0, vf};
        ASSERT_EQ(dpp_multi_mac_add_member(&v, m.data()), DPP_OK);
    }
    std::vector<MAC_VPORT_INFO> items(DPP_MAC_DUMP_NUM_MAX);
    uint32_t num = static_cast<uint32_t>(items.size());
    ASSERT_EQ(dpp_multicast_mac_dump(&pf, items.data(), &num), DPP_OK);
    ASSERT_EQ(num, 4u) << "the PF flag sits in all four groups";
    std::vector<uint16_t> vports;
    for (uint32_t i = 0; i < num; i++) {
        EXPECT_EQ(std::memcmp(items[i].addr, m.data(), 6), 0);
        vports.push_back(items[i].vport);
    }
    std::sort(vports.begin(), vports.end());
    EXPECT_EQ(vports, (std::vector<uint16_t>{0x0100, 0x0900, 0x0941, 0x09FF}));
}

// Items beyond the output's capacity are not written: one MAC with 64
// members in a group into outputs of several sizes.
TEST_F(MacMulticast, DumpStopsAtTheOutputCapacity)
{
    make_vport(0x0000, 1);
    DPP_PF_INFO_T pf{0, 0x0000};
    Mac m = mac_of(1, 0x01);
    hash_fill(kMcSdt + 1, {mc_key(m, 2)}, {mc_result(~uint64_t{0}, 1)});
    struct Case {
        uint32_t room;
        uint32_t want;
        DPP_STATUS rc;
    };
    for (const Case &c : {Case{65, 65, DPP_OK}, Case{64, 64, 0xd16}, Case{1, 1, 0xd16}, Case{100, 65, DPP_OK}}) {
        SCOPED_TRACE(c.room);
        auto items = std::make_unique<MAC_VPORT_INFO[]>(c.room);
        uint32_t num = c.room;
        fresh();
        EXPECT_EQ(dpp_multicast_mac_dump(&pf, items.get(), &num), c.rc);
        EXPECT_EQ(num, c.want);
        EXPECT_EQ(log_count("dump stops at"), c.rc == DPP_OK ? 0u : 1u);
        ASSERT_GE(num, 1u);
        EXPECT_EQ(items[0].vport, 0x0000) << "the PF first";
        if (num > 1) {
            EXPECT_EQ(items[1].vport, 0x08BF) << "bit 0 of group 2 first: VF 191";
            EXPECT_EQ(items[num - 1].vport, 0x08BF - (num - 2));
        }
    }
    EXPECT_EQ(dpp_multicast_mac_dump(&pf, nullptr, nullptr), 0x1201u);
}

// More PF-flagged MACs than the PF-flag list holds (two PFs on one table
// can get there): every MAC still lists the PF exactly once.
TEST_F(MacMulticast, PfFlagsBeyondTheListStillListedOnce)
{
    make_vport(0x0000, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    constexpr uint32_t kMacs = DPP_MC_PF_FLAG_NUM + 100;
    std::vector<std::vector<uint8_t>> keys, rsts;
    for (uint32_t i = 0; i < kMacs; i++) {
        // two groups with the flag for the MACs beyond the list's room
        for (uint32_t g = 0; g < (i >= DPP_MC_PF_FLAG_NUM ? 2u : 1u); g++) {
            keys.push_back(mc_key(mac_of(i, 0x01), g));
            rsts.push_back(mc_result(0, 1));
        }
    }
    hash_fill(kMcSdt, keys, rsts);
    std::vector<MAC_VPORT_INFO> items(DPP_MAC_DUMP_NUM_MAX);
    uint32_t num = DPP_MAC_DUMP_NUM_MAX;
    ASSERT_EQ(dpp_multicast_mac_dump(&pf, items.data(), &num), DPP_OK);
    ASSERT_EQ(num, kMacs);
    std::set<uint32_t> seen;
    for (uint32_t i = 0; i < num; i++) {
        EXPECT_EQ(items[i].vport, 0x0000);
        uint32_t n = static_cast<uint32_t>(items[i].addr[1]) << 24 | items[i].addr[2] << 16 | items[i].addr[3] << 8 |
                     items[i].addr[4];
        EXPECT_TRUE(seen.insert(n).second) << "listed twice: " << n;
    }
    // none of them is in the PF's image: its delete-all leaves them
    ASSERT_EQ(dpp_multicast_all_mac_delete(&pf), DPP_OK);
    num = 0;
    ASSERT_EQ(dpp_multicast_mac_dump(&pf, items.data(), &num), DPP_OK);
    EXPECT_EQ(num, kMacs);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

TEST_F(MacMulticast, RefusedCalls)
{
    DPP_PF_INFO_T pf{0, 0x0000};
    Mac m = mac_of(1, 0x01);
    EXPECT_EQ(dpp_multi_mac_add_member(nullptr, m.data()), 0x1201u);
    EXPECT_EQ(dpp_multi_mac_add_member(&pf, nullptr), 0x1201u);
    EXPECT_EQ(dpp_multi_mac_del_member(&pf, nullptr), 0x1201u);
    EXPECT_EQ(dpp_multicast_all_mac_delete(nullptr), 0x1201u);
    EXPECT_EQ(dpp_multicast_all_mac_online_delete(nullptr), 0x1201u);
    EXPECT_EQ(dpp_multi_mac_add_member(&pf, m.data()), 0x1205u) << "no vport entry";
    EXPECT_EQ(record_of(m), nullptr) << "the image is not touched";
}

} // namespace
