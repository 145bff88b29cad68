// The eTCAM verifier: the NP's ternary search over the emulated memory.
// See np_emu_tcam.h.
#include "np_emu_tcam.h"

#include <cstdio>

namespace np_emu {

namespace {

// Emulates the NP's ternary search over the emulated eTCAM and eRAM. tcam_lookup checks the key
// length for the mode, then walks every handle of the block list: tcam_entry gathers that entry's
// slices from the Bed, tcam_key_matches tests their X/Y bits against the key, and the first valid
// match pulls its AS result through tcam_as_result. tcam_dm_to_xy builds the X/Y pairs that a
// data/mask rule yields. A key mode of 4 or more gives zero sizes, which tcam_entry and
// tcam_lookup treat as no table. Nothing is cached, so each call reads memory afresh.
constexpr uint32_t kModes = 4;
constexpr uint32_t kSliceBytes = 10;   // 80 bits
constexpr uint32_t kRowBytes = 16;     // an eRAM row

// The slice count of one entry shrinks as the mode grows, so more entries fit in a row.
uint32_t slices_of(uint32_t key_mode)
{
    return kEtcamSlices >> key_mode;
}

} // namespace

std::string TcamHit::str() const
{
    if (!hit) {
        return "miss";
    }
    char t[96];
    std::snprintf(t, sizeof(t), "handle %u (block %u row %u slot %u)", handle, block, row, slot);
    return t;
}

uint32_t tcam_key_bytes(uint32_t key_mode)
{
    return key_mode < kModes ? kSliceBytes * slices_of(key_mode) : 0;
}

uint32_t tcam_entries_per_block(uint32_t key_mode)
{
    return key_mode < kModes ? kEtcamRows << key_mode : 0;
}

void tcam_dm_to_xy(const std::vector<uint8_t> &data, const std::vector<uint8_t> &mask, std::vector<uint8_t> &x,
                   std::vector<uint8_t> &y)
{
    x.assign(data.size(), 0);
    y.assign(data.size(), 0);
    for (size_t i = 0; i < data.size(); i++) {
        // A mask shorter than the data counts its missing bytes as 0, so those bits are compared.
        uint8_t m = i < mask.size() ? mask[i] : 0;
        x[i] = static_cast<uint8_t>(data[i] & ~m);
        y[i] = static_cast<uint8_t>(~(data[i] | m));
    }
}

bool tcam_key_matches(const std::vector<uint8_t> &x, const std::vector<uint8_t> &y, const std::vector<uint8_t> &key)
{
    if (x.size() != key.size() || y.size() != key.size()) {
        return false;
    }
    for (size_t i = 0; i < key.size(); i++) {
        for (int b = 0; b < 8; b++) {
            bool xb = (x[i] >> b) & 1, yb = (y[i] >> b) & 1, kb = (key[i] >> b) & 1;
            bool ok = (!xb && !yb) || (xb && !yb && kb) || (!xb && yb && !kb);
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

bool tcam_entry(const Bed &bed, uint16_t slot, const std::vector<uint32_t> &block_list, uint32_t key_mode,
                uint32_t handle, TcamEntry *out)
{
    uint32_t n = tcam_entries_per_block(key_mode);
    // With mode 1, n = 1024: handle 1500 lies in the second listed block, and a list of one block
    // rejects it.
    if (n == 0 || handle / n >= block_list.size()) {
        return false;
    }
    uint32_t per_row = 1u << key_mode;
    uint32_t w = slices_of(key_mode);
    TcamEntry e;
    e.block = block_list[handle / n];
    // Continuing that example: row (1500 % 1024) / 2 = 238, slot 1500 % 2 = 0.
    e.row = (handle % n) / per_row;
    e.slot = handle % per_row;
    e.valid = true;
    for (uint32_t i = 0; i < w; i++) {
        // With mode 1 (w = 4) and slot 1, i = 0 reads slice 7 and i = 3 reads slice 4.
        uint32_t s = e.slot * w + w - 1 - i;
        EtcamSlice sl = bed.etcam_slice(slot, e.block, e.row, s);
        e.x.insert(e.x.end(), sl.x.begin(), sl.x.end());
        e.y.insert(e.y.end(), sl.y.begin(), sl.y.end());
        e.valid = e.valid && sl.valid;
    }
    *out = e;
    return true;
}

std::vector<uint8_t> tcam_as_result(const Bed &bed, uint16_t slot, const TcamAsTable &as, uint32_t handle)
{
    if (!as.enabled) {
        return {};
    }
    // Only exactly 128 selects whole rows; any other width takes the half-row path.
    if (as.width_bits == 128) {
        return bed.eram_row(slot, as.base_row + handle);
    }
    std::vector<uint8_t> row = bed.eram_row(slot, as.base_row + handle / 2);
    // A row that is not exactly 16 bytes gives an empty result, the same as a table without AS.
    if (row.size() != kRowBytes) {
        return {};
    }
    size_t at = (handle & 1) != 0 ? 0 : 8;
    return std::vector<uint8_t>(row.begin() + at, row.begin() + at + 8);
}

TcamHit tcam_lookup(const Bed &bed, uint16_t slot, const std::vector<uint32_t> &block_list, uint32_t key_mode,
                    const std::vector<uint8_t> &key, const TcamAsTable &as)
{
    TcamHit hit;
    uint32_t n = tcam_entries_per_block(key_mode);
    // A key of the wrong length is reported as a miss, not as an error.
    if (n == 0 || key.size() != tcam_key_bytes(key_mode)) {
        return hit;
    }
    for (uint32_t h = 0; h < n * block_list.size(); h++) {
        TcamEntry e;
        // Handles that tcam_entry rejects, or that have any invalid slice, are skipped rather than
        // stopping the scan.
        if (!tcam_entry(bed, slot, block_list, key_mode, h, &e) || !e.valid || !tcam_key_matches(e.x, e.y, key)) {
            continue;
        }
        hit.hit = true;
        hit.handle = h;
        hit.block = e.block;
        hit.row = e.row;
        hit.slot = e.slot;
        hit.as = tcam_as_result(bed, slot, as, h);
        return hit;
    }
    return hit;
}

} // namespace np_emu
