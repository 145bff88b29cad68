// The statistics counter area as the NP microcode keeps it, and the
// statistics engine's window of PPU counters.
//
// The area is 128-bit eRAM rows from row 0x68000, 0xE000 of them.  The
// same rows are counted in two units:
//   64-bit counter i   half i % 2 of row i / 2: the even index in the low
//                      half (row bytes 8..15), the odd one in the high half
//                      (bytes 0..7)
//   128-bit counter i  row i: packets in the high 64 bits (bytes 0..7),
//                      bytes in the low 64 bits (bytes 8..15)
// Every value is big-endian in the row image, as eRAM rows are kept.
//
// The engine's window (registers 800 ppu_eram_base_addr and 801
// ppu_eram_depth, one 32-bit field each) says where the indirect access
// finds the counters: power-up base 0x68000 and depth 0xE000 rows, so that
// both read paths (the DTB dump of a row, the indirect read and clear) see
// the same counters until a test moves the window.
#pragma once

#include <cstdint>
#include <optional>

namespace np_emu {

constexpr uint32_t kStatAreaRow = 0x68000;
constexpr uint32_t kStatAreaRows = 0xE000;
constexpr uint32_t kStatCounters64 = 2 * kStatAreaRows;   // 64-bit counters 0..0x1BFFF
constexpr uint32_t kStatCounters128 = kStatAreaRows;      // 128-bit counters 0..0xDFFF

constexpr uint32_t kRegStatPpuEramBase = 800;
constexpr uint32_t kRegStatPpuEramBaseAddr = 0x200040;
constexpr uint32_t kRegStatPpuEramDepth = 801;
constexpr uint32_t kRegStatPpuEramDepthAddr = 0x200044;

// Where a counter lies: its row and the first byte of its 8-byte value in
// the row image.
struct CounterSpot {
    uint32_t row;
    uint32_t byte;
};

// A 64-bit counter; nothing beyond the area.
std::optional<CounterSpot> counter64_spot(uint32_t index);
// The packet count of a 128-bit counter (its byte count is 8 bytes further).
std::optional<CounterSpot> counter128_spot(uint32_t index);

uint64_t load_be64(const uint8_t *p);
void store_be64(uint8_t *p, uint64_t v);

} // namespace np_emu
