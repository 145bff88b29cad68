// The register space the firmware keeps for REG messages.
#include "np_emu_regs.h"

#include "np_emu_regmap.h"

namespace np_emu {

namespace {

// The storage of an entry: the row a view belongs to, or the number itself
// for numbers the map does not place.
std::pair<uint32_t, uint32_t> storage_key(uint32_t reg_no, uint32_t addr)
{
    const RowInfo *row = row_info(reg_no);
    return {row != nullptr ? row->storage : reg_no, addr};
}

} // namespace

const std::vector<uint32_t> *RegisterSpace::find(uint32_t reg_no, uint32_t addr) const
{
    auto it = images_.find(storage_key(reg_no, addr));
    return it != images_.end() ? &it->second : nullptr;
}

std::vector<uint32_t> RegisterSpace::image(uint32_t reg_no, uint32_t addr) const
{
    if (const std::vector<uint32_t> *img = find(reg_no, addr)) {
        return *img;
    }
    const RowInfo *row = row_info(reg_no);
    if (row != nullptr && row_element(*row, addr)) {
        return row->reset_image();
    }
    return {};
}

void RegisterSpace::put(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    images_[storage_key(reg_no, addr)] = img;
}

// The hardware's bits survive a write through any view of the entry: the
// mask is the union of the read-only fields of every row sharing it.
void RegisterSpace::bus_write(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    const RowInfo *row = row_info(reg_no);
    Key at = storage_key(reg_no, addr);
    if (row == nullptr) {
        images_[at] = img;
        return;
    }
    if (reg_no >= kRegDtbEventFirst && reg_no < kRegDtbEventFirst + kDtbEventRegs && img.size() == 1) {
        // finish-interrupt events: a 1 clears the bit, a 0 leaves it
        auto ev = images_.find(at);
        uint32_t old = ev != images_.end() && !ev->second.empty() ? ev->second.back() : 0;
        images_[at] = {old & ~img[0]};
        return;
    }
    std::vector<uint32_t> old;
    auto it = images_.find(at);
    if (it != images_.end()) {
        old = it->second;
    } else {
        old = row->reset_image();
    }
    std::vector<uint32_t> mask(img.size(), 0);
    for (const RowInfo &view : reg_map()) {
        if (view.storage != row->storage || view.width != 4 * img.size()) {
            continue;
        }
        std::vector<uint32_t> m = view.ro_mask();
        for (size_t i = 0; i < mask.size(); i++) {
            mask[i] |= m[i];
        }
    }
    std::vector<uint32_t> merged = img;
    if (old.size() == img.size()) {
        for (size_t i = 0; i < merged.size(); i++) {
            merged[i] = (old[i] & mask[i]) | (img[i] & ~mask[i]);
        }
    }
    images_[at] = merged;
    for (BusWriteListener *l : listeners_) {
        l->bus_written(reg_no, addr, merged);
    }
}

} // namespace np_emu
