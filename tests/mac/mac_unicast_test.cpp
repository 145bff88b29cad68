// Unicast MAC entries through the exported calls: after every add and
// delete the adapter's own lookup finds (or misses) the key where the NP
// searches, with the function index the entry should carry, and its audit
// of the ZCAM is clean; search, the dump and the all-deletes agree with it.
#include <functional>

#include "mac_test_util.h"

namespace {

using namespace mac_test;

class MacUnicast : public MacBed {
protected:
    MacUnicast() : MacBed(2) {}
};

// PFs and VFs under each hash search index: add, search, dump, delete.
TEST_F(MacUnicast, AddSearchDumpDeleteUnderEachIndex)
{
    struct Case {
        const char *desc;
        uint16_t vport;
        uint32_t index;
    };
    const Case cases[] = {
        {"PF 0, index 0", 0x0000, 0}, {"PF 1, index 1", 0x0100, 1},   {"VF 0 of PF 0, index 2", 0x0800, 2},
        {"VF 255 of PF 1, index 3", 0x09FF, 3}, {"VF 65 of PF 0, index 0", 0x0841, 0},
    };
    uint32_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        make_vport(c.vport, c.index);
        DPP_PF_INFO_T pf{0, c.vport};
        Mac m = mac_of(++n);
        uint32_t want = vqm_vfid_of(c.vport);

        fresh();
        ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
        expect_uc(m, c.index, want);
        EXPECT_EQ(audit(), std::vector<std::string>{});
        EXPECT_EQ(log_exact(strf("[dpp_add_mac] slot: 0 vport: 0x%04x mac: %s start.\n", c.vport, mac_text(m).c_str())),
                  1u);
        EXPECT_EQ(log_exact(strf("[dpp_add_mac] slot: 0 vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %s success.\n",
                                 c.vport, kUcSdt + c.index, want, mac_text(m).c_str())),
                  1u)
            << log_messages();
        // no other table holds it
        for (uint32_t other = 0; other < 4; other++) {
            if (other != c.index) {
                expect_no_uc(m, other);
            }
        }

        uint32_t got = 0xFFFF;
        ASSERT_EQ(dpp_unicast_mac_search(&pf, m.data(), &got), DPP_OK);
        EXPECT_EQ(got, want);

        std::vector<MAC_VPORT_INFO> items(DPP_MAC_DUMP_NUM_MAX);
        uint32_t num = static_cast<uint32_t>(items.size());
        ASSERT_EQ(dpp_unicast_mac_dump(&pf, items.data(), &num), DPP_OK);
        ASSERT_EQ(num, 1u);
        EXPECT_EQ(std::memcmp(items[0].addr, m.data(), 6), 0);
        EXPECT_EQ(items[0].vport, c.vport);

        fresh();
        ASSERT_EQ(dpp_del_mac(&pf, m.data()), DPP_OK);
        expect_no_uc(m, c.index);
        EXPECT_EQ(audit(), std::vector<std::string>{});
        EXPECT_EQ(log_exact(strf("[dpp_del_mac] slot: 0 vport: 0x%04x sdt_no: %u mac: %s success.\n", c.vport,
                                 kUcSdt + c.index, mac_text(m).c_str())),
                  1u);
        got = 0xABCD;
        EXPECT_EQ(dpp_unicast_mac_search(&pf, m.data(), &got), 1u);
        EXPECT_EQ(got, 0xABCDu) << "a miss leaves the output alone";
        num = static_cast<uint32_t>(items.size());
        ASSERT_EQ(dpp_unicast_mac_dump(&pf, items.data(), &num), DPP_OK);
        EXPECT_EQ(num, 0u);
    }
}

// Two PFs of the slot on one table: each sees both entries; the dump
// names the caller for any PF function index (the documented mapping).
TEST_F(MacUnicast, TwoPfsShareOneTable)
{
    make_vport(0x0000, 0);
    make_vport(0x0100, 0);
    DPP_PF_INFO_T pf0{0, 0x0000}, pf1{0, 0x0100};
    Mac a = mac_of(0xA), b = mac_of(0xB);
    ASSERT_EQ(dpp_add_mac(&pf0, a.data()), DPP_OK);
    ASSERT_EQ(dpp_add_mac(&pf1, b.data()), DPP_OK);
    expect_uc(a, 0, 0x480);
    expect_uc(b, 0, 0x481);
    EXPECT_EQ(audit(), std::vector<std::string>{});

    uint32_t got = 0;
    ASSERT_EQ(dpp_unicast_mac_search(&pf0, b.data(), &got), DPP_OK);
    EXPECT_EQ(got, 0x481u) << "the NP's answer, whoever asks";

    std::vector<MAC_VPORT_INFO> items(DPP_MAC_DUMP_NUM_MAX);
    uint32_t num = 0;   // 0: the maximum
    ASSERT_EQ(dpp_unicast_mac_dump(&pf1, items.data(), &num), DPP_OK);
    ASSERT_EQ(num, 2u);
    for (uint32_t i = 0; i < num; i++) {
        EXPECT_EQ(items[i].vport, 0x0100) << "every PF index maps to the caller";
    }
    // a null array only counts
    num = 1;
    ASSERT_EQ(dpp_unicast_mac_dump(&pf0, nullptr, &num), DPP_OK);
    EXPECT_EQ(num, 2u);
}

// Adding a present MAC moves it: one entry, the newest owner.
TEST_F(MacUnicast, ReAddingAPresentMacRewritesItsEntry)
{
    make_vport(0x0000, 1);
    make_vport(0x0805, 1);
    DPP_PF_INFO_T pf{0, 0x0000}, vf{0, 0x0805};
    Mac m = mac_of(7);
    ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
    np_emu::HashHit first = uc_lookup(m, 1);
    ASSERT_TRUE(first.hit);
    ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
    ASSERT_EQ(dpp_add_mac(&vf, m.data()), DPP_OK);
    np_emu::HashHit again = uc_lookup(m, 1);
    ASSERT_TRUE(again.hit);
    EXPECT_EQ(again.result, uc_result(5));
    EXPECT_EQ(again.where.str(), first.where.str()) << "updated in place";
    EXPECT_EQ(audit(), std::vector<std::string>{}) << "no second copy";
    std::vector<MAC_VPORT_INFO> items(4);
    uint32_t num = 4;
    ASSERT_EQ(dpp_unicast_mac_dump(&pf, items.data(), &num), DPP_OK);
    ASSERT_EQ(num, 1u);
    EXPECT_EQ(items[0].vport, 0x0805);
}

// Deleting a MAC that is not there succeeds and writes nothing.
TEST_F(MacUnicast, DeletingAMissingMacWritesNothing)
{
    make_vport(0x0100, 2);
    DPP_PF_INFO_T pf{0, 0x0100};
    Mac there = mac_of(1), missing = mac_of(2);
    ASSERT_EQ(dpp_add_mac(&pf, there.data()), DPP_OK);
    size_t before = bed().dtb_jobs(0).size();
    ASSERT_EQ(dpp_del_mac(&pf, missing.data()), DPP_OK);
    auto jobs = bed().dtb_jobs(0);
    // the hash index read is the only job (a dump, no down write)
    for (size_t i = before; i < jobs.size(); i++) {
        EXPECT_TRUE(jobs[i].up) << "a write reached the NP";
    }
    expect_uc(there, 2, 0x481);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// The caller needs its vport entry (the hash search index lives there), and
// the index names one of four tables.
TEST_F(MacUnicast, RefusedCalls)
{
    DPP_PF_INFO_T pf{0, 0x0000};
    Mac m = mac_of(3);
    uint32_t got = 0;
    EXPECT_EQ(dpp_add_mac(nullptr, m.data()), 0x1201u);
    EXPECT_EQ(dpp_add_mac(&pf, nullptr), 0x1201u);
    EXPECT_EQ(dpp_del_mac(&pf, nullptr), 0x1201u);
    EXPECT_EQ(dpp_unicast_mac_search(&pf, m.data(), nullptr), 0x1201u);
    EXPECT_EQ(dpp_unicast_mac_dump(&pf, nullptr, nullptr), 0x1201u);
    EXPECT_EQ(dpp_unicast_all_mac_delete(nullptr), 0x1201u);
    EXPECT_EQ(dpp_add_mac(&pf, m.data()), 0x1205u) << "no vport entry: no hash search index";
    make_vport(0x0000, 4);
    EXPECT_EQ(dpp_add_mac(&pf, m.data()), 0x1205u) << "index 4 names no table";
    EXPECT_EQ(dpp_unicast_mac_search(&pf, m.data(), &got), 0x1205u);
    DPP_PF_INFO_T absent{0, 0x0700};
    EXPECT_EQ(dpp_add_mac(&absent, m.data()), 0x1201u) << "an unregistered PF";
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// The all-deletes take the caller PF's entries (its own function and the VF
// functions of its endpoint) and leave other PFs' entries of the table.
TEST_F(MacUnicast, AllDeletesTakeOnlyTheCallersEntries)
{
    Pf &other = add_pf(0, 1, 0);   // endpoint 1, PF 0: vport 0x1000
    ASSERT_TRUE(other.registered);
    struct Case {
        const char *desc;
        bool online;
    };
    for (const Case &c : {Case{"offline", false}, Case{"online", true}}) {
        SCOPED_TRACE(c.desc);
        struct Owner {
            uint16_t vport;
            bool caller;
        };
        const Owner owners[] = {{0x0000, true}, {0x0805, true}, {0x08FE, true},
                                {0x0100, false}, {0x1000, false}, {0x1805, false}};
        std::vector<std::pair<Mac, Owner>> added;
        uint32_t n = c.online ? 100 : 200;
        for (const Owner &o : owners) {
            make_vport(o.vport, 0);
            DPP_PF_INFO_T pf{0, o.vport};
            for (int k = 0; k < 3; k++) {
                Mac m = mac_of(++n);
                ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
                added.push_back({m, o});
            }
        }
        DPP_PF_INFO_T caller{0, 0x0000};
        fresh();
        ASSERT_EQ(c.online ? dpp_unicast_all_mac_online_delete(&caller) : dpp_unicast_all_mac_delete(&caller), DPP_OK);
        const char *fn = c.online ? "dpp_unicast_all_mac_online_delete" : "dpp_unicast_all_mac_delete";
        EXPECT_EQ(log_exact(strf("[%s] slot: 0 vport: 0x0000 start.\n", fn)), 1u);
        EXPECT_EQ(log_exact(strf("[%s] slot: 0 vport: 0x0000 success.\n", fn)), 1u);
        for (const auto &[m, o] : added) {
            if (o.caller) {
                expect_no_uc(m, 0);
            } else {
                expect_uc(m, 0, vqm_vfid_of(o.vport));
            }
        }
        EXPECT_EQ(audit(), std::vector<std::string>{});
        // the library's copy follows: the other PF's delete-all takes the rest
        DPP_PF_INFO_T rest{0, 0x1000};
        ASSERT_EQ(dpp_unicast_all_mac_online_delete(&rest), DPP_OK);
        DPP_PF_INFO_T pf1{0, 0x0100};
        ASSERT_EQ(dpp_unicast_all_mac_delete(&pf1), DPP_OK);
        for (const auto &[m, o] : added) {
            expect_no_uc(m, 0);
        }
        uint32_t num = 0;
        ASSERT_EQ(dpp_unicast_mac_dump(&caller, nullptr, &num), DPP_OK);
        EXPECT_EQ(num, 0u);
        EXPECT_EQ(audit(), std::vector<std::string>{});
    }
}

// The offline delete reads the NP: an entry the library no longer holds
// (written by an earlier load, say) goes as well.
TEST_F(MacUnicast, OfflineDeleteFindsEntriesOnlyTheNpHolds)
{
    make_vport(0x0000, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    Mac m = mac_of(9);
    ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
    np_emu::HashHit hit = uc_lookup(m, 0);
    ASSERT_TRUE(hit.hit);
    ASSERT_EQ(hit.where.kind, np_emu::HashLocation::Kind::zcell);
    auto row = bed().zcam_row(0, hit.where.zblock, hit.where.cell, hit.where.row);
    // the library forgets it (its online delete), the row is put back in the NP
    ASSERT_EQ(dpp_unicast_all_mac_online_delete(&pf), DPP_OK);
    expect_no_uc(m, 0);
    ASSERT_TRUE(bed().set_zcam_row(0, hit.where.zblock, hit.where.cell, hit.where.row, row));
    expect_uc(m, 0, 0x480);
    ASSERT_EQ(dpp_unicast_all_mac_online_delete(&pf), DPP_OK);
    expect_uc(m, 0, 0x480);
    ASSERT_EQ(dpp_unicast_all_mac_delete(&pf), DPP_OK);
    expect_no_uc(m, 0);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// A dump of exactly the output's size, and of more: the count, the
// truncation line and status, and nothing written past the array.
TEST_F(MacUnicast, DumpStopsAtTheOutputCapacity)
{
    make_vport(0x0000, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    constexpr uint32_t kMax = DPP_MAC_DUMP_NUM_MAX;
    std::vector<std::vector<uint8_t>> keys, rsts;
    for (uint32_t i = 0; i < kMax; i++) {
        keys.push_back(uc_key(mac_of(i)));
        rsts.push_back(uc_result(i % 256));   // VFs of the caller's endpoint
    }
    hash_fill(kUcSdt, keys, rsts);
    ASSERT_FALSE(HasFatalFailure());

    struct Case {
        const char *desc;
        uint32_t room;       // records the caller's array holds
        uint32_t told;       // what *p_mac_num says on entry
        uint32_t want_num;
        DPP_STATUS want_rc;
    };
    const Case at_max[] = {
        {"8224 entries into 8224", kMax, kMax, kMax, DPP_OK},
        {"8224 entries, 0 told: the maximum", kMax, 0, kMax, DPP_OK},
        {"8224 entries into 100", 100, 100, 100, 0xd16},
        {"8224 entries into 1", 1, 1, 1, 0xd16},
    };
    auto check = [&](const Case &c) {
        SCOPED_TRACE(c.desc);
        // exactly the room the caller has: ASan sees a write past it
        auto items = std::make_unique<MAC_VPORT_INFO[]>(c.room);
        uint32_t num = c.told;
        fresh();
        EXPECT_EQ(dpp_unicast_mac_dump(&pf, items.get(), &num), c.want_rc);
        EXPECT_EQ(num, c.want_num);
        if (c.want_rc != DPP_OK) {
            EXPECT_EQ(log_count("dump stops at"), 1u) << log_messages();
        }
        for (uint32_t i = 0; i < num; i++) {
            ASSERT_EQ(items[i].addr[5], 0x5A);
        }
    };
    for (const Case &c : at_max) {
        check(c);
    }
    // one more entry than any output holds
    hash_fill(kUcSdt, {uc_key(mac_of(kMax))}, {uc_result(1)});
    check({"8225 entries into 8224", kMax, kMax, kMax, 0xd16});
    check({"8225 entries, 9000 told", kMax, 9000, kMax, 0xd16});
    uint32_t counted = 0;
    EXPECT_EQ(dpp_unicast_mac_dump(&pf, nullptr, &counted), 0xd16u);
    EXPECT_EQ(counted, kMax);
    // the offline delete works through them all in rounds; the caller's
    // own entries only (one of another endpoint's VF stays)
    hash_fill(kUcSdt, {uc_key(mac_of(kMax + 1))}, {uc_result(0x105)});
    ASSERT_EQ(dpp_unicast_all_mac_delete(&pf), DPP_OK);
    expect_uc(mac_of(kMax + 1), 0, 0x105);
    ASSERT_EQ(dpp_del_mac(&pf, mac_of(kMax + 1).data()), DPP_OK);
    counted = 0;
    ASSERT_EQ(dpp_unicast_mac_dump(&pf, nullptr, &counted), DPP_OK);
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// The dump converts each function index: a VF index of the caller's
// endpoint to that VF of the caller's PF, a PF index to the caller.
TEST_F(MacUnicast, DumpConvertsFunctionIndicesToVports)
{
    make_vport(0x0100, 3);
    DPP_PF_INFO_T pf{0, 0x0100};
    struct Case {
        uint32_t vqm_vfid;
        uint16_t vport;
    };
    const Case cases[] = {{0x000, 0x0900}, {0x07F, 0x097F}, {0x0FF, 0x09FF}, {0x480, 0x0100}, {0x48B, 0x0100},
                          {0x7FF, 0x0100}};
    std::vector<std::vector<uint8_t>> keys, rsts;
    for (uint32_t i = 0; i < std::size(cases); i++) {
        keys.push_back(uc_key(mac_of(i)));
        rsts.push_back(uc_result(cases[i].vqm_vfid));
    }
    hash_fill(kUcSdt + 3, keys, rsts);
    std::vector<MAC_VPORT_INFO> items(std::size(cases));
    uint32_t num = static_cast<uint32_t>(items.size());
    ASSERT_EQ(dpp_unicast_mac_dump(&pf, items.data(), &num), DPP_OK);
    ASSERT_EQ(num, std::size(cases));
    for (uint32_t i = 0; i < num; i++) {
        uint32_t k = items[i].addr[4];
        ASSERT_LT(k, std::size(cases));
        EXPECT_EQ(items[i].vport, cases[k].vport) << "vqm_vfid " << std::hex << cases[k].vqm_vfid;
    }
}

// An empty table dumps to nothing.
TEST_F(MacUnicast, EmptyTableDumpsNothing)
{
    make_vport(0x0000, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    MAC_VPORT_INFO one{};
    uint32_t num = 1;
    EXPECT_EQ(dpp_unicast_mac_dump(&pf, &one, &num), DPP_OK);
    EXPECT_EQ(num, 0u);
}

// The add's and the delete's two lines are the very records VEXA_COMM_PRINT
// writes for their formats (the head, the level, every character), MAC
// bytes with high and low nibbles, a vport that needs all four digits.
TEST_F(MacUnicast, AddAndDeleteLinesAreThePrintRecords)
{
    make_vport(0x09FF, 1);
    DPP_PF_INFO_T pf{0, 0x09FF};
    const Mac m = {0x0a, 0xf0, 0x00, 0x9c, 0x01, 0xff};
    const uint32_t vfid = vqm_vfid_of(0x09FF);
    auto printed = [](const std::function<void()> &print) {
        vxp_user_log_clear();
        print();
        EXPECT_EQ(vxp_user_log_count(), 1u);
        vxp_log_record_t r{};
        EXPECT_EQ(vxp_user_log_get(0, &r), 0);
        return std::make_pair(r.level, std::string(r.text));
    };
    auto records = [] {
        std::vector<std::pair<int, std::string>> out;
        for (uint32_t i = 0; i < vxp_user_log_count(); i++) {
            vxp_log_record_t r{};
            EXPECT_EQ(vxp_user_log_get(i, &r), 0);
            out.emplace_back(r.level, r.text);
        }
        return out;
    };
    std::vector<std::pair<int, std::string>> want = {
        printed([&] {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x mac: %02x:%02x:%02x:%02x:%02x:%02x start.\n", "dpp_add_mac",
                            0u, 0x09FFu, m[0], m[1], m[2], m[3], m[4], m[5]);
        }),
        printed([&] {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %02x:%02x:%02x:%02x:%02x:%02x "
                            "success.\n",
                            "dpp_add_mac", 0u, 0x09FFu, kUcSdt + 1, vfid, m[0], m[1], m[2], m[3], m[4], m[5]);
        }),
    };
    fresh();
    ASSERT_EQ(dpp_add_mac(&pf, m.data()), DPP_OK);
    EXPECT_EQ(records(), want);
    EXPECT_EQ(want[0].second.rfind("[crvx_np][VEXA_COMM_PRINT][369] [dpp_add_mac] slot: 0 vport: 0x09ff mac: "
                                   "0a:f0:00:9c:01:ff start.\n",
                                   0),
              0u);

    want = {
        printed([&] {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x mac: %02x:%02x:%02x:%02x:%02x:%02x start.\n", "dpp_del_mac",
                            0u, 0x09FFu, m[0], m[1], m[2], m[3], m[4], m[5]);
        }),
        printed([&] {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u mac: %02x:%02x:%02x:%02x:%02x:%02x success.\n",
                            "dpp_del_mac", 0u, 0x09FFu, kUcSdt + 1, m[0], m[1], m[2], m[3], m[4], m[5]);
        }),
    };
    fresh();
    ASSERT_EQ(dpp_del_mac(&pf, m.data()), DPP_OK);
    EXPECT_EQ(records(), want);
}

} // namespace
