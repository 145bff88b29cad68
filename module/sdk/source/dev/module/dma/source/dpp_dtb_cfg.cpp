/*
 * DTB queue registers and the diagnostics printed after a DTB time-out.
 * Every access goes through the register catalogue: the per-queue rows
 * (817..821) reach the BAR window, the configuration block the firmware.
 * The rows an element issue writes and reads (the kick, the free count, the
 * enable) go straight to the queue's block by plain MMIO where the
 * catalogue's short road for one-word BAR rows would come down to that,
 * and take the short road otherwise.
 */
#include "dpp_dtb_cfg.h"

#include "dpp_reg_api.h"

namespace {

/* One 32-bit single-field register of the configuration block. */
DPP_STATUS dpp_dtb_cfg_reg32_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t *p_value)
{
    // The value goes into a local first and is copied out only on success, so *p_value keeps its
    // old contents when dpp_reg_read fails. Both index arguments are 0 because each register read
    // this way has a single instance.
    uint32_t value = 0;
    if (DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, 0, &value)) {
        return rc;
    }
    *p_value = value;
    return DPP_OK;
}

/* The six registers of one AXI channel, in address order. */
struct dpp_dtb_axi_regs {
    // Each field holds a catalogue register number, not a register value; the members are declared
    // in the order that the consecutive-number check below requires.
    uint32_t addr_high;
    uint32_t addr_low;
    uint32_t len;
    uint32_t user;
    uint32_t onload_cnt;
    uint32_t resp_err;
};

// The enumerator values 0 to 4 are used directly as row indexes into both k_dtb_axi_regs and
// k_dtb_axi_prt, so the enum order and the row order of both tables must stay the same.
enum class DtbAxiChannel : uint32_t { rd_table, rd_pd, wr_ctrl, wr_ddr, wr_fin };

constexpr dpp_dtb_axi_regs k_dtb_axi_regs[] = {
    {DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_HIGHr, DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_LOWr,
     DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_LENr, DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USERr,
     DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ONLOAD_CNTr, DTB_DTB_CFG_CNT_AXI_RD_TABLE_RESP_ERRr},
    {DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_HIGHr, DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_LOWr,
     DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LENr, DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USERr,
     DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ONLOAD_CNTr, DTB_DTB_CFG_CNT_AXI_RD_PD_RESP_ERRr},
    {DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_HIGHr, DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_LOWr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_LENr, DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USERr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ONLOAD_CNTr, DTB_DTB_CFG_CNT_AXI_WR_CTRL_RESP_ERRr},
    {DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_HIGHr, DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_LOWr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_LENr, DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USERr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ONLOAD_CNTr, DTB_DTB_CFG_CNT_AXI_WR_DDR_RESP_ERRr},
    {DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_HIGHr, DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_LOWr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_LENr, DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USERr,
     DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ONLOAD_CNTr, DTB_DTB_CFG_CNT_AXI_WR_FIN_RESP_ERRr},
};

constexpr const dpp_dtb_axi_regs &dpp_dtb_axi(DtbAxiChannel ch)
{
    // ch must be one of the five enumerators; its underlying value is the row index, with no bound
    // check.
    return k_dtb_axi_regs[static_cast<uint32_t>(ch)];
}

/* Each family sits at consecutive register numbers, as its members do at
 * consecutive addresses. */
constexpr bool dpp_dtb_axi_regs_consecutive()
{
    // This runs at compile time through the static_assert below. If a row's addr_high is register
    // N, the row must hold N+1 through N+5 in member order, so a row copied with registers in the
    // wrong order stops the build.
    for (const dpp_dtb_axi_regs &r : k_dtb_axi_regs) {
        if (r.addr_low != r.addr_high + 1 || r.len != r.addr_high + 2 || r.user != r.addr_high + 3 ||
            r.onload_cnt != r.addr_high + 4 || r.resp_err != r.addr_high + 5) {
            return false;
        }
    }
    return true;
}
static_assert(dpp_dtb_axi_regs_consecutive());

/* The five user fields are laid out alike in every channel's record. */
typedef DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T dpp_dtb_axi_user_t;
// Equal sizes, all five words, let any channel's user record be read into a dpp_dtb_axi_user_t and
// passed through the void pointer of dpp_dtb_axi_last_info_get.
static_assert(sizeof(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T) == sizeof(dpp_dtb_axi_user_t));
static_assert(sizeof(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T) == sizeof(dpp_dtb_axi_user_t));
static_assert(sizeof(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T) == sizeof(dpp_dtb_axi_user_t));
static_assert(sizeof(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T) == sizeof(dpp_dtb_axi_user_t));
static_assert(sizeof(dpp_dtb_axi_user_t) == 5 * sizeof(uint32_t));

/* First five registers of a channel, in address order; stops at the first
 * failing read. */
DPP_STATUS dpp_dtb_axi_last_info_get(DPP_DEV_T *dev, DtbAxiChannel ch, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                     uint32_t *p_len, void *p_user, uint32_t *p_onload_cnt)
{
    // dev is dereferenced without a check; every caller runs DPP_DTB_DEV_CHECK before reaching
    // here.
    const dpp_dtb_axi_regs &r = dpp_dtb_axi(ch);
    uint32_t dev_id = dev->device_id;

    // The reads go in address order and stop at the first failure, so outputs before the failing
    // register are already filled in and those after it are left untouched.
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, r.addr_high, p_addr_h)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, r.addr_low, p_addr_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, r.len, p_len)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // The user register has several fields, so it is read through dpp_reg_read straight into the
    // caller's record rather than through the one-word helper.
    if (DPP_STATUS rc = dpp_reg_read(dev, r.user, 0, 0, p_user)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, r.onload_cnt, p_onload_cnt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_axi_resp_err_cnt_get(DPP_DEV_T *dev, DtbAxiChannel ch, uint32_t *p_cnt)
{
    // The response-error counter is the sixth register of the row; it is read on its own, apart
    // from the five last-operation registers.
    uint32_t reg_no = dpp_dtb_axi(ch).resp_err;
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, reg_no, p_cnt)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    return DPP_OK;
}

/* The nine counter lines of one channel under its title; the line names
 * carry the channel's name in place of "rd_table". */
struct dpp_dtb_axi_prt_names {
    const char *title;
    // Nine line names per channel: the three address and length words, the five user fields, then
    // the onload count, in the same order as the values array in dpp_dtb_axi_last_info_prt.
    const char *names[9];
};

constexpr dpp_dtb_axi_prt_names k_dtb_axi_prt[] = {
    {"**********axim last read table info***********\n",
     {"info_axi_last_rd_table_addr_high", "info_axi_last_rd_table_addr_low", "info_axi_last_rd_table_len",
      "info_axi_last_rd_table_user_en", "info_axi_last_rd_table_epid", "info_axi_last_rd_table_vfunc_num",
      "info_axi_last_rd_table_func_num", "info_axi_last_rd_table_vfunc_active",
      "info_axi_last_rd_table_onload_cnt"}},
    {"**********axim last read pd info***********\n",
     {"info_axi_last_rd_pd_addr_high", "info_axi_last_rd_pd_addr_low", "info_axi_last_rd_pd_len",
      "info_axi_last_rd_pd_user_en", "info_axi_last_rd_pd_epid", "info_axi_last_rd_pd_vfunc_num",
      "info_axi_last_rd_pd_func_num", "info_axi_last_rd_pd_vfunc_active", "info_axi_last_rd_pd_onload_cnt"}},
    {"**********axim last write ctrl info***********\n",
     {"info_axi_last_wr_ctrl_addr_high", "info_axi_last_wr_ctrl_addr_low", "info_axi_last_wr_ctrl_len",
      "info_axi_last_wr_ctrl_user_en", "info_axi_last_wr_ctrl_epid", "info_axi_last_wr_ctrl_vfunc_num",
      "info_axi_last_wr_ctrl_func_num", "info_axi_last_wr_ctrl_vfunc_active",
      "info_axi_last_wr_ctrl_onload_cnt"}},
    {"**********axim last write ddr info***********\n",
     {"info_axi_last_wr_ddr_addr_high", "info_axi_last_wr_ddr_addr_low", "info_axi_last_wr_ddr_len",
      "info_axi_last_wr_ddr_user_en", "info_axi_last_wr_ddr_epid", "info_axi_last_wr_ddr_vfunc_num",
      "info_axi_last_wr_ddr_func_num", "info_axi_last_wr_ddr_vfunc_active", "info_axi_last_wr_ddr_onload_cnt"}},
    {"**********axim last write final info***********\n",
     {"info_axi_last_wr_fin_addr_high", "info_axi_last_wr_fin_addr_low", "info_axi_last_wr_fin_len",
      "info_axi_last_wr_fin_user_en", "info_axi_last_wr_fin_epid", "info_axi_last_wr_fin_vfunc_num",
      "info_axi_last_wr_fin_func_num", "info_axi_last_wr_fin_vfunc_active", "info_axi_last_wr_fin_onload_cnt"}},
};
// Keeps one print row for each register row, since one DtbAxiChannel value indexes both tables.
static_assert(sizeof(k_dtb_axi_prt) / sizeof(k_dtb_axi_prt[0]) == sizeof(k_dtb_axi_regs) / sizeof(k_dtb_axi_regs[0]));

DPP_STATUS dpp_dtb_axi_last_info_prt(DPP_DEV_T *dev, DtbAxiChannel ch)
{
    uint32_t addr_h = 0;
    uint32_t addr_l = 0;
    uint32_t len = 0;
    dpp_dtb_axi_user_t user = {};
    uint32_t onload_cnt = 0;

    // When any of the channel's reads fails, nothing of the channel is printed, not even its
    // title.
    DPP_STATUS rc = dpp_dtb_axi_last_info_get(dev, ch, &addr_h, &addr_l, &len, &user, &onload_cnt);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_axi_last_info_get");
    }
    const dpp_dtb_axi_prt_names &p = k_dtb_axi_prt[static_cast<uint32_t>(ch)];
    VEXA_COMM_PRINT("%s", p.title);
    // The user fields are taken by their rd_table names for every channel, using the shared layout
    // asserted above; the order must match p.names one to one.
    const uint32_t values[9] = {addr_h,
                                addr_l,
                                len,
                                user.info_rd_table_user_en,
                                user.info_rd_table_epid,
                                user.info_rd_table_vfunc_num,
                                user.info_rd_table_func_num,
                                user.info_rd_table_vfunc_active,
                                onload_cnt};
    // Each line is printed through VEXA_COMM_DBGCNT32_PRINT as a name and a 32-bit value.
    for (uint32_t i = 0; i < 9; i++) {
        VEXA_COMM_DBGCNT32_PRINT(p.names[i], values[i]);
    }
    return DPP_OK;
}

} // namespace

// Defined out of line so that the direct road in dpp_dtb_queue_regs_enable_get and the exported
// call below print the same trace line.
void dpp_dtb_queue_enable_trace(uint32_t queue_id, uint32_t enable)
{
    VEXA_COMM_TRACE_INFO("dpp_dtb_queue_enable_get queue %d enable: %d success.\n", queue_id, enable);
}

extern "C" {

DPP_STATUS dpp_dtb_queue_item_info_set(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_ITEM_INFO_T *p_item_info)
{
    // This check covers the handle, the device id and the queue number (0 to DPP_DTB_QUEUE_NUM_MAX
    // - 1) before anything else is read.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_item_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // All four values are checked before any register is written, so a bad value leaves the
    // queue's registers untouched; for example, data_len 0 or 1024 fails here. cmd_vld is
    // range-checked but is never written to a register.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_item_info->cmd_vld, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_item_info->cmd_type, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_item_info->int_en, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_item_info->data_len, 1, DPP_DTB_ITEM_DATA_LEN_MAX)) {
        return rc;
    }

    uint64_t block = 0;
    // When the queue's block qualifies for plain MMIO, the same three words are written in the
    // same order and the catalogue path is skipped.
    if (dpp_dtb_queue_regs_direct(dev, queue_id, &block)) {
        dpp_dtb_queue_kick_direct(block, p_item_info);
        return DPP_OK;
    }
    /* both address halves before the length: the length write is the kick */
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127_T addr_h = {p_item_info->data_hddr};
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127_T addr_l = {p_item_info->data_laddr};
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T len = {p_item_info->cmd_type, p_item_info->int_en,
                                                       p_item_info->data_len};
    // A failure on the first or second write returns before the length is written, so the address
    // halves may be changed but no element is kicked.
    if (DPP_STATUS rc = dpp_reg_bar_write(dev, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r, queue_id, &addr_h)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    if (DPP_STATUS rc = dpp_reg_bar_write(dev, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r, queue_id, &addr_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    if (DPP_STATUS rc = dpp_reg_bar_write(dev, DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, queue_id, &len)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_unused_item_num_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t *p_item_num)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_item_num == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint64_t block = 0;
    // The free count comes from the same register on either road; the direct road reads it by
    // plain MMIO and unpacks the same field.
    if (dpp_dtb_queue_regs_direct(dev, queue_id, &block)) {
        *p_item_num = dpp_dtb_queue_space_left_direct(block);
        return DPP_OK;
    }
    DPP_DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127_T left = {};
    if (DPP_STATUS rc = dpp_reg_bar_read(dev, DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127r, queue_id, &left)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *p_item_num = left.info_queue_buf_space_left;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_vm_info_set(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_VM_INFO_T *p_vm_info)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_vm_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // Aggregate initialisation fills the record's fields in declaration order, so this list must
    // follow the register's field order, which DPP_DTB_QUEUE_VM_INFO_T mirrors member for member.
    DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T reg = {p_vm_info->dbi_en,    p_vm_info->queue_en,
                                                         p_vm_info->epid,      p_vm_info->vfunc_num,
                                                         p_vm_info->vector,    p_vm_info->func_num,
                                                         p_vm_info->vfunc_active};
    // The binding is always written through dpp_reg_write, never by the direct road. The whole
    // word is written, including queue_en, so the caller must supply every field, not just the one
    // it is changing.
    if (DPP_STATUS rc = dpp_reg_write(dev, DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, 0, queue_id, &reg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_vm_info_get(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_VM_INFO_T *p_vm_info)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_vm_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T reg = {};
    uint64_t block = 0;
    // The read takes the direct road when the block qualifies and dpp_reg_bar_read otherwise;
    // either way the same record is filled before the fields are copied out.
    if (dpp_dtb_queue_regs_direct(dev, queue_id, &block)) {
        dpp_dtb_queue_vm_read_direct(block, &reg);
    } else if (DPP_STATUS rc = dpp_reg_bar_read(dev, DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, queue_id, &reg)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // The fields are copied by name, dropping the register record's cfg_ prefix for the last five.
    p_vm_info->dbi_en = reg.dbi_en;
    p_vm_info->queue_en = reg.queue_en;
    p_vm_info->epid = reg.cfg_epid;
    p_vm_info->vfunc_num = reg.cfg_vfunc_num;
    p_vm_info->vector = reg.cfg_vector;
    p_vm_info->func_num = reg.cfg_func_num;
    p_vm_info->vfunc_active = reg.cfg_vfunc_active;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_enable_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t enable)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Only 0 or 1 is accepted, and the check runs before anything is read, so a bad value never
    // reaches the register.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, enable, 0, 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_VM_INFO_T vm_info = {};
    // Enabling is a read-modify-write of the whole binding: the six other fields are written back
    // as they were read. A failed read stops before any write.
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_get(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_get");
    }
    vm_info.queue_en = enable;
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_set(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_set");
    }
    VEXA_COMM_TRACE_INFO("dtb queue [%d] enable_set [%d] success.\n", queue_id, enable);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_enable_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t *p_enable)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_enable == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_VM_INFO_T vm_info = {};
    // The enable bit is read through the full binding read, so this call also takes the direct
    // road when the block qualifies.
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_get(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_get");
    }
    *p_enable = vm_info.queue_en;
    dpp_dtb_queue_enable_trace(queue_id, *p_enable);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_finish_interrupt_event_state_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t value)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, value, 0, 1)) {
        return rc;
    }
    // Each event register holds 32 queues. For queue 70 the register is EVENT0 + 2 and the bit is
    // 6; for queue 127 they are EVENT0 + 3 and bit 31.
    uint32_t reg_no = DTB_DTB_CFG_CFG_FINISH_INT_EVENT0r + queue_id / DPP_DTB_EVENT_QUEUES_PER_REG;
    uint32_t bit = queue_id % DPP_DTB_EVENT_QUEUES_PER_REG;
    uint32_t word = 0;
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, reg_no, &word)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // The queue's bit is cleared and then set to value; with value 1 and bit 6, the word read is
    // OR-ed with 0x40 once bit 6 has been cleared.
    word = (word & ~(1u << bit)) | (value << bit);
    if (DPP_STATUS rc = dpp_reg_write(dev, reg_no, 0, 0, &word)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_finish_interrupt_event_state_clr(DPP_DEV_T *dev, uint32_t queue_id)
{
    // Clearing means writing 1 to the queue's bit, following the write-1-to-clear behaviour
    // described at the declaration.
    DPP_STATUS rc = dpp_dtb_finish_interrupt_event_state_set(dev, queue_id, 1);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_finish_interrupt_event_state_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_debug_mode_get(DPP_DEV_T *dev, uint32_t *p_value)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    if (p_value == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // The raw register value is returned as read; dpp_dtb_mode_is_debug compares it with
    // DPP_DTB_DEBUG_MODE_VALUE.
    if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_ENr, p_value)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mode_is_debug(DPP_DEV_T *dev)
{
    uint32_t value = 0;
    if (DPP_STATUS rc = dpp_dtb_debug_mode_get(dev, &value)) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_debug_mode_get");
    }
    // Only an exact match with DPP_DTB_DEBUG_MODE_VALUE counts as debug mode; any other value read
    // gives 0.
    return value == DPP_DTB_DEBUG_MODE_VALUE ? 1 : 0;
}

// This macro forms the whole body of the five wrappers below. It checks the handle, requires all
// five output pointers to be non-null, then runs the shared read with the channel given. Because
// it ends in a return, it must be the last thing in each body.
#define DPP_DTB_AXI_LAST_INFO_GET(ch)                                                                          \
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {                                                              \
        return rc;                                                                                             \
    }                                                                                                          \
    if (p_addr_h == nullptr || p_addr_l == nullptr || p_len == nullptr || p_user == nullptr ||                 \
        p_onload_cnt == nullptr) {                                                                             \
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);                                                        \
    }                                                                                                          \
    DPP_STATUS rc = dpp_dtb_axi_last_info_get(dev, (ch), p_addr_h, p_addr_l, p_len, p_user, p_onload_cnt);     \
    if (rc != DPP_OK) {                                                                                        \
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_axi_last_info_get");                           \
    }                                                                                                          \
    return DPP_OK

DPP_STATUS dpp_dtb_axi_last_rd_table_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                              uint32_t *p_len, DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T *p_user,
                                              uint32_t *p_onload_cnt)
{
    // The typed user pointer converts to the shared helper's void pointer; the layout asserts keep
    // this sound for all five channels.
    DPP_DTB_AXI_LAST_INFO_GET(DtbAxiChannel::rd_table);
}

DPP_STATUS dpp_dtb_axi_last_rd_pd_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l, uint32_t *p_len,
                                           DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T *p_user,
                                           uint32_t *p_onload_cnt)
{
    DPP_DTB_AXI_LAST_INFO_GET(DtbAxiChannel::rd_pd);
}

DPP_STATUS dpp_dtb_axi_last_wr_ctrl_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l,
                                             uint32_t *p_len, DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T *p_user,
                                             uint32_t *p_onload_cnt)
{
    DPP_DTB_AXI_LAST_INFO_GET(DtbAxiChannel::wr_ctrl);
}

DPP_STATUS dpp_dtb_axi_last_wr_ddr_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l, uint32_t *p_len,
                                            DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T *p_user,
                                            uint32_t *p_onload_cnt)
{
    DPP_DTB_AXI_LAST_INFO_GET(DtbAxiChannel::wr_ddr);
}

DPP_STATUS dpp_dtb_axi_last_wr_fin_info_get(DPP_DEV_T *dev, uint32_t *p_addr_h, uint32_t *p_addr_l, uint32_t *p_len,
                                            DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T *p_user,
                                            uint32_t *p_onload_cnt)
{
    DPP_DTB_AXI_LAST_INFO_GET(DtbAxiChannel::wr_fin);
}

#undef DPP_DTB_AXI_LAST_INFO_GET

// This macro is the shared body of the five counter getters: a handle check, a null check of
// p_cnt, then the read of the channel's sixth register.
#define DPP_DTB_AXI_RESP_ERR_CNT_GET(ch)                                                                       \
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {                                                              \
        return rc;                                                                                             \
    }                                                                                                          \
    if (p_cnt == nullptr) {                                                                                    \
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);                                                        \
    }                                                                                                          \
    return dpp_dtb_axi_resp_err_cnt_get(dev, (ch), p_cnt)

DPP_STATUS dpp_dtb_axi_rd_table_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt)
{
    DPP_DTB_AXI_RESP_ERR_CNT_GET(DtbAxiChannel::rd_table);
}

DPP_STATUS dpp_dtb_axi_rd_pd_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt)
{
    DPP_DTB_AXI_RESP_ERR_CNT_GET(DtbAxiChannel::rd_pd);
}

DPP_STATUS dpp_dtb_axi_wr_ctrl_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt)
{
    DPP_DTB_AXI_RESP_ERR_CNT_GET(DtbAxiChannel::wr_ctrl);
}

DPP_STATUS dpp_dtb_axi_wr_ddr_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt)
{
    DPP_DTB_AXI_RESP_ERR_CNT_GET(DtbAxiChannel::wr_ddr);
}

DPP_STATUS dpp_dtb_axi_wr_fin_resp_err_cnt_get(DPP_DEV_T *dev, uint32_t *p_cnt)
{
    // Unlike the last-info getters, a failed read here comes back from the helper already
    // reported, without a second callee trace.
    DPP_DTB_AXI_RESP_ERR_CNT_GET(DtbAxiChannel::wr_fin);
}

#undef DPP_DTB_AXI_RESP_ERR_CNT_GET

DPP_STATUS dpp_dtb_state_info_get(DPP_DEV_T *dev, uint32_t *p_wr_ctrl, uint32_t *p_rd_table, uint32_t *p_rd_pd,
                                  uint32_t *p_wr_ddr, uint32_t *p_dump_cmd)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_wr_ctrl == nullptr || p_rd_table == nullptr || p_rd_pd == nullptr || p_wr_ddr == nullptr ||
        p_dump_cmd == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // Each row pairs a state register with its output; the reads run in row order and stop at the
    // first failure, so earlier outputs may already be written when an error is returned.
    struct {
        uint32_t reg_no;
        uint32_t *p_out;
    } const reads[] = {
        {DTB_DTB_CFG_INFO_WR_CTRL_STATEr, p_wr_ctrl},   {DTB_DTB_CFG_INFO_RD_TABLE_STATEr, p_rd_table},
        {DTB_DTB_CFG_INFO_RD_PD_STATEr, p_rd_pd},       {DTB_DTB_CFG_INFO_WR_DDR_STATEr, p_wr_ddr},
        {DTB_DTB_CFG_INFO_DUMP_CMD_STATEr, p_dump_cmd},
    };
    for (const auto &r : reads) {
        if (DPP_STATUS rc = dpp_dtb_cfg_reg32_read(dev, r.reg_no, r.p_out)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
        }
    }
    return DPP_OK;
}

DPP_STATUS diag_dpp_dtb_axi_last_operate_info_prt(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    // Printing order: the down-table channels rd_table and wr_ctrl, then the dump channels rd_pd,
    // wr_ddr and wr_fin. A null banner prints no heading, so each heading comes only before the
    // first channel of its group.
    struct {
        const char *banner;   /* printed before the channel, or null */
        DtbAxiChannel ch;
    } const order[] = {
        {"\n------------------ DTB DOWN TABLE LAST INFO ------------------\n", DtbAxiChannel::rd_table},
        {nullptr, DtbAxiChannel::wr_ctrl},
        {"\n------------------ DTB DUMP TABLE LAST INFO ------------------\n", DtbAxiChannel::rd_pd},
        {nullptr, DtbAxiChannel::wr_ddr},
        {nullptr, DtbAxiChannel::wr_fin},
    };
    for (const auto &o : order) {
        if (o.banner != nullptr) {
            VEXA_COMM_PRINT("%s", o.banner);
        }
        // The loop stops at the first channel whose read fails; the channels before it have
        // already been printed.
        if (DPP_STATUS rc = dpp_dtb_axi_last_info_prt(dev, o.ch)) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_axi_last_info_prt");
        }
    }
    return DPP_OK;
}

DPP_STATUS diag_dpp_dtb_channels_state_info_prt(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t wr_ctrl = 0;
    uint32_t rd_table = 0;
    uint32_t rd_pd = 0;
    uint32_t wr_ddr = 0;
    uint32_t dump_cmd = 0;
    // All five state registers are read before the header is printed, so a failed read prints
    // nothing at all.
    if (DPP_STATUS rc = dpp_dtb_state_info_get(dev, &wr_ctrl, &rd_table, &rd_pd, &wr_ddr, &dump_cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_state_info_get");
    }
    VEXA_COMM_PRINT("\n-------------- DTB CHANNEL STATE INFO  ----------------- \n");
    VEXA_COMM_PRINT("----- REG ------------------- CURRENT  ------- CORRECT ----- \n");
    // The CORRECT column is fixed text printed beside the value read; the code does not compare
    // the two.
    VEXA_COMM_PRINT("info_wr_ctrl_state           0x%08x       0x00000005 \n", wr_ctrl);
    VEXA_COMM_PRINT("info_rd_table_state          0x%08x       0x00080004 \n", rd_table);
    VEXA_COMM_PRINT("info_rd_pd_state             0x%08x       0x00020020 \n", rd_pd);
    VEXA_COMM_PRINT("info_wr_ddr_state            0x%08x       0x00000001 \n", wr_ddr);
    VEXA_COMM_PRINT("info_dump_cmd_state          0x%08x       0x0000002a \n", dump_cmd);
    return DPP_OK;
}

DPP_STATUS diag_dpp_dtb_channels_axi_resp_err_cnt_prt(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    struct {
        const char *title;   /* printed before the line, or null */
        const char *name;
        DtbAxiChannel ch;
    } const lines[] = {
        {"********** dtb down table err cnt **********\n", "cnt_axi_rd_table_resp_err", DtbAxiChannel::rd_table},
        {nullptr, "cnt_axi_wr_ctrl_resp_err", DtbAxiChannel::wr_ctrl},
        {"********** dtb dump table err cnt **********\n", "cnt_axi_rd_pd_resp_err", DtbAxiChannel::rd_pd},
        {nullptr, "cnt_axi_wr_ddr_resp_err", DtbAxiChannel::wr_ddr},
        {nullptr, "cnt_axi_wr_fin_resp_err", DtbAxiChannel::wr_fin},
    };
    // The header is printed before any counter is read, so a failure leaves the header and the
    // earlier lines printed.
    VEXA_COMM_PRINT("\n --------------- DTB CHANNEL ERR STAT INFO --------------- \n");
    for (const auto &l : lines) {
        uint32_t cnt = 0;
        // Each count is read before its group title is printed, so a failing read prints neither
        // the title nor the line for that channel.
        if (DPP_STATUS rc = dpp_dtb_axi_resp_err_cnt_get(dev, l.ch, &cnt)) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_axi_resp_err_cnt_get");
        }
        if (l.title != nullptr) {
            VEXA_COMM_PRINT("%s", l.title);
        }
        VEXA_COMM_DBGCNT32_PRINT(l.name, cnt);
    }
    return DPP_OK;
}

} // extern "C"
