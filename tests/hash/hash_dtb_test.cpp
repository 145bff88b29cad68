// Hash entries over DTB, end to end: every insert, update and delete is
// checked against the emulated adapter's own search of its ZCAM (and DDR)
// and the audit of every stored slot, with the mirror as the expected list.
#include "hash_test_util.h"

namespace {

using namespace hash_test;

// Keys of table t whose CRC-16 under zblock z's polynomial is the same, so
// that they share their candidate row in every zcell of that zblock.
std::vector<Bytes> keys_one_row(const Table &t, uint32_t zblock, uint32_t count, uint32_t salt = 0)
{
    std::vector<std::vector<Bytes>> by_crc(65536);
    for (uint32_t n = 0;; n++) {
        Bytes k = HashBed::key_of(t, n, salt);
        Bytes rec = t.record(k);
        Bytes in = np_emu::hash_crc_input(rec);
        auto &v = by_crc[np_emu::hash_crc16(in.data(), in.size(), np_emu::hash_zblock_poly(zblock))];
        v.push_back(k);
        if (v.size() == count) {
            return v;
        }
    }
}

// Keys of table t that fall into one DDR bucket.
std::vector<Bytes> keys_one_bucket(const Table &t, uint32_t crc_sel, uint32_t item_num, uint32_t count)
{
    std::map<uint32_t, std::vector<Bytes>> by_bucket;
    for (uint32_t n = 0;; n++) {
        Bytes k = HashBed::key_of(t, n, 77);
        Bytes rec = t.record(k);
        Bytes in = np_emu::hash_crc_input(rec);
        auto &v = by_bucket[np_emu::hash_crc32(in.data(), in.size(), np_emu::hash_ddr_poly(crc_sel)) % item_num];
        v.push_back(k);
        if (v.size() == count) {
            return v;
        }
    }
}

class HashDtb : public HashBed {};

// Tables of all three widths in one function: bulk 0 reserves two zcells
// and two zregs, bulks 1 and 2 share what is left.
TEST_F(HashDtb, EveryWidthAgreesWithTheSearchAfterEachInsertAndDelete)
{
    build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}},
          {{64, 0, 1, 0, 8, 0}, {65, 0, 2, 4, 8, 2}, {66, 0, 3, 8, 20, 3}});
    std::vector<std::pair<const Table *, Bytes>> live;
    for (uint32_t i = 0; i < 24; i++) {
        for (uint32_t sdt : {64u, 65u, 66u}) {
            const Table &t = table(sdt);
            Bytes k = key_of(t, i, sdt);
            ASSERT_EQ(insert_one(t, k, rst_of(t, i)), DPP_OK) << sdt << "/" << i;
            live.emplace_back(&t, k);
            expect_agreement(0, "insert " + std::to_string(sdt) + "/" + std::to_string(i));
        }
    }
    EXPECT_EQ(mirror_count(0), 72u);
    DPP_HASH_STAT &st = hash_cfg(0)->hash_stat;
    EXPECT_EQ(st.insert_ok, 72u);
    EXPECT_EQ(st.insert_zcell + st.insert_zreg, 72u);
    for (size_t i = 0; i < live.size(); i += 2) {
        ASSERT_EQ(remove(*live[i].first, {live[i].second}), DPP_OK);
        EXPECT_EQ(mirror_find(*live[i].first, live[i].second), nullptr);
        expect_agreement(0, "delete " + std::to_string(i));
    }
    EXPECT_EQ(mirror_count(0), 36u);
    EXPECT_EQ(st.delete_ok, 36u);
    for (size_t i = 0; i < live.size(); i++) {
        Bytes r;
        EXPECT_EQ(get(*live[i].first, live[i].second, &r, HASH_SRH_MODE_SOFT), i % 2 == 0 ? DPP_RC_HASH_SRH_FAIL : DPP_OK);
    }
}

// Two tables with different key sizes in one unreserved bulk share rows;
// each entry is imaged with its own table's key size.
TEST_F(HashDtb, TablesOfDifferentKeySizesShareRows)
{
    build({{0, {3}, 1}}, {}, {{70, 0, 1, 8, 8, 0}, {71, 0, 1, 9, 12, 0}});
    const Table &a = table(70);
    const Table &b = table(71);
    // same CRC input length is not needed: fill one row from both tables
    std::vector<Bytes> ka = keys_one_row(a, 3, 2);
    for (uint32_t i = 0; i < 2; i++) {
        ASSERT_EQ(insert_one(a, ka[i], rst_of(a, i)), DPP_OK);
    }
    for (uint32_t i = 0; i < 60; i++) {
        ASSERT_EQ(insert_one(b, key_of(b, i), rst_of(b, i, 3)), DPP_OK);
        ASSERT_EQ(insert_one(a, key_of(a, i, 9), rst_of(a, i, 5)), DPP_OK);
    }
    expect_agreement(0);
    // some row holds entries of both tables
    bool shared = false;
    DPP_HASH_CFG *h = hash_cfg(0);
    for (D_NODE *p = h->hash_rb.tn_list.p_next; p != nullptr && !shared; p = p->next) {
        auto *e = static_cast<DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p->data)->p_key);
        for (D_NODE *q = e->p_item_info->item_list.p_next; q != nullptr; q = q->next) {
            shared |= (static_cast<DPP_HASH_RBKEY_INFO *>(q->data)->key[0] & 0x1F) != (e->key[0] & 0x1F);
        }
    }
    EXPECT_TRUE(shared);
}

// Four entries fill a row of a zcell; the fifth of that row goes to the
// next zcell of the bulk, and once those are full, to a zreg.
TEST_F(HashDtb, FullRowsSpillToTheNextZcellThenToZregs)
{
    build({{0, {0}, 1}}, {{0, 0, 2, 2}}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    std::vector<Bytes> keys = keys_one_row(t, 0, 10);
    for (uint32_t i = 0; i < 10; i++) {
        ASSERT_EQ(insert_one(t, keys[i], rst_of(t, i)), DPP_OK) << i;
        expect_agreement(0, std::to_string(i));
    }
    np_emu::HashVerifier v(bed(), 0, 0);
    std::vector<uint32_t> cells;
    for (uint32_t i = 0; i < 10; i++) {
        np_emu::HashHit hit = v.lookup(t.desc(), keys[i]);
        ASSERT_TRUE(hit.hit);
        cells.push_back(hit.where.kind == np_emu::HashLocation::Kind::zreg ? 100 + hit.where.cell : hit.where.cell);
        EXPECT_EQ(hit.where.unit, i < 8 ? i % 4 : (i - 8));
    }
    EXPECT_EQ(cells, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1, 1, 100, 100}));
    DPP_HASH_STAT &st = hash_cfg(0)->hash_stat;
    EXPECT_EQ(st.insert_zcell, 8u);
    EXPECT_EQ(st.insert_zreg, 2u);
    EXPECT_EQ(st.insert_table[0].zreg, 2);
}

// A function with DDR puts entries in their bucket first; a full bucket
// sends the next one to the ZCAM.
TEST_F(HashDtb, DdrBucketsComeFirstAndOverflowIntoTheZcam)
{
    Bulk b{1, 2, 1, 1, {DDR_WIDTH_256b, 2, 0x4000, 0x20, 1}};
    build({{1, {6}, 0}}, {b}, {{80, 1, 1, 8, 8, 0}, {81, 1, 2, 9, 8, 2}});
    const Table &t = table(80);
    std::vector<Bytes> keys = keys_one_bucket(t, 2, 0x4000, 3);
    for (uint32_t i = 0; i < 3; i++) {
        bed().clear_dtb_jobs(0);
        ASSERT_EQ(insert_one(t, keys[i], rst_of(t, i)), DPP_OK);
        // a DDR element is the command and the one 16-byte entry; a ZCAM one a whole row
        EXPECT_EQ(down_units(), std::vector<uint32_t>{i < 2 ? 2u : 5u}) << i;
        expect_agreement(1, std::to_string(i));
    }
    np_emu::HashVerifier v(bed(), 0, 1, ddr_areas(1));
    EXPECT_EQ(v.lookup(t.desc(), keys[0]).where.kind, np_emu::HashLocation::Kind::ddr);
    EXPECT_EQ(v.lookup(t.desc(), keys[1]).where.unit, 1u);
    EXPECT_EQ(v.lookup(t.desc(), keys[2]).where.kind, np_emu::HashLocation::Kind::zcell);
    DPP_HASH_STAT &st = hash_cfg(1)->hash_stat;
    EXPECT_EQ(st.insert_ddr, 2u);
    EXPECT_EQ(st.insert_table[8].ddr, 2);
    // a 256-bit entry fills a 256-bit bucket alone
    const Table &w = table(81);
    for (uint32_t i = 0; i < 20; i++) {
        ASSERT_EQ(insert_one(w, key_of(w, i), rst_of(w, i)), DPP_OK);
    }
    expect_agreement(1, "256-bit");
    // deletes clear the DDR entry and free the bucket row
    ASSERT_EQ(remove(t, {keys[0], keys[1]}), DPP_OK);
    expect_agreement(1, "deleted");
    EXPECT_EQ(hash_cfg(1)->p_bulk_ddr_info[2]->p_item_array[v.lookup(t.desc(), keys[2]).where.row], nullptr);
}

TEST_F(HashDtb, A512BitKeyNeedsA512BitArea)
{
    Bulk b{1, 2, 1, 0, {DDR_WIDTH_256b, 0, 0x4000, 0x30, 0}};
    build({{1, {6}, 0}}, {b}, {{82, 1, 3, 10, 8, 3}});
    vxp_user_log_clear();
    EXPECT_EQ(insert_one(table(82), key_of(table(82), 1), rst_of(table(82), 1)), DPP_RC_HASH_DDR_WIDTH_MISMATCH);
    EXPECT_EQ(log_count("ErrorCode[0x54010]: Hash DDR width mode is not match to the key type.\n"), 1u);
    EXPECT_EQ(mirror_count(1), 0u);
    EXPECT_EQ(down_jobs(), 0u);
}

// Insert until the table is full: everything placed before is found, the
// key that found no room is nowhere.
TEST_F(HashDtb, FillingATableEndsWithTableFullAndNothingHalfInstalled)
{
    build({{0, {2}, 1}}, {{0, 0, 1, 1}, {0, 1, 3, 3}}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    std::vector<Bytes> placed;
    DPP_STATUS rc = DPP_OK;
    Bytes failed;
    for (uint32_t i = 0; i < 4000 && rc == DPP_OK; i++) {
        Bytes k = key_of(t, i, 1);
        rc = insert_one(t, k, rst_of(t, i));
        if (rc == DPP_OK) {
            placed.push_back(k);
        } else {
            failed = k;
        }
    }
    ASSERT_EQ(rc, DPP_RC_DTB_HASH_TBL_FULL);
    EXPECT_GT(placed.size(), 100u);
    EXPECT_LE(placed.size(), 512u * 4 + 4);
    EXPECT_EQ(mirror_count(0), placed.size());
    EXPECT_EQ(mirror_find(t, failed), nullptr);
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_fail, 1u);
    expect_agreement(0);
    np_emu::HashVerifier v(bed(), 0, 0);
    EXPECT_FALSE(v.lookup(t.desc(), failed).hit);
    Bytes r;
    EXPECT_EQ(get(t, failed, &r, HASH_SRH_MODE_SOFT), DPP_RC_HASH_SRH_FAIL);
    EXPECT_EQ(get(t, failed, &r, HASH_SRH_MODE_HDW), DPP_RC_HASH_SRH_FAIL);
}

TEST_F(HashDtb, ReinsertUpdatesTheResultInPlace)
{
    build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}, {77, 0, 2, 13, 8, 2}});
    for (uint32_t sdt : {64u, 77u}) {
        const Table &t = table(sdt);
        Bytes k = key_of(t, 5, sdt);
        ASSERT_EQ(insert_one(t, k, rst_of(t, 1)), DPP_OK);
        np_emu::HashHit before = np_emu::hash_lookup(bed(), 0, 0, t.desc(), k);
        bed().clear_dtb_jobs(0);
        ASSERT_EQ(insert_one(t, k, rst_of(t, 2)), DPP_OK);
        // one element: the row, rewritten
        EXPECT_EQ(down_units(), std::vector<uint32_t>{5u});
        np_emu::HashHit after = np_emu::hash_lookup(bed(), 0, 0, t.desc(), k);
        ASSERT_TRUE(after.hit);
        EXPECT_EQ(after.where.str(), before.where.str());
        Bytes want = rst_of(t, 2);
        want.resize(after.result.size());
        EXPECT_EQ(after.result, want);
        expect_agreement(0, std::to_string(sdt));
    }
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_same, 2u);
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_ok, 2u);
    EXPECT_EQ(mirror_count(0), 2u);
}

// Deleting a key that is not there counts it and writes nothing.
TEST_F(HashDtb, DeletingAMissingKeySucceedsWithoutAWrite)
{
    build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    ASSERT_EQ(insert_one(t, key_of(t, 1), rst_of(t, 1)), DPP_OK);
    bed().clear_dtb_jobs(0);
    EXPECT_EQ(remove(t, {key_of(t, 2)}), DPP_OK);
    EXPECT_EQ(down_jobs(), 0u);
    EXPECT_EQ(hash_cfg(0)->hash_stat.delete_fail, 1u);
    EXPECT_EQ(mirror_count(0), 1u);
    expect_agreement(0);
}

TEST_F(HashDtb, DeletingTheOnlyEntryOfARowWritesAZeroRow)
{
    build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    Bytes k = key_of(t, 3);
    ASSERT_EQ(insert_one(t, k, rst_of(t, 3)), DPP_OK);
    const DPP_HASH_RBKEY_INFO *e = mirror_find(t, k);
    ASSERT_NE(e, nullptr);
    SE_ITEM_CFG *item = e->p_item_info;
    uint32_t hw_addr = item->hw_addr;
    np_emu::HashHit hit = np_emu::hash_lookup(bed(), 0, 0, t.desc(), k);
    ASSERT_TRUE(hit.hit);
    bed().clear_dtb_jobs(0);
    ASSERT_EQ(remove(t, {k}), DPP_OK);
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].units, 5u);
    const Bytes &el = jobs[0].element_at_kick;
    // ZCAM write command for the row's address: flag 0, zblock 0, cell, row
    EXPECT_EQ(el[16] >> 4, 0xA);   // valid, type_mode 2
    EXPECT_EQ(Bytes(el.begin() + 32, el.begin() + 96), Bytes(64, 0));
    EXPECT_EQ(item->valid, 0);
    EXPECT_EQ(bed().zcam_row(0, 0, hit.where.cell, hit.where.row), Bytes(64, 0));
    EXPECT_EQ(hw_addr, dpp_hash_zcell_hw_addr(hit.where.cell, hit.where.row));
}

// 500 entries go down in batches of 204, 204 and 92 elements.
TEST_F(HashDtb, LargeInsertsRunInBatchesOf204)
{
    build({{0, {0, 1, 2, 3}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    std::vector<Bytes> keys, rsts;
    for (uint32_t i = 0; i < 500; i++) {
        keys.push_back(key_of(t, i, 4));
        rsts.push_back(rst_of(t, i));
    }
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    ASSERT_EQ(insert(t, keys, rsts), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(down_units(), (std::vector<uint32_t>{204 * 5, 204 * 5, 92 * 5}));
    EXPECT_EQ(log_count("dpp_dtb_hash_dma_insert_cycle: slot [0] queue ["), 3u);
    EXPECT_EQ(mirror_count(0), 500u);
    expect_agreement(0);
    // deletes of more entries than one batch holds rows for are split too
    bed().clear_dtb_jobs(0);
    std::vector<Bytes> gone(keys.begin(), keys.begin() + 300);
    ASSERT_EQ(remove(t, gone), DPP_OK);
    EXPECT_EQ(down_units(), (std::vector<uint32_t>{204 * 5, 96 * 5}));
    EXPECT_EQ(mirror_count(0), 200u);
    expect_agreement(0, "after delete");
}

TEST_F(HashDtb, BatchLimitsFollowTheKeyType)
{
    Bulk b{1, 0, 0, 0, {DDR_WIDTH_512b, 0, 0x8000, 0x40, 0}};
    build({{1, {8}, 0}}, {b}, {{76, 1, 2, 1, 8, 2}});
    const Table &t = table(76);
    std::vector<Bytes> keys, rsts;
    for (uint32_t i = 0; i < 342; i++) {
        keys.push_back(key_of(t, i, 6));
        rsts.push_back(rst_of(t, i));
    }
    std::vector<DPP_DTB_HASH_ENTRY_INFO_T> arr(342);
    for (uint32_t i = 0; i < 342; i++) {
        arr[i] = {keys[i].data(), rsts[i].data()};
    }
    uint32_t element = 0;
    EXPECT_EQ(dpp_dtb_hash_dma_insert_cycle(&dev, q, 76, 342, arr.data(), &element), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_dma_insert_cycle(&dev, q, 76, 0, arr.data(), &element), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(mirror_count(1), 0u);
    // 341 256-bit entries in DDR: 48 bytes each, one full element
    ASSERT_EQ(dpp_dtb_hash_dma_insert_cycle(&dev, q, 76, 341, arr.data(), &element), DPP_OK);
    EXPECT_EQ(down_units(), std::vector<uint32_t>{1023u});
    EXPECT_EQ(hash_cfg(1)->hash_stat.insert_ddr, 341u);
    std::vector<np_emu::HashExpected> m = mirror(1);
    np_emu::HashVerifier v(bed(), 0, 1, ddr_areas(1));
    for (uint32_t i = 0; i < 341; i += 17) {
        EXPECT_TRUE(v.lookup(t.desc(), keys[i]).hit) << i;
    }
    EXPECT_EQ(v.audit(descs(1), &m), std::vector<std::string>{});
    EXPECT_EQ(dpp_dtb_hash_dma_delete(&dev, q, 76, 342, arr.data(), &element), VEXA_RC_VALUE_INVALID);
}

// The software lookup reads the mirror; the hardware lookup reads every
// candidate zcell row of the function, then its zregs.
TEST_F(HashDtb, LookupsInTheMirrorAndInTheHardware)
{
    build({{0, {0}, 1}}, {{0, 0, 1, 2}}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    std::vector<Bytes> keys = keys_one_row(t, 0, 5, 2);
    for (uint32_t i = 0; i < 5; i++) {
        ASSERT_EQ(insert_one(t, keys[i], rst_of(t, i)), DPP_OK);
    }
    np_emu::HashHit last = np_emu::hash_lookup(bed(), 0, 0, t.desc(), keys[4]);
    ASSERT_EQ(last.where.kind, np_emu::HashLocation::Kind::zreg);
    for (uint32_t mode : {HASH_SRH_MODE_SOFT, HASH_SRH_MODE_HDW}) {
        bed().clear_dtb_jobs(0);
        Bytes r;
        ASSERT_EQ(get(t, keys[4], &r, mode), DPP_OK);
        Bytes want = rst_of(t, 4);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), Bytes(want.begin(), want.begin() + 4));
        EXPECT_EQ(Bytes(r.begin() + 4, r.end()), Bytes(28, 0));
        // hardware: the four zcells of the zblock (reserved or not), then the first zreg
        EXPECT_EQ(up_jobs(), mode == HASH_SRH_MODE_HDW ? 5u : 0u);
    }
    EXPECT_EQ(hash_cfg(0)->hash_stat.search_ok, 2u);
    Bytes r;
    EXPECT_EQ(get(t, key_of(t, 999, 5), &r, HASH_SRH_MODE_HDW), DPP_RC_HASH_SRH_FAIL);
    EXPECT_EQ(get(t, key_of(t, 999, 5), &r, 0), DPP_RC_HASH_SRH_FAIL);
    EXPECT_EQ(hash_cfg(0)->hash_stat.search_fail, 2u);
    // an entry the mirror does not know is still found in the hardware
    Bytes rec = t.record(keys[0]);
    DPP_HASH_RBKEY_INFO probe{};
    std::memcpy(probe.key, rec.data(), rec.size());
    VEXA_RB_TN *tn = nullptr;
    ASSERT_EQ(vexa_comm_rb_delete(&hash_cfg(0)->hash_rb, &probe, &tn), DPP_OK);
    auto *e = static_cast<DPP_HASH_RBKEY_INFO *>(tn->p_key);
    SE_ITEM_CFG *item = e->p_item_info;
    ASSERT_EQ(dpp_hash_item_entry_unlink(hash_cfg(0), e), DPP_OK);
    ASSERT_EQ(dpp_hash_item_release(hash_cfg(0), item), DPP_OK);
    dpp_hash_red_black_node_free(tn, e);
    EXPECT_EQ(get(t, keys[0], &r, HASH_SRH_MODE_SOFT), DPP_RC_HASH_SRH_FAIL);
    EXPECT_EQ(get(t, keys[0], &r, HASH_SRH_MODE_HDW), DPP_OK);
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
    // put the hardware back in line with the mirror for the teardown audit
    ASSERT_EQ(insert_one(t, keys[0], rst_of(t, 0)), DPP_OK);
    expect_agreement(0);
}

TEST_F(HashDtb, DtbPrintsShowTheZcamElement)
{
    build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    ASSERT_EQ(dpp_dtb_prt_enable(), DPP_OK);
    ASSERT_EQ(insert_one(t, key_of(t, 1), rst_of(t, 1)), DPP_OK);
    Bytes r;
    ASSERT_EQ(get(t, key_of(t, 1), &r, HASH_SRH_MODE_HDW), DPP_OK);
    ASSERT_EQ(dpp_dtb_prt_disable(), DPP_OK);
    EXPECT_EQ(log_count("dpp_dtb_se_alg_zcam_data_write: \n"), 1u);
    EXPECT_EQ(log_count("table type: 2\n"), 1u);
    EXPECT_GE(log_count("srh_key:0x"), 1u);
    EXPECT_EQ(log_count("dump data:\n"), 1u);
    expect_agreement(0);
}

} // namespace

namespace {

// The entry tree keeps the records in byte order whether two keys part in
// their first eight bytes or only at the last one: keys alike in their head
// and keys that are not, inserted out of order, each found, the tree's list
// sorted as memcmp sorts, before and after deletes.
TEST_F(HashDtb, KeysAlikeInTheirFirstBytesKeepTheTreeInByteOrder)
{
    build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}}, {{66, 0, 3, 8, 20, 3}});
    const Table &t = table(66);
    std::vector<Bytes> keys;
    for (uint32_t i = 0; i < 24; i++) {
        Bytes k(t.key_size, 0x5A);
        // parts at byte 7 (the last of the kept head), byte 8 or the last byte
        k[i % 3 == 0 ? 6 : (i % 3 == 1 ? 7 : t.key_size - 1)] = static_cast<uint8_t>(0x80 + i);
        keys.push_back(k);
    }
    for (uint32_t i = 0; i < 8; i++) {
        keys.push_back(key_of(t, i, 9));
    }
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); i++) {
        order[i] = (i * 7) % order.size();
    }
    auto sorted_and_found = [&](const std::vector<bool> &live, const std::string &when) {
        for (size_t i = 0; i < keys.size(); i++) {
            EXPECT_EQ(mirror_find(t, keys[i]) != nullptr, live[i]) << when << " key " << i;
        }
        const D_NODE *prev = nullptr;
        for (const D_NODE *dn = hash_cfg(0)->hash_rb.tn_list.p_next; dn != nullptr; dn = dn->next) {
            if (prev != nullptr) {
                auto *a = static_cast<const DPP_HASH_RBKEY_INFO *>(static_cast<const VEXA_RB_TN *>(prev->data)->p_key);
                auto *b = static_cast<const DPP_HASH_RBKEY_INFO *>(static_cast<const VEXA_RB_TN *>(dn->data)->p_key);
                EXPECT_LT(std::memcmp(a->key, b->key, HASH_KEY_MAX), 0) << when;
            }
            prev = dn;
        }
        expect_agreement(0, when);
    };
    std::vector<bool> live(keys.size(), false);
    for (size_t i : order) {
        ASSERT_EQ(insert_one(t, keys[i], rst_of(t, static_cast<uint32_t>(i))), DPP_OK) << i;
        live[i] = true;
    }
    sorted_and_found(live, "inserted");
    for (size_t i = 0; i < keys.size(); i += 2) {
        ASSERT_EQ(remove(t, {keys[i]}), DPP_OK) << i;
        live[i] = false;
    }
    sorted_and_found(live, "half deleted");
}

} // namespace
