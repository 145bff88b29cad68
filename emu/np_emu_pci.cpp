// PCI functions: configuration space with the vendor capabilities that carry
// the PCIe id, and BAR 0 placement.
#include "np_emu_internal.h"

namespace np_emu {

namespace {

constexpr uint16_t kVendorId = 0x1F4A;
constexpr uint16_t kDeviceId = 0x1041;
constexpr uint8_t kCapLen = 0x10;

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

uint16_t FunctionState::effective_id() const
{
    uint16_t id = 0;
    if (vendor_id_cap) {
        id = pcie_id;
    }
    if (!extra_ids.empty()) {
        id = extra_ids.back();
    }
    return id;
}

// Standard type-0 header, then the chain at 0x40: MSI-X (0x11), a vendor
// capability of type 1, the type-5 vendor capability with the PCIe id, and
// any later type-5 capabilities.  Every vendor capability carries its length
// at +2 and its type at +3; the id sits at +6/+7, little-endian.
void FunctionState::rebuild_cfg()
{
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
    put16(cfg, 0x2E, static_cast<uint16_t>(func_num));
    cfg[kCfgCapPtr] = 0x40;

    std::vector<std::array<uint8_t, 8>> caps;
    caps.push_back({kCapIdOther, 0, 0x3F, 0x00, 0, 0, 0, 0});   // MSI-X, 64 vectors
    caps.push_back({kCapIdVendor, 0, kCapLen, 1, 0, 0, 0, 0});
    if (vendor_id_cap) {
        caps.push_back({kCapIdVendor, 0, kCapLen, kVendorCapTypeId, 0, 0, static_cast<uint8_t>(pcie_id),
                        static_cast<uint8_t>(pcie_id >> 8)});
    }
    for (uint16_t id : extra_ids) {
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

vxp_pci_dev_t *PciFunction::dev() const
{
    return reinterpret_cast<vxp_pci_dev_t *>(const_cast<PciFunction *>(this));
}

uint16_t PciFunction::slot() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->slot;
}

uint8_t PciFunction::index() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->index;
}

uint16_t PciFunction::pcie_id() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->effective_id();
}

uint64_t PciFunction::bar_phys() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->bar_start();
}

uint64_t PciFunction::bar_len() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->bar_zero ? 0 : kBarLen;
}

void PciFunction::set_vendor_id_cap(bool present)
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    st_->vendor_id_cap = present;
    st_->rebuild_cfg();
}

void PciFunction::set_pcie_id(uint16_t id)
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    st_->pcie_id = id;
    st_->rebuild_cfg();
}

void PciFunction::add_second_id_cap(uint16_t id)
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    st_->extra_ids.push_back(id);
    st_->rebuild_cfg();
}

void PciFunction::set_bar_zero()
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    st_->bar_zero = true;
    st_->rebuild_cfg();
}

void PciFunction::fail_next_ioremap()
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    st_->fail_next_ioremap = true;
}

uint8_t PciFunction::cfg_byte(int where) const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return (where >= 0 && where < 256) ? st_->cfg[static_cast<size_t>(where)] : 0xFF;
}

bool PciFunction::mapped() const
{
    std::lock_guard<std::mutex> lk(bed_->mu);
    return st_->live_maps != 0;
}

} // namespace np_emu
