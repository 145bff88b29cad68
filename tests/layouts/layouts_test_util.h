// The entry layouts as the tests know them, written down from the entry
// formats and not taken from the module's field tables: for every layout a
// list of (field, hi, lo) in the numbering of its image, and a decoder of
// the tests' own (bits()) that reads a field out of an image.
//
// Image: a list of 32-bit words, word 0 the most significant, bit 0 the
// least significant bit of the last word.  A direct-table entry is its word
// array as the module hands it over (w0 = entry bits 127..96 of a 128-bit
// entry); a hash or ACL buffer is read as big-endian words, so bit 31 of
// word 0 is the top bit of the buffer's first byte.
//
// A layout may have several images (areas): a hash entry has its key bytes
// 1..8 (area 0, 64 bits) and its result (area 1); an ACL rule its key
// (area 0), its mask (area 1) and its associated result (area 2).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "dpp_drv_acl.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_hash.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace layouts_test {

using np_test::log_count;
using Words = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

// ---- the decoder ---------------------------------------------------------------------------

inline uint64_t ones(unsigned width)
{
    return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
}

// Bits hi..lo (at most 64 of them) of an image.
inline uint64_t bits(const Words &w, unsigned hi, unsigned lo)
{
    const unsigned n = static_cast<unsigned>(w.size()) * 32;
    EXPECT_LT(hi, n);
    EXPECT_LE(lo, hi);
    uint64_t v = 0;
    for (unsigned b = hi + 1; b-- > lo;) {
        const uint32_t word = w.at((n - 1 - b) / 32);
        v = v << 1 | ((word >> (b % 32)) & 1u);
    }
    return v;
}

// The image with bits hi..lo set to v (its low hi - lo + 1 bits).
inline void put_bits(Words &w, unsigned hi, unsigned lo, uint64_t v)
{
    const unsigned n = static_cast<unsigned>(w.size()) * 32;
    for (unsigned b = lo; b <= hi; b++) {
        uint32_t &word = w.at((n - 1 - b) / 32);
        const uint32_t m = 1u << (b % 32);
        word = ((v >> (b - lo)) & 1u) != 0 ? (word | m) : (word & ~m);
    }
}

// A big-endian buffer as an image, and back.
inline Words be_image(const uint8_t *p, size_t n)
{
    Words w(n / 4);
    for (size_t i = 0; i < w.size(); i++) {
        w[i] = static_cast<uint32_t>(p[4 * i]) << 24 | static_cast<uint32_t>(p[4 * i + 1]) << 16 |
               static_cast<uint32_t>(p[4 * i + 2]) << 8 | p[4 * i + 3];
    }
    return w;
}

inline void be_store(const Words &w, uint8_t *p)
{
    for (size_t i = 0; i < w.size(); i++) {
        for (int k = 0; k < 4; k++) {
            p[4 * i + k] = static_cast<uint8_t>(w[i] >> (24 - 8 * k));
        }
    }
}

// ---- layouts -----------------------------------------------------------------------------

// One field: its record member (set and read through the record), the area
// it lives in and its bits there.  member_bits is what the member can hold,
// so a value wider than the field can be offered.
struct TField {
    std::string name;
    int area;
    unsigned hi, lo;
    unsigned member_bits;
    std::function<void(void *, uint64_t)> set;
    std::function<uint64_t(const void *)> get;

    unsigned width() const { return hi - lo + 1; }
};

#define LT_MEMBER_SET(R, member) \
    [](void *r, uint64_t v) { static_cast<R *>(r)->member = static_cast<std::remove_reference_t<decltype(static_cast<R *>(r)->member)>>(v); }
#define LT_MEMBER_GET(R, member) [](const void *r) { return static_cast<uint64_t>(static_cast<const R *>(r)->member); }

// A member of R at bits hi..lo of area `area`.
#define TF(R, member, area, hi, lo) \
    TField{#member, (area), (hi), (lo), 8 * sizeof(R::member), LT_MEMBER_SET(R, member), LT_MEMBER_GET(R, member)}
// A bit-field member: it holds no more than its field.
#define TF_BITS(R, member, area, hi, lo) \
    TField{#member, (area), (hi), (lo), (hi) - (lo) + 1, LT_MEMBER_SET(R, member), LT_MEMBER_GET(R, member)}

// Packs a record into the areas (which come in as the images to pack into
// and go out as what the packing left); unpacks areas into a record.
using PackFn = std::function<DPP_STATUS(const void *rec, std::vector<Words> &areas)>;
using UnpackFn = std::function<DPP_STATUS(void *rec, const std::vector<Words> &areas)>;

struct TLayout {
    const char *name;
    size_t rec_size;
    std::vector<unsigned> area_bits;
    std::vector<TField> fields;
    PackFn pack;
    UnpackFn unpack;
    // unpacking clears the whole record first (direct tables)
    bool clears_record;
    // bits packing always writes as zero, whatever the record: {area, hi, lo}
    std::vector<std::array<unsigned, 3>> zero_bits = {};

    std::vector<Words> zero_areas() const
    {
        std::vector<Words> a;
        for (unsigned b : area_bits) {
            a.emplace_back(b / 32, 0u);
        }
        return a;
    }
};

// The layouts of every table, in the order the tests walk them.
const std::vector<TLayout> &all_layouts();
const TLayout &layout_named(const std::string &name);

// A record of the layout's size, every byte `fill`.
inline Bytes record(const TLayout &l, uint8_t fill = 0)
{
    return Bytes(l.rec_size, fill);
}

// Fresh bed for every test: no adapter, nothing loaded.  The fixture checks
// that nothing stays allocated.
class Layouts : public np_test::Fixture {
protected:
    Layouts() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        vxp_user_log_clear();
    }
};

} // namespace layouts_test
