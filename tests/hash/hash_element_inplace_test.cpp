// ZCAM row elements written straight into the down block, against the
// general path (command through the field-table encoder, row image turned
// and turned back by the append), byte for byte; the cases that must take
// the general path (prints on, no room, a bad device) as well; and the
// engine handed the descriptor its caller read against reading it again.
#include "hash_test_util.h"

namespace {

using namespace hash_test;

constexpr uint32_t kBlockUnits = DPP_DTB_HASH_BUFF_SIZE / 16;

class HashElementInPlace : public HashBed {
protected:
    // A function over zblocks 0 and 1, bulk 0 reserving two zcells and two
    // zregs, tables of two widths filling rows of several entries.
    void plan()
    {
        build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}}, {{64, 0, 1, 0, 8, 0}, {65, 0, 2, 4, 8, 2}, {66, 0, 1, 1, 12, 0}});
        for (uint32_t i = 0; i < 40; i++) {
            for (uint32_t sdt : {64u, 65u, 66u}) {
                const Table &t = table(sdt);
                ASSERT_EQ(insert_one(t, key_of(t, i, sdt), rst_of(t, i)), DPP_OK);
            }
        }
    }

    std::vector<DPP_HASH_RBKEY_INFO *> entries() const
    {
        std::vector<DPP_HASH_RBKEY_INFO *> out;
        for (D_NODE *p = hash_cfg(0)->hash_rb.tn_list.p_next; p != nullptr; p = p->next) {
            out.push_back(static_cast<DPP_HASH_RBKEY_INFO *>(static_cast<VEXA_RB_TN *>(p->data)->p_key));
        }
        return out;
    }

    // The element appended by the batch path (which writes a ZCAM row in
    // place whenever it can) at unit `at` of a block of 0xA5.
    DPP_STATUS append(uint32_t dev_id, DPP_HASH_RBKEY_INFO *e, uint32_t opr, uint32_t at, Bytes *block)
    {
        block->assign(DPP_DTB_HASH_BUFF_SIZE, 0xA5);
        HASH_ENTRY_CFG cfg{};
        cfg.p_hash_cfg = hash_cfg(0);
        cfg.p_rbkey_new = e;
        cfg.actu_key_size = e->key_size;
        uint32_t units = at;
        DPP_STATUS rc = opr == DPP_DTB_HASH_OPR_ADD
                            ? dpp_dtb_add_hash_buf_write(dev_id, &cfg, block->data(), 0, &units)
                            : dpp_dtb_delete_hash_buf_write(dev_id, &cfg, block->data(), 0, &units);
        EXPECT_EQ(units, rc == DPP_OK ? at + DPP_DTB_HASH_ZCAM_ELEMENT_UNITS : at);
        return rc;
    }

    // The same element through the general path: built apart, then added.
    DPP_STATUS general(DPP_HASH_RBKEY_INFO *e, uint32_t opr, uint32_t at, Bytes *block)
    {
        block->assign(DPP_DTB_HASH_BUFF_SIZE, 0xA5);
        uint8_t cmd[DPP_DTB_TABLE_CMD_SIZE_BYTE] = {};
        alignas(4) uint8_t data[DPP_DTB_HASH_ROW_BYTES] = {};
        DPP_DTB_ENTRY_T entry = {cmd, data, 0, 0};
        if (DPP_STATUS rc = dpp_dtb_hash_form_write(hash_cfg(0), e, e->key_size, &entry, opr)) {
            return rc;
        }
        DPP_DTB_DOWN_BLOCK_T blk = {block->data(), DPP_DTB_HASH_BUFF_SIZE, at * 16};
        return dpp_dtb_down_block_entry_add(&blk, &entry);
    }
};

TEST_F(HashElementInPlace, EveryRowOfEveryEntryMatchesTheGeneralPath)
{
    plan();
    std::vector<DPP_HASH_RBKEY_INFO *> all = entries();
    ASSERT_EQ(all.size(), 120u);
    size_t shared = 0;
    for (DPP_HASH_RBKEY_INFO *e : all) {
        shared += e->p_item_info->item_list.used > 1 ? 1 : 0;
    }
    EXPECT_GT(shared, 0u) << "rows of several entries are covered";

    struct Case {
        const char *desc;
        uint32_t swap;
        uint32_t opr;
        uint32_t at;
    };
    const Case cases[] = {
        {"add, swap on, first element", 1, DPP_DTB_HASH_OPR_ADD, 0},
        {"add, swap off, after others", 0, DPP_DTB_HASH_OPR_ADD, 7},
        {"delete, swap on", 1, DPP_DTB_HASH_OPR_DEL, 3},
        {"delete, swap off", 0, DPP_DTB_HASH_OPR_DEL, 0},
        {"add, last element that fits", 1, DPP_DTB_HASH_OPR_ADD, DPP_DTB_DOWN_TABLE_LEN_MAX / 16 - 5},
    };
    uint32_t saved_swap = g_vexa_byte_swap_en;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        g_vexa_byte_swap_en = c.swap;
        for (DPP_HASH_RBKEY_INFO *e : all) {
            Bytes fast;
            Bytes slow;
            ASSERT_EQ(append(0, e, c.opr, c.at, &fast), DPP_OK);
            ASSERT_EQ(general(e, c.opr, c.at, &slow), DPP_OK);
            ASSERT_EQ(fast, slow) << "row 0x" << std::hex << e->p_item_info->hw_addr;
        }
    }
    g_vexa_byte_swap_en = saved_swap;
}

// Prints on: the element goes the general way and prints; its bytes are
// those of the in-place element.  No room or a bad device: the general
// path refuses it as before and the block is left as it was.
TEST_F(HashElementInPlace, CasesForTheGeneralPath)
{
    plan();
    DPP_HASH_RBKEY_INFO *e = entries().front();
    Bytes quiet;
    ASSERT_EQ(append(0, e, DPP_DTB_HASH_OPR_ADD, 2, &quiet), DPP_OK);

    struct Print {
        const char *desc;
        uint32_t *sw;
        uint32_t value;
        const char *line;   // printed only on the general path
    };
    const Print prints[] = {
        {"DTB print", &g_dtb_print_en, 1, "table type: 2"},
        {"debug level", &g_vexa_print_level, VEXA_TRACE_LEVEL_DEBUG, "zcam_item_data is:"},
        {"all level", &g_vexa_print_level, VEXA_TRACE_LEVEL_ALL, "zcam_item_data is:"},
    };
    for (const Print &p : prints) {
        SCOPED_TRACE(p.desc);
        uint32_t saved = *p.sw;
        size_t before = log_count(p.line);
        *p.sw = p.value;
        Bytes loud;
        DPP_STATUS rc = append(0, e, DPP_DTB_HASH_OPR_ADD, 2, &loud);
        *p.sw = saved;
        ASSERT_EQ(rc, DPP_OK);
        EXPECT_EQ(loud, quiet);
        EXPECT_GT(log_count(p.line), before);
    }

    // one unit short of room for the element
    Bytes full;
    uint32_t at = DPP_DTB_DOWN_TABLE_LEN_MAX / 16 - 4;
    size_t refusals = log_count("dpp_dtb_down_block_entry_add");
    EXPECT_NE(append(0, e, DPP_DTB_HASH_OPR_ADD, at, &full), DPP_OK);
    EXPECT_EQ(full, Bytes(DPP_DTB_HASH_BUFF_SIZE, 0xA5));
    EXPECT_GT(log_count("dpp_dtb_down_block_entry_add"), refusals);
    Bytes full_general;
    EXPECT_NE(general(e, DPP_DTB_HASH_OPR_ADD, at, &full_general), DPP_OK);

    Bytes bad_dev;
    EXPECT_NE(append(DPP_DEV_CHANNEL_MAX, e, DPP_DTB_HASH_OPR_ADD, 0, &bad_dev), DPP_OK);
    EXPECT_EQ(bad_dev, Bytes(DPP_DTB_HASH_BUFF_SIZE, 0xA5));
    EXPECT_LE(kBlockUnits * 16, DPP_DTB_HASH_BUFF_SIZE);
}

// The same inserts, updates and deletes with the DTB print on (every
// element the general way) and off (in place) put the same bytes in the
// same down jobs, and the hardware agrees with the mirror both times.
TEST_F(HashElementInPlace, DownJobsAreTheSameWithPrintsOnAndOff)
{
    build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}}, {{64, 0, 1, 0, 8, 0}, {65, 0, 2, 4, 8, 2}});
    auto run = [&]() {
        std::vector<Bytes> jobs;
        bed().clear_dtb_jobs(0);
        for (uint32_t round = 0; round < 2; round++) {
            for (uint32_t i = 0; i < 30; i++) {
                for (uint32_t sdt : {64u, 65u}) {
                    const Table &t = table(sdt);
                    EXPECT_EQ(insert_one(t, key_of(t, i, sdt), rst_of(t, i, static_cast<uint8_t>(round))), DPP_OK);
                }
            }
        }
        expect_agreement(0, "filled");
        for (uint32_t i = 0; i < 30; i++) {
            for (uint32_t sdt : {64u, 65u}) {
                const Table &t = table(sdt);
                EXPECT_EQ(remove(t, {key_of(t, i, sdt)}), DPP_OK);
            }
        }
        expect_agreement(0, "emptied");
        for (const auto &j : bed().dtb_jobs(0)) {
            if (!j.up) {
                jobs.push_back(Bytes(j.element_at_kick.begin() + 16, j.element_at_kick.end()));
            }
        }
        return jobs;
    };
    std::vector<Bytes> in_place = run();
    EXPECT_EQ(mirror_count(0), 0u);
    uint32_t saved = g_dtb_print_en;
    g_dtb_print_en = 1;
    std::vector<Bytes> printed = run();
    g_dtb_print_en = saved;
    ASSERT_EQ(in_place.size(), 180u);
    EXPECT_EQ(printed, in_place);
}

// A batch handed the descriptor its caller read (as the table adapter
// does) against one reading it itself: same jobs, same mirror.  A handed
// descriptor that fails the checks is refused as a read one would be.
TEST_F(HashElementInPlace, HandedDescriptorActsAsTheReadOne)
{
    build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}}, {{64, 0, 1, 0, 8, 0}});
    const Table &t = table(64);
    DPP_SDTTBL_HASH_T sdt{};
    ASSERT_EQ(dpp_hash_sdt_get(0, t.sdt, &sdt), DPP_OK);
    auto run = [&](bool handed) {
        bed().clear_dtb_jobs(0);
        for (uint32_t i = 0; i < 12; i++) {
            Bytes k = key_of(t, i);
            Bytes r = rst_of(t, i);
            DPP_DTB_HASH_ENTRY_INFO_T e = {k.data(), r.data()};
            uint32_t element = 0;
            EXPECT_EQ(handed ? dpp_dtb_hash_dma_insert(&dev, q, t.sdt, &sdt, 1, &e, &element)
                             : dpp_dtb_hash_dma_insert(&dev, q, t.sdt, 1, &e, &element),
                      DPP_OK);
        }
        std::vector<np_emu::HashExpected> m = mirror(0);
        expect_agreement(0);
        for (uint32_t i = 0; i < 12; i += 2) {
            Bytes k = key_of(t, i);
            Bytes r(32, 0);
            DPP_DTB_HASH_ENTRY_INFO_T e = {k.data(), r.data()};
            uint32_t element = 0;
            EXPECT_EQ(handed ? dpp_dtb_hash_dma_delete(&dev, q, t.sdt, &sdt, 1, &e, &element)
                             : dpp_dtb_hash_dma_delete(&dev, q, t.sdt, 1, &e, &element),
                      DPP_OK);
        }
        expect_agreement(0);
        std::vector<Bytes> jobs;
        for (const auto &j : bed().dtb_jobs(0)) {
            jobs.push_back(Bytes(j.element_at_kick.begin() + 16, j.element_at_kick.end()));
        }
        EXPECT_EQ(remove(t, [&] {
                      std::vector<Bytes> ks;
                      for (uint32_t i = 1; i < 12; i += 2) {
                          ks.push_back(key_of(t, i));
                      }
                      return ks;
                  }()),
                  DPP_OK);
        return std::make_pair(jobs, m.size());
    };
    auto read = run(false);
    auto handed = run(true);
    EXPECT_EQ(handed.first, read.first);
    EXPECT_EQ(handed.second, read.second);

    DPP_SDTTBL_HASH_T bad = sdt;
    bad.hash_id = HASH_FUNC_ID_NUM;
    Bytes k = key_of(t, 99);
    Bytes r = rst_of(t, 99);
    DPP_DTB_HASH_ENTRY_INFO_T e = {k.data(), r.data()};
    uint32_t element = 0;
    size_t jobs = bed().dtb_jobs(0).size();
    size_t lines = log_count("dpp_hash_get_hash_info_from_sdt");
    EXPECT_NE(dpp_dtb_hash_dma_insert(&dev, q, t.sdt, &bad, 1, &e, &element), DPP_OK);
    EXPECT_NE(dpp_dtb_hash_dma_delete(&dev, q, t.sdt, &bad, 1, &e, &element), DPP_OK);
    EXPECT_GE(log_count("dpp_hash_get_hash_info_from_sdt"), lines + 2);
    EXPECT_EQ(bed().dtb_jobs(0).size(), jobs);
    EXPECT_EQ(mirror_count(0), 0u);
}

} // namespace
