/*
 * eRAM entries of a PF's device through the SMMU0 indirect registers.
 * Arguments come from the command shell as they were typed: the base row,
 * and for the 128-bit forms the entry's row, are checked (the sum for a
 * wrap first) before the device is looked up.
 */
#include "dpp_tbl_diag_se.h"

#include "dpp_se.h"
#include "dpp_tbl_vport.h"

namespace {

[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_args_check(uint32_t base_addr, uint32_t index, bool row_per_entry,
                                                      const char *func)
{
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, base_addr, 0, DPP_SE_ERAM_ROW_MAX, __FILE__, __LINE__, func)) {
        return rc;
    }
    if (!row_per_entry) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = vexa_check::ovf32(0, false, "", vexa_check::Op::add, base_addr, index, __FILE__, __LINE__,
                                          func)) {
        return rc;
    }
    return vexa_check::index_fast(0, false, base_addr + index, 0, DPP_SE_ERAM_ROW_MAX, __FILE__, __LINE__, func);
}

/* the PF's device handle; a PF without a channel fails here */
[[nodiscard]] DPP_STATUS diag_dpp_se_dev_get(uint16_t slot, uint16_t vport, DPP_DEV_T *dev, const char *func)
{
    DPP_PF_INFO_T pf_info = {slot, vport};
    DPP_STATUS rc = dpp_dev_get(&pf_info, dev);
    if (rc != DPP_OK) {
        return vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func, "dpp_dev_get");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_write(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index,
                                                 uint32_t wrt_mode, const uint32_t *p_data, const char *func)
{
    if (DPP_STATUS rc = diag_dpp_se_smmu0_args_check(base_addr, index, wrt_mode == ERAM128_OPR_128b, func)) {
        return rc;
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = diag_dpp_se_dev_get(slot, vport, &dev, func)) {
        return rc;
    }
    DPP_STATUS rc = dpp_se_smmu0_ind_write(&dev, base_addr, index, wrt_mode, p_data);
    /* the row may be a vport entry written behind the vport table's back:
     * the hash search indices kept for the slot are stale from here on */
    dpp_vport_entry_changed(slot);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev.device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_se_smmu0_ind_write");
    }
    return DPP_OK;
}

[[nodiscard]] DPP_STATUS diag_dpp_se_smmu0_read(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index,
                                                uint32_t rd_mode, uint32_t *p_data, const char *func)
{
    if (DPP_STATUS rc = diag_dpp_se_smmu0_args_check(base_addr, index, rd_mode == ERAM128_OPR_128b, func)) {
        return rc;
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = diag_dpp_se_dev_get(slot, vport, &dev, func)) {
        return rc;
    }
    DPP_STATUS rc = dpp_se_smmu0_ind_read(&dev, base_addr, index, rd_mode, RD_MODE_HOLD, p_data);
    if (rc != DPP_OK) {
        return vexa_check::callee(dev.device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_se_smmu0_ind_read");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS diag_dpp_se_smmu0_wr64(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index, uint32_t data0,
                                  uint32_t data1)
{
    const uint32_t data[2] = {data0, data1};
    return diag_dpp_se_smmu0_write(slot, vport, base_addr, index, ERAM128_OPR_64b, data, __func__);
}

DPP_STATUS diag_dpp_se_smmu0_rd64(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index)
{
    uint32_t data[2] = {};
    if (DPP_STATUS rc = diag_dpp_se_smmu0_read(slot, vport, base_addr, index, ERAM128_OPR_64b, data, __func__)) {
        return rc;
    }
    VEXA_COMM_PRINT("base_addr[0x%08x] index[0x%08x] value[0x%08x 0x%08x] \n", base_addr, index, data[0], data[1]);
    return DPP_OK;
}

DPP_STATUS diag_dpp_se_smmu0_wr128(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index, uint32_t data0,
                                   uint32_t data1, uint32_t data2, uint32_t data3)
{
    const uint32_t data[4] = {data0, data1, data2, data3};
    return diag_dpp_se_smmu0_write(slot, vport, base_addr, index, ERAM128_OPR_128b, data, __func__);
}

DPP_STATUS diag_dpp_se_smmu0_rd128(uint16_t slot, uint16_t vport, uint32_t base_addr, uint32_t index)
{
    uint32_t data[4] = {};
    if (DPP_STATUS rc = diag_dpp_se_smmu0_read(slot, vport, base_addr, index, ERAM128_OPR_128b, data, __func__)) {
        return rc;
    }
    VEXA_COMM_PRINT("base_addr[0x%08x] index[0x%08x] value[0x%08x 0x%08x 0x%08x 0x%08x] \n", base_addr, index,
                    data[0], data[1], data[2], data[3]);
    return DPP_OK;
}

} // extern "C"
