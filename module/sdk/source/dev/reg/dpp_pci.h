/*
 * Raw register access: one 32-bit MMIO access at a kernel virtual address,
 * and one NP word through the device's channel routines.
 */
#ifndef DPP_PCI_H
#define DPP_PCI_H

#include "dpp_dev.h"

extern "C" {
[[nodiscard]] DPP_STATUS dpp_pci_write32(DPP_DEV_T *dev, uint64_t abs_addr, uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_pci_read32(DPP_DEV_T *dev, uint64_t abs_addr, uint32_t *p_data);

/* one word at NP address addr */
[[nodiscard]] DPP_STATUS dpp_write(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_read(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data);
}

#endif /* DPP_PCI_H */
