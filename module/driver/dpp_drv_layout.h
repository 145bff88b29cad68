/*
 * Entry layouts as data.
 *
 * Every product table entry is described by one constexpr table of fields:
 * which member of the host record a field carries, and where in the entry
 * image it sits.  One packer and one unpacker walk such a table over the
 * common bit routines (vexa_comm_write_bits / vexa_comm_read_bits); the
 * per-table packing functions are thin callers of them with their table.
 *
 * Image.  A layout describes an image of image_bits bits held as a
 * big-endian byte buffer: bit image_bits - 1 is the most significant bit of
 * byte 0, bit 0 the least significant bit of the last byte.  Field
 * positions are given in this numbering, which is the entry-bit numbering
 * of the direct tables (bit 127 = w0.31 of a 128-bit entry) and, for hash
 * and ACL buffers, the bit numbering of the big-endian buffer.  Direct
 * tables hand their image over as host-order words, word 0 the most
 * significant; the _words forms convert.
 *
 * Field.  A field carries `width` bits (1..32) of a record member, starting
 * at the member's bit `rec_shift` (a 64-bit member is two fields, shift 0
 * and 32), and places them at image bits lo + width - 1 .. lo.  A field
 * with count > 1 is an array: element i is the member's element i and sits
 * width bits below element i - 1.  A field without a member (rec_size 0)
 * writes zeros and reads nothing.
 *
 * Packing masks each value to its field's width: a wider value loses its
 * upper bits.  Only the bits of the fields are written; the other bits of
 * the image keep what they held.
 */
#ifndef DPP_DRV_LAYOUT_H
#define DPP_DRV_LAYOUT_H

#include "dpp_api.h"
#include "vexa_common.h"

struct DppLayoutField {
    const char *name;
    uint16_t rec_offset;   /* byte offset of the member (its element 0) */
    uint8_t rec_size;      /* bytes of one element: 1, 2, 4, 8; 0 = no member, zeros */
    uint8_t rec_shift;     /* first bit of the member that the field carries */
    uint16_t lo;           /* image bit of the field's least significant bit (element 0) */
    uint8_t width;         /* 1..32 */
    uint8_t count;         /* elements, each width bits below the one before */
};

struct DppLayout {
    const char *name;
    const DppLayoutField *fields;
    uint32_t num;
    uint32_t image_bits;   /* a multiple of 8, at most k_dpp_layout_image_bits_max */
    uint32_t rec_size;     /* bytes of the record the offsets refer to */
};

inline constexpr uint32_t k_dpp_layout_image_bits_max = 640;
inline constexpr uint32_t k_dpp_layout_rec_bits_max = 2048;

/* ---- building tables ------------------------------------------------------------------------- */

/* A member of T: width bits hi..lo of the image. */
#define DPP_LAYOUT_FIELD(T, member, hi, lo) \
    DppLayoutField{#member, offsetof(T, member), sizeof(T::member), 0, (lo), (hi) - (lo) + 1, 1}
/* One half of a 64-bit member: its bits shift + 31 .. shift at image bits hi..lo. */
#define DPP_LAYOUT_FIELD64(T, member, shift, hi, lo) \
    DppLayoutField{#member, offsetof(T, member), sizeof(T::member), (shift), (lo), (hi) - (lo) + 1, 1}
/* count elements of an array member from element `first`; the first at
 * image bits hi..lo, each next one directly below. */
#define DPP_LAYOUT_ARRAY(T, member, first, count, hi, lo)                                             \
    DppLayoutField{#member, offsetof(T, member[first]), sizeof(T::member[0]), 0, (lo), (hi) - (lo) + 1, \
                   (count)}
/* Image bits hi..lo always written as zero. */
#define DPP_LAYOUT_ZERO(name, hi, lo) DppLayoutField{(name), 0, 0, 0, (lo), (hi) - (lo) + 1, 1}

template <size_t N>
static constexpr DppLayout dpp_layout(const char *name, const DppLayoutField (&f)[N], uint32_t image_bits,
                                      uint32_t rec_size)
{
    return DppLayout{name, f, static_cast<uint32_t>(N), image_bits, rec_size};
}

/* ---- compile-time checks --------------------------------------------------------------------- */

static constexpr bool dpp_layout_str_eq(const char *a, const char *b)
{
    while (*a != '\0' && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

/* Every field fits its image and its member; the image and the record are
 * within the sizes the checks below can track. */
static constexpr bool dpp_layout_fits(const DppLayout &l)
{
    if (l.image_bits == 0 || l.image_bits % 8 != 0 || l.image_bits > k_dpp_layout_image_bits_max ||
        l.rec_size * 8 > k_dpp_layout_rec_bits_max) {
        return false;
    }
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.width == 0 || f.width > 32 || f.count == 0) {
            return false;
        }
        /* the lowest element stays at or above bit 0, the highest below the top */
        if (f.lo < (f.count - 1u) * f.width || f.lo + f.width > l.image_bits) {
            return false;
        }
        if (f.rec_size == 0) {
            continue;
        }
        if (f.rec_size != 1 && f.rec_size != 2 && f.rec_size != 4 && f.rec_size != 8) {
            return false;
        }
        if (f.rec_shift + f.width > f.rec_size * 8u || f.rec_offset + f.count * f.rec_size * 1u > l.rec_size) {
            return false;
        }
    }
    return true;
}

/* No image bit belongs to two fields. */
static constexpr bool dpp_layout_image_disjoint(const DppLayout &l)
{
    uint64_t used[k_dpp_layout_image_bits_max / 64] = {};
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        for (uint32_t e = 0; e < f.count; e++) {
            for (uint32_t b = f.lo - e * f.width; b < f.lo - e * f.width + f.width; b++) {
                if ((used[b / 64] >> (b % 64) & 1u) != 0) {
                    return false;
                }
                used[b / 64] |= static_cast<uint64_t>(1) << (b % 64);
            }
        }
    }
    return true;
}

/* No record bit is carried by two fields (record bits numbered as the
 * members' values on this little-endian host). */
static constexpr bool dpp_layout_record_disjoint(const DppLayout &l)
{
    uint64_t used[k_dpp_layout_rec_bits_max / 64] = {};
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.rec_size == 0) {
            continue;
        }
        for (uint32_t e = 0; e < f.count; e++) {
            uint32_t first = (f.rec_offset + e * f.rec_size) * 8u + f.rec_shift;
            for (uint32_t b = first; b < first + f.width; b++) {
                if ((used[b / 64] >> (b % 64) & 1u) != 0) {
                    return false;
                }
                used[b / 64] |= static_cast<uint64_t>(1) << (b % 64);
            }
        }
    }
    return true;
}

/* Image bits the fields cover. */
static constexpr uint32_t dpp_layout_bits(const DppLayout &l)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < l.num; i++) {
        n += static_cast<uint32_t>(l.fields[i].width) * l.fields[i].count;
    }
    return n;
}

/* The field (element 0) named `name`, or nullptr. */
static constexpr const DppLayoutField *dpp_layout_find(const DppLayout &l, const char *name)
{
    for (uint32_t i = 0; i < l.num; i++) {
        if (dpp_layout_str_eq(l.fields[i].name, name)) {
            return &l.fields[i];
        }
    }
    return nullptr;
}

/* Field `name` is a single element at image bits hi..lo. */
static constexpr bool dpp_layout_at(const DppLayout &l, const char *name, uint32_t hi, uint32_t lo)
{
    const DppLayoutField *f = dpp_layout_find(l, name);
    return f != nullptr && f->count == 1 && f->lo == lo && f->lo + f->width - 1u == hi;
}

/* The image's top bit is the one-bit field `name` (hit_flag or valid). */
static constexpr bool dpp_layout_top_is(const DppLayout &l, const char *name)
{
    return dpp_layout_at(l, name, l.image_bits - 1, l.image_bits - 1);
}

/* Field i carries the whole 32-bit word i of the record, and the record is
 * nothing else: the field index is the attribute id callers use to name a
 * field of the record. */
static constexpr bool dpp_layout_fields_are_words(const DppLayout &l)
{
    if (l.rec_size != l.num * 4u) {
        return false;
    }
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.rec_offset != i * 4u || f.rec_size != 4 || f.rec_shift != 0 || f.count != 1) {
            return false;
        }
    }
    return true;
}

/* What every layout must satisfy. */
static constexpr bool dpp_layout_sound(const DppLayout &l)
{
    return dpp_layout_fits(l) && dpp_layout_image_disjoint(l) && dpp_layout_record_disjoint(l);
}

/* ---- packing ----------------------------------------------------------------------------------- */

/* The record's fields into the big-endian image (l.image_bits bits). */
[[nodiscard]] DPP_STATUS dpp_drv_layout_pack(const DppLayout &l, const void *p_rec, uint8_t *p_image);
/* The image's fields into the record: every member a field carries is set
 * from the image alone; members no field names are left as they are. */
[[nodiscard]] DPP_STATUS dpp_drv_layout_unpack(const DppLayout &l, void *p_rec, const uint8_t *p_image);

/* Direct-table forms over l.image_bits / 32 host-order words, word 0 the
 * most significant.  The unpack clears the whole record first. */
[[nodiscard]] DPP_STATUS dpp_drv_layout_pack_words(const DppLayout &l, const void *p_rec, uint32_t *p_words);
[[nodiscard]] DPP_STATUS dpp_drv_layout_unpack_words(const DppLayout &l, void *p_rec, const uint32_t *p_words);

/* ---- packing with the layout known at compile time ------------------------------------------ */

/*
 * dpp_drv_layout_pack for a layout fixed when the module is compiled (the
 * busy per-entry paths): every field's place, width and member size is a
 * constant, so a field becomes a load, a mask and a few byte stores rather
 * than a walk of the field table.  It writes exactly the bytes
 * dpp_drv_layout_pack writes (the fields' bits; every other bit keeps what
 * it held) and, like it, cannot fail once both pointers are there.
 */
template <uint32_t BYTES, uint32_t LO, uint32_t WIDTH>
__attribute__((always_inline)) static inline void dpp_layout_fixed_put(uint8_t *p_image, uint32_t value)
{
    constexpr uint32_t first = BYTES - 1 - (LO + WIDTH - 1) / 8;
    constexpr uint32_t last = BYTES - 1 - LO / 8;
    constexpr uint32_t sh = LO % 8;
    if constexpr (sh == 0 && WIDTH % 8 == 0) {
        for (uint32_t i = last + 1; i-- > first;) {
            p_image[i] = static_cast<uint8_t>(value);
            value >>= 8;
        }
    } else {
        constexpr uint64_t mask = (WIDTH >= 32 ? 0xFFFFFFFFull : (1ull << WIDTH) - 1) << sh;
        uint64_t w = 0;
        for (uint32_t i = first; i <= last; i++) {
            w = w << 8 | p_image[i];
        }
        w = (w & ~mask) | ((static_cast<uint64_t>(value) << sh) & mask);
        for (uint32_t i = last + 1; i-- > first;) {
            p_image[i] = static_cast<uint8_t>(w);
            w >>= 8;
        }
    }
}

template <const DppLayout &L, uint32_t I, uint32_t E>
__attribute__((always_inline)) static inline void dpp_layout_fixed_pack_elems(const uint8_t *rec, uint8_t *p_image)
{
    constexpr DppLayoutField f = L.fields[I];
    if constexpr (E < f.count) {
        uint32_t value = 0;
        if constexpr (f.rec_size != 0) {
            uint64_t m = 0;
            __builtin_memcpy(&m, rec + f.rec_offset + E * f.rec_size, f.rec_size);   /* little-endian host */
            constexpr uint32_t mask = f.width >= 32 ? 0xFFFFFFFFu : (1u << f.width) - 1;
            value = static_cast<uint32_t>(m >> f.rec_shift) & mask;
        }
        dpp_layout_fixed_put<L.image_bits / 8, f.lo - E * f.width, f.width>(p_image, value);
        dpp_layout_fixed_pack_elems<L, I, E + 1>(rec, p_image);
    }
}

template <const DppLayout &L, uint32_t I>
__attribute__((always_inline)) static inline void dpp_layout_fixed_pack_fields(const uint8_t *rec, uint8_t *p_image)
{
    if constexpr (I < L.num) {
        dpp_layout_fixed_pack_elems<L, I, 0>(rec, p_image);
        dpp_layout_fixed_pack_fields<L, I + 1>(rec, p_image);
    }
}

/* The record's fields into the image; both pointers must be there. */
template <const DppLayout &L>
static inline void dpp_drv_layout_pack_fixed(const void *p_rec, uint8_t *p_image)
{
    static_assert(dpp_layout_sound(L), "a sound layout");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "members read as little-endian values");
    dpp_layout_fixed_pack_fields<L, 0>(static_cast<const uint8_t *>(p_rec), p_image);
}

/*
 * dpp_drv_layout_unpack for a layout fixed at compile time: every member a
 * field carries is cleared, then each field's bits are read from the image
 * and put into its member, as the table walk does.
 */
template <uint32_t BYTES, uint32_t LO, uint32_t WIDTH>
__attribute__((always_inline)) static inline uint32_t dpp_layout_fixed_get(const uint8_t *p_image)
{
    constexpr uint32_t first = BYTES - 1 - (LO + WIDTH - 1) / 8;
    constexpr uint32_t last = BYTES - 1 - LO / 8;
    constexpr uint32_t mask = WIDTH >= 32 ? 0xFFFFFFFFu : (1u << WIDTH) - 1;
    uint64_t w = 0;
    for (uint32_t i = first; i <= last; i++) {
        w = w << 8 | p_image[i];
    }
    return static_cast<uint32_t>(w >> (LO % 8)) & mask;
}

template <const DppLayout &L, uint32_t I>
__attribute__((always_inline)) static inline void dpp_layout_fixed_clear_fields(uint8_t *rec)
{
    if constexpr (I < L.num) {
        constexpr DppLayoutField f = L.fields[I];
        if constexpr (f.rec_size != 0) {
            __builtin_memset(rec + f.rec_offset, 0, static_cast<size_t>(f.count) * f.rec_size);
        }
        dpp_layout_fixed_clear_fields<L, I + 1>(rec);
    }
}

template <const DppLayout &L, uint32_t I, uint32_t E>
__attribute__((always_inline)) static inline void dpp_layout_fixed_unpack_elems(uint8_t *rec, const uint8_t *p_image)
{
    constexpr DppLayoutField f = L.fields[I];
    if constexpr (f.rec_size != 0 && E < f.count) {
        uint64_t value = dpp_layout_fixed_get<L.image_bits / 8, f.lo - E * f.width, f.width>(p_image);
        uint8_t *p = rec + f.rec_offset + E * f.rec_size;
        uint64_t m = 0;
        __builtin_memcpy(&m, p, f.rec_size);   /* little-endian host */
        m |= value << f.rec_shift;
        __builtin_memcpy(p, &m, f.rec_size);
        dpp_layout_fixed_unpack_elems<L, I, E + 1>(rec, p_image);
    }
}

template <const DppLayout &L, uint32_t I>
__attribute__((always_inline)) static inline void dpp_layout_fixed_unpack_fields(uint8_t *rec, const uint8_t *p_image)
{
    if constexpr (I < L.num) {
        dpp_layout_fixed_unpack_elems<L, I, 0>(rec, p_image);
        dpp_layout_fixed_unpack_fields<L, I + 1>(rec, p_image);
    }
}

/* The image's fields into the record; both pointers must be there. */
template <const DppLayout &L>
static inline void dpp_drv_layout_unpack_fixed(void *p_rec, const uint8_t *p_image)
{
    static_assert(dpp_layout_sound(L), "a sound layout");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "members written as little-endian values");
    dpp_layout_fixed_clear_fields<L, 0>(static_cast<uint8_t *>(p_rec));
    dpp_layout_fixed_unpack_fields<L, 0>(static_cast<uint8_t *>(p_rec), p_image);
}

#endif /* DPP_DRV_LAYOUT_H */
