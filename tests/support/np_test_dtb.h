// DTB queues as the hardware lays them out: the queue registers in BAR 0,
// the rings in DMA memory as the vport bring-up places them, the ack words,
// and the table commands the tests hand to the engine.
#pragma once

#include <cstdint>
#include <vector>

#include "np_test_bytes.h"

namespace np_test {

constexpr uint32_t kNp = 0x2000000;          // NP address of BAR offset 0x6000
constexpr uint64_t kWindow = 0x6000;         // DTB4K window (queue registers) in BAR 0
constexpr uint32_t kQueueStride = 0x20;      // registers 817..821 of one queue
constexpr uint32_t kItemSize = 16400;        // default element: 16-byte header + 16 KiB
constexpr uint32_t kPayload = 16384;
constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // dump ring inside the block (0x100400)
constexpr uint32_t kAckBusy = 0x11111100;    // ack word 0 of an element in flight
constexpr uint32_t kDownOk = 0x5A5A5AFF;
constexpr uint32_t kUpOk = 0x555555FF;

// BAR offset of register `reg` (0..4 = 817..821) of queue `queue`.
inline uint64_t reg_off(uint32_t queue, uint32_t reg)
{
    return kWindow + kQueueStride * queue + 4 * reg;
}

// An eRAM 64-bit write command (valid, type 0, data_mode 1, cpu_wr 1) with
// its two data words; 16 bytes, nothing follows it.
inline Bytes eram64_cmd(uint32_t data_h, uint32_t data_l)
{
    return pack({{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {63, 32, data_h}, {31, 32, data_l}});
}

// A down block of n such commands.
inline Bytes eram64_block(uint32_t n, uint32_t seed = 0)
{
    Bytes b;
    for (uint32_t i = 0; i < n; i++) {
        auto c = eram64_cmd(seed + 2 * i, seed + 2 * i + 1);
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// An eRAM dump command: valid, up_type 0, base_addr 106..88, tb_depth
// 83..64, destination 63..0.
inline Bytes eram_dump_cmd(uint32_t base, uint32_t depth, uint64_t dst)
{
    return pack({{127, 1, 1}, {126, 2, 0}, {106, 19, base}, {83, 20, depth}, {63, 64, dst}});
}

} // namespace np_test
