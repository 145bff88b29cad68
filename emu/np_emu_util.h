// Small helpers shared by the emulated adapter's components.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace np_emu {

std::string hex(uint64_t v);

// A field of a register image (width/4 words, word 0 most significant):
// bits msb .. msb - len + 1, counted from bit 0 of the last word.  Bits
// beyond the image are skipped.
uint32_t image_field(const std::vector<uint32_t> &img, uint32_t msb, uint32_t len);
void set_image_field(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t value);

inline uint32_t be32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline uint64_t be64(const uint8_t *p)
{
    return static_cast<uint64_t>(be32(p)) << 32 | be32(p + 4);
}

} // namespace np_emu
