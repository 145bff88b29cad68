/*
 * Coherent DMA memory of the DTB engine: the per-queue ring blocks, with a
 * registry per slot, and unrecorded blocks for whole-table dumps.
 *
 * These helpers answer the kernel's way on failure: -12 (-ENOMEM) when no
 * memory could be had, -14 (-EFAULT) for a release of nothing, -1 for a
 * record that does not match, each as an unsigned status.
 */
#ifndef DPP_KERNEL_INIT_H
#define DPP_KERNEL_INIT_H

#include "dpp_dev.h"

#define DPP_KERNEL_DTB_QUEUE_NUM 128u
#define DPP_KERNEL_QUEUE_FLAG_WORDS (DPP_KERNEL_DTB_QUEUE_NUM / 32u)

#define DPP_KERNEL_RC_ENOMEM (static_cast<DPP_STATUS>(-12))
#define DPP_KERNEL_RC_EFAULT (static_cast<DPP_STATUS>(-14))
#define DPP_KERNEL_RC_ERROR (static_cast<DPP_STATUS>(-1))

typedef struct dtb_queue_dma_addr_info {
    uint32_t slot_id;
    uint32_t queue_id;
    uint32_t dma_size;
    uint64_t dma_phy_addr;
    uint64_t dma_vir_addr;
} DTB_QUEUE_DMA_ADDR_INFO;

typedef struct dpp_kernel_dma_info {
    DTB_QUEUE_DMA_ADDR_INFO dtb_queue_info[DPP_KERNEL_DTB_QUEUE_NUM];
    DTB_QUEUE_DMA_ADDR_INFO hash_dma_info;   /* not used */
} DPP_KERNEL_DMA_INFO;

extern "C" {
/* One registry per slot; queue_used_flag: bit q of a slot while queue q holds a block. */
extern DPP_KERNEL_DMA_INFO g_dpp_dma_info[DPP_DEV_SLOT_MAX];
extern uint32_t queue_used_flag[DPP_DEV_SLOT_MAX][DPP_KERNEL_QUEUE_FLAG_WORDS];

[[nodiscard]] DPP_STATUS dpp_dtb_queue_dma_mem_alloc(DPP_DEV_T *dev, uint32_t queue_id, uint32_t size);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_dma_mem_get(DPP_DEV_T *dev, uint32_t queue_id,
                                                   DTB_QUEUE_DMA_ADDR_INFO *dmaAddrInfo);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_dma_mem_release(DPP_DEV_T *dev, uint32_t queue_id);
/* the queue's bit of queue_used_flag (0 for a slot or queue out of range) */
uint32_t dpp_dtb_queue_dma_flag_get(uint32_t slot_id, uint32_t queue_id);

[[nodiscard]] DPP_STATUS dtb_sdt_dump_dma_alloc(DPP_DEV_T *dev, uint32_t dma_size, uint64_t *p_dma_phy_addr,
                                                uint64_t *p_dma_vir_addr);
[[nodiscard]] DPP_STATUS dtb_sdt_dump_dma_release(DPP_DEV_T *dev, uint32_t dma_size, uint64_t dma_phy_addr,
                                                  uint64_t dma_vir_addr);
}

#endif /* DPP_KERNEL_INIT_H */
