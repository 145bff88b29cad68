/*
 * PPU cluster record, cluster SDT copies, thash key, debug mode and the
 * packet receiver's input-port enables.
 */
#include "dpp_ppu.h"

#include "dpp_agent_channel.h"
#include "dpp_api.h"
#include "dpp_reg_api.h"

// Zero-initialised, so until dpp_ppu_parse_cls_bitmap or dpp_ppu_cls_use_set runs, every cluster
// counts as stopped and dpp_ppu_sdt_tbl_write refuses it with DPP_PPU_CLS_STOP_RC.
DPP_PPU_CLS_BITMAP_T g_ppu_cls_bit_map[DPP_PPU_DEV_ID_MAX + 1] = {};

namespace {

// The last enable register carries only 23 port bits: 96 + 23 - 1 = 118, and the assert ties this
// to DPP_PKTRX_PORT_MAX so a change of the port range fails the build.
constexpr uint32_t k_ppu_port_en_3_bits = 23;   /* ports 96..118 in cfg_isch_port_en_3 */
constexpr uint32_t k_ppu_port_en_3_first = 3 * DPP_PKTRX_PORT_PER_REG;
static_assert(k_ppu_port_en_3_first + k_ppu_port_en_3_bits - 1 == DPP_PKTRX_PORT_MAX);

/* One word of the four port-enable registers: 426 + port / 32. */
static_assert(NPPU_PKTRX_CFG_PORT_EN_1r == NPPU_PKTRX_CFG_PORT_EN_0r + 1 &&
              NPPU_PKTRX_CFG_PORT_EN_2r == NPPU_PKTRX_CFG_PORT_EN_0r + 2 &&
              NPPU_PKTRX_CFG_PORT_EN_3r == NPPU_PKTRX_CFG_PORT_EN_0r + 3);
// The three low records are each one word, which lets dpp_pktrx_port_en_set pass a bare uint32_t
// in their place; port_en_3 is left out because it is read and written as its own record.
static_assert(sizeof(DPP_NPPU_PKTRX_CFG_PORT_EN_0_T) == sizeof(uint32_t) &&
              sizeof(DPP_NPPU_PKTRX_CFG_PORT_EN_1_T) == sizeof(uint32_t) &&
              sizeof(DPP_NPPU_PKTRX_CFG_PORT_EN_2_T) == sizeof(uint32_t));

} // namespace

extern "C" {

// flag is stored as given, not reduced to 0 or 1; dpp_ppu_sdt_tbl_write treats any nonzero value
// as a running cluster.
DPP_STATUS dpp_ppu_cls_use_set(uint32_t dev_id, uint32_t cluster_id, uint32_t flag)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_PPU_DEV_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, cluster_id, 0, DPP_PPU_CLS_ID_MAX)) {
        return rc;
    }
    g_ppu_cls_bit_map[dev_id].cls_use[cluster_id] = flag;
    return DPP_OK;
}

uint32_t dpp_ppu_cls_use_get(uint32_t dev_id, uint32_t cluster_id)
{
    // A range failure comes back as the return value itself, in the same channel as the flag, so
    // callers that test for 0 must check dev_id and cluster_id first.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_PPU_DEV_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, cluster_id, 0, DPP_PPU_CLS_ID_MAX)) {
        return rc;
    }
    return g_ppu_cls_bit_map[dev_id].cls_use[cluster_id];
}

DPP_STATUS dpp_ppu_instr_mem_set(uint32_t dev_id, uint32_t mem_id, uint32_t flag)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_PPU_DEV_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, mem_id, 0, DPP_PPU_INSTR_MEM_ID_MAX)) {
        return rc;
    }
    g_ppu_cls_bit_map[dev_id].instr_mem[mem_id] = flag;
    return DPP_OK;
}

DPP_STATUS dpp_ppu_parse_cls_bitmap(uint32_t dev_id, uint32_t bitmap)
{
    // Only bits 0..5 may be set; any higher bit refuses the whole bitmap before anything is
    // stored.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, bitmap, 0, DPP_PPU_CLS_BITMAP_MAX)) {
        return rc;
    }
    /* a bad dev_id is refused by each setter with its own lines */
    for (uint32_t i = 0; i < DPP_PPU_CLS_NUM; i++) {
        (void)dpp_ppu_cls_use_set(dev_id, i, (bitmap >> i) & 1u);
    }
    // Memory i is in use when either cluster of its pair is: bitmap 0x0D (clusters 0, 2, 3) gives
    // pair values 1, 3 and 0, so memories 0 and 1 are in use and memory 2 is not.
    for (uint32_t i = 0; i < DPP_PPU_INSTR_MEM_NUM; i++) {
        uint32_t pair = (bitmap >> (2 * i)) & 3u;
        (void)dpp_ppu_instr_mem_set(dev_id, i, pair != 0 ? 1u : 0u);
    }
    return DPP_OK;
}

DPP_STATUS dpp_ppu_sdt_tbl_write(DPP_DEV_T *dev, uint32_t cluster_id, uint32_t index,
                                 const DPP_SDT_TBL_DATA_T *p_sdt_data)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // Checks run in this order: index, data pointer, cluster, device, then cluster state, and the
    // first failure is returned.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, index, 0, DPP_PPU_SDT_INDEX_MAX)) {
        return rc;
    }
    if (p_sdt_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, cluster_id, 0, DPP_PPU_CLS_ID_MAX)) {
        return rc;
    }
    /* the cluster lookup answers 0x1205 for a bad device, which is not 0 */
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, DPP_PPU_DEV_ID_MAX)) {
        return rc;
    }
    // A stopped cluster has a stored flag of 0; the positive DPP_PPU_CLS_STOP_RC is returned and
    // no register is touched.
    if (dpp_ppu_cls_use_get(dev_id, cluster_id) == 0) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "\n %s:%d[Error:cluster %d stop] ! FUNCTION : %s!\n", __FILE__, __LINE__,
                                  cluster_id, __func__);
        return DPP_PPU_CLS_STOP_RC;
    }

    /* data first; the address write starts the cluster's copy */
    DPP_PPU4K_CLUSTER_WR_HIGH_DATA_R_MEX_T high = {p_sdt_data->data_high32};
    // cluster_id selects the register instance, so each cluster's copy is written through its own
    // data and address registers.
    DPP_STATUS rc = dpp_reg_write(dev, PPU4K_CLUSTER_WR_HIGH_DATA_R_MEXr, cluster_id, 0, &high);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    DPP_PPU4K_CLUSTER_WR_LOW_DATA_R_MEX_T low = {p_sdt_data->data_low32};
    rc = dpp_reg_write(dev, PPU4K_CLUSTER_WR_LOW_DATA_R_MEXr, cluster_id, 0, &low);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    // If either data write above failed, this address write never happens, so no copy is started
    // with half-written data.
    DPP_PPU4K_CLUSTER_ADDR_R_MEX_T addr = {};
    addr.operate_type = 0;
    addr.addr_r_mex = index;
    rc = dpp_reg_write(dev, PPU4K_CLUSTER_ADDR_R_MEXr, cluster_id, 0, &addr);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_ppu_ppu_cop_thash_rsk_set(DPP_DEV_T *dev, DPP_PPU_PPU_COP_THASH_RSK_T *p_para)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_para == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_COMM_PRINT("dpp_ppu_ppu_cop_thash_rsk_set start\n");
    // The whole 40-byte key goes to the firmware in one agent-channel call with the write opcode;
    // the read below uses the same call with the read opcode.
    if (DPP_STATUS rc = dpp_agent_channel_ppu_thash_rsk(dev, DPP_PPU_THASH_RSK_WR, p_para)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_ppu_thash_rsk");
    }
    VEXA_COMM_PRINT("dpp_ppu_ppu_cop_thash_rsk_set end\n");
    return DPP_OK;
}

DPP_STATUS dpp_ppu_ppu_cop_thash_rsk_get(DPP_DEV_T *dev, DPP_PPU_PPU_COP_THASH_RSK_T *p_ppu_cop_thash_rsk)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_ppu_cop_thash_rsk == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_COMM_PRINT("dpp_ppu_ppu_cop_thash_rsk_get start\n");
    if (DPP_STATUS rc = dpp_agent_channel_ppu_thash_rsk(dev, DPP_PPU_THASH_RSK_RD, p_ppu_cop_thash_rsk)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_ppu_thash_rsk");
    }
    VEXA_COMM_PRINT("dpp_ppu_ppu_cop_thash_rsk_get end\n");
    return DPP_OK;
}

DPP_STATUS dpp_ppu_debug_en_set(DPP_DEV_T *dev, uint32_t enable)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_PPU_PPU_PPU_DEBUG_EN_R_T en = {};
    // Only bit 0 of enable is kept, so enable 2 turns debug mode off and 3 turns it on.
    en.debug_en_r = enable & 1u;
    if (DPP_STATUS rc = dpp_reg_write(dev, PPU_PPU_PPU_DEBUG_EN_Rr, 0, 0, &en)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_ppu_debug_valid_get(DPP_DEV_T *dev, uint32_t *p_valid)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (p_valid == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_PPU_PPU_PPU_DEBUG_VLD_T vld = {};
    if (DPP_STATUS rc = dpp_reg_read(dev, PPU_PPU_PPU_DEBUG_VLDr, 0, 0, &vld)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *p_valid = vld.ppu_debug_vld;
    return DPP_OK;
}

/*
 * Debug mode on, then wait for the PPU to confirm: one read, one more at
 * once, then up to 101 more with a short sleep before each.  An
 * unconfirmed switch is taken back and reported in *dbg_status, not as a
 * failure.
 */
DPP_STATUS dpp_ppu_set_debug_mode(DPP_PF_INFO_T *pf_info, uint32_t *dbg_status)
{
    DPP_DEV_T dev = {};
    // A failed device lookup is returned as it is, before any register is written.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE,
                                      DppApiEntry{.start = "register start.", .vport_range = false}, dbg_status)) {
        return rc;
    }
    uint32_t dev_id = dev.device_id;
    if (DPP_STATUS rc = dpp_ppu_debug_en_set(&dev, 1)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_ppu_debug_en_set");
    }

    uint32_t valid = 0;
    if (DPP_STATUS rc = dpp_ppu_debug_valid_get(&dev, &valid)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_ppu_debug_valid_get");
    }
    // reads counts the extra reads: none before the first, a 5..10 us sleep before each of reads
    // 1..101, so with the flag never set there are 103 reads and 101 sleeps in all; the loop
    // leaves as soon as valid turns nonzero.
    for (uint32_t reads = 0; valid == 0 && reads < DPP_PPU_DEBUG_VLD_RETRY; reads++) {
        if (reads != 0) {
            vxp_usleep_range(DPP_PPU_DEBUG_VLD_SLEEP_MIN_US, DPP_PPU_DEBUG_VLD_SLEEP_MAX_US);
        }
        if (DPP_STATUS rc = dpp_ppu_debug_valid_get(&dev, &valid)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_ppu_debug_valid_get");
        }
    }
    if (valid != 0) {
        *dbg_status = 1;
        return DPP_OK;
    }

    // *dbg_status is cleared before the rollback write, so it reads 0 even when switching debug
    // mode back off fails and that failure is returned.
    VEXA_COMM_PRINT("debug start is fail!!!\n");
    *dbg_status = 0;
    if (DPP_STATUS rc = dpp_ppu_debug_en_set(&dev, 0)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_ppu_debug_en_set");
    }
    return DPP_OK;
}

/*
 * Without a device there is no channel to reach the PPU through: the
 * lookup's failure is returned and nothing is written.  A failed write
 * is logged but still reported as success.
 */
DPP_STATUS dpp_ppu_close_debug_mode(DPP_PF_INFO_T *pf_info)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE,
                                      DppApiEntry{.start = nullptr, .vport_range = false})) {
        return rc;
    }
    dpp_api_print(pf_info, __func__, "debug mode disable");
    if (DPP_STATUS rc = dpp_ppu_debug_en_set(&dev, 0)) {
        (void)VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_ppu_debug_en_set");
    }
    return DPP_OK;
}

/*
 * The mask write names the one bit of the next enable word that counts;
 * the pair (and the read-modify-write of port_en_3) runs under
 * nppu_mutex so that two callers cannot interleave their masks.
 */
DPP_STATUS dpp_pktrx_port_en_set(DPP_DEV_T *dev, uint32_t port_no, uint32_t flag)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // Both port_no and flag are range-checked before the mutex is taken, so a bad argument never
    // locks; flag must be exactly 0 or 1 because it is shifted into the enable word.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, port_no, 0, DPP_PKTRX_PORT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, flag, 0, 1)) {
        return rc;
    }

    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_NPPU, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    VexaMutexGuard guard(p_mutex);
    // A failed lock is returned before any register is written.
    if (guard.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, guard.status(), "vexa_comm_mutex_lock");
    }

    // bit is the port's place in its 32-bit word: port 40 gives bit 8 in the second enable
    // register, and port 100 gives bit 4 in port_en_3.
    uint32_t bit = port_no % DPP_PKTRX_PORT_PER_REG;
    DPP_NPPU_PKTRX_CFG_CPU_PORT_EN_MASK_T mask = {};
    mask.cpu_port_en_mask = 1u << bit;
    // The mask goes first because the enable write that follows is taken under whichever mask was
    // written last.
    DPP_STATUS rc = dpp_reg_write(dev, NPPU_PKTRX_CFG_CPU_PORT_EN_MASKr, 0, 0, &mask);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }

    if (port_no < k_ppu_port_en_3_first) {
        /* the three low registers are one field each: one word is the record */
        uint32_t en = flag << bit;
        rc = dpp_reg_write(dev, NPPU_PKTRX_CFG_PORT_EN_0r + port_no / DPP_PKTRX_PORT_PER_REG, 0, 0, &en);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
        }
        return DPP_OK;
    }

    /* port_en_3 shares its word with the two change-enable bits: keep them */
    DPP_NPPU_PKTRX_CFG_PORT_EN_3_T en3 = {};
    // A failed read returns before port_en_3 is written, though the mask write above has already
    // happened.
    rc = dpp_reg_read(dev, NPPU_PKTRX_CFG_PORT_EN_3r, 0, 0, &en3);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // Only the port field is replaced, again with just the one bit set: port 118 with flag 1 gives
    // 1 << 22.
    en3.cfg_isch_port_en_3 = flag << bit;
    rc = dpp_reg_write(dev, NPPU_PKTRX_CFG_PORT_EN_3r, 0, 0, &en3);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

} // extern "C"
