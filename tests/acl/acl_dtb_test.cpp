// ACL entries written through DTB and searched by the emulated adapter's
// own ternary lookup: overlapping masks in every key width, the handle
// limit of each table, tables side by side, deleted rules, batches, DTB
// failures, read-back, dump and flush.
#include "acl_test_util.h"

namespace {

using namespace acl_test;
using Mode = np_emu::DtbTiming::Mode;

// One table per key width, each with its own blocks and AS table.
std::vector<Table> width_tables()
{
    return {
        {100, 0, 0, 1024, {2, 3}, kAs128, 0x38000, true, 1024},
        {101, 1, 1, 256, {6}, kAs64, 0x38B00, true, 1024},
        {102, 2, 2, 3000, {0, 1}, kAs64, 0x39000, true, 4096},
        {103, 3, 3, 4096, {7}, kAs128, 0x3A000, true, 4096},
    };
}

std::string mode_name(uint32_t m)
{
    return std::to_string(640 >> m) + "-bit keys";
}

// A down command of a job's payload: where it starts, and its bytes.
struct Cmd {
    Bytes cmd;
    Bytes data;
};

// The commands of a down payload, split by their kinds' data lengths.
std::vector<Cmd> commands(const Bytes &payload)
{
    std::vector<Cmd> out;
    size_t at = 0;
    while (at + 16 <= payload.size()) {
        Bytes c(payload.begin() + at, payload.begin() + at + 16);
        size_t data = 0;
        switch (field(c, 126, 3)) {
        case 3: data = 80; break;
        case 0: data = field(c, 123, 2) == 0 ? 16 : 0; break;
        default: data = 0; break;
        }
        out.push_back({c, Bytes(payload.begin() + at + 16, payload.begin() + at + 16 + data)});
        at += 16 + data;
    }
    return out;
}

Bytes payload_of(const np_emu::DtbJob &j)
{
    return Bytes(j.element_at_kick.begin() + 16, j.element_at_kick.begin() + 16 + 16 * j.units);
}

class AclDtb : public AclBed {
protected:
    void SetUp() override
    {
        AclBed::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        init_cfg();
    }

    // The three entries of the overlap cases: a narrow one, a broader one
    // and a catch-all, at increasing handles.
    struct Overlap {
        Bytes key;
        std::vector<Entry> entries;
    };
    static Overlap overlap(const Table &t)
    {
        uint32_t len = key_len(t.key_mode);
        uint32_t per_row = 1u << t.key_mode;
        Overlap o;
        o.key = bytes(len, static_cast<uint8_t>(0x30 + t.key_mode));
        Bytes narrow_mask = filled(len, 0);
        narrow_mask[len - 1] = 0xFF;             // the last byte of the last slice is not compared
        Bytes broad_mask = filled(len, 0);
        for (uint32_t i = 0; i < len / 2; i++) {
            broad_mask[i] = 0xFF;                // the first half is not compared
        }
        uint32_t h1 = per_row == 1 ? 1 : per_row;   // row 1, slot 0
        uint32_t h2 = h1 + 1;                       // the next slot (or row)
        uint32_t h3 = t.entry_num - 1;              // the last handle, in the last block
        o.entries = {
            {h1, o.key, narrow_mask, bytes(t.as_len(), 0xA1)},
            {h2, o.key, broad_mask, bytes(t.as_len(), 0xB2)},
            {h3, bytes(len, 0x77), filled(len, 0xFF), bytes(t.as_len(), 0xC3)},
        };
        return o;
    }
};

// In every key width: the lowest matching handle wins, a wildcard byte
// matches anything, a compared byte must match, and each hit carries its
// entry's AS result.
TEST_F(AclDtb, OverlappingMasksInEachKeyWidth)
{
    for (const Table &t : width_tables()) {
        SCOPED_TRACE(mode_name(t.key_mode));
        add_table(t);
        Overlap o = overlap(t);
        ASSERT_EQ(insert(t, o.entries), DPP_OK);
        const Entry &e1 = o.entries[0], &e2 = o.entries[1], &e3 = o.entries[2];
        uint32_t len = key_len(t.key_mode);

        struct Probe {
            const char *desc;
            Bytes key;
            const Entry *want;
        };
        Bytes last_changed = o.key, first_changed = o.key, second_half_changed = o.key;
        last_changed[len - 1] ^= 0xFF;
        first_changed[0] ^= 0x01;
        second_half_changed[len / 2] ^= 0x80;
        const Probe probes[] = {
            {"the key itself: all three match, the narrow one is first", o.key, &e1},
            {"its unmasked last byte changed", last_changed, &e1},
            {"a bit of the first byte changed: only the broad one and the catch-all", first_changed, &e2},
            {"a bit of the compared second half changed: the catch-all", second_half_changed, &e3},
        };
        for (const Probe &p : probes) {
            SCOPED_TRACE(p.desc);
            np_emu::TcamHit hit = lookup(t, p.key);
            ASSERT_TRUE(hit.hit);
            EXPECT_EQ(hit.handle, p.want->handle) << hit.str();
            EXPECT_EQ(hit.as, p.want->as);
        }
        // what each handle holds, slice by slice
        for (const Entry &e : o.entries) {
            np_emu::TcamEntry hw = hw_entry(t, e.handle);
            Bytes x, y;
            xy_of(e.data, e.mask, x, y);
            EXPECT_TRUE(hw.valid) << e.handle;
            EXPECT_EQ(hw.x, x) << e.handle;
            EXPECT_EQ(hw.y, y) << e.handle;
        }
    }
    EXPECT_TRUE(bed().violations().empty());
}

// The element of one entry, command by command: X then Y (the valid bits
// come with Y), then the AS write, with the row image and the AS bytes.
TEST_F(AclDtb, OneEntryOnTheWire)
{
    struct Case {
        const char *desc;
        Table t;
        uint32_t handle;
        uint32_t block, row, mask;
        size_t first, last;   // image bytes the key fills
    };
    const Case cases[] = {
        {"320 bits, handle 3 of blocks {6}: block 6, row 1, slot 1 (0xF0), bytes 0..39", plan_table_131(), 3, 6, 1,
         0xF0, 0, 39},
        {"320 bits, handle 2: slot 0 (0x0F), bytes 40..79", plan_table_131(), 2, 6, 1, 0x0F, 40, 79},
        {"640 bits, handle 600 of blocks {2,3,4,5}: block 3, row 88", plan_table_130(), 600, 3, 88, 0xFF, 0, 79},
    };
    uint32_t sdt_seen = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        if (sdt_seen != c.t.sdt_no) {
            add_table(c.t);
            sdt_seen = c.t.sdt_no;
        }
        uint32_t len = key_len(c.t.key_mode);
        Entry e{c.handle, bytes(len, 0x11), bytes(len, 0x0F), bytes(c.t.as_len(), 0x90)};
        size_t before = jobs().size();
        ASSERT_EQ(insert_one(c.t, e), DPP_OK);
        auto all = jobs();
        ASSERT_EQ(all.size(), before + 1);
        const np_emu::DtbJob &j = all.back();
        uint32_t as_bytes = c.t.as_rsp_mode == kAs128 ? 32 : 16;
        EXPECT_EQ(j.units, (2 * 96 + as_bytes) / 16);
        std::vector<Cmd> cmds = commands(payload_of(j));
        ASSERT_EQ(cmds.size(), 3u);
        Bytes x, y;
        xy_of(e.data, e.mask, x, y);
        for (int k = 0; k < 2; k++) {
            const Bytes &cmd = cmds[k].cmd;
            EXPECT_EQ(field(cmd, 127, 1), 1u);
            EXPECT_EQ(field(cmd, 126, 3), 3u);
            EXPECT_EQ(field(cmd, 123, 3), c.block);
            EXPECT_EQ(field(cmd, 120, 1), 0u);   // init_en
            EXPECT_EQ(field(cmd, 119, 1), 0u);   // row_or_col_msk
            EXPECT_EQ(field(cmd, 118, 1), 1u);   // vben
            EXPECT_EQ(field(cmd, 117, 1), 0u);   // reg_tcam_flag
            EXPECT_EQ(field(cmd, 116, 8), 0u);   // uload
            EXPECT_EQ(field(cmd, 108, 1), 0u);   // rd_wr
            EXPECT_EQ(field(cmd, 107, 8), c.mask);
            EXPECT_EQ(field(cmd, 99, 1), k == 0 ? 1u : 0u);
            EXPECT_EQ(field(cmd, 98, 9), c.row);
            EXPECT_EQ(field(cmd, 89, 8), k == 0 ? 0u : 0xFFu);
            const Bytes &want = k == 0 ? x : y;
            for (size_t i = 0; i < 80; i++) {
                uint8_t b = i >= c.first && i <= c.last ? want[i - c.first] : 0;
                EXPECT_EQ(cmds[k].data[i], b) << (k == 0 ? "X" : "Y") << " image byte " << i;
            }
        }
        const Bytes &as = cmds[2].cmd;
        EXPECT_EQ(field(as, 126, 3), 0u);
        if (c.t.as_rsp_mode == kAs128) {
            EXPECT_EQ(field(as, 123, 2), 0u);
            EXPECT_EQ(field(as, 113, 26), (uint64_t{c.t.as_base} + c.handle) * 128);
            EXPECT_EQ(cmds[2].data, e.as);
        } else {
            EXPECT_EQ(field(as, 123, 2), 1u);
            EXPECT_EQ(field(as, 113, 26), uint64_t{c.t.as_base} * 128 + c.handle * 64);
            EXPECT_EQ(field(as, 63, 32), np_test::be32(e.as, 0));
            EXPECT_EQ(field(as, 31, 32), np_test::be32(e.as, 4));
        }
        EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, c.t.as_table(), c.handle), e.as);
    }
}

// The last handle of a table is written; the next one is refused before
// any block is looked up: no element, no slice, no AS row changes, alone or
// at the end of a run that spans several elements.
TEST_F(AclDtb, HandleAtEntryCountIsRefusedInEachKeyWidth)
{
    for (const Table &t : width_tables()) {
        SCOPED_TRACE(mode_name(t.key_mode));
        add_table(t);
        uint32_t len = key_len(t.key_mode);
        uint32_t last = t.entry_num - 1;
        Entry good{last, bytes(len, 0x42), filled(len, 0), bytes(t.as_len(), 0x5E)};
        ASSERT_EQ(insert_one(t, good), DPP_OK);
        np_emu::TcamHit hit = lookup(t, good.data);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.handle, last);
        EXPECT_EQ(hit.as, good.as);

        // the AS rows the refused handles would have reached, and every block
        std::vector<uint32_t> rows;
        for (uint32_t h : {t.entry_num, t.entry_num + 1, t.entry_num + 200}) {
            rows.push_back(t.as_base + (t.as_rsp_mode == kAs128 ? h : h / 2));
        }
        Snapshot before = snapshot({0, 1, 2, 3, 4, 5, 6, 7}, rows);
        size_t jobs_before = jobs().size();

        char line[64];
        std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [max=0x%x]", t.entry_num, last);
        vxp_user_log_clear();
        EXPECT_EQ(insert_one(t, Entry{t.entry_num, bytes(len, 1), filled(len, 0), bytes(t.as_len(), 2)}),
                  VEXA_RC_VALUE_INVALID);
        EXPECT_EQ(log_count(line), 1u);

        // a run of 200: the bad handle last, so that the first element would be full
        std::vector<Entry> run;
        for (uint32_t k = 0; k < 199; k++) {
            run.push_back({k, bytes(len, static_cast<uint8_t>(k)), filled(len, 0), bytes(t.as_len(), 3)});
        }
        run.push_back({t.entry_num, bytes(len, 9), filled(len, 0), bytes(t.as_len(), 4)});
        EXPECT_EQ(insert(t, run), VEXA_RC_VALUE_INVALID);
        EXPECT_EQ(jobs().size(), jobs_before) << "nothing issued";
        EXPECT_TRUE(snapshot({0, 1, 2, 3, 4, 5, 6, 7}, rows) == before) << "nothing written";
    }
}

// Two tables side by side: each lookup finds its own table's entry for the
// same key, with its own AS result, and the first handle past the smaller
// table, which would sit inside its own block, is refused.
TEST_F(AclDtb, TablesSideBySide)
{
    Table a{110, 3, 4, 100, {0}, kAs64, 0x3C000, true, 100};
    Table b{111, 3, 5, 4096, {1}, kAs64, 0x3D000, true, 4096};
    add_table(a);
    add_table(b);
    Bytes key = bytes(10, 0x21);
    ASSERT_EQ(insert_one(a, Entry{7, key, filled(10, 0), bytes(8, 0xAA)}), DPP_OK);
    ASSERT_EQ(insert_one(b, Entry{7, key, filled(10, 0), bytes(8, 0xBB)}), DPP_OK);
    ASSERT_EQ(insert_one(b, Entry{3, bytes(10, 0x99), filled(10, 0), bytes(8, 0xCC)}), DPP_OK);

    np_emu::TcamHit ha = lookup(a, key), hb = lookup(b, key);
    ASSERT_TRUE(ha.hit && hb.hit);
    EXPECT_EQ(ha.handle, 7u);
    EXPECT_EQ(ha.block, 0u);
    EXPECT_EQ(ha.as, bytes(8, 0xAA));
    EXPECT_EQ(hb.handle, 7u);
    EXPECT_EQ(hb.block, 1u);
    EXPECT_EQ(hb.as, bytes(8, 0xBB));
    EXPECT_FALSE(lookup(a, bytes(10, 0x99)).hit) << "table b's entry is not in table a";

    Snapshot before = snapshot({0, 1}, {a.as_base + 50, b.as_base + 50});
    EXPECT_EQ(insert_one(a, Entry{100, key, filled(10, 0), bytes(8, 0xEE)}), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(snapshot({0, 1}, {a.as_base + 50, b.as_base + 50}) == before);

    // a third table may not take a block of either
    std::vector<uint32_t> blocks = {1};
    vxp_user_log_clear();
    EXPECT_EQ(dpp_acl_tbl_init_ex(&cfg, 6, 1, 16, DPP_ACL_PRI_SPECIFY, 3, 2, 0x3E000, 1, blocks.data()),
              DPP_RC_ACL_BLOCK_USED);
    EXPECT_EQ(log_count("the block[ 1 ] is already used by table[ 5 ]!\n"), 1u);
}

// A rule deleted as the IPsec table does it (key 0, all-ones mask, zero
// result) stays valid with X = Y = 0: it matches every key, with hit_flag 0
// in its zero result, and a lower handle still comes first.  A rule cleared
// through the CPU registers is invalid and matches nothing.
TEST_F(AclDtb, DeletedRules)
{
    Table t = plan_table_131();
    add_table(t);
    Bytes key = bytes(40, 0x61);
    ASSERT_EQ(insert_one(t, Entry{5, key, filled(40, 0), bytes(8, 0x81)}), DPP_OK);
    ASSERT_EQ(lookup(t, key).handle, 5u);
    EXPECT_FALSE(lookup(t, bytes(40, 0x62)).hit);

    ASSERT_EQ(insert_one(t, Entry{5, filled(40, 0), filled(40, 0xFF), filled(8, 0)}), DPP_OK);
    for (const Bytes &k : {key, bytes(40, 0x62), filled(40, 0), filled(40, 0xFF)}) {
        np_emu::TcamHit hit = lookup(t, k);
        ASSERT_TRUE(hit.hit) << "the deleted rule matches every key";
        EXPECT_EQ(hit.handle, 5u);
        EXPECT_EQ(hit.as, filled(8, 0)) << "hit_flag 0";
    }
    np_emu::TcamEntry hw = hw_entry(t, 5);
    EXPECT_TRUE(hw.valid);
    EXPECT_EQ(hw.x, filled(40, 0));
    EXPECT_EQ(hw.y, filled(40, 0));
    ASSERT_EQ(insert_one(t, Entry{4, key, filled(40, 0), bytes(8, 0x44)}), DPP_OK);
    EXPECT_EQ(lookup(t, key).handle, 4u);
    EXPECT_EQ(lookup(t, bytes(40, 0x62)).handle, 5u);

    // handle 5 is block 6, row 2, slot 1; handle 4 slot 0
    ASSERT_EQ(dpp_etcam_entry_del(&dev(), 2, 6, 0xF0), DPP_OK);
    ASSERT_EQ(dpp_etcam_entry_del(&dev(), 2, 6, 0x0F), DPP_OK);
    EXPECT_FALSE(lookup(t, key).hit);
    EXPECT_FALSE(lookup(t, bytes(40, 0x62)).hit);
    hw = hw_entry(t, 5);
    EXPECT_FALSE(hw.valid);
}

// Runs longer than one element go out in elements of 85 entries without an
// AS result, 78 with a 64-bit and 73 with a 128-bit one; every entry lands.
TEST_F(AclDtb, RunsSplitIntoElements)
{
    struct Case {
        const char *desc;
        Table t;
        std::vector<uint32_t> units;
    };
    const Case cases[] = {
        {"no AS: 85 + 15", {120, 3, 0, 4096, {0}, kAs64, 0, false, 4096}, {85 * 12, 15 * 12}},
        {"64-bit AS: 78 + 22", {121, 3, 1, 4096, {1}, kAs64, 0x3C000, true, 4096}, {78 * 13, 22 * 13}},
        {"128-bit AS: 73 + 27", {122, 3, 2, 4096, {2}, kAs128, 0x3D000, true, 4096}, {73 * 14, 27 * 14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        add_table(c.t);
        std::vector<Entry> run;
        for (uint32_t k = 0; k < 100; k++) {
            run.push_back({3 * k + 1, bytes(10, static_cast<uint8_t>(k)), bytes(10, static_cast<uint8_t>(0x80 + k)),
                           c.t.with_as ? bytes(c.t.as_len(), static_cast<uint8_t>(k)) : Bytes{}});
        }
        size_t before = jobs().size();
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
        vxp_user_log_clear();
        ASSERT_EQ(insert(c.t, run), DPP_OK);
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        EXPECT_EQ(log_count("dpp_dtb_acl_dma_insert_cycle[0]: element_id = "), 1u);
        EXPECT_EQ(log_count("dpp_dtb_acl_dma_insert_cycle: element_id = "), 1u);
        auto all = jobs();
        std::vector<uint32_t> units;
        for (size_t i = before; i < all.size(); i++) {
            units.push_back(all[i].units);
        }
        EXPECT_EQ(units, c.units);
        for (const Entry &e : run) {
            np_emu::TcamEntry hw = hw_entry(c.t, e.handle);
            Bytes x, y;
            xy_of(e.data, e.mask, x, y);
            EXPECT_TRUE(hw.valid && hw.x == x && hw.y == y) << "handle " << e.handle;
            if (c.t.with_as) {
                EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, c.t.as_table(), e.handle), e.as) << e.handle;
            }
        }
    }
    // one element takes no more than a batch
    Table t{123, 3, 3, 4096, {3}, kAs128, 0x3E000, true, 4096};
    add_table(t);
    std::vector<DPP_DTB_ACL_ENTRY_INFO_T> arr(74);
    Bytes z = filled(16, 0);
    for (uint32_t k = 0; k < 74; k++) {
        arr[k] = {k, z.data(), z.data(), z.data()};
    }
    uint32_t el = 0;
    EXPECT_EQ(dpp_dtb_acl_dma_insert_cycle(&dev(), queue(), 123, 74, arr.data(), &el), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_acl_dma_insert_cycle(&dev(), queue(), 123, 0, arr.data(), &el), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_acl_dma_insert_cycle(&dev(), queue(), 123, 73, arr.data(), &el), DPP_OK);
}

// What an insert needs before anything goes out: a table set up for the
// descriptor, of its key mode, an AS result where the table has them.
TEST_F(AclDtb, InsertPreconditions)
{
    Table t = plan_table_131();
    add_table(t);
    Bytes k = bytes(40, 1), m = filled(40, 0);
    struct Case {
        const char *desc;
        DPP_DTB_ACL_ENTRY_INFO_T e;
        uint32_t sdt_no;
        DPP_STATUS rc;
    };
    const Case cases[] = {
        {"no AS result for a table with AS", {1, k.data(), m.data(), nullptr}, 131, VEXA_RC_POINT_NULL},
        {"no key", {1, nullptr, m.data(), nullptr}, 131, VEXA_RC_POINT_NULL},
        {"an SDT never written", {1, k.data(), m.data(), k.data()}, 132, 1},
    };
    size_t before = jobs().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        DPP_DTB_ACL_ENTRY_INFO_T e = c.e;
        uint32_t el = 0;
        EXPECT_EQ(dpp_dtb_acl_dma_insert(&dev(), queue(), c.sdt_no, 1, &e, &el), c.rc);
    }
    // a descriptor naming a table that was never set up, or of another key mode
    DPP_SDTTBL_ETCAM_T sdt = {DPP_SDT_TBLT_eTCAM, 0, 1, 4, 0, 1, 0x38B00, 2, 1024, 0};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 140, DPP_SDT_TBLT_eTCAM, &sdt, DPP_SDT_OPER_ADD), DPP_OK);
    sdt.etcam_table_id = 3;
    sdt.etcam_key_mode = 0;
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 141, DPP_SDT_TBLT_eTCAM, &sdt, DPP_SDT_OPER_ADD), DPP_OK);
    DPP_DTB_ACL_ENTRY_INFO_T e = {1, k.data(), m.data(), k.data()};
    uint32_t el = 0;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dtb_acl_dma_insert(&dev(), queue(), 140, 1, &e, &el), DPP_RC_ACL_TBL_NOT_INIT);
    EXPECT_EQ(log_count("table[ 4 ] is not init!\n"), 1u);
    EXPECT_EQ(dpp_dtb_acl_dma_insert(&dev(), queue(), 141, 1, &e, &el), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(jobs().size(), before);
}

// A failure the NP reports, or a write it never completes, reaches the
// caller of the insert.
TEST_F(AclDtb, DtbFaultsReachTheCaller)
{
    Table t = plan_table_131();
    add_table(t);
    Entry e{9, bytes(40, 0x13), filled(40, 0), bytes(8, 0x31)};
    bed().force_dtb_status(0, queue(), 0, 0x03);
    EXPECT_EQ(insert_one(t, e), DPP_RC_DTB_DOWN_NP_STATUS(0x03));

    bed().push_dtb_timing(0, queue(), 0, np_emu::DtbTiming{Mode::never, 0});
    bed().push_dtb_timing(0, queue(), 0, np_emu::DtbTiming{Mode::never, 0});
    vxp_user_log_clear();
    EXPECT_EQ(insert_one(t, e), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(log_count("Call dpp_dtb_write_down_table_data Fail!"), 1u);

    // and once the NP answers again the entry goes in
    ASSERT_EQ(insert_one(t, e), DPP_OK);
    EXPECT_EQ(lookup(t, e.data).handle, 9u);
}

// Reading entries back: the DM form the hardware holds (masked data bits
// read back as 0), the comparison with the caller's key and the AS result,
// in every key width.
TEST_F(AclDtb, ReadBackInEachKeyWidth)
{
    for (const Table &t : width_tables()) {
        SCOPED_TRACE(mode_name(t.key_mode));
        add_table(t);
        uint32_t len = key_len(t.key_mode);
        Overlap o = overlap(t);
        ASSERT_EQ(insert(t, o.entries), DPP_OK);
        for (const Entry &e : o.entries) {
            SCOPED_TRACE(e.handle);
            Bytes d(len, 0xEE), m(len, 0xEE), as(16, 0xEE);
            DPP_DTB_ACL_ENTRY_INFO_T r = {e.handle, d.data(), m.data(), as.data()};
            ASSERT_EQ(dpp_dtb_etcam_data_get(&dev(), queue(), t.sdt_no, &r), DPP_OK);
            Bytes want_d(len);
            for (uint32_t i = 0; i < len; i++) {
                want_d[i] = static_cast<uint8_t>(e.data[i] & ~e.mask[i]);
            }
            EXPECT_EQ(d, want_d);
            EXPECT_EQ(m, e.mask);
            EXPECT_EQ(Bytes(as.begin(), as.begin() + t.as_len()), e.as);

            // the caller's key, masked bits and all, agrees
            Bytes cd = e.data, cm = e.mask, cas(16, 0);
            DPP_DTB_ACL_ENTRY_INFO_T q = {e.handle, cd.data(), cm.data(), cas.data()};
            vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
            vxp_user_log_clear();
            EXPECT_EQ(dpp_dtb_acl_data_get(&dev(), queue(), t.sdt_no, &q), DPP_OK);
            vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
            EXPECT_EQ(log_count(np_test::strf("Acl table[ %u ] search in hardware success: handle[ 0x%x ]",
                                              t.table_id, e.handle)),
                      1u);
            EXPECT_EQ(Bytes(cas.begin(), cas.begin() + t.as_len()), e.as);

            // one compared bit off: a mismatch, and no AS result handed back
            // (a byte of the second half: compared by the first two entries,
            // not by the catch-all, which the caller now says is compared)
            cm[len / 2 + 1] = 0;
            cd[len / 2 + 1] ^= 0x04;
            Bytes cas2(16, 0x5A);
            q.p_as_rslt = cas2.data();
            vxp_user_log_clear();
            EXPECT_EQ(dpp_dtb_acl_data_get(&dev(), queue(), t.sdt_no, &q), DPP_ACL_DATA_MISMATCH_RC);
            EXPECT_EQ(log_count("search in hardware fail"), 1u);
            EXPECT_EQ(cas2, filled(16, 0x5A));
        }
        // past the table
        Bytes d(len), m(len), as(16);
        DPP_DTB_ACL_ENTRY_INFO_T r = {t.entry_num, d.data(), m.data(), as.data()};
        EXPECT_EQ(dpp_dtb_etcam_data_get(&dev(), queue(), t.sdt_no, &r), VEXA_RC_VALUE_INVALID);
    }
}

// A whole table dumped: written handles as their DM form, the rest as the
// never-written rule (X = Y = 0 reads as all-wildcard, data 0), with their
// AS results; then flushed: every handle compares every bit with 0.
TEST_F(AclDtb, TableDumpAndFlush)
{
    Table t{130, 2, 2, 600, {5, 1}, kAs128, 0x38000, true, 700};
    add_table(t);
    std::vector<Entry> es;
    for (uint32_t h : {0u, 1u, 3u, 511u, 512u, 513u, 599u}) {
        es.push_back({h, bytes(20, static_cast<uint8_t>(h)), bytes(20, static_cast<uint8_t>(0x40 + h)),
                      bytes(16, static_cast<uint8_t>(0x90 + h))});
    }
    ASSERT_EQ(insert(t, es), DPP_OK);
    std::vector<Bytes> d(600, Bytes(20)), m(600, Bytes(20)), as(600, Bytes(16));
    std::vector<DPP_DTB_ACL_ENTRY_INFO_T> arr(600);
    for (uint32_t h = 0; h < 600; h++) {
        arr[h] = {0xFFFF, d[h].data(), m[h].data(), as[h].data()};
    }
    uint32_t n = 599;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dtb_acl_table_dump(&dev(), queue(), 130, arr.data(), &n), VEXA_RC_VALUE_INVALID)
        << "the array is one entry short";
    n = 600;
    ASSERT_EQ(dpp_dtb_acl_table_dump(&dev(), queue(), 130, arr.data(), &n), DPP_OK);
    EXPECT_EQ(n, 600u);
    for (uint32_t h = 0; h < 600; h++) {
        EXPECT_EQ(arr[h].handle, h);
        const Entry *e = nullptr;
        for (const Entry &x : es) {
            if (x.handle == h) {
                e = &x;
            }
        }
        if (e != nullptr) {
            Bytes want_d(20);
            for (int i = 0; i < 20; i++) {
                want_d[i] = static_cast<uint8_t>(e->data[i] & ~e->mask[i]);
            }
            EXPECT_EQ(d[h], want_d) << h;
            EXPECT_EQ(m[h], e->mask) << h;
            EXPECT_EQ(as[h], e->as) << h;
        } else {
            EXPECT_EQ(d[h], filled(20, 0)) << h;
            EXPECT_EQ(m[h], filled(20, 0xFF)) << h;
            EXPECT_EQ(as[h], filled(16, 0)) << h;
        }
    }

    ASSERT_EQ(dpp_dtb_etcam_table_flush(&dev(), queue(), 130), DPP_OK);
    for (uint32_t h : {0u, 3u, 599u}) {
        np_emu::TcamEntry hw = hw_entry(t, h);
        EXPECT_TRUE(hw.valid);
        EXPECT_EQ(hw.x, filled(20, 0)) << h;
        EXPECT_EQ(hw.y, filled(20, 0xFF)) << h;
        EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, t.as_table(), h), filled(16, 0)) << h;
    }
    np_emu::TcamHit zero = lookup(t, filled(20, 0));
    EXPECT_TRUE(zero.hit);
    EXPECT_EQ(zero.handle, 0u);
    EXPECT_FALSE(lookup(t, bytes(20, 0)).hit);
    // the flush stopped at the table's last handle: the rest of the block is untouched
    np_emu::TcamEntry after{};
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, t.blocks, t.key_mode, 600, &after));
    EXPECT_FALSE(after.valid);
}

// The plan's two tables side by side: 640-bit keys over blocks 2..5 with
// 128-bit results, 320-bit keys over block 6 with 64-bit results.
TEST_F(AclDtb, PlanTables)
{
    Table t130 = plan_table_130(), t131 = plan_table_131();
    add_table(t130);
    add_table(t131);
    Entry e130{1500, bytes(80, 0x24), filled(80, 0), bytes(16, 0x66)};
    Entry e131{200, bytes(40, 0x42), filled(40, 0), bytes(8, 0x77)};
    ASSERT_EQ(insert_one(t130, e130), DPP_OK);
    ASSERT_EQ(insert_one(t131, e131), DPP_OK);
    np_emu::TcamHit h130 = lookup(t130, e130.data), h131 = lookup(t131, e131.data);
    ASSERT_TRUE(h130.hit && h131.hit);
    EXPECT_EQ(h130.handle, 1500u);
    EXPECT_EQ(h130.block, 4u);
    EXPECT_EQ(h130.row, 476u);
    EXPECT_EQ(h130.as, e130.as);
    EXPECT_EQ(bed().eram_row(0, 0x38000 + 1500), e130.as);
    EXPECT_EQ(h131.handle, 200u);
    EXPECT_EQ(h131.block, 6u);
    EXPECT_EQ(h131.row, 100u);
    EXPECT_EQ(h131.as, e131.as);
    Bytes row = bed().eram_row(0, 0x38B00 + 100);
    EXPECT_EQ(Bytes(row.begin() + 8, row.end()), e131.as) << "an even handle is the low half";
}

// With the DTB print switch on, an entry write shows its X/Y key, each
// element's form field by field and its data words.
TEST_F(AclDtb, PrintsWithTheDtbSwitch)
{
    Table t = plan_table_131();
    add_table(t);
    ASSERT_EQ(dpp_dtb_prt_enable(), DPP_OK);
    vxp_user_log_clear();
    ASSERT_EQ(insert_one(t, Entry{3, bytes(40, 0x11), filled(40, 0), bytes(8, 0x22)}), DPP_OK);
    ASSERT_EQ(dpp_dtb_prt_disable(), DPP_OK);
    EXPECT_EQ(np_test::log_exact("etcam xy:/n"), 1u);
    EXPECT_EQ(np_test::log_exact("dpp etcam form info: \n"), 2u);
    EXPECT_EQ(np_test::log_exact(np_test::counter_line("wr_mode", 0xF0)), 2u);
    EXPECT_EQ(np_test::log_exact(np_test::counter_line("vbit", 0xFF)), 1u);
    EXPECT_EQ(np_test::log_exact(np_test::counter_line("block_sel", 6)), 2u);
    EXPECT_EQ(np_test::log_exact("dpp_dtb_etcam_write_entry_data: \n"), 2u);
    EXPECT_EQ(np_test::log_exact("wr_mode:0x000000f0\n"), 2u);
    EXPECT_EQ(np_test::log_exact("buff data is:\n"), 1u);
}

} // namespace
