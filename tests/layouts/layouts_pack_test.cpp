// Every layout, field by field, against the tests' own decoder: each field
// alone lands on exactly its bits, a value wider than its field keeps only
// its low bits, records round-trip over a table of value patterns, and
// unpacking reads each field from any image.
#include "layouts_test_util.h"

namespace layouts_test {
namespace {

// The image a record with these field values must pack to, from zero.
std::vector<Words> expected_areas(const TLayout &l, const std::vector<uint64_t> &values)
{
    std::vector<Words> a = l.zero_areas();
    for (size_t i = 0; i < l.fields.size(); i++) {
        const TField &f = l.fields[i];
        put_bits(a.at(f.area), f.hi, f.lo, values[i] & ones(f.width()));
    }
    return a;
}

std::string hex_areas(const std::vector<Words> &a)
{
    std::string s;
    char buf[16];
    for (const Words &w : a) {
        s += "[";
        for (uint32_t x : w) {
            std::snprintf(buf, sizeof(buf), " %08x", x);
            s += buf;
        }
        s += " ]";
    }
    return s;
}

// A value of `bits` bits from a seed: every byte differs, bits spread
// across the field's bytes and words.
uint64_t pattern(uint64_t seed, size_t field, unsigned bits)
{
    uint64_t x = (seed + 1) * 0x9E3779B97F4A7C15ull ^ (field + 1) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return x & ones(bits);
}

TEST_F(Layouts, TheTestsKnowEveryBitOfEveryLayout)
{
    // Each layout's fields, as written down here, cover their areas without
    // overlap (all of them but the two direct tables that hold a few bits of
    // word 0, and the zeros of the RDMA key).
    for (const TLayout &l : all_layouts()) {
        SCOPED_TRACE(l.name);
        std::vector<Words> seen = l.zero_areas();
        for (const TField &f : l.fields) {
            ASSERT_LT(f.area, static_cast<int>(l.area_bits.size())) << f.name;
            ASSERT_LT(f.hi, l.area_bits[f.area]) << f.name;
            ASSERT_EQ(bits(seen[f.area], f.hi, f.lo), 0u) << f.name << " overlaps another field";
            put_bits(seen[f.area], f.hi, f.lo, ones(f.width()));
        }
        for (const auto &z : l.zero_bits) {
            put_bits(seen[z[0]], z[1], z[2], ones(z[1] - z[2] + 1));
        }
        const std::string name = l.name;
        if (name == "network_attr") {
            EXPECT_EQ(seen[0], (Words{0xF8000000u, 0}));
        } else if (name == "vport_traffic_attr") {
            EXPECT_EQ(seen[0], (Words{0xFFFF8000u, 0}));
        } else {
            for (const Words &w : seen) {
                for (uint32_t x : w) {
                    EXPECT_EQ(x, 0xFFFFFFFFu) << hex_areas(seen);
                }
            }
        }
    }
}

// Each field set to all ones of its width in an otherwise zero record packs
// to exactly its own bits; unpacking that image gives the field back and
// every other field 0.
TEST_F(Layouts, EachFieldAloneLandsOnItsBits)
{
    for (const TLayout &l : all_layouts()) {
        for (size_t i = 0; i < l.fields.size(); i++) {
            const TField &f = l.fields[i];
            SCOPED_TRACE(std::string(l.name) + "." + f.name);
            Bytes rec = record(l);
            f.set(rec.data(), ones(f.width()));

            std::vector<Words> got = l.zero_areas();
            ASSERT_EQ(l.pack(rec.data(), got), DPP_OK);
            std::vector<Words> want = l.zero_areas();
            put_bits(want.at(f.area), f.hi, f.lo, ones(f.width()));
            EXPECT_EQ(got, want) << "packed " << hex_areas(got) << " expected " << hex_areas(want);

            Bytes back = record(l, 0xA5);
            ASSERT_EQ(l.unpack(back.data(), got), DPP_OK);
            for (const TField &g : l.fields) {
                EXPECT_EQ(g.get(back.data()), &g == &f ? ones(f.width()) : 0u) << g.name;
            }
        }
    }
    EXPECT_EQ(log_count("Fail!"), 0u);
}

// A value wider than its field keeps only the field's low bits and does not
// spill into its neighbours.
TEST_F(Layouts, WiderValuesLoseTheirUpperBits)
{
    size_t checked = 0;
    for (const TLayout &l : all_layouts()) {
        for (const TField &f : l.fields) {
            if (f.member_bits <= f.width()) {
                continue;
            }
            SCOPED_TRACE(std::string(l.name) + "." + f.name);
            const uint64_t offers[] = {ones(f.member_bits), ones(f.member_bits) & ~ones(f.width()),
                                       (uint64_t{1} << f.width()) | 1u, 0x12345678u & ones(f.member_bits)};
            for (uint64_t v : offers) {
                Bytes rec = record(l);
                f.set(rec.data(), v);
                std::vector<Words> got = l.zero_areas();
                ASSERT_EQ(l.pack(rec.data(), got), DPP_OK);
                std::vector<Words> want = l.zero_areas();
                put_bits(want.at(f.area), f.hi, f.lo, v & ones(f.width()));
                EXPECT_EQ(got, want) << std::hex << "value 0x" << v;
            }
            checked++;
        }
    }
    EXPECT_GT(checked, 100u);
}

// Whole records of patterned values: every field decodes from the packed
// image to its value, nothing else is set, and unpacking gives the record
// back.
TEST_F(Layouts, RecordsRoundTrip)
{
    struct Case {
        const char *what;
        std::function<uint64_t(size_t field, unsigned bits)> value;
    };
    const Case cases[] = {
        {"all zero", [](size_t, unsigned) { return uint64_t{0}; }},
        {"all ones", [](size_t, unsigned bits) { return ones(bits); }},
        {"alternating 1010", [](size_t, unsigned bits) { return 0xAAAAAAAAAAAAAAAAull & ones(bits); }},
        {"alternating 0101", [](size_t, unsigned bits) { return 0x5555555555555555ull & ones(bits); }},
        {"even fields ones, odd zero", [](size_t i, unsigned bits) { return i % 2 == 0 ? ones(bits) : 0; }},
        {"odd fields ones, even zero", [](size_t i, unsigned bits) { return i % 2 == 1 ? ones(bits) : 0; }},
        {"top and bottom bit of each field", [](size_t, unsigned bits) { return (uint64_t{1} << (bits - 1)) | 1u; }},
        {"pattern 1", [](size_t i, unsigned bits) { return pattern(1, i, bits); }},
        {"pattern 2", [](size_t i, unsigned bits) { return pattern(2, i, bits); }},
        {"pattern 3", [](size_t i, unsigned bits) { return pattern(3, i, bits); }},
        {"pattern 4", [](size_t i, unsigned bits) { return pattern(4, i, bits); }},
    };
    for (const TLayout &l : all_layouts()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(l.name) + ": " + c.what);
            Bytes rec = record(l);
            std::vector<uint64_t> values;
            for (size_t i = 0; i < l.fields.size(); i++) {
                values.push_back(c.value(i, l.fields[i].width()));
                l.fields[i].set(rec.data(), values.back());
            }
            std::vector<Words> got = l.zero_areas();
            ASSERT_EQ(l.pack(rec.data(), got), DPP_OK);
            EXPECT_EQ(got, expected_areas(l, values)) << hex_areas(got);
            for (size_t i = 0; i < l.fields.size(); i++) {
                const TField &f = l.fields[i];
                EXPECT_EQ(bits(got.at(f.area), f.hi, f.lo), values[i]) << f.name;
            }

            Bytes back = record(l, 0x3C);
            ASSERT_EQ(l.unpack(back.data(), got), DPP_OK);
            for (size_t i = 0; i < l.fields.size(); i++) {
                EXPECT_EQ(l.fields[i].get(back.data()), values[i]) << l.fields[i].name;
            }
        }
    }
}

// Unpacking reads each field from whatever the image holds, also bits no
// field names; a direct table's record is cleared first, so what the entry
// does not hold reads 0.
TEST_F(Layouts, UnpackReadsEachFieldFromAnyImage)
{
    for (const TLayout &l : all_layouts()) {
        for (uint64_t seed = 0; seed < 4; seed++) {
            SCOPED_TRACE(std::string(l.name) + " seed " + std::to_string(seed));
            std::vector<Words> img = l.zero_areas();
            size_t k = 0;
            for (Words &w : img) {
                for (uint32_t &x : w) {
                    x = static_cast<uint32_t>(pattern(seed + 10, k++, 32));
                }
            }
            Bytes rec = record(l, 0xA5);
            ASSERT_EQ(l.unpack(rec.data(), img), DPP_OK);
            for (const TField &f : l.fields) {
                EXPECT_EQ(f.get(rec.data()), bits(img.at(f.area), f.hi, f.lo)) << f.name;
            }
            if (l.clears_record) {
                // the same record packed again: every field's bits, the rest zero
                std::vector<Words> again = l.zero_areas();
                ASSERT_EQ(l.pack(rec.data(), again), DPP_OK);
                std::vector<Words> want = l.zero_areas();
                for (const TField &f : l.fields) {
                    put_bits(want.at(f.area), f.hi, f.lo, bits(img.at(f.area), f.hi, f.lo));
                }
                EXPECT_EQ(again, want);
            }
        }
    }
}

// Packing writes the bits of the entry's fields and no others: over an
// image of ones, a zero record clears exactly the fields' bits (and the
// bits that are always zero).
TEST_F(Layouts, PackingTouchesOnlyTheFieldsBits)
{
    for (const TLayout &l : all_layouts()) {
        SCOPED_TRACE(l.name);
        std::vector<Words> img = l.zero_areas();
        for (Words &w : img) {
            std::fill(w.begin(), w.end(), 0xFFFFFFFFu);
        }
        std::vector<Words> want = img;
        for (const TField &f : l.fields) {
            put_bits(want.at(f.area), f.hi, f.lo, 0);
        }
        for (const auto &z : l.zero_bits) {
            put_bits(want.at(z[0]), z[1], z[2], 0);
        }
        Bytes rec = record(l);
        ASSERT_EQ(l.pack(rec.data(), img), DPP_OK);
        EXPECT_EQ(img, want) << hex_areas(img);
    }
}

// Packing and unpacking log nothing, even with every trace level on (the
// bit routines note buffers whose size is not a power of two, such as the
// 40-byte ACL key: the layouts keep such a note from being written).
TEST_F(Layouts, PackingIsSilentAtEveryTraceLevel)
{
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ALL);
    for (const TLayout &l : all_layouts()) {
        SCOPED_TRACE(l.name);
        Bytes rec = record(l, 0xFF);
        std::vector<Words> img = l.zero_areas();
        ASSERT_EQ(l.pack(rec.data(), img), DPP_OK);
        ASSERT_EQ(l.unpack(rec.data(), img), DPP_OK);
        EXPECT_EQ(np_test::log_texts(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace layouts_test
