// The hash adapters pack and unpack their entries with the layout fixed at
// compile time.  For layouts of every shape a field can take (bits that
// straddle bytes, a full 32-bit field over five bytes, the two halves of a
// 64-bit member, arrays of byte and non-byte elements, zero fields, bits no
// field covers) the fixed forms give exactly the bytes of the table walk,
// from any image and any record.
#include <cstring>
#include <random>

#include "dpp_drv_layout.h"
#include "hash_test_util.h"

namespace {

struct Rec {
    uint8_t a;
    uint16_t b;
    uint32_t c;
    uint64_t d;
    uint8_t arr[6];
    uint16_t half[3];
    uint32_t e;
};

constexpr DppLayoutField k_odd_fields[] = {
    DPP_LAYOUT_FIELD(Rec, a, 159, 153),            // 7 bits from the top
    DPP_LAYOUT_FIELD(Rec, b, 152, 140),            // 13 bits over three bytes
    DPP_LAYOUT_FIELD(Rec, c, 139, 108),            // 32 bits over five bytes
    DPP_LAYOUT_FIELD64(Rec, d, 32, 107, 93),       // the high half's low 15 bits
    DPP_LAYOUT_FIELD64(Rec, d, 0, 92, 61),         // the low half
    DPP_LAYOUT_ARRAY(Rec, arr, 0, 3, 60, 53),      // bytes across byte borders
    DPP_LAYOUT_ARRAY(Rec, half, 1, 2, 36, 26),     // 11-bit elements
    DPP_LAYOUT_ZERO("gap", 14, 10),
    DPP_LAYOUT_FIELD(Rec, e, 1, 0),                // bits 9..2 are nobody's
};

constexpr DppLayoutField k_bytes_fields[] = {
    DPP_LAYOUT_FIELD(Rec, b, 63, 48),
    DPP_LAYOUT_ARRAY(Rec, arr, 0, 6, 47, 40),
};

constexpr DppLayoutField k_word_fields[] = {
    DPP_LAYOUT_FIELD(Rec, a, 31, 31),
    DPP_LAYOUT_FIELD(Rec, c, 30, 11),
    DPP_LAYOUT_FIELD(Rec, b, 10, 0),
};

constexpr DppLayoutField k_wide_fields[] = {
    DPP_LAYOUT_FIELD(Rec, e, 127, 96),
    DPP_LAYOUT_FIELD64(Rec, d, 32, 95, 64),
    DPP_LAYOUT_FIELD64(Rec, d, 0, 63, 32),
    DPP_LAYOUT_ZERO("rsv", 31, 1),
    DPP_LAYOUT_FIELD(Rec, a, 0, 0),
};

constexpr DppLayout k_odd = dpp_layout("odd", k_odd_fields, 160, sizeof(Rec));
constexpr DppLayout k_bytes = dpp_layout("bytes", k_bytes_fields, 64, sizeof(Rec));
constexpr DppLayout k_word = dpp_layout("word", k_word_fields, 32, sizeof(Rec));
constexpr DppLayout k_wide = dpp_layout("wide", k_wide_fields, 128, sizeof(Rec));
static_assert(dpp_layout_sound(k_odd) && dpp_layout_sound(k_bytes) && dpp_layout_sound(k_word) &&
              dpp_layout_sound(k_wide));

struct Shape {
    const char *name;
    const DppLayout &layout;
    void (*pack)(const void *, uint8_t *);
    void (*unpack)(void *, const uint8_t *);
};

template <const DppLayout &L>
Shape shape_of(const char *name)
{
    return Shape{name, L, [](const void *r, uint8_t *img) { dpp_drv_layout_pack_fixed<L>(r, img); },
                 [](void *r, const uint8_t *img) { dpp_drv_layout_unpack_fixed<L>(r, img); }};
}

using HashLayoutFixed = hash_test::HashBed;

TEST_F(HashLayoutFixed, FixedFormsGiveTheTableWalksBytes)
{
    const Shape shapes[] = {shape_of<k_odd>("odd"), shape_of<k_bytes>("bytes"), shape_of<k_word>("word"),
                            shape_of<k_wide>("wide")};
    std::mt19937_64 rng(20261215);
    auto fill = [&](uint8_t *p, size_t n) {
        for (size_t i = 0; i < n; i++) {
            p[i] = static_cast<uint8_t>(rng());
        }
    };
    for (const Shape &s : shapes) {
        SCOPED_TRACE(s.name);
        const size_t bytes = s.layout.image_bits / 8;
        for (int round = 0; round < 2000; round++) {
            // some rounds with all-zero or all-one images and records
            uint8_t rec_bytes[sizeof(Rec)];
            uint8_t image[20];
            fill(rec_bytes, sizeof(rec_bytes));
            fill(image, sizeof(image));
            if (round % 7 == 1) {
                std::memset(image, round % 2 == 0 ? 0xFF : 0x00, sizeof(image));
            }
            if (round % 11 == 2) {
                std::memset(rec_bytes, 0xFF, sizeof(rec_bytes));
            }

            uint8_t walked[20];
            uint8_t fixed[20];
            std::memcpy(walked, image, sizeof(image));
            std::memcpy(fixed, image, sizeof(image));
            ASSERT_EQ(dpp_drv_layout_pack(s.layout, rec_bytes, walked), DPP_OK);
            s.pack(rec_bytes, fixed);
            ASSERT_EQ(std::memcmp(walked, fixed, sizeof(walked)), 0) << "pack, round " << round;
            EXPECT_EQ(std::memcmp(walked + bytes, image + bytes, sizeof(image) - bytes), 0) << "past the image";

            uint8_t rec_walked[sizeof(Rec)];
            uint8_t rec_fixed[sizeof(Rec)];
            fill(rec_walked, sizeof(rec_walked));
            std::memcpy(rec_fixed, rec_walked, sizeof(rec_fixed));
            ASSERT_EQ(dpp_drv_layout_unpack(s.layout, rec_walked, image), DPP_OK);
            s.unpack(rec_fixed, image);
            ASSERT_EQ(std::memcmp(rec_walked, rec_fixed, sizeof(rec_walked)), 0) << "unpack, round " << round;
        }
    }
}

} // namespace
