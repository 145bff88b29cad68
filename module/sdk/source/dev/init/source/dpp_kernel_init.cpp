/*
 * Coherent DMA memory of the DTB engine, allocated on the PF's PCI device.
 */
#include "dpp_kernel_init.h"

extern "C" {
// One registry per slot, zero at load; an all-zero record has queue_id 0 and dma_phy_addr 0, so
// for queue 0 the match checks below pass even before any allocation, and release then answers
// -14.
DPP_KERNEL_DMA_INFO g_dpp_dma_info[DPP_DEV_SLOT_MAX] = {};
uint32_t queue_used_flag[DPP_DEV_SLOT_MAX][DPP_KERNEL_QUEUE_FLAG_WORDS] = {};
}

namespace {

// Pins the record layout: three 32-bit fields, four bytes of padding, then the two 64-bit
// addresses, 32 bytes in all.
static_assert(sizeof(DTB_QUEUE_DMA_ADDR_INFO) == 32);

// Returns the first failing check: null device or PCI device, device_id outside
// 0..DPP_DEV_CHANNEL_MAX-1, then slot outside 0..DPP_DEV_SLOT_MAX-1; the macro below passes the
// caller's file, line and function for the log.
DPP_STATUS dpp_kernel_dev_check(DPP_DEV_T *dev, const char *file, int line, const char *func)
{
    if (dev == nullptr || dev->pcie_channel.device == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    if (DPP_STATUS rc = vexa_check::index(dev->device_id, true, dev->device_id, 0, DPP_DEV_CHANNEL_MAX - 1, file,
                                          line, func)) {
        return rc;
    }
    return vexa_check::index(dev->device_id, true, dev->pcie_channel.slot, 0, DPP_DEV_SLOT_MAX - 1, file, line,
                             func);
}

#define DPP_KERNEL_DEV_CHECK(dev) dpp_kernel_dev_check((dev), __FILE__, __LINE__, __func__)

// No range check here: callers pass a slot already checked and a queue below 128. Example: queue
// 37 is bit 5 of word 1.
void dpp_dtb_queue_dma_flag_put(uint32_t slot, uint32_t queue_id, bool used)
{
    uint32_t &word = queue_used_flag[slot][queue_id / 32];
    uint32_t bit = 1u << (queue_id % 32);
    word = used ? (word | bit) : (word & ~bit);
}

} // namespace

extern "C" {

// Example: queue 70 reads bit 6 of word 2.
uint32_t dpp_dtb_queue_dma_flag_get(uint32_t slot_id, uint32_t queue_id)
{
    if (slot_id >= DPP_DEV_SLOT_MAX || queue_id >= DPP_KERNEL_DTB_QUEUE_NUM) {
        return 0;
    }
    return (queue_used_flag[slot_id][queue_id / 32] >> (queue_id % 32)) & 1u;
}

DPP_STATUS dpp_dtb_queue_dma_mem_alloc(DPP_DEV_T *dev, uint32_t queue_id, uint32_t size)
{
    if (DPP_STATUS rc = DPP_KERNEL_DEV_CHECK(dev)) {
        return rc;
    }
    // An out-of-range queue answers -12, the same as a failed allocation, unlike get and release,
    // which answer -1.
    if (queue_id >= DPP_KERNEL_DTB_QUEUE_NUM) {
        return DPP_KERNEL_RC_ENOMEM;
    }
    uint32_t slot = dev->pcie_channel.slot;
    uint64_t phy = 0;
    // The size is passed as given; the record and flag change only after the allocation succeeds,
    // so a failure leaves the queue's earlier state as it was.
    void *vir = vxp_dma_alloc_coherent(dev->pcie_channel.device, size, &phy);
    if (vir == nullptr) {
        vxp_dev_err(dev->pcie_channel.device, "dpp_dtb_queue_dma_mem_alloc buff allocation failed\n");
        return DPP_KERNEL_RC_ENOMEM;
    }
    // Indexed by the device's slot, not its device_id, so devices on one slot share a registry.
    DTB_QUEUE_DMA_ADDR_INFO &rec = g_dpp_dma_info[slot].dtb_queue_info[queue_id];
    rec.slot_id = slot;
    rec.queue_id = queue_id;
    rec.dma_size = size;
    rec.dma_phy_addr = phy;
    // The kernel pointer is kept as a 64-bit integer; release turns it back into a pointer for the
    // free.
    rec.dma_vir_addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(vir));
    dpp_dtb_queue_dma_flag_put(slot, queue_id, true);

    VEXA_COMM_PRINT("[dpp_dtb_queue_dma_mem_alloc]:slot %d queue %d kernel phy addr :0x%016llx !\n", slot, queue_id,
                    static_cast<unsigned long long>(rec.dma_phy_addr));
    VEXA_COMM_PRINT("[dpp_dtb_queue_dma_mem_alloc]:slot %d queue %d kernel vir addr :0x%016llx !\n", slot, queue_id,
                    static_cast<unsigned long long>(rec.dma_vir_addr));
    VEXA_COMM_PRINT("[dpp_dtb_queue_dma_flag_get]:slot %d queue %d flag %d!\n", slot, queue_id,
                    dpp_dtb_queue_dma_flag_get(slot, queue_id));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_dma_mem_get(DPP_DEV_T *dev, uint32_t queue_id, DTB_QUEUE_DMA_ADDR_INFO *dmaAddrInfo)
{
    if (DPP_STATUS rc = DPP_KERNEL_DEV_CHECK(dev)) {
        return rc;
    }
    if (dmaAddrInfo == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (queue_id >= DPP_KERNEL_DTB_QUEUE_NUM) {
        VEXA_COMM_PRINT("[dpp_dtb_queue_dma_mem_get]:queue id max.\n");
        return DPP_KERNEL_RC_ERROR;
    }
    uint32_t slot = dev->pcie_channel.slot;
    const DTB_QUEUE_DMA_ADDR_INFO &rec = g_dpp_dma_info[slot].dtb_queue_info[queue_id];
    // A record matches only after an allocation sets queue_id, or for queue 0, whose zeroed record
    // also matches; a released queue other than 0 answers -1 here.
    if (rec.queue_id != queue_id) {
        VEXA_COMM_PRINT("[dpp_dtb_queue_dma_mem_get]:slot %d queue %d error !\n", slot, queue_id);
        return DPP_KERNEL_RC_ERROR;
    }
    *dmaAddrInfo = rec;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_dma_mem_release(DPP_DEV_T *dev, uint32_t queue_id)
{
    if (DPP_STATUS rc = DPP_KERNEL_DEV_CHECK(dev)) {
        return rc;
    }
    if (queue_id >= DPP_KERNEL_DTB_QUEUE_NUM) {
        VEXA_COMM_PRINT("[dpp_dtb_dma_mem_release]:queue id max.\n");
        return DPP_KERNEL_RC_ERROR;
    }
    uint32_t slot = dev->pcie_channel.slot;
    DTB_QUEUE_DMA_ADDR_INFO &rec = g_dpp_dma_info[slot].dtb_queue_info[queue_id];
    if (rec.queue_id != queue_id) {
        VEXA_COMM_PRINT("[dpp_dtb_dma_mem_release]:slot %d queue %d error !\n", slot, queue_id);
        return DPP_KERNEL_RC_ERROR;
    }
    // A bus address of 0 is taken as nothing allocated, so the free is skipped and -14 returned.
    if (rec.dma_phy_addr == 0) {
        return DPP_KERNEL_RC_EFAULT;
    }
    vxp_dma_free_coherent(dev->pcie_channel.device, rec.dma_size,
                          reinterpret_cast<void *>(static_cast<uintptr_t>(rec.dma_vir_addr)), rec.dma_phy_addr);
    VEXA_COMM_PRINT("[dpp_dtb_dma_mem_release]:slot %d queue %d release success!\n", slot, queue_id);
    // Zeroing the record makes later get and release of this queue fail the match check, except
    // for queue 0, which then reaches the -14 case.
    rec = DTB_QUEUE_DMA_ADDR_INFO{};
    dpp_dtb_queue_dma_flag_put(slot, queue_id, false);
    VEXA_COMM_PRINT("[dpp_dtb_queue_dma_flag_get]:slot %d queue %d flag %d!\n", slot, queue_id,
                    dpp_dtb_queue_dma_flag_get(slot, queue_id));
    return DPP_OK;
}

// Dump blocks are not recorded: the caller keeps the size and both addresses and hands them back
// to dtb_sdt_dump_dma_release.
DPP_STATUS dtb_sdt_dump_dma_alloc(DPP_DEV_T *dev, uint32_t dma_size, uint64_t *p_dma_phy_addr,
                                  uint64_t *p_dma_vir_addr)
{
    if (DPP_STATUS rc = DPP_KERNEL_DEV_CHECK(dev)) {
        return rc;
    }
    if (p_dma_phy_addr == nullptr || p_dma_vir_addr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    uint64_t phy = 0;
    void *vir = vxp_dma_alloc_coherent(dev->pcie_channel.device, dma_size, &phy);
    if (vir == nullptr) {
        vxp_dev_err(dev->pcie_channel.device, "dtb_sdt_dump_dma_alloc buff allocation failed\n");
        return DPP_KERNEL_RC_ENOMEM;
    }
    *p_dma_phy_addr = phy;
    *p_dma_vir_addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(vir));
    return DPP_OK;
}

DPP_STATUS dtb_sdt_dump_dma_release(DPP_DEV_T *dev, uint32_t dma_size, uint64_t dma_phy_addr, uint64_t dma_vir_addr)
{
    if (DPP_STATUS rc = DPP_KERNEL_DEV_CHECK(dev)) {
        return rc;
    }
    // Only a zero bus address is refused; the size must be the one used at allocation, since it is
    // passed to the free unchecked.
    if (dma_phy_addr == 0) {
        return DPP_KERNEL_RC_EFAULT;
    }
    vxp_dma_free_coherent(dev->pcie_channel.device, dma_size,
                          reinterpret_cast<void *>(static_cast<uintptr_t>(dma_vir_addr)), dma_phy_addr);
    return DPP_OK;
}

} // extern "C"
