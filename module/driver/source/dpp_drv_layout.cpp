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

/*
 * Image bits are counted from the least significant bit of the image's last
 * byte (the image is one big-endian number); bit b lies in byte
 * bytes - 1 - b / 8 at bit b % 8.  Every layout is checked sound at build
 * time (each field inside its image and its member), so a field is placed
 * without further checks; bits outside it are kept.
 *
 * A field of whole bytes is stored byte by byte; any other field (at most
 * 32 bits, so at most 5 bytes) is read as one big-endian number of the
 * bytes it touches, changed under its mask and written back: the same
 * bytes a bit-by-bit walk would leave.
 */
void image_field_put(uint8_t *p_image, uint32_t bytes, uint32_t lo, uint32_t width, uint32_t value)
{
    uint32_t first = bytes - 1 - (lo + width - 1) / 8;   /* the most significant byte touched */
    uint32_t last = bytes - 1 - lo / 8;
    uint32_t sh = lo % 8;
    if (sh == 0 && width % 8 == 0) {
        uint32_t v = value;
        for (uint32_t i = last + 1; i-- > first;) {
            p_image[i] = static_cast<uint8_t>(v);
            v >>= 8;
        }
        return;
    }
    uint64_t w = 0;
    for (uint32_t i = first; i <= last; i++) {
        w = w << 8 | p_image[i];
    }
    uint64_t m = static_cast<uint64_t>(field_mask(width)) << sh;
    w = (w & ~m) | ((static_cast<uint64_t>(value) << sh) & m);
    for (uint32_t i = last + 1; i-- > first;) {
        p_image[i] = static_cast<uint8_t>(w);
        w >>= 8;
    }
}

uint32_t image_field_get(const uint8_t *p_image, uint32_t bytes, uint32_t lo, uint32_t width)
{
    uint32_t first = bytes - 1 - (lo + width - 1) / 8;
    uint32_t last = bytes - 1 - lo / 8;
    uint64_t w = 0;
    for (uint32_t i = first; i <= last; i++) {
        w = w << 8 | p_image[i];
    }
    return static_cast<uint32_t>(w >> (lo % 8)) & field_mask(width);
}

uint32_t image_bytes(const DppLayout &l)
{
    return l.image_bits / 8;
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
    uint32_t bytes = image_bytes(l);
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        for (uint32_t e = 0; e < f.count; e++) {
            uint32_t value = 0;
            if (f.rec_size != 0) {
                uint64_t m = member_get(rec + f.rec_offset + e * f.rec_size, f.rec_size);
                value = static_cast<uint32_t>(m >> f.rec_shift) & field_mask(f.width);
            }
            image_field_put(p_image, bytes, f.lo - e * f.width, f.width, value);
        }
    }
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
    uint32_t bytes = image_bytes(l);
    for (uint32_t i = 0; i < l.num; i++) {
        const DppLayoutField &f = l.fields[i];
        if (f.rec_size == 0) {
            continue;
        }
        for (uint32_t e = 0; e < f.count; e++) {
            uint32_t value = image_field_get(p_image, bytes, f.lo - e * f.width, f.width);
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
