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


/* ---- the queue's register block by plain MMIO ------------------------------------------- */

/*
 * The direct road of the queue's register block.  The five rows are
 * one-word window rows reached by the default window routines, with the
 * places and fields of dpp_reg_info.h (asserted against the catalogue),
 * and the callers have checked the handle, the device id and the queue,
 * so the catalogue's short road (dpp_reg_bar_write / dpp_reg_bar_read)
 * would take each row and come down to dpp_dev_pcie_direct_addr.  When
 * that holds for every word of the block in both directions, the kernel
 * virtual address of the queue's first register; otherwise false, and
 * the short road runs with its checks and lines.
 */
[[nodiscard]] static inline bool dpp_dtb_queue_regs_direct(const DPP_DEV_T *dev, uint32_t queue_id,
                                                           uint64_t *p_block)
{
    uint32_t addr = dpp_dtb4k_queue_reg_addr(DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r, queue_id);
    return dpp_dev_pcie_direct_block(dev, addr, DPP_DTB4K_QUEUE_REG_NUM * 4u, p_block);
}

static inline volatile uint32_t *dpp_dtb_queue_reg(uint64_t block, uint32_t reg_no)
{
    uint64_t at = block + (reg_no - DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r) * 4u;
    return reinterpret_cast<volatile uint32_t *>(static_cast<uintptr_t>(at));
}

/* A record (one uint32_t per field, in field order) unpacked from its
 * word, as the catalogue path unpacks it. */
template <size_t N, typename Record>
static inline void dpp_dtb_queue_reg_unpack(const dpp_reg_word_field (&fields)[N], uint32_t word, Record *p_record)
{
    static_assert(sizeof(Record) == N * sizeof(uint32_t));
    uint32_t record[N];
    for (size_t i = 0; i < N; i++) {
        record[i] = dpp_reg_word_get(fields[i], word);
    }
    __builtin_memcpy(p_record, record, sizeof(record));
}

/* The kick of dpp_dtb_queue_item_info_set by plain MMIO, its checks passed:
 * both address halves before the length, the length write being the kick. */
static inline void dpp_dtb_queue_kick_direct(uint64_t block, const DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info)
{
    /* each value cut to its field as the catalogue path cuts it */
    uint32_t addr_h = dpp_reg_word_put(k_dtb4k_queue_addr_h_fields[0], p_item_info->data_hddr);
    uint32_t addr_l = dpp_reg_word_put(k_dtb4k_queue_addr_l_fields[0], p_item_info->data_laddr);
    uint32_t len = dpp_reg_word_put(k_dtb4k_queue_len_fields[0], p_item_info->cmd_type) |
                   dpp_reg_word_put(k_dtb4k_queue_len_fields[1], p_item_info->int_en) |
                   dpp_reg_word_put(k_dtb4k_queue_len_fields[2], p_item_info->data_len);
    vxp_writel(addr_h, dpp_dtb_queue_reg(block, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r));
    vxp_writel(addr_l, dpp_dtb_queue_reg(block, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r));
    vxp_writel(len, dpp_dtb_queue_reg(block, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r));
}

/* The record of cfg_epid_v_func_num by plain MMIO. */
static inline void dpp_dtb_queue_vm_read_direct(uint64_t block, DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T *p_reg)
{
    uint32_t word = vxp_readl(dpp_dtb_queue_reg(block, DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r));
    dpp_dtb_queue_reg_unpack(k_dtb4k_queue_vm_fields, word, p_reg);
}

static inline uint32_t dpp_dtb_queue_space_left_direct(uint64_t block)
{
    DPP_DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127_T left = {};
    uint32_t word = vxp_readl(dpp_dtb_queue_reg(block, DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127r));
    dpp_dtb_queue_reg_unpack(k_dtb4k_queue_space_left_fields, word, &left);
    return left.info_queue_buf_space_left;
}

/* The line dpp_dtb_queue_enable_get ends with. */
void dpp_dtb_queue_enable_trace(uint32_t queue_id, uint32_t enable);

/* The values dpp_dtb_queue_item_info_set lets through. */
static inline bool dpp_dtb_queue_item_info_sound(const DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info)
{
    return p_item_info->cmd_vld <= 1 && p_item_info->cmd_type <= 1 && p_item_info->int_en <= 1 &&
           p_item_info->data_len >= 1 && p_item_info->data_len <= DPP_DTB_ITEM_DATA_LEN_MAX;
}

/*
 * The queue registers of one element's issue (the enable, the free count
 * and the kick).  When the queue's register block takes the direct road,
 * decided once for the issue, block is its kernel virtual address and the
 * accesses are plain MMIO with the words and lines of the exported calls;
 * otherwise block is 0 and each access is the exported call of the same
 * name, with its checks and lines.  Whoever makes one has checked the
 * handle and the queue number.
 */
struct dpp_dtb_queue_regs {
    DPP_DEV_T *dev;
    uint32_t queue_id;
    uint64_t block;
};

static inline dpp_dtb_queue_regs dpp_dtb_queue_regs_of(DPP_DEV_T *dev, uint32_t queue_id)
{
    uint64_t block = 0;
    if (!dpp_dtb_queue_regs_direct(dev, queue_id, &block)) {
        block = 0;
    }
    return {dev, queue_id, block};
}

[[nodiscard]] static inline DPP_STATUS dpp_dtb_queue_regs_enable_get(const dpp_dtb_queue_regs &regs,
                                                                    uint32_t *p_enable)
{
    if (regs.block == 0 || p_enable == nullptr) {
        return dpp_dtb_queue_enable_get(regs.dev, regs.queue_id, p_enable);
    }
    DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T reg = {};
    dpp_dtb_queue_vm_read_direct(regs.block, &reg);
    *p_enable = reg.queue_en;
    dpp_dtb_queue_enable_trace(regs.queue_id, *p_enable);
    return DPP_OK;
}

[[nodiscard]] static inline DPP_STATUS dpp_dtb_queue_regs_unused_item_num_get(const dpp_dtb_queue_regs &regs,
                                                                             uint32_t *p_item_num)
{
    if (regs.block == 0 || p_item_num == nullptr) {
        return dpp_dtb_queue_unused_item_num_get(regs.dev, regs.queue_id, p_item_num);
    }
    *p_item_num = dpp_dtb_queue_space_left_direct(regs.block);
    return DPP_OK;
}

[[nodiscard]] static inline DPP_STATUS dpp_dtb_queue_regs_item_info_set(const dpp_dtb_queue_regs &regs,
                                                                       DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info)
{
    if (regs.block == 0 || p_item_info == nullptr || !dpp_dtb_queue_item_info_sound(p_item_info)) {
        return dpp_dtb_queue_item_info_set(regs.dev, regs.queue_id, p_item_info);
    }
    dpp_dtb_queue_kick_direct(regs.block, p_item_info);
    return DPP_OK;
}

#endif /* DPP_DTB_CFG_H */
