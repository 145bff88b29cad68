// The DTB4K per-queue block as dpp_reg_info.h lays it out for callers that
// pack its words themselves: each row's word, built from the fixed field
// places, is the word the catalogue path writes to the same BAR offset, and
// a word read back unpacks to the record the catalogue path gives.
#include "reg_test_util.h"

namespace {

using np_emu::EventKind;
using np_test::events_of;
using np_test::kWindow;
using reg_test::RegTest;

// Each field i takes record[i], so the record must hold at least N values, in the same order as
// the field table.
template <size_t N>
uint32_t pack(const dpp_reg_word_field (&fields)[N], const std::vector<uint32_t> &record)
{
    uint32_t word = 0;
    for (size_t i = 0; i < N; i++) {
        // The word is the OR of the fields' put results, so a field's bits land in the place its
        // table entry fixes, whatever order the fields come in.
        word |= dpp_reg_word_put(fields[i], record[i]);
    }
    return word;
}

// Unpacks one value per field, in the field table's order, so that unpack(pack(r)) can be compared
// directly with a record from dpp_reg_read.
template <size_t N>
std::vector<uint32_t> unpack(const dpp_reg_word_field (&fields)[N], uint32_t word)
{
    std::vector<uint32_t> record;
    for (size_t i = 0; i < N; i++) {
        record.push_back(dpp_reg_word_get(fields[i], word));
    }
    return record;
}

class RegQueueBlock : public RegTest {};

TEST_F(RegQueueBlock, FixedFieldsPackAsTheCatalogue)
{
    // Each row pairs a register number and queue with the record handed to the catalogue path, and
    // the pack and unpack for that register's field table.
    struct Case {
        const char *desc;
        uint32_t reg_no, queue;
        std::vector<uint32_t> record;
        uint32_t (*pack)(const std::vector<uint32_t> &);
        std::vector<uint32_t> (*unpack)(uint32_t);
    };
    // These lambdas capture nothing, so they convert to the plain function pointers held in Case;
    // the template takes N from the array's own size.
    auto h = [](const std::vector<uint32_t> &r) { return pack(k_dtb4k_queue_addr_h_fields, r); };
    auto l = [](const std::vector<uint32_t> &r) { return pack(k_dtb4k_queue_addr_l_fields, r); };
    auto n = [](const std::vector<uint32_t> &r) { return pack(k_dtb4k_queue_len_fields, r); };
    auto s = [](const std::vector<uint32_t> &r) { return pack(k_dtb4k_queue_space_left_fields, r); };
    auto v = [](const std::vector<uint32_t> &r) { return pack(k_dtb4k_queue_vm_fields, r); };
    auto uh = [](uint32_t w) { return unpack(k_dtb4k_queue_addr_h_fields, w); };
    auto ul = [](uint32_t w) { return unpack(k_dtb4k_queue_addr_l_fields, w); };
    auto un = [](uint32_t w) { return unpack(k_dtb4k_queue_len_fields, w); };
    auto us = [](uint32_t w) { return unpack(k_dtb4k_queue_space_left_fields, w); };
    auto uv = [](uint32_t w) { return unpack(k_dtb4k_queue_vm_fields, w); };
    const Case cases[] = {
        {"817 high address", 817, 3, {0x0ABCDEF1}, h, uh},
        {"818 low address, last queue", 818, 127, {0xFEDCBA98}, l, ul},
        {"819 up, interrupt, 0x3FF units", 819, 5, {1, 1, 0x3FF}, n, un},
        {"819 values wider than their fields", 819, 6, {3, 2, 0x7FF}, n, un},
        {"820 (read-only: nothing sticks)", 820, 64, {0x3F}, s, us},
        {"821 all seven fields", 821, 9, {1, 1, 5, 0xAB, 0x0A, 1, 0}, v, uv},
        {"821 every field too wide", 821, 10, {3, 3, 0x1F, 0x1FF, 0xFF, 0xF, 3}, v, uv},
    };
    for (const auto &c : cases) {
        // Address rule: 0x20 bytes per queue and 4 per register, counted from 817; e.g. register
        // 818 on queue 127 gives 0x2000000 + 0xFE0 + 4 = 0x2000FE4.
        EXPECT_EQ(dpp_dtb4k_queue_reg_addr(c.reg_no, c.queue), 0x2000000u + 0x20 * c.queue + 4 * (c.reg_no - 817))
            << c.desc;
        // Cleared so the single write counted below is this call's own.
        bed().clear_events();
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.queue, c.record.data()), DPP_OK) << c.desc;
        auto w = events_of(bed(), EventKind::mmio_write);
        ASSERT_EQ(w.size(), 1u) << c.desc;
        // The bed sees the register at kWindow plus its offset from 0x2000000.
        EXPECT_EQ(w[0].addr, kWindow + dpp_dtb4k_queue_reg_addr(c.reg_no, c.queue) - 0x2000000u) << c.desc;
        EXPECT_EQ(w[0].value, c.pack(c.record)) << c.desc;

        bed().clear_events();
        // Prefilled so that any value the read leaves unset shows up as a mismatch.
        std::vector<uint32_t> rec(c.record.size(), 0xEEEEEEEE);
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, 0, c.queue, rec.data()), DPP_OK) << c.desc;
        auto r = events_of(bed(), EventKind::mmio_read);
        ASSERT_EQ(r.size(), 1u) << c.desc;
        // The read is checked against the unpacked raw word, not against c.record, so it holds for
        // read-only 820 and for the rows whose values are too wide.
        EXPECT_EQ(c.unpack(r[0].value), rec) << c.desc;
    }
}

} // namespace
