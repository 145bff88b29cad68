// Whole-table operations over DTB: the reserved-space dump and its parse,
// online and offline delete, flushes of a bulk and of a function, ZCAM
// clears, and the row parse of the hardware lookup.
#include "hash_test_util.h"

namespace {

using namespace hash_test;

class HashTableOps : public HashBed {
protected:
    void SetUp() override
    {
        HashBed::SetUp();
        build(plan_funcs(), plan_bulks(), plan_tables());
    }

    void fill(uint32_t sdt, uint32_t n, uint32_t salt)
    {
        const Table &t = table(sdt);
        std::vector<Bytes> k, r;
        for (uint32_t i = 0; i < n; i++) {
            k.push_back(key_of(t, i, salt));
            r.push_back(rst_of(t, i, static_cast<uint8_t>(salt)));
        }
        ASSERT_EQ(insert(t, k, r), DPP_OK);
    }

    uint32_t count_of(uint32_t sdt) const
    {
        uint32_t n = 0;
        const Table &t = table(sdt);
        for (const auto &e : mirror(t.fun)) {
            n += e.table.table_id == t.table_id ? 1 : 0;
        }
        return n;
    }

    // The table's entries as its reserved space holds them.
    DPP_STATUS dump(uint32_t sdt, uint32_t capacity, std::vector<Bytes> *keys)
    {
        std::vector<Bytes> kb(capacity, Bytes(HASH_KEY_MAX)), rb(capacity, Bytes(HASH_RST_MAX));
        std::vector<DPP_HASH_ENTRY> arr(capacity);
        for (uint32_t i = 0; i < capacity; i++) {
            arr[i] = {kb[i].data(), rb[i].data()};
        }
        VEXA_MUTEX_T *m = nullptr;
        EXPECT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB_RB, q, &m), DPP_OK);
        VexaMutexGuard lock(m);
        DtbSdtDumpBuff buf(&dev, q, sdt);
        EXPECT_EQ(buf.attach(DPP_DTB_HASH_DUMP_DATA_SIZE), DPP_OK);
        uint32_t n = capacity;
        DPP_STATUS rc = dpp_dtb_hash_table_only_zcam_dump(&dev, q, sdt, arr.data(), &n);
        buf.dump_status_set(rc);
        EXPECT_EQ(buf.detach(), DPP_OK);
        keys->clear();
        for (uint32_t i = 0; i < n; i++) {
            keys->push_back(Bytes(kb[i].begin(), kb[i].begin() + 9));
        }
        return rc;
    }
};

TEST_F(HashTableOps, DumpReadsTheTableFromItsBulksReservedSpace)
{
    fill(64, 30, 1);
    fill(65, 10, 2);   // same bulk, another table
    fill(77, 10, 3);   // another bulk
    bed().clear_dtb_jobs(0);
    std::vector<Bytes> keys;
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    ASSERT_EQ(dump(64, 100, &keys), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(keys.size(), 30u);
    for (const Bytes &k : keys) {
        EXPECT_EQ(k[0], 0xA0);
        EXPECT_NE(mirror_find(table(64), Bytes(k.begin() + 1, k.end())), nullptr);
    }
    // one dump element: 11 zcells of 512 rows and 11 zregs
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].up);
    EXPECT_EQ(jobs[0].units, 22u);
    EXPECT_EQ(log_count("Mono Zcell_id"), 11u);
    EXPECT_EQ(log_count("Mono Zreg_id"), 11u);
    EXPECT_EQ(log_count("hash table dump entry num 30 end."), 1u);
    // the output holds 5: the parse stops there and says so
    vxp_user_log_clear();
    ASSERT_EQ(dump(64, 5, &keys), DPP_OK);
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(log_count("holds 30 entries, 5 kept"), 1u);
    expect_agreement(0);
}

TEST_F(HashTableOps, DumpParseStopsAtTheCapacityAndSkipsOtherTables)
{
    HASH_ENTRY_CFG cfg{};
    ASSERT_EQ(dpp_hash_get_hash_info_from_sdt(&dev, 77, &cfg), DPP_OK);
    cfg.rst_by_size = 16;
    Bytes rows(3 * 64, 0);
    rows[0] = 0xCD;      // table 13, 256-bit: taken
    rows[32] = 0xCC;     // table 12: skipped
    rows[64 + 32] = 0xCD;
    rows[128] = 0xCD;
    rows[128 + 9] = 0x77;
    std::vector<Bytes> kb(2, Bytes(HASH_KEY_MAX)), rb(2, Bytes(HASH_RST_MAX));
    DPP_HASH_ENTRY out[2] = {{kb[0].data(), rb[0].data()}, {kb[1].data(), rb[1].data()}};
    uint32_t n = 2, seen = 0;
    ASSERT_EQ(dpp_dtb_dump_hash_parse(&cfg, ITEM_RAM, rows.data(), 192, out, &n, &seen), DPP_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(seen, 3u);
    // 32-byte rows of 256-bit DDR buckets
    n = 2;
    ASSERT_EQ(dpp_dtb_dump_hash_parse(&cfg, ITEM_DDR_256, rows.data(), 192, out, &n, &seen), DPP_OK);
    EXPECT_EQ(seen, 3u);
    n = 0;
    ASSERT_EQ(dpp_dtb_dump_hash_parse(&cfg, ITEM_RAM, rows.data(), 192, nullptr, &n, &seen), DPP_OK);
    EXPECT_EQ(n, 0u);
}

TEST_F(HashTableOps, OnlineDeleteEmptiesOneTableOfTheMirrorAndHardware)
{
    fill(64, 40, 1);
    fill(65, 10, 2);
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(dpp_dtb_hash_online_delete(&dev, q, 64), DPP_OK);
    EXPECT_EQ(count_of(64), 0u);
    EXPECT_EQ(count_of(65), 10u);
    EXPECT_EQ(down_jobs(), 40u);   // one delete per entry
    expect_agreement(0);
    ASSERT_EQ(dpp_dtb_hash_online_delete(&dev, q, 64), DPP_OK);
}

// The offline delete finds the table's entries in the hardware; the mirror
// lets go of each one it deletes, so nothing stale can be written back.
TEST_F(HashTableOps, OfflineDeleteThroughAHardwareDump)
{
    fill(64, 40, 1);
    fill(65, 10, 2);
    fill(77, 10, 3);
    ASSERT_EQ(dpp_dtb_hash_offline_delete(&dev, q, 64), DPP_OK);
    EXPECT_EQ(count_of(64), 0u);
    EXPECT_EQ(count_of(65), 10u);
    EXPECT_EQ(count_of(77), 10u);
    EXPECT_EQ(hash_cfg(0)->hash_stat.delete_ok, 40u);
    expect_agreement(0);
    for (uint32_t i = 0; i < 40; i += 7) {
        EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 0, table(64).desc(), key_of(table(64), i, 1)).hit);
    }
    // a new entry in a row that held deleted ones brings none of them back
    fill(64, 5, 1);
    expect_agreement(0, "refilled");
    EXPECT_TRUE(bed().dma_regions(0).size() == pfs.size());   // the dump buffer went back
}

// Flushing a table clears its whole bulk, in hardware and mirror; other
// bulks keep everything.
TEST_F(HashTableOps, FlushClearsOneBulkOnly)
{
    fill(64, 30, 1);
    fill(66, 10, 2);
    fill(77, 20, 3);
    fill(90, 5, 4);
    bed().clear_dtb_jobs(0);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    ASSERT_EQ(dpp_dtb_hash_table_flush(&dev, q, 65), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(count_of(64), 0u);
    EXPECT_EQ(count_of(66), 0u);
    EXPECT_EQ(count_of(77), 20u);
    EXPECT_EQ(count_of(90), 5u);
    // 11 zcells in three writes each, 11 zregs in one each
    EXPECT_EQ(down_jobs(), 11u * 3 + 11);
    EXPECT_EQ(log_count("dpp_dtb_specify_zcam_space_clr DONE!!!\n"), 1u);
    EXPECT_EQ(log_count("dpp_hash_specify_entry_delete DONE!!!\n"), 1u);
    for (uint32_t c = 0; c < 11; c++) {
        for (uint32_t r = 0; r < 512; r += 97) {
            EXPECT_EQ(bed().zcam_row(0, c / 4, c % 4, r), Bytes(64, 0));
        }
    }
    expect_agreement(0);
}

TEST_F(HashTableOps, FlushOfABulkWithoutReservedSpaceIsRefused)
{
    // table 4 belongs to bulk 1, which reserved nothing
    Table t{68, 0, 1, 4, 8, 0};
    DPP_SDTTBL_HASH_T h{DPP_SDT_TBLT_HASH, 0, 1, 8, 4, 0, 0, 0, 0, 0};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev, t.sdt, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);
    fill(64, 5, 1);
    bed().clear_dtb_jobs(0);
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dtb_hash_table_flush(&dev, q, 68), DPP_RC_HASH_CFG_INVALID);
    EXPECT_EQ(log_count("fush error:hash[0] bulk[1] is not monopolize!\n"), 1u);
    EXPECT_EQ(down_jobs(), 0u);
    EXPECT_EQ(count_of(64), 5u);
}

TEST_F(HashTableOps, AllEntryDeleteClearsTheFunction)
{
    fill(64, 20, 1);
    fill(77, 20, 3);
    bed().clear_dtb_jobs(0);
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_hash_all_entry_delete(&dev, q, 0), DPP_OK);
    EXPECT_EQ(mirror_count(0), 0u);
    EXPECT_EQ(down_jobs(), 40u * 3 + 40);
    EXPECT_EQ(log_count("dpp_dtb_zcam_space_clr hash id: 0 DONE!!!\n"), 1u);
    EXPECT_EQ(log_count("dpp_hash_soft_all_entry_delete hash id 0 DONE!!!\n"), 1u);
    expect_agreement(0);
    EXPECT_EQ(dpp_dtb_hash_all_entry_delete(&dev, q, 1), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(dpp_dtb_hash_all_entry_delete(&dev, q, 4), VEXA_RC_VALUE_INVALID);
}

// Zero rows go down at most 204 to a write.
TEST_F(HashTableOps, ZcamClearsAreBatchedBy204Rows)
{
    struct Case {
        const char *what;
        std::function<DPP_STATUS()> run;
        std::vector<uint32_t> units;
    };
    const Case cases[] = {
        {"a zcell", [&] { return dpp_dtb_hash_zcell_clr(&dev, q, 5); }, {204 * 5, 204 * 5, 104 * 5}},
        {"300 rows from 0", [&] { return dpp_dtb_hash_zcell_range_clr(&dev, q, 5, 0, 300); }, {204 * 5, 96 * 5}},
        {"past the last row", [&] { return dpp_dtb_hash_zcell_range_clr(&dev, q, 5, 500, 100); }, {12 * 5}},
        {"a zreg", [&] { return dpp_dtb_hash_zreg_clr(&dev, q, 31, 3); }, {5}},
    };
    for (const Case &c : cases) {
        bed().clear_dtb_jobs(0);
        ASSERT_EQ(c.run(), DPP_OK) << c.what;
        EXPECT_EQ(down_units(), c.units) << c.what;
    }
    EXPECT_EQ(dpp_dtb_hash_zcell_range_clr(&dev, q, 128, 0, 1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_zcell_range_clr(&dev, q, 0, 512, 1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_zreg_clr(&dev, q, 32, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_zreg_clr(&dev, q, 0, 4), VEXA_RC_VALUE_INVALID);
    // a bulk's space, and a whole function
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(dpp_dtb_specify_zcam_space_clr(&dev, se, q, 0, 7), DPP_OK);
    EXPECT_EQ(down_jobs(), 2u * 3 + 2);
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(dpp_dtb_zcam_space_clr(&dev, se, q, 0), DPP_OK);
    EXPECT_EQ(down_jobs(), 40u * 3 + 40);
}

// A table larger than one collection of the offline delete is deleted in
// rounds, each stopping at the collection's size.
class HashOfflineRounds : public HashBed {};

TEST_F(HashOfflineRounds, OfflineDeleteWorksInRounds)
{
    build({{0, {0, 1, 2}, 1}}, {{0, 0, 12, 0}}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    std::vector<Bytes> k, r;
    for (uint32_t i = 0; i < 8400; i++) {
        k.push_back(key_of(t, i, 8));
        r.push_back(rst_of(t, i));
    }
    ASSERT_EQ(insert(t, k, r), DPP_OK);
    bed().clear_dtb_jobs(0);
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_hash_offline_delete(&dev, q, 64), DPP_OK);
    EXPECT_EQ(log_count("holds 8400 entries, 8224 kept"), 1u);
    EXPECT_EQ(mirror_count(0), 0u);
    EXPECT_EQ(hash_cfg(0)->hash_stat.delete_ok, 8400u);
    expect_agreement(0);
}

// A function with DDR: the flush of a table clears its bulk's bucket area
// with the direct tables' DDR flush, then its reserved ZCAM, then the mirror.
class HashDdrFlush : public HashBed {
protected:
    void SetUp() override
    {
        HashBed::SetUp();
        Bulk b2{1, 2, 1, 1, {DDR_WIDTH_256b, 1, 0x4000, 0x20, 0}};
        Bulk b3{1, 3, 1, 1, {DDR_WIDTH_512b, 2, 0x8000, 0x30, 1}};
        build({{1, {4, 5}, 0}}, {b2, b3}, {{80, 1, 1, 8, 8, 0}, {84, 1, 2, 12, 8, 2}});
    }
    void fill(uint32_t sdt, uint32_t n)
    {
        const Table &t = table(sdt);
        std::vector<Bytes> k, r;
        for (uint32_t i = 0; i < n; i++) {
            k.push_back(key_of(t, i, sdt));
            r.push_back(rst_of(t, i));
        }
        ASSERT_EQ(insert(t, k, r), DPP_OK);
    }
};

TEST_F(HashDdrFlush, TableFlushClearsTheBulksBuckets)
{
    fill(80, 30);
    fill(84, 30);
    EXPECT_EQ(hash_cfg(1)->hash_stat.insert_ddr, 60u);
    expect_agreement(1, "filled");
    bed().clear_dtb_jobs(0);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    ASSERT_EQ(dpp_dtb_hash_table_flush(&dev, q, 80), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    // 0x4000 256-bit buckets in writes of 341, then one zcell and one zreg
    EXPECT_EQ(down_jobs(), 49u + 3 + 1);
    EXPECT_EQ(log_count("ddr_item_num is 16384"), 1u);
    EXPECT_EQ(log_count("ddr_tbl_wr_mode is 1"), 1u);
    EXPECT_EQ(log_count("dpp_dtb_hash_table_flush: DDR DONE!!!\n"), 1u);
    uint32_t left_80 = 0, left_84 = 0;
    for (const auto &e : mirror(1)) {
        (e.table.table_id == 8 ? left_80 : left_84)++;
    }
    EXPECT_EQ(left_80, 0u);
    EXPECT_EQ(left_84, 30u);
    expect_agreement(1, "flushed");
}

TEST_F(HashDdrFlush, AllEntryDeleteFlushesEveryBulksArea)
{
    fill(80, 20);
    fill(84, 20);
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(dpp_dtb_hash_all_entry_delete(&dev, q, 1), DPP_OK);
    // the 256-bit area in 49 writes, the 512-bit one (0x4000 buckets) in
    // writes of 204, then two zblocks of ZCAM
    EXPECT_EQ(down_jobs(), 49u + 81 + 8 * 3 + 8);
    EXPECT_EQ(mirror_count(1), 0u);
    expect_agreement(1);
}

// The row parse of the hardware lookup: a key is taken only where its
// entry lies whole in the row, and every step moves on.
TEST(HashRowParse, EntriesCountOnlyWhereTheyFit)
{
    uint8_t key[HASH_KEY_MAX] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t rst[HASH_RST_MAX] = {};
    DPP_HASH_ENTRY e = {key, rst};
    struct Case {
        const char *what;
        std::function<void(Bytes &)> make;
        uint32_t item_type;
        DPP_STATUS rc;
        uint32_t offset;
    };
    auto put = [&](Bytes &row, uint32_t at) {
        std::copy(key, key + 9, row.begin() + at);
        row[at + 9] = 0x5E;
    };
    const Case cases[] = {
        {"at unit 3", [&](Bytes &r) { put(r, 48); }, ITEM_RAM, DPP_OK, 48},
        {"behind a 256-bit entry", [&](Bytes &r) { r[0] = 0xC0; put(r, 32); }, ITEM_RAM, DPP_OK, 32},
        {"a 512-bit entry hides it", [&](Bytes &r) { r[0] = 0xE0; put(r, 32); }, ITEM_RAM, DPP_RC_HASH_ITEM_CHECK_FAIL, 0},
        {"key type 0 is stepped over", [&](Bytes &r) { r[0] = 0x80; r[16] = 0x80; put(r, 32); }, ITEM_RAM, DPP_OK, 32},
        {"beyond a 256-bit bucket", [&](Bytes &r) { put(r, 32); }, ITEM_DDR_256, DPP_RC_HASH_ITEM_CHECK_FAIL, 0},
        {"inside a 256-bit bucket", [&](Bytes &r) { put(r, 16); }, ITEM_DDR_256, DPP_OK, 16},
        {"an empty row", [](Bytes &) {}, ITEM_RAM, DPP_RC_HASH_ITEM_CHECK_FAIL, 0},
    };
    for (const Case &c : cases) {
        Bytes row(64, 0);
        c.make(row);
        uint32_t off = 0xFFFF;
        std::fill(rst, rst + HASH_RST_MAX, 0);
        EXPECT_EQ(dpp_dtb_hash_data_parse(c.item_type, 9, &e, row.data(), &off), c.rc) << c.what;
        if (c.rc == DPP_OK) {
            EXPECT_EQ(off, c.offset) << c.what;
            EXPECT_EQ(rst[0], 0x5E) << c.what;
        }
    }
    // a search key of a 256-bit type at the last unit: it would run past the row
    uint8_t wide[HASH_KEY_MAX] = {0xC0, 1, 2, 3, 4, 5, 6, 7, 8};
    DPP_HASH_ENTRY w = {wide, rst};
    Bytes row(64, 0);
    row[32] = 0xA0;   // a 128-bit entry, then the 256-bit header at unit 3
    std::copy(wide, wide + 9, row.begin() + 48);
    uint32_t off = 0;
    EXPECT_EQ(dpp_dtb_hash_data_parse(ITEM_RAM, 9, &w, row.data(), &off), DPP_RC_HASH_ITEM_CHECK_FAIL);
}

} // namespace
