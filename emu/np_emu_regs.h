// The NP's register space as the firmware keeps it for REG messages:
// register images keyed by (storage id, element address), so the two views
// of one CAR entry (796/721, 797/722) share it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace np_emu {

constexpr uint32_t kMaxRegNo = 4439;
constexpr uint32_t kRegDtbEventFirst = 4140;   // cfg_finish_int_event0..3, write-1-to-clear
constexpr uint32_t kDtbEventRegs = 4;

// Hardware that acts on what the bus writes into a register.
class BusWriteListener {
public:
    virtual void bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img) = 0;

protected:
    ~BusWriteListener() = default;
};

class RegisterSpace {
public:
    // the stored image, nullptr when the entry was never written
    const std::vector<uint32_t> *find(uint32_t reg_no, uint32_t addr) const;
    // the stored image, else the power-up image of a mapped element, else empty
    std::vector<uint32_t> image(uint32_t reg_no, uint32_t addr) const;
    // every bit, the hardware's own included: what the hardware itself and
    // the test's backdoor write
    void put(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img);
    // A write through the bus keeps the read-only bits of every view of the
    // entry, clears the finish events it writes 1 to, and is heard by the
    // listeners.
    void bus_write(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img);
    void add_listener(BusWriteListener *l) { listeners_.push_back(l); }

private:
    using Key = std::pair<uint32_t, uint32_t>;   // (storage reg_no, element address)
    std::map<Key, std::vector<uint32_t>> images_;
    std::vector<BusWriteListener *> listeners_;
};

} // namespace np_emu
