// Small helpers shared by the emulated adapter's components.
#include "np_emu_util.h"

namespace np_emu {

// "0x%llx" without the formatter: every job and command line of the DTB
// engine is built from these, so it sits on the path of each table write.
std::string hex(uint64_t v)
{
    char buf[20];
    char *end = buf + sizeof(buf);
    char *p = end;
    do {
        *--p = "0123456789abcdef"[v & 0xF];
        v >>= 4;
    } while (v != 0);
    *--p = 'x';
    *--p = '0';
    return std::string(p, end);
}

uint32_t image_field(const std::vector<uint32_t> &img, uint32_t msb, uint32_t len)
{
    uint32_t v = 0;
    uint32_t nbits = static_cast<uint32_t>(img.size()) * 32;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if (bit < nbits && ((img[img.size() - 1 - bit / 32] >> (bit % 32)) & 1) != 0) {
            v |= 1u << i;
        }
    }
    return v;
}

void set_image_field(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t value)
{
    uint32_t nbits = static_cast<uint32_t>(img.size()) * 32;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if (bit >= nbits) {
            continue;
        }
        uint32_t &w = img[img.size() - 1 - bit / 32];
        uint32_t m = 1u << (bit % 32);
        w = ((value >> i) & 1) != 0 ? (w | m) : (w & ~m);
    }
}

} // namespace np_emu
