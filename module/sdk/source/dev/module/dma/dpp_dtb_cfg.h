/*
 * DTB queue registers: the per-queue kick, free-count and function-binding
 * registers of the DTB4K window, the finish-interrupt event bits, the
 * debug-mode register and the read-only AXI and state registers printed
 * when an element times out.
 */
#ifndef DPP_DTB_CFG_H
#define DPP_DTB_CFG_H

#include "dpp_dev.h"
#include "dpp_reg_info.h"

#define DPP_DTB_QUEUE_NUM_MAX 128u        /* queue ids 0..127 */
#define DPP_DTB_QUEUE_ITEM_NUM_MAX 32u    /* elements per ring */
#define DPP_DTB_ITEM_DATA_LEN_MAX 1023u   /* kick length in 16-byte units */
#define DPP_DTB_EVENT_QUEUES_PER_REG 32u

/* cfg_dtb_debug_mode_en value of a DTB in debug mode */
#define DPP_DTB_DEBUG_MODE_VALUE 0x5Au

/* The opening checks of the DTB operations: handle and device id, and the
 * queue when the operation names one (codes and lines of the range checks). */
static inline DPP_STATUS dpp_dtb_cfg_dev_check(DPP_DEV_T *dev, const char *file, int line, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    return vexa_check::index_fast(dev->device_id, true, dev->device_id, 0, DPP_DEV_CHANNEL_MAX - 1, file, line, func);
}

static inline DPP_STATUS dpp_dtb_cfg_queue_check(DPP_DEV_T *dev, uint32_t queue_id, const char *file, int line,
                                          const char *func)
{
    if (DPP_STATUS rc = dpp_dtb_cfg_dev_check(dev, file, line, func)) {
        return rc;
    }
    return vexa_check::index_fast(dev->device_id, true, queue_id, 0, DPP_DTB_QUEUE_NUM_MAX - 1, file, line, func);
}

#define DPP_DTB_DEV_CHECK(dev) dpp_dtb_cfg_dev_check((dev), __FILE__, __LINE__, __func__)
#define DPP_DTB_QUEUE_CHECK(dev, q) dpp_dtb_cfg_queue_check((dev), (q), __FILE__, __LINE__, __func__)

/* What the kick registers are given to hand one element to the NP. */
typedef struct dpp_dtb_queue_item_info_t {
    uint32_t cmd_vld;     /* 0..1, always 1; checked, not written */
    uint32_t cmd_type;    /* 0 down, 1 up */
    uint32_t int_en;      /* completion interrupt wanted */
    uint32_t data_len;    /* element length in 16-byte units, 1..1023 */
    uint32_t data_laddr;  /* element bus address bits 35..4 */
    uint32_t data_hddr;   /* element bus address bits 63..36 */
} DPP_DTB_QUEUE_ITEM_INFO_T;

/* The seven fields of cfg_epid_v_func_num, in register order. */
typedef struct dpp_dtb_queue_vm_info_t {
    uint32_t dbi_en;
    uint32_t queue_en;
    uint32_t epid;
    uint32_t vfunc_num;
    uint32_t vector;
    uint32_t func_num;
    uint32_t vfunc_active;
} DPP_DTB_QUEUE_VM_INFO_T;

/* Mirrors the register record field for field. */
static_assert(sizeof(DPP_DTB_QUEUE_VM_INFO_T) == sizeof(DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T));

/*
 * The queue registers of one element's issue (the enable, the free count
 * and the kick).  When the queue's register block takes the direct road
 * (dpp_dev_pcie_direct_block, decided once for the issue) block is its
 * kernel virtual address and the accesses are plain MMIO with the words and
 * lines of the exported calls; otherwise block is 0 and each access is the
 * exported call of the same name, with its checks and lines.  Whoever makes
 * one has checked the handle and the queue number.
 */
struct dpp_dtb_queue_regs {
    DPP_DEV_T *dev;
    uint32_t queue_id;
    uint64_t block;
};

[[nodiscard]] dpp_dtb_queue_regs dpp_dtb_queue_regs_of(DPP_DEV_T *dev, uint32_t queue_id);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_regs_enable_get(const dpp_dtb_queue_regs &regs, uint32_t *p_enable);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_regs_unused_item_num_get(const dpp_dtb_queue_regs &regs,
                                                                uint32_t *p_item_num);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_regs_item_info_set(const dpp_dtb_queue_regs &regs,
                                                          DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info);

extern "C" {
[[nodiscard]] DPP_STATUS dpp_dtb_queue_item_info_set(DPP_DEV_T *dev, uint32_t queue_id,
                                                     DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_unused_item_num_get(DPP_DEV_T *dev, uint32_t queue_id,
                                                           uint32_t *p_item_num);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_vm_info_set(DPP_DEV_T *dev, uint32_t queue_id,
                                                   DPP_DTB_QUEUE_VM_INFO_T *p_vm_info);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_vm_info_get(DPP_DEV_T *dev, uint32_t queue_id,
                                                   DPP_DTB_QUEUE_VM_INFO_T *p_vm_info);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_enable_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t enable);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_enable_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t *p_enable);

/*
 * Read-modify-write of the event word holding the queue's bit.  The event
 * registers are write-1-to-clear, so writing the word back also clears the
 * other queues' pending bits; interrupt mode is off and nothing waits on
 * those bits, so the sequence stays as it is.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_finish_interrupt_event_state_set(DPP_DEV_T *dev, uint32_t queue_id,
                                                                  uint32_t value);
[[nodiscard]] DPP_STATUS dpp_dtb_finish_interrupt_event_state_clr(DPP_DEV_T *dev, uint32_t queue_id);

[[nodiscard]] DPP_STATUS dpp_dtb_debug_mode_get(DPP_DEV_T *dev, uint32_t *p_value);
/* 1 in debug mode, 0 otherwise; the read's status when the read fails */
[[nodiscard]] DPP_STATUS dpp_dtb_mode_is_debug(DPP_DEV_T *dev);

[[nodiscard]] DPP_STATUS dpp_dtb_axi_last_rd_table_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                                            uint32_t *p_len,
                                                            DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T *p_user,
                                                            uint32_t *p_onload_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_last_rd_pd_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                                         uint32_t *p_len,
                                                         DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T *p_user,
                                                         uint32_t *p_onload_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_last_wr_ctrl_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                                           uint32_t *p_len,
                                                           DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T *p_user,
                                                           uint32_t *p_onload_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_last_wr_ddr_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                                          uint32_t *p_len,
                                                          DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T *p_user,
                                                          uint32_t *p_onload_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_last_wr_fin_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                                          uint32_t *p_len,
                                                          DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T *p_user,
                                                          uint32_t *p_onload_cnt);

[[nodiscard]] DPP_STATUS dpp_dtb_axi_rd_table_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_rd_pd_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_wr_ctrl_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_wr_ddr_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt);
[[nodiscard]] DPP_STATUS dpp_dtb_axi_wr_fin_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt);

[[nodiscard]] DPP_STATUS dpp_dtb_state_info_get(DPP_DEV_T *dev, uint32_t *p_wr_ctrl, uint32_t *p_rd_table,
                                                uint32_t *p_rd_pd, uint32_t *p_wr_ddr, uint32_t *p_dump_cmd);

/* Prints made after a completion time-out, in this order. */
[[nodiscard]] DPP_STATUS diag_dpp_dtb_axi_last_operate_info_prt(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS diag_dpp_dtb_channels_state_info_prt(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS diag_dpp_dtb_channels_axi_resp_err_cnt_prt(DPP_DEV_T *dev);
}

#endif /* DPP_DTB_CFG_H */
