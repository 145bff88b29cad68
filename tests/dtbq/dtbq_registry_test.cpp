// The dump-address registry of a queue: registrations by SDT number, the
// destruction walk, the dump element aimed at a registered buffer, and the
// buffer's life around one dump (kept after a time-out).
#include "dtbq_test_util.h"

namespace {

using namespace dtbq_test;
using Mode = np_emu::DtbTiming::Mode;

// Every test starts with one requested queue on PF 0/0 that has no DMA block yet, plus the queue's
// registry mutex, fetched as DPP_DEV_MUTEX_T_DTB_RB.
class DtbqRegistry : public Dtbq {
protected:
    Pf *p = nullptr;
    uint32_t q = 0;
    VEXA_MUTEX_T *rb_mutex = nullptr;

    void SetUp() override
    {
        Dtbq::SetUp();
        // If the base SetUp hit a fatal assertion, the bed must not be used, so setup stops here.
        if (HasFatalFailure()) {
            return;
        }
        p = &add_pf(0, 0, 0);
        ASSERT_EQ(dpp_dtb_queue_requst(&p->dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
        ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&p->dev, DPP_DEV_MUTEX_T_DTB_RB, q, &rb_mutex), DPP_OK);
        fresh();
    }

    void TearDown() override
    {
        // Several tests release the queue themselves, which leaves is_init at 0; only a queue that
        // is still registered is released here.
        if (p != nullptr && registry(*p, q).is_init != 0) {
            EXPECT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
        }
        Dtbq::TearDown();
    }

    // sdt_no is filled in by hand because dpp_dtb_dump_sdt_addr_get returns only the addresses and
    // the size.
    DPP_STATUS get(uint32_t sdt, DPP_DTB_DUMP_ADDR_INFO_T *out)
    {
        out->sdt_no = sdt;
        return dpp_dtb_dump_sdt_addr_get(&p->dev, q, sdt, &out->phyAddr, &out->virAddr, &out->size);
    }
};

// The steps run in order on one registry. after lists the SDT numbers in walk order, which is
// ascending: 3, 40, 255 even though 40 was registered first. Registering 3 a second time replaces
// its record in place; clearing 3 twice returns a different status the second time.
TEST_F(DtbqRegistry, RegisterReplaceSearchAndClearUnderTheRegistryMutex)
{
    enum class Op { set, get, clear };
    struct Step {
        const char *desc;
        Op op;
        uint32_t sdt;
        uint64_t phy, vir;
        uint32_t size;
        DPP_STATUS rc;
        std::vector<uint32_t> after;   // registered SDT numbers, in walk order
    };
    const Step steps[] = {
        {"register 40", Op::set, 40, 0x1000, 0x7000, 0x100, DPP_OK, {40}},
        {"register 3", Op::set, 3, 0x2000, 0x8000, 0x200, DPP_OK, {3, 40}},
        {"register 255", Op::set, 255, 0x3000, 0x9000, 0x300, DPP_OK, {3, 40, 255}},
        {"find 3", Op::get, 3, 0x2000, 0x8000, 0x200, DPP_OK, {3, 40, 255}},
        {"register 3 again: replaced", Op::set, 3, 0xA000, 0xB000, 0x400000, DPP_OK, {3, 40, 255}},
        {"find 3 replaced", Op::get, 3, 0xA000, 0xB000, 0x400000, DPP_OK, {3, 40, 255}},
        {"find 4: not registered", Op::get, 4, 0, 0, 0, 0x1002, {3, 40, 255}},
        {"clear 3", Op::clear, 3, 0, 0, 0, DPP_OK, {40, 255}},
        {"clear 3 again", Op::clear, 3, 0, 0, 0, 0x54009, {40, 255}},
        {"find 3 gone", Op::get, 3, 0, 0, 0, 0x1002, {40, 255}},
        {"clear 255", Op::clear, 255, 0, 0, 0, DPP_OK, {40}},
        {"clear 40", Op::clear, 40, 0, 0, 0, DPP_OK, {}},
    };
    // After each step the allocation count must be start plus the number of registrations. For
    // example, the replace step keeps it at start + 3, so no extra record is left behind.
    uint32_t start = g_vexa_malloc_num;
    // Every step runs with the queue's registry mutex held, as the test's name sets out.
    ASSERT_EQ(vexa_comm_mutex_lock(rb_mutex), DPP_OK);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.desc);
        // The log is cleared each step so a "search ... fail" line can only come from this step's
        // lookup.
        vxp_user_log_clear();
        switch (s.op) {
        case Op::set:
            EXPECT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, s.sdt, s.phy, s.vir, s.size), s.rc);
            break;
        case Op::get: {
            DPP_DTB_DUMP_ADDR_INFO_T got{};
            EXPECT_EQ(get(s.sdt, &got), s.rc);
            if (s.rc == DPP_OK) {
                EXPECT_EQ(got.phyAddr, s.phy);
                EXPECT_EQ(got.virAddr, s.vir);
                EXPECT_EQ(got.size, s.size);
            } else {
                char line[48];
                std::snprintf(line, sizeof(line), "search sdt_no %u fail.\n", s.sdt);
                EXPECT_TRUE(np_log_contains(line)) << line;
            }
            break;
        }
        case Op::clear:
            EXPECT_EQ(dpp_dtb_dump_sdt_addr_clear(&p->dev, q, s.sdt), s.rc);
            break;
        }
        EXPECT_EQ(registered_sdts(*p, q), s.after);
        EXPECT_EQ(g_vexa_malloc_num, start + s.after.size()) << "one allocation per registration";
    }
    ASSERT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
}

TEST_F(DtbqRegistry, RegistrationTracesAtInfoLevel)
{
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    // The addresses chosen have nonzero upper 32 bits, so the prints below must show full 16-digit
    // hex values.
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, 0x2A, 0x123456789ull, 0xFFFF880012340000ull, 0x400000), DPP_OK);
    const char *set_lines[] = {
        "dpp_dtb_dump_sdt_addr_set: slotId :0x0\n",
        "dpp_dtb_dump_sdt_addr_set: queueId :0x0\n",
        "dpp_dtb_dump_sdt_addr_set: sdtNo :0x2a\n",
        "dpp_dtb_dump_sdt_addr_set: phyAddr  :0x0000000123456789\n",
        "dpp_dtb_dump_sdt_addr_set: virAddr :0xffff880012340000\n",
        "dpp_dtb_dump_sdt_addr_set: size :0x400000\n",
    };
    for (const char *l : set_lines) {
        EXPECT_TRUE(np_log_contains(l)) << l;
    }
    vxp_user_log_clear();
    DPP_DTB_DUMP_ADDR_INFO_T got{};
    ASSERT_EQ(get(0x2A, &got), DPP_OK);
    // The lookup prints the SDT number in decimal (42), while the registration printed it in hex
    // (0x2a).
    const char *get_lines[] = {
        "search sdt_no 42 success.\n",
        "dpp_dtb_dump_sdt_addr_get: queue    :0\n",
        "dpp_dtb_dump_sdt_addr_get: sdt_no   :42\n",
        "dpp_dtb_dump_sdt_addr_get: phyAddr  :0x0000000123456789\n",
        "dpp_dtb_dump_sdt_addr_get: vir_addr :0xffff880012340000\n",
        "dpp_dtb_dump_sdt_addr_get: size     :0x400000\n",
    };
    for (const char *l : get_lines) {
        EXPECT_TRUE(np_log_contains(l)) << l;
    }
    // Setting the level back to ERROR both checks that the default level stays silent and leaves
    // later tests quiet.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, 0x2B, 1, 2, 3), DPP_OK);
    EXPECT_EQ(vxp_user_log_count(), 0u) << "nothing at the default level";
}

TEST_F(DtbqRegistry, RegistrationRefusals)
{
    // a registry whose key would not hold the record
    registry(*p, q).key_size = 33;
    // A key size of 33 is refused against the maximum 0x20. It is set back to 32 at once, before
    // anything else uses the registry.
    EXPECT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, 1, 1, 2, 3), 0x1205u);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x21] INVALID] [min=0x0,max=0x20]"));
    registry(*p, q).key_size = 32;
    EXPECT_TRUE(registered_sdts(*p, q).empty());

    // a queue never requested has no registry
    vxp_user_log_clear();
    // Queue 9 was never requested, so its registry has is_init 0: registering is refused with a
    // log line, and clearing gets a different status.
    EXPECT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, 9, 1, 1, 2, 3), 0xd0bu);
    EXPECT_TRUE(np_log_contains("dtb slot 0 queue 9 is not init.\n"));
    EXPECT_EQ(registry(*p, 9).is_init, 0u);
    EXPECT_EQ(dpp_dtb_dump_sdt_addr_clear(&p->dev, 9, 1), 0x54009u);

    uint64_t a = 0, b = 0;
    uint32_t s = 0;
    DPP_DEV_T bad = p->dev;
    bad.device_id = 2;
    struct Case {
        const char *desc;
        DPP_STATUS got, want;
    };
    // Every call runs while the array is initialised, in declaration order, before any result is
    // checked.
    const Case cases[] = {
        {"set, queue 128", dpp_dtb_dump_sdt_addr_set(&p->dev, 128, 1, 1, 2, 3), 0x1205},
        {"set, device 2", dpp_dtb_dump_sdt_addr_set(&bad, q, 1, 1, 2, 3), 0x1205},
        {"get, no output", dpp_dtb_dump_sdt_addr_get(&p->dev, q, 1, &a, nullptr, &s), 0x1201},
        {"get, queue 128", dpp_dtb_dump_sdt_addr_get(&p->dev, 128, 1, &a, &b, &s), 0x1205},
        {"clear, no handle", dpp_dtb_dump_sdt_addr_clear(nullptr, q, 1), 0x1201},
        {"element, SDT 256", dpp_dtb_dump_addr_set(&p->dev, q, 256, &s), 0x1205},
        {"element, no output", dpp_dtb_dump_addr_set(&p->dev, q, 1, nullptr), 0x1201},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    EXPECT_EQ(dpp_dtb_dump_addr_rb_get(&p->dev, 128), nullptr);
    EXPECT_EQ(dpp_dtb_dump_addr_rb_get(&bad, q), nullptr);
    // Any index up to 127 returns its registry slot, even for a queue never requested, while index
    // 128 and a bad device give null.
    EXPECT_EQ(dpp_dtb_dump_addr_rb_get(&p->dev, 127), &registry(*p, 127));
}

// A record whose key no longer leads to it cannot be cleared by its SDT
// number; the destruction walk passes it over, ends, and frees it anyway.
TEST_F(DtbqRegistry, DestructionWalkEndsOnRecordsItCannotFind)
{
    struct Case {
        const char *desc;
        std::vector<uint32_t> sdts;
        std::vector<std::pair<uint32_t, uint32_t>> corrupt;   // registered SDT -> key it is changed to
    };
    const Case cases[] = {
        {"one leaf moved past the root", {10, 20, 30}, {{10, 25}}},
        {"two leaves moved", {10, 20, 30, 40}, {{10, 25}, {40, 15}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The first case's release leaves is_init at 0, so each later case requests the queue
        // again.
        if (registry(*p, q).is_init == 0) {
            ASSERT_EQ(dpp_dtb_queue_requst(&p->dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
        }
        uint32_t start = g_vexa_malloc_num;
        for (uint32_t sdt : c.sdts) {
            ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, sdt, 0x1000 + sdt, 0x2000 + sdt, 0x40), DPP_OK);
        }
        for (auto [from, to] : c.corrupt) {
            // Walking tn_list reaches every record whatever its key, unlike a search by SDT
            // number.
            for (D_NODE *ln = registry(*p, q).tn_list.p_next; ln != nullptr; ln = ln->next) {
                auto *rec = static_cast<DPP_DTB_DUMP_ADDR_INFO_T *>(static_cast<VEXA_RB_TN *>(ln->data)->p_key);
                if (rec->sdt_no == from) {
                    // Rewriting sdt_no in place leaves the node where it was sorted under its old
                    // number. For example, 10 renamed to 25 sits where 10 sorted, so a search for
                    // 25 does not find it.
                    rec->sdt_no = to;
                }
            }
        }
        // the premise: the moved records are out of reach of a clear
        for (auto [from, to] : c.corrupt) {
            DPP_DTB_DUMP_ADDR_INFO_T got{};
            ASSERT_EQ(get(to, &got), 0x1002u) << "key " << to;
        }

        vxp_user_log_clear();
        ASSERT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
        // The release still succeeds: it logs each key it cannot delete, and the allocation count
        // returns to start, so the unreachable records were freed as well.
        EXPECT_GE(log_count("dtb dump delete key is not exist, std:"), 1u);
        char line[64];
        std::snprintf(line, sizeof(line), "dtb dump delete key is not exist, std:%u\n", c.corrupt[0].second);
        EXPECT_TRUE(np_log_contains(line)) << line;
        EXPECT_EQ(registry(*p, q).is_init, 0u);
        EXPECT_EQ(g_vexa_malloc_num, start) << "every record freed";
    }
}

// The dump element of a registered buffer: the buffer is zeroed over the
// registered size, the element is reserved and aimed at it, and the NP's
// result lands in the buffer.
TEST_F(DtbqRegistry, DumpElementAimedAtTheRegisteredBuffer)
{
    // The fixture's bare queue is swapped for one fully brought up with rings, because a dump
    // needs a bound dump ring.
    ASSERT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
    BroughtUp b = bring_up(*p, 0x0000);
    q = b.q;
    uint64_t phy = 0, vir = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&p->dev, 0x2000, &phy, &vir), DPP_OK);
    // The whole 0x2000-byte buffer is filled with 0xAB, while only 0x1000 bytes are registered;
    // this shows the zeroing stops at the registered size.
    ASSERT_TRUE(bed().dma_poke(0, phy, std::vector<uint8_t>(0x2000, 0xAB)));

    ASSERT_EQ(vexa_comm_mutex_lock(rb_mutex), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, 76, phy, vir, 0x1000), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    vxp_user_log_clear();
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_dump_addr_set(&p->dev, q, 76, &e), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(e, 0u);
    char line[64];
    std::snprintf(line, sizeof(line), "table up item queue_element_id is: %u.\n", e);
    EXPECT_TRUE(np_log_contains(line)) << line;
    EXPECT_EQ(bed().dma_peek(0, phy, 0x1000), std::vector<uint8_t>(0x1000, 0)) << "zeroed over the registered size";
    EXPECT_EQ(bed().dma_peek(0, phy + 0x1000, 0x1000), std::vector<uint8_t>(0x1000, 0xAB)) << "and no further";
    // The reserved element reads busy until the NP completes it.
    EXPECT_EQ(up_ack(*p, b, e), kAckBusy);
    uint32_t h = 0, l = 0;
    ASSERT_EQ(dpp_dtb_tab_up_item_addr_get(&p->dev, q, e, &h, &l), DPP_OK);
    EXPECT_EQ((uint64_t{h} << 32) | l, phy) << "the dump goes to the buffer";

    std::vector<uint8_t> rows(64);
    for (size_t i = 0; i < rows.size(); i++) {
        rows[i] = static_cast<uint8_t>(0x40 + i);
    }
    bed().push_dtb_dump_data(0, q, rows);
    auto desc = as_words(eram_dump_cmd(0x20, 4, phy));
    ASSERT_EQ(dpp_dtb_tab_up_info_set(&p->dev, q, e, 0, 16, 4, desc.data()), DPP_OK);
    ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&p->dev, q, e), DPP_OK);
    std::vector<uint32_t> out(16);
    ASSERT_EQ(dpp_dtb_tab_up_data_get(&p->dev, q, e, 16, out.data()), DPP_OK);
    // The word is built from the first four dump bytes, most significant first: 0x40, 0x41, 0x42,
    // 0x43 become 0x40414243.
    EXPECT_EQ(out[0], 0x40414243u);
    EXPECT_EQ(bed().dma_peek(0, phy, 64), rows);
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 1u);
    // The job still uses the dump ring's element 0, while its data goes to the registered buffer.
    EXPECT_EQ(jobs[0].element, b.block.dma_phy_addr + kUpRingOffset);

    // The record is cleared while the mutex is still held, and the buffer is freed only
    // afterwards.
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_clear(&p->dev, q, 76), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
    EXPECT_EQ(dtb_sdt_dump_dma_release(&p->dev, 0x2000, phy, vir), DPP_OK);
    tear_down(*p, b);
}

TEST_F(DtbqRegistry, DumpElementFailures)
{
    ASSERT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
    BroughtUp b = bring_up(*p, 0x0000);
    q = b.q;
    uint64_t phy = 0, vir = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&p->dev, 0x1000, &phy, &vir), DPP_OK);

    uint32_t e = 99;
    EXPECT_EQ(dpp_dtb_dump_addr_set(&p->dev, q, 5, &e), 0x1002u) << "SDT 5 not registered";
    EXPECT_TRUE(np_log_contains("search sdt_no 5 fail.\n"));
    EXPECT_EQ(e, 99u);
    // An ack of 0 at element 0 shows the failed lookup reserved nothing.
    EXPECT_EQ(up_ack(*p, b, 0), 0u) << "no element reserved";

    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p->dev, q, 5, phy, vir, 0x1000), DPP_OK);
    bed().force_dtb_free_count(0, q, 0);
    vxp_user_log_clear();
    // With the free count forced to 0 no element can be reserved, and the reservation's failure
    // status comes back unchanged with e still 99.
    EXPECT_EQ(dpp_dtb_dump_addr_set(&p->dev, q, 5, &e), 0xd04u);
    EXPECT_TRUE(np_log_contains("!-- dpp_dtb_dump_addr_set Call dpp_dtb_tab_up_free_item_get Fail!"));
    EXPECT_EQ(e, 99u);
    bed().force_dtb_free_count(0, q, -1);

    ASSERT_EQ(dpp_dtb_dump_sdt_addr_clear(&p->dev, q, 5), DPP_OK);
    EXPECT_EQ(dtb_sdt_dump_dma_release(&p->dev, 0x1000, phy, vir), DPP_OK);
    tear_down(*p, b);
}

// One dump through a registered buffer, the way the hash dumps run it:
// under the registry mutex, attach, dump, detach.  Whatever the outcome the
// registration is gone afterwards; the buffer is released unless the dump
// timed out, since the NP may still write into it -- also when a print of
// the time-out fails and its status is what the wait returns.
TEST_F(DtbqRegistry, DumpBufferLivesAsLongAsTheNpMayWriteIt)
{
    // A DtbSdtDumpBuff attaches in its constructor scope, registers SDT 130 and gets a 0x4000-byte
    // DMA region; leaving the scope detaches it. dump_status_set tells it the dump's outcome: a
    // nonzero status keeps the region and logs that it is kept. wait_rc is the status the wait
    // returns.
    struct Case {
        const char *desc;
        bool time_out;
        bool print_fails;
        DPP_STATUS wait_rc;
    };
    const Case cases[] = {
        {"dump completes: buffer released", false, false, DPP_OK},
        {"dump times out: buffer kept", true, false, 1},
        {"dump times out, element print cannot allocate: buffer kept", true, true, 0xd0c},
    };
    ASSERT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
    BroughtUp b = bring_up(*p, 0x0000);
    q = b.q;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<uint8_t> rows(32, c.time_out ? 0x77 : 0x33);
        bed().push_dtb_dump_data(0, q, rows);
        // Hold keeps the dump job from completing, so the wait times out; immediate completes it
        // at once. The short overtime keeps the timed-out cases quick.
        bed().set_dtb_queue_timing(0, q, 1, {c.time_out ? Mode::hold : Mode::immediate, 0});
        ASSERT_EQ(dpp_dtb_dump_table_overtime_set(50), DPP_OK);
        uint64_t phy = 0, vir = 0;
        uint32_t e = 99;
        size_t regions_before = bed().dma_regions(0).size();
        vxp_user_log_clear();
        {
            ASSERT_EQ(vexa_comm_mutex_lock(rb_mutex), DPP_OK);
            DtbSdtDumpBuff buf(&p->dev, q, 130);
            ASSERT_EQ(buf.attach(0x4000), DPP_OK);
            phy = buf.phy_addr();
            vir = buf.vir_addr();
            EXPECT_EQ(registered_sdts(*p, q), std::vector<uint32_t>{130});
            EXPECT_EQ(bed().dma_regions(0).size(), regions_before + 1);

            ASSERT_EQ(dpp_dtb_dump_addr_set(&p->dev, q, 130, &e), DPP_OK);
            auto desc = as_words(eram_dump_cmd(0x30, 2, phy));
            ASSERT_EQ(dpp_dtb_tab_up_info_set(&p->dev, q, e, 0, 8, 4, desc.data()), DPP_OK);
            if (c.print_fails) {
                // The first kernel allocation inside the wait fails, which per the case is the
                // print of the timed-out element; the wait then returns that print's status.
                vxp_user_kmalloc_fail_nth(1);
            }
            DPP_STATUS rc = dpp_dtb_tab_up_success_status_check(&p->dev, q, e);
            // The failure injection is turned off again before anything else allocates.
            vxp_user_kmalloc_fail_nth(0);
            EXPECT_EQ(rc, c.wait_rc);
            if (rc == DPP_OK) {
                uint32_t out[8] = {};
                EXPECT_EQ(dpp_dtb_tab_up_data_get(&p->dev, q, e, 8, out), DPP_OK);
            }
            // This has to come before the scope closes, because the detach decides from it whether
            // to free the region.
            buf.dump_status_set(rc);
            // leaving the scope detaches
        }
        // The mutex is unlocked only after the scope, so the detach also runs while it is held.
        ASSERT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
        EXPECT_TRUE(registered_sdts(*p, q).empty()) << "registration cleared on the way out";

        bool live = false;
        for (const auto &r : bed().dma_regions(0)) {
            live = live || r.bus == phy;
        }
        EXPECT_EQ(live, c.time_out);
        char line[160];
        std::snprintf(line, sizeof(line),
                      "dtb slot 0 queue %u sdt_no 130: dump failed (0x%x), dump buffer phyAddr 0x%016llx size "
                      "0x4000 is kept, the NP may still write it.\n",
                      q, c.wait_rc, static_cast<unsigned long long>(phy));
        EXPECT_EQ(np_log_contains(line), c.time_out) << line;
        if (c.time_out) {
            // given up but still marked: no reservation hands it out while
            // the NP owns it
            uint32_t up_e = 99;
            ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&p->dev, q, &up_e), DPP_OK);
            // The timed-out element is still marked, so a fresh reservation gets a different one;
            // that one is handed back straight away.
            EXPECT_NE(up_e, e);
            ASSERT_EQ(dpp_dtb_tab_up_item_release(&p->dev, q, up_e), DPP_OK);
            // the late completion lands in memory that is still there
            bed().dtb_release(0, q, 1);
            EXPECT_EQ(bed().dtb_pending(0, q), 0u);
            EXPECT_EQ(bed().dma_peek(0, phy, rows.size()), rows);
            EXPECT_EQ(bed().violations(), std::vector<std::string>{});
            EXPECT_EQ(dtb_sdt_dump_dma_release(&p->dev, 0x4000, phy, vir), DPP_OK);
        }
    }
    tear_down(*p, b);
}

TEST_F(DtbqRegistry, DumpBufferAttachFailuresLeaveNothing)
{
    uint64_t phy = 0xAA, vir = 0xBB;
    // no memory
    bed().fail_dma_alloc(0, 1);
    EXPECT_EQ(dpp_dtb_sdt_dump_buff_attach(&p->dev, q, 7, 0x1000, &phy, &vir), static_cast<DPP_STATUS>(-12));
    EXPECT_TRUE(registered_sdts(*p, q).empty());
    // no registry on a queue never requested: the buffer goes back
    EXPECT_EQ(dpp_dtb_sdt_dump_buff_attach(&p->dev, 9, 7, 0x1000, &phy, &vir), 0xd0bu);
    EXPECT_EQ(phy, 0xAAu);
    EXPECT_TRUE(bed().dma_regions(0).empty());
    // detaching what was never attached
    EXPECT_EQ(dpp_dtb_sdt_dump_buff_detach(&p->dev, q, 7, DPP_OK), 0x1002u);
    {
        // An object that never attached returns DPP_OK from detach.
        DtbSdtDumpBuff never(&p->dev, q, 8);
        EXPECT_EQ(never.detach(), DPP_OK);
    }
}

} // namespace
