/*
 * The one packer and unpacker of the entry layouts.
 */
#include "dpp_drv_layout.h"

namespace {

constexpr uint32_t k_word_bytes = 4;
/* the largest direct-table image: 128 bits */
constexpr uint32_t k_words_max = 4;

constexpr uint32_t field_mask(uint32_t width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

/* A member element as a 64-bit value; the size is one the layout checks admit. */
uint64_t member_get(const uint8_t *p, uint32_t size)
{
    switch (size) {
    case 1:
        return *p;
    case 2: {
        uint16_t v;
        memcpy(&v, p, sizeof(v));
        return v;
    }
    case 4: {
        uint32_t v;
        memcpy(&v, p, sizeof(v));
        return v;
    }
    default: {
        uint64_t v;
        memcpy(&v, p, sizeof(v));
        return v;
    }
    }
}

void member_put(uint8_t *p, uint32_t size, uint64_t value)
{
    switch (size) {
    case 1:
        *p = static_cast<uint8_t>(value);
        break;
    case 2: {
        uint16_t v = static_cast<uint16_t>(value);
        memcpy(p, &v, sizeof(v));
        break;
    }
    case 4: {
        uint32_t v = static_cast<uint32_t>(value);
        memcpy(p, &v, sizeof(v));
        break;
    }
    default:
        memcpy(p, &value, sizeof(value));
        break;
    }
}

/* Image bits hi..lo as the bit routines count them (bit 0 = most
 * significant bit of byte 0). */
struct BitRange {
    uint32_t start;
    uint32_t end;
};

BitRange image_range(uint32_t image_bits, const DppLayoutField &f, uint32_t e)
{
    uint32_t lo = f.lo - e * f.width;
    return BitRange{image_bits - lo - f.width, image_bits - 1 - lo};
}

/*
 * The buffer the bit routines work on.  They note every buffer whose size
 * is not a power of two (a 40-byte ACL key is one); such an image is
 * handled at the end of a scratch buffer of the next power of two, where
 * its bits keep their numbers from the last byte up.
 */
constexpr uint32_t k_scratch_bytes = 128;
static_assert(k_scratch_bytes * 8 >= k_dpp_layout_image_bits_max);

struct WorkImage {
    uint8_t *base;
    uint32_t bits;
    uint8_t scratch[k_scratch_bytes];
};

uint32_t image_bytes(const DppLayout &l)
{
    return l.image_bits / 8;
}

/* the work image of p_image; the scratch one starts as a copy */
void work_open(const DppLayout &l, const uint8_t *p_image, WorkImage *w)
{
    uint32_t bytes = image_bytes(l);
    uint32_t size = 1;
    while (size < bytes) {
        size <<= 1;
    }
    if (size == bytes || size > k_scratch_bytes) {
        /* an unpack only reads through it */
        w->base = const_cast<uint8_t *>(p_image);
        w->bits = l.image_bits;
        return;
    }
    memset(w->scratch, 0, size - bytes);
    memcpy(w->scratch + (size - bytes), p_image, bytes);
    w->base = w->scratch;
    w->bits = size * 8;
}

/* a scratch work image back into p_image */
void work_close(const DppLayout &l, const WorkImage &w, uint8_t *p_image)
{
    if (w.base != p_image) {
        memcpy(p_image, w.base + (w.bits / 8 - image_bytes(l)), image_bytes(l));
    }
}

void words_to_image(const uint32_t *p_words, uint32_t n, uint8_t *p_image)
{
    for (uint32_t i = 0; i < n; i++) {
        for (uint32_t k = 0; k < k_word_bytes; k++) {
            p_image[i * k_word_bytes + k] = static_cast<uint8_t>(p_words[i] >> (24 - 8 * k));
        }
    }
}

void image_to_words(const uint8_t *p_image, uint32_t n, uint32_t *p_words)
{
    for (uint32_t i = 0; i < n; i++) {
        uint32_t w = 0;
        for (uint32_t k = 0; k < k_word_bytes; k++) {
            w = w << 8 | p_image[i * k_word_bytes + k];
        }
        p_words[i] = w;
    }
}

/* The word count of a direct-table image: whole words, 1 to 4 of them. */
DPP_STATUS image_words(const DppLayout &l, uint32_t *p_n)
{
    if (l.image_bits % 32 != 0) {
        return VEXA_ERR_VALUE_EQUAL(l.image_bits % 32, 0);
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(l.image_bits, 32, 32 * k_words_max)) {
        return rc;
    }
    *p_n = l.image_bits / 32;
    return DPP_OK;
}

} // namespace

DPP_STATUS dpp_drv_layout_pack(const DppLayout &l, const void *p_rec, uint8_t *p_image)
{
    if (p_rec == nullptr || p_image == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    const uint8_t *rec = static_cast<const uint8_t *>(p_rec);
    WorkImage w;
    work_open(l, p_image, &w);
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        for (uint32_t e = 0; e < f.count; e++) {
            uint32_t value = 0;
            if (f.rec_size != 0) {
                uint64_t m = member_get(rec + f.rec_offset + e * f.rec_size, f.rec_size);
                value = static_cast<uint32_t>(m >> f.rec_shift) & field_mask(f.width);
            }
            BitRange r = image_range(w.bits, f, e);
            DPP_STATUS rc = vexa_comm_write_bits(w.base, w.bits, value, r.start, r.end);
            if (rc != DPP_OK) {
                return VEXA_ERR_CALLEE(rc, "vexa_comm_write_bits");
            }
        }
    }
    work_close(l, w, p_image);
    return DPP_OK;
}

DPP_STATUS dpp_drv_layout_unpack(const DppLayout &l, void *p_rec, const uint8_t *p_image)
{
    if (p_rec == nullptr || p_image == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint8_t *rec = static_cast<uint8_t *>(p_rec);
    /* a member is exactly what its fields read: clear every carried member
     * first (a 64-bit member is put together from two fields) */
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.rec_size != 0) {
            memset(rec + f.rec_offset, 0, static_cast<size_t>(f.count) * f.rec_size);
        }
    }
    WorkImage w;
    work_open(l, p_image, &w);
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.rec_size == 0) {
            continue;
        }
        for (uint32_t e = 0; e < f.count; e++) {
            BitRange r = image_range(w.bits, f, e);
            uint32_t value = 0;
            DPP_STATUS rc = vexa_comm_read_bits(w.base, w.bits, &value, r.start, r.end);
            if (rc != DPP_OK) {
                return VEXA_ERR_CALLEE(rc, "vexa_comm_read_bits");
            }
            uint8_t *p = rec + f.rec_offset + e * f.rec_size;
            uint64_t m = member_get(p, f.rec_size) | static_cast<uint64_t>(value) << f.rec_shift;
            member_put(p, f.rec_size, m);
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_drv_layout_pack_words(const DppLayout &l, const void *p_rec, uint32_t *p_words)
{
    if (p_rec == nullptr || p_words == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t n = 0;
    if (DPP_STATUS rc = image_words(l, &n)) {
        return rc;
    }
    uint8_t image[k_words_max * k_word_bytes];
    words_to_image(p_words, n, image);
    DPP_STATUS rc = dpp_drv_layout_pack(l, p_rec, image);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_drv_layout_pack");
    }
    image_to_words(image, n, p_words);
    return DPP_OK;
}

DPP_STATUS dpp_drv_layout_unpack_words(const DppLayout &l, void *p_rec, const uint32_t *p_words)
{
    if (p_rec == nullptr || p_words == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t n = 0;
    if (DPP_STATUS rc = image_words(l, &n)) {
        return rc;
    }
    uint8_t image[k_words_max * k_word_bytes];
    words_to_image(p_words, n, image);
    memset(p_rec, 0, l.rec_size);
    DPP_STATUS rc = dpp_drv_layout_unpack(l, p_rec, image);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_drv_layout_unpack");
    }
    return DPP_OK;
}
