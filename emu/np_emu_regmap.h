// The test bed's register map: every register the firmware keeps for REG
// messages, with the geometry it validates, the power-up image and the bits
// the hardware owns.  The map is one constant table, one row per register,
// checked when it is compiled (np_emu_regmap.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace np_emu {

constexpr int kRegType = 0;   // plain register
constexpr int kMemType = 1;   // memory: the address counts entries

// A field of a mapped row that resets to something other than 0 or that the
// hardware owns.  Bits count from bit 0 of the last word of the image, the
// field is msb .. msb - len + 1.
struct FieldInfo {
    const char *name = nullptr;
    uint16_t msb = 0, len = 0;
    uint32_t reset = 0;
    bool ro = false;   // keeps its hardware value on bus writes
};

// The few fields a row names, held in the row itself so that the whole map
// is one constant table.
class FieldList {
public:
    static constexpr size_t kMax = 8;

    constexpr FieldList() = default;
    constexpr FieldList(std::initializer_list<FieldInfo> fields)
    {
        if (fields.size() > kMax) {
            too_many_fields();   // not a constant expression: the map does not compile
        }
        for (const FieldInfo &f : fields) {
            items_[count_++] = f;
        }
    }

    constexpr const FieldInfo *begin() const { return items_; }
    constexpr const FieldInfo *end() const { return items_ + count_; }
    constexpr size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }

private:
    static void too_many_fields() {}
    FieldInfo items_[kMax] = {};
    size_t count_ = 0;
};

// One register (or memory) of the map: where element (m, n) sits, how wide it
// is and what it holds at power-up.  Element counts are at least 1: a single
// register is 1 x 1 with steps 0.
struct RowInfo {
    uint32_t reg_no;
    const char *name;
    int subtype;            // register type code a REG message must carry; -1: not checked
    uint32_t addr;          // element (0, 0)
    uint32_t width;         // bytes
    uint32_t m_size, m_step, n_size, n_step;
    bool read_only;         // every bit is the hardware's: bus writes are refused (status 3)
    uint32_t storage;       // reg_no whose entries the row shares: itself, or the row it is a view of
    FieldList fields;       // the fields with a reset value or read-only; all others reset to 0

    std::vector<uint32_t> reset_image() const;   // width / 4 words, word 0 most significant
    std::vector<uint32_t> ro_mask() const;       // bits of the row's own read-only fields
};

std::span<const RowInfo> reg_map();   // every mapped row, sorted by reg_no
const RowInfo *row_info(uint32_t reg_no);
// true when an element of the row sits at addr
bool row_element(const RowInfo &r, uint32_t addr);

} // namespace np_emu
