// The emulated adapter's own view of the eTCAM: which entry the NP finds
// for a key, and with which associated (AS) result.
//
// Written from the memory formats alone; it reads only the adapter's eTCAM
// slices and eRAM rows through the Bed's backend API, never the driver.
//
//  - Bit match: a key bit b matches the slice bits (X, Y) when they are
//    (0, 0) (not compared), (1, 0) with b = 1, or (0, 1) with b = 0; (1, 1)
//    never matches.
//  - Entry layout: with key mode m (0: 640, 1: 320, 2: 160, 3: 80 bits) a
//    row holds 1 << m entries of w = 8 >> m slices; the entry in slot s
//    covers slices s w .. s w + w - 1, and key bytes 10 i .. 10 i + 9 sit in
//    slice s w + w - 1 - i (the highest first).  An entry matches only when
//    all its slices are valid.
//  - Handle: with n = 512 << m, the entry in row r, slot s of the i-th block
//    of the table's block list is handle i n + r (1 << m) + s.
//  - Lookup: the blocks in list order, rows and slots ascending; the first
//    match wins (the lowest handle has the highest priority).
//  - AS result: 64-bit results of handle h in half h & 1 of eRAM row
//    base + h / 2 (half 1 being bytes 0..7), 128-bit ones in row base + h.
//
// A deleted rule written as key 0 with an all-ones mask is X = Y = 0 with
// valid slices: it matches every key, and the lookup returns it (with its
// AS result) like any other entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "np_emu.h"

namespace np_emu {

// Where a table keeps its AS results.
struct TcamAsTable {
    bool enabled = false;
    uint32_t base_row = 0;      // first eRAM row
    uint32_t width_bits = 64;   // 64 or 128
};

// One entry as the memory holds it.
struct TcamEntry {
    std::vector<uint8_t> x, y;  // key length each, key byte order
    bool valid = false;         // every slice of the entry valid
    uint32_t block = 0, row = 0, slot = 0;
};

struct TcamHit {
    bool hit = false;
    uint32_t handle = 0;
    uint32_t block = 0, row = 0, slot = 0;
    std::vector<uint8_t> as;    // the AS result (8 or 16 bytes); empty without AS
    std::string str() const;
};

uint32_t tcam_key_bytes(uint32_t key_mode);            // 80, 40, 20, 10
uint32_t tcam_entries_per_block(uint32_t key_mode);    // 512 << m
// X = D & ~M, Y = ~(D | M), byte by byte.
void tcam_dm_to_xy(const std::vector<uint8_t> &data, const std::vector<uint8_t> &mask, std::vector<uint8_t> &x,
                   std::vector<uint8_t> &y);
// true when every bit of key matches (x, y)
bool tcam_key_matches(const std::vector<uint8_t> &x, const std::vector<uint8_t> &y, const std::vector<uint8_t> &key);

// The entry at `handle` of a table over block_list (false when the handle
// lies beyond the listed blocks).
bool tcam_entry(const Bed &bed, uint16_t slot, const std::vector<uint32_t> &block_list, uint32_t key_mode,
                uint32_t handle, TcamEntry *out);
// The AS result of `handle`.
std::vector<uint8_t> tcam_as_result(const Bed &bed, uint16_t slot, const TcamAsTable &as, uint32_t handle);
// The NP's search of a table for key (tcam_key_bytes(key_mode) bytes).
TcamHit tcam_lookup(const Bed &bed, uint16_t slot, const std::vector<uint32_t> &block_list, uint32_t key_mode,
                    const std::vector<uint8_t> &key, const TcamAsTable &as = {});

} // namespace np_emu
