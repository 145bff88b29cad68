/*
 * Raw register access through the mapped BAR.
 */
#include "dpp_pci.h"

namespace {
constexpr uint32_t k_pcie_timeout_word = 0xDADEDADEu;  /* what a timed-out PCIe read returns */
}

extern "C" {

/* The NP registers are little-endian like the only hosts we run on, so the
 * word goes out unchanged. */
DPP_STATUS dpp_pci_write32(DPP_DEV_T *dev, uint64_t abs_addr, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    vxp_writel(*p_data, reinterpret_cast<volatile void *>(static_cast<uintptr_t>(abs_addr)));
    return DPP_OK;
}

/* A read that times out on the bus returns 0xDADEDADE; a register may hold
 * that value too, so it is only noted. */
DPP_STATUS dpp_pci_read32(DPP_DEV_T *dev, uint64_t abs_addr, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t value = vxp_readl(reinterpret_cast<const volatile void *>(static_cast<uintptr_t>(abs_addr)));
    if (value == k_pcie_timeout_word) {
        VEXA_COMM_TRACE_DEBUG("PCIE time out err happening at addr[0x%llx]\n", static_cast<unsigned long long>(abs_addr));
    }
    *p_data = value;
    return DPP_OK;
}

DPP_STATUS dpp_write(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = dpp_dev_write_channel(dev, addr, 1, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dev_write_channel");
    }
    return DPP_OK;
}

DPP_STATUS dpp_read(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = dpp_dev_read_channel(dev, addr, 1, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dev_read_channel");
    }
    return DPP_OK;
}

} // extern "C"
