// Byte and bit helpers the tests share, written from the hardware formats:
// little-endian message fields, big-endian DMA words, register images, and
// the 128-bit DTB command layouts given as (most significant bit, width).
//
// They are the tests' own encoders and decoders: nothing here comes from
// module/, so an encoder of the module that places a field wrongly cannot be
// confirmed by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace np_test {

using Bytes = std::vector<uint8_t>;

// ---- byte readers and writers ------------------------------------------------------
inline uint16_t le16(const Bytes &b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline uint32_t le32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

inline uint64_t le64(const Bytes &b, size_t at)
{
    return static_cast<uint64_t>(le32(b, at)) | static_cast<uint64_t>(le32(b, at + 4)) << 32;
}

inline uint32_t be32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
           static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
}

// Writes v little-endian at `at`; the bytes must be there.
inline void put_le32(Bytes &b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; i++) {
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    }
}

// head followed by the words, each little-endian.
inline Bytes le_words(Bytes head, const std::vector<uint32_t> &words)
{
    for (uint32_t w : words) {
        for (int i = 0; i < 4; i++) {
            head.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
    }
    return head;
}

// ---- words -------------------------------------------------------------------------
// The bytes as host-order words (what a caller hands over as uint32_t[]).
inline std::vector<uint32_t> as_words(const Bytes &b)
{
    std::vector<uint32_t> w(b.size() / 4);
    std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
}

// Image-order bytes as the host-order words a dump hands back (each
// big-endian word converted).
inline std::vector<uint32_t> be_words(const Bytes &b)
{
    std::vector<uint32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); i++) {
        w[i] = be32(b, 4 * i);
    }
    return w;
}

// Image-order bytes as a writer hands them over: host-order words whose
// bytes the append turns back into image order.
inline Bytes host_words(const Bytes &image)
{
    Bytes out(image.size());
    for (size_t i = 0; i + 4 <= image.size(); i += 4) {
        for (size_t k = 0; k < 4; k++) {
            out[i + k] = image[i + 3 - k];
        }
    }
    return out;
}

// n bytes, byte i = seed + 7 i.
inline Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = static_cast<uint8_t>(seed + 7 * i);
    }
    return b;
}

// ---- register images ---------------------------------------------------------------
// An image as the firmware holds a register: width/4 words, word 0 most
// significant; a field (msb, len) counts from bit 0 of the last word.
inline void image_put(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint64_t v)
{
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        uint32_t &w = img.at(img.size() - 1 - bit / 32);
        uint32_t m = 1u << (bit % 32);
        w = ((v >> i) & 1) != 0 ? (w | m) : (w & ~m);
    }
}

inline uint64_t image_get(const std::vector<uint32_t> &img, uint32_t msb, uint32_t len)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if ((img.at(img.size() - 1 - bit / 32) >> (bit % 32)) & 1) {
            v |= uint64_t{1} << i;
        }
    }
    return v;
}

// ---- 128-bit DTB commands ----------------------------------------------------------
// A field as the hardware tables give it: most significant bit and width.
struct Fld {
    uint32_t msb;
    uint32_t len;
    uint64_t value;
};

// Packs fields into a 16-byte command, byte 0 holding bits 127..120.
inline Bytes pack(const std::vector<Fld> &fields)
{
    Bytes c(16, 0);
    for (const Fld &f : fields) {
        for (uint32_t i = 0; i < f.len; i++) {
            uint32_t bit = f.msb - i;
            if ((f.value >> (f.len - 1 - i)) & 1u) {
                c[15 - bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
    }
    return c;
}

// Reads field (msb, len) of the 16-byte command starting at byte `at`.
inline uint64_t field(const Bytes &c, uint32_t msb, uint32_t len, size_t at = 0)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb - i;
        v = (v << 1) | ((c.at(at + 15 - bit / 8) >> (bit % 8)) & 1u);
    }
    return v;
}

} // namespace np_test
