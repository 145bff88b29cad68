// The hash search index the MAC calls use follows every way the vport
// entry's attribute is written: the generic setter, the diagnostic table
// command, the one-attribute setters (which must keep it), a raw SMMU0 write
// of the entry's row, vport delete and create again, and the entry shared
// by the VFs of two PFs of one endpoint.  After each change a MAC add lands
// under the new index, as the adapter's own lookup sees it, and nowhere
// else.
#include "mac_test_util.h"

#include <thread>

namespace {

using namespace mac_test;

constexpr uint32_t kVportBaseRow = 0x8001;   // the vport table's first eRAM row, one 128-bit row per function

class MacHashIndex : public MacBed {
protected:
    MacHashIndex() : MacBed(2) {}

    // A fresh MAC added for `vport` is found under table `index` only, with
    // the vport's function index; then taken out again.
    void expect_add_lands(uint16_t vport, uint32_t index)
    {
        DPP_PF_INFO_T pf{0, vport};
        Mac m = mac_of(++n_);
        ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
        expect_uc(m, index, vqm_vfid_of(vport));
        for (uint32_t other = 0; other < 4; other++) {
            if (other != index) {
                expect_no_uc(m, other);
            }
        }
        EXPECT_EQ(log_exact(strf("[dpp_add_mac] slot: 0 vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %s success.\n",
                                 vport, kUcSdt + index, vqm_vfid_of(vport), mac_text(m).c_str())),
                  1u);
        ASSERT_EQ(dpp_del_mac(&pf, m.data()), DPP_OK);
        expect_no_uc(m, index);
    }

    // The entry's row rewritten through the raw SMMU0 command with
    // hash_search_index (row bits 94..92, bits 30..28 of the second word) = index.
    void raw_index_write(uint16_t vport, uint32_t index)
    {
        uint32_t vqm_vfid = vqm_vfid_of(vport);
        std::vector<uint8_t> row = bed().eram_row(0, kVportBaseRow + vqm_vfid);
        ASSERT_EQ(row.size(), 16u);
        uint32_t w[4];
        for (int k = 0; k < 4; k++) {
            w[k] = (uint32_t{row[4 * k]} << 24) | (uint32_t{row[4 * k + 1]} << 16) | (uint32_t{row[4 * k + 2]} << 8) |
                   row[4 * k + 3];
        }
        w[1] = (w[1] & ~(7u << 28)) | ((index & 7u) << 28);
        run(strf("diag_dpp_se_smmu0_wr128 0 0x%04x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x", vport, kVportBaseRow, vqm_vfid,
                 w[0], w[1], w[2], w[3]));
    }

    uint32_t n_ = 0;
};

TEST_F(MacHashIndex, AddFollowsEveryWriteOfTheIndex)
{
    for (uint16_t vport : {uint16_t{0x0000}, uint16_t{0x0805}, uint16_t{0x09FF}}) {
        SCOPED_TRACE(strf("vport 0x%04x", vport));
        DPP_PF_INFO_T pf{0, vport};
        make_vport(vport, 1);
        expect_add_lands(vport, 1);

        ASSERT_EQ(dpp_vport_attr_set(&pf, 12, 2), DPP_OK);
        expect_add_lands(vport, 2);

        run(strf("diag_dpp_vport_table_set 0 0x%04x 12 3", vport));
        expect_add_lands(vport, 3);

        // the one-attribute setters rewrite the whole entry and keep the index
        ASSERT_EQ(dpp_vport_rss_en_set(&pf, 1), DPP_OK);
        ASSERT_EQ(dpp_vport_hash_funcs_set(&pf, 5), DPP_OK);
        expect_add_lands(vport, 3);

        // bits above the field's width are dropped on the way to the NP
        ASSERT_EQ(dpp_vport_attr_set(&pf, 12, 9), DPP_OK);
        expect_add_lands(vport, 1);

        // written behind the vport table's back
        raw_index_write(vport, 2);
        expect_add_lands(vport, 2);

        // deleted: the add fails as a read of the absent entry fails, and
        // leaves nothing in any table
        ASSERT_EQ(dpp_vport_delete(&pf), DPP_OK);
        Mac m = mac_of(++n_);
        EXPECT_EQ(dpp_add_mac(&pf, m.data()), 0x1205u);
        for (uint32_t i = 0; i < 4; i++) {
            expect_no_uc(m, i);
        }
        uint32_t got = 0xFF;
        EXPECT_EQ(dpp_vport_hash_index_get(&pf, &got), 0x1205u);

        // created again: every attribute back to 0
        ASSERT_EQ(dpp_vport_create(&pf), DPP_OK);
        expect_add_lands(vport, 0);
        EXPECT_EQ(audit(), std::vector<std::string>{});
    }
}

// VF 5 of PF 0 and VF 5 of PF 1 have one function index, so one entry: a
// change made through either PF is the index of both.
TEST_F(MacHashIndex, VfsOfTwoPfsShareTheirEntry)
{
    DPP_PF_INFO_T vf_a{0, 0x0805};
    DPP_PF_INFO_T vf_b{0, 0x0905};
    make_vport(vf_a.vport, 1);
    expect_add_lands(vf_a.vport, 1);
    expect_add_lands(vf_b.vport, 1);

    ASSERT_EQ(dpp_vport_attr_set(&vf_b, 12, 3), DPP_OK);
    expect_add_lands(vf_a.vport, 3);
    run("diag_dpp_vport_table_set 0 0x0805 12 2");
    expect_add_lands(vf_b.vport, 2);
    expect_add_lands(vf_a.vport, 2);
}

// With the notice lines on, the add reads the entry as before and prints
// what that read prints; the index it finds is the one kept afterwards.
TEST_F(MacHashIndex, NoticeLevelPrintsTheEntryRead)
{
    DPP_PF_INFO_T pf{0, 0x0100};
    make_vport(pf.vport, 2);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NOTICE);
    fresh();
    expect_add_lands(pf.vport, 2);
    // once for the add, once for the delete that takes the MAC out again
    EXPECT_EQ(log_exact("[dpp_vport_hash_index_get] slot: 0 vport: 0x0100 hash_search_index: 2 success.\n"), 2u)
        << log_messages();
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    fresh();
    expect_add_lands(pf.vport, 2);
    EXPECT_EQ(log_exact("[dpp_vport_hash_index_get] slot: 0 vport: 0x0100 hash_search_index: 2 success.\n"), 0u);
}

// A PF unregistered and registered again starts with nothing kept, and its
// adds use what the entry holds.
TEST_F(MacHashIndex, RegisterAgainReadsTheEntry)
{
    DPP_PF_INFO_T pf{0, 0x0100};
    make_vport(pf.vport, 3);
    expect_add_lands(pf.vport, 3);
    raw_index_write(pf.vport, 1);
    ASSERT_EQ(dpp_vport_unregister(&pf), DPP_OK);
    ASSERT_EQ(dpp_vport_register(&pf, fn(1).dev()), DPP_OK);
    expect_add_lands(pf.vport, 1);
}

class MacHashIndexThreads : public MacHashIndex {};

// One thread moves a VF's hash search index back and forth (the entry it
// shares with the same VF of the other PF, through both PFs) while the two
// VFs add and delete MACs: every call succeeds, the tables stay sound, and
// once the writers are done an add lands under the last index written.
TEST_F(MacHashIndexThreads, AddsWhileTheIndexMoves)
{
    DPP_PF_INFO_T vf_a{0, 0x0805};
    DPP_PF_INFO_T vf_b{0, 0x0905};
    make_vport(vf_a.vport, 0);
    std::vector<DPP_STATUS> rc(3, DPP_OK);
    std::thread setter([&] {
        for (uint32_t k = 0; k < 40 && rc[0] == DPP_OK; k++) {
            DPP_PF_INFO_T *who = k % 2 == 0 ? &vf_a : &vf_b;
            rc[0] = dpp_vport_attr_set(who, 12, k % 3);
        }
    });
    std::vector<std::thread> adders;
    for (uint32_t t = 0; t < 2; t++) {
        adders.emplace_back([&, t] {
            DPP_PF_INFO_T me = t == 0 ? vf_a : vf_b;
            for (uint32_t k = 0; k < 40 && rc[1 + t] == DPP_OK; k++) {
                Mac m = mac_of(0x100000 + (t << 8) + k);
                rc[1 + t] = dpp_add_mac(&me, m.data());
                if (rc[1 + t] == DPP_OK) {
                    rc[1 + t] = dpp_del_mac(&me, m.data());
                }
            }
        });
    }
    setter.join();
    for (auto &a : adders) {
        a.join();
    }
    EXPECT_EQ(rc, std::vector<DPP_STATUS>(3, DPP_OK));
    // the last write (k = 39, through VF b) left index 0
    expect_add_lands(vf_a.vport, 0);
    expect_add_lands(vf_b.vport, 0);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

} // namespace
