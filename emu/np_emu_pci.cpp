// PCI functions: configuration space with the vendor capabilities that carry
// the PCIe id, and BAR 0 placement and mappings.
#include "np_emu_pci.h"

#include <cstdio>

#include "np_emu_internal.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr uint16_t kVendorId = 0x1F4A;
constexpr uint16_t kDeviceId = 0x1041;
constexpr uint8_t kCapLen = 0x10;
constexpr uint8_t kCfgCapPtr = 0x34;
constexpr uint8_t kCapIdVendor = 0x09;
constexpr uint8_t kCapIdOther = 0x11;          // MSI-X: present, unrelated
constexpr uint8_t kVendorCapTypeId = 5;        // carries the PCIe id at +6

void put16(std::array<uint8_t, 256> &c, int at, uint16_t v)
{
    c[static_cast<size_t>(at)] = static_cast<uint8_t>(v);
    c[static_cast<size_t>(at + 1)] = static_cast<uint8_t>(v >> 8);
}

void put32(std::array<uint8_t, 256> &c, int at, uint32_t v)
{
    put16(c, at, static_cast<uint16_t>(v));
    put16(c, at + 2, static_cast<uint16_t>(v >> 16));
}

} // namespace

PciFunctionModel::PciFunctionModel(Log &log, uint16_t slot, uint8_t index, uint32_t global_index,
                                   const FunctionOptions &opt)
    : log_(log), slot_(slot), index_(index), global_index_(global_index), epid_(opt.epid), func_num_(opt.func_num),
      pcie_id_(opt.pcie_id != 0 ? opt.pcie_id : static_cast<uint16_t>(((opt.epid + 1) << 8) | opt.func_num)),
      vendor_id_cap_(opt.vendor_id_cap)
{
    if (opt.name.empty()) {
        char buf[32];
        // one PCI device per endpoint, its PFs the device's functions
        std::snprintf(buf, sizeof(buf), "0000:%02x:%02x.%u", 0x3b + slot, opt.epid & 7u, opt.func_num & 7u);
        name_ = buf;
    } else {
        name_ = opt.name;
    }
    rebuild_cfg();
}

uint16_t PciFunctionModel::effective_id() const
{
    uint16_t id = 0;
    if (vendor_id_cap_) {
        id = pcie_id_;
    }
    if (!extra_ids_.empty()) {
        id = extra_ids_.back();
    }
    return id;
}

// Standard type-0 header, then the chain at 0x40: MSI-X (0x11), a vendor
// capability of type 1, the type-5 vendor capability with the PCIe id, and
// any later type-5 capabilities.  Every vendor capability carries its length
// at +2 and its type at +3; the id sits at +6/+7, little-endian.
void PciFunctionModel::rebuild_cfg()
{
    auto &cfg = cfg_;
    cfg.fill(0);
    put16(cfg, 0x00, kVendorId);
    put16(cfg, 0x02, kDeviceId);
    put16(cfg, 0x04, 0x0006);              // memory space, bus master
    put16(cfg, 0x06, 0x0010);              // capability list
    cfg[0x08] = 0x01;                      // revision
    cfg[0x0B] = 0x02;                      // class: network controller
    cfg[0x0E] = 0x80;                      // multi-function
    uint64_t bar = bar_start();
    put32(cfg, 0x10, static_cast<uint32_t>(bar) | 0xC);   // 64-bit prefetchable memory
    put32(cfg, 0x14, static_cast<uint32_t>(bar >> 32));
    put16(cfg, 0x2C, kVendorId);
    put16(cfg, 0x2E, static_cast<uint16_t>(func_num_));
    cfg[kCfgCapPtr] = 0x40;

    std::vector<std::array<uint8_t, 8>> caps;
    caps.push_back({kCapIdOther, 0, 0x3F, 0x00, 0, 0, 0, 0});   // MSI-X, 64 vectors
    caps.push_back({kCapIdVendor, 0, kCapLen, 1, 0, 0, 0, 0});
    if (vendor_id_cap_) {
        caps.push_back({kCapIdVendor, 0, kCapLen, kVendorCapTypeId, 0, 0, static_cast<uint8_t>(pcie_id_),
                        static_cast<uint8_t>(pcie_id_ >> 8)});
    }
    for (uint16_t id : extra_ids_) {
        caps.push_back({kCapIdVendor, 0, kCapLen, kVendorCapTypeId, 0, 0, static_cast<uint8_t>(id),
                        static_cast<uint8_t>(id >> 8)});
    }
    int at = 0x40;
    for (size_t i = 0; i < caps.size() && at + kCapLen <= 256; i++) {
        for (size_t k = 0; k < caps[i].size(); k++) {
            cfg[static_cast<size_t>(at) + k] = caps[i][k];
        }
        int next = at + kCapLen;
        cfg[static_cast<size_t>(at) + 1] = (i + 1 < caps.size() && next + kCapLen <= 256) ? static_cast<uint8_t>(next) : 0;
        at = next;
    }
}

int PciFunctionModel::cfg_read(int where, int size, uint32_t *val)
{
    if ((size != 1 && size != 2 && size != 4) || where < 0 || where + size > 256 || (where % size) != 0) {
        log_.violation("config read of " + std::to_string(size) + " bytes at " + hex(static_cast<uint64_t>(where)) +
                       " on " + name_);
        *val = 0xFFFFFFFFu;
        return -1;
    }
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--) {
        v = (v << 8) | cfg_[static_cast<size_t>(where + i)];
    }
    *val = v;
    return 0;
}

int PciFunctionModel::map(uint64_t phys, uint64_t size)
{
    uint64_t off = phys - bar_start();
    if (fail_next_ioremap_) {
        fail_next_ioremap_ = false;
        log_.event(EventKind::ioremap, slot_, index_, off, static_cast<uint32_t>(size), "ioremap refused (fault)");
        return -1;
    }
    if (off != 0 || size != kBarLen) {
        log_.violation("ioremap of " + hex(size) + " bytes at BAR offset " + hex(off) + " of " + name_ +
                       ": not the whole BAR 0");
    }
    if (off + size > kBarLen) {
        return -1;
    }
    live_maps_++;
    log_.event(EventKind::ioremap, slot_, index_, off, static_cast<uint32_t>(size), "ioremap BAR 0 of " + name_);
    return 0;
}

bool PciFunctionModel::unmap(uint64_t phys, uint64_t size)
{
    if (live_maps_ == 0) {
        return false;
    }
    live_maps_--;
    log_.event(EventKind::iounmap, slot_, index_, phys - bar_start(), static_cast<uint32_t>(size),
               "iounmap BAR 0 of " + name_);
    return true;
}

void PciFunctionModel::set_vendor_id_cap(bool present)
{
    vendor_id_cap_ = present;
    rebuild_cfg();
}

void PciFunctionModel::set_pcie_id(uint16_t id)
{
    pcie_id_ = id;
    rebuild_cfg();
}

void PciFunctionModel::add_second_id_cap(uint16_t id)
{
    extra_ids_.push_back(id);
    rebuild_cfg();
}

void PciFunctionModel::set_bar_zero()
{
    bar_zero_ = true;
    rebuild_cfg();
}

uint8_t PciFunctionModel::cfg_byte(int where) const
{
    return (where >= 0 && where < 256) ? cfg_[static_cast<size_t>(where)] : 0xFF;
}

// ---- the test's handle -------------------------------------------------------------------

vxp_pci_dev_t *PciFunction::dev() const
{
    return reinterpret_cast<vxp_pci_dev_t *>(const_cast<PciFunction *>(this));
}

uint16_t PciFunction::slot() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->slot();
}

uint8_t PciFunction::index() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->index();
}

uint16_t PciFunction::pcie_id() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->effective_id();
}

uint64_t PciFunction::bar_phys() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->bar_start();
}

uint64_t PciFunction::bar_len() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->bar_len();
}

void PciFunction::set_vendor_id_cap(bool present)
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    st_->set_vendor_id_cap(present);
}

void PciFunction::set_pcie_id(uint16_t id)
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    st_->set_pcie_id(id);
}

void PciFunction::add_second_id_cap(uint16_t id)
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    st_->add_second_id_cap(id);
}

void PciFunction::set_bar_zero()
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    st_->set_bar_zero();
    bed_->forget_bar();
}

void PciFunction::fail_next_ioremap()
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    st_->fail_next_ioremap();
}

uint8_t PciFunction::cfg_byte(int where) const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->cfg_byte(where);
}

bool PciFunction::mapped() const
{
    std::lock_guard<BedMutex> lk(bed_->mu);
    return st_->live_maps() != 0;
}

} // namespace np_emu
