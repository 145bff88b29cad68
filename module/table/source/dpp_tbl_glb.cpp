/*
 * The packet receiver's global configuration words: word N is register
 * NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_Nr, written and read whole through the
 * register catalogue (an agent message to the firmware).
 */
#include "dpp_tbl_glb.h"

#include "dpp_api.h"
#include "dpp_np_api.h"
#include "dpp_reg_api.h"

namespace {

/* Every word's record is one 32-bit field: the four share a shape. */
static_assert(sizeof(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0_T) == 4 && sizeof(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1_T) == 4 &&
              sizeof(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2_T) == 4 && sizeof(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3_T) == 4);
static_assert(NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1r == NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r + 1 &&
              NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2r == NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r + 2 &&
              NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3r == NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r + 3);

/* The global word registers in word order. */
constexpr uint32_t k_glb_cfg_reg[DPP_GLB_CFG_WORD_NUM] = {
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1r,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2r,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3r,
};

// Writes data as the whole of global word number word. word indexes k_glb_cfg_reg directly, so it
// must be below DPP_GLB_CFG_WORD_NUM; the four exported setters pass only the constants 0 to 3.
// func is the exported caller's name, so every trace names that function rather than this helper.
DPP_STATUS dpp_pktrx_glb_cfg_write(DPP_DEV_T *dev, uint32_t word, uint32_t data, const char *func)
{
    if (dev == nullptr) {
        // With no device there is no id to report, so the null is traced with device id 0, and no
        // register is touched.
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    // The word-0 record serves every word, because the static_asserts above hold all four records
    // to one 4-byte field.
    DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0_T reg = {data};
    // A nonzero status from the catalogue write is passed back unchanged, traced through
    // vexa_check::callee with the device id and the name dpp_reg_write.
    if (DPP_STATUS rc = dpp_reg_write(dev, k_glb_cfg_reg[word], 0, 0, &reg)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_write");
    }
    return DPP_OK;
}

// The read counterpart of the writer above, with the same precondition on word. *p_data is written
// only after the register read succeeds, so on any failure the caller's value is left as it was.
DPP_STATUS dpp_pktrx_glb_cfg_read(DPP_DEV_T *dev, uint32_t word, uint32_t *p_data, const char *func)
{
    // Both pointers are checked before the device is used, and a null of either is traced with
    // device id 0.
    if (dev == nullptr || p_data == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    // The record starts zeroed, so nothing stale is copied out if the read fills less than the
    // whole field.
    DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0_T reg = {};
    if (DPP_STATUS rc = dpp_reg_read(dev, k_glb_cfg_reg[word], 0, 0, &reg)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_reg_read");
    }
    *p_data = reg.pktrx_glbal_cfg_0;
    return DPP_OK;
}

/* The start line; no check beyond the null pointers and the device lookup. */
constexpr DppApiEntry k_glb_entry = {"start.", false};

/* The exports: the caller's device, then one register access. */
DPP_STATUS dpp_glb_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t data, DPP_STATUS (*write)(DPP_DEV_T *, uint32_t),
                           const char *callee, const DppApiSite &at)
{
    // dev starts zeroed on the stack and is filled in by dpp_api_enter from pf_info; the register
    // function then gets a pointer to this local copy.
    DPP_DEV_T dev = {};
    // k_glb_entry carries "start.", so the start line is printed on entry. A nonzero status from
    // dpp_api_enter ends the call before the register is written.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_glb_entry)) {
        return rc;
    }
    // The register function's status goes, with the callee's name and the call site, to
    // dpp_api_done, and its result is what the caller gets.
    return dpp_api_done(pf_info, &dev, write(&dev, data), callee, at);
}

DPP_STATUS dpp_glb_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t *p_data, DPP_STATUS (*read)(DPP_DEV_T *, uint32_t *),
                           const char *callee, const DppApiSite &at)
{
    DPP_DEV_T dev = {};
    // p_data goes to the entry check as well as pf_info, so a null output pointer is refused
    // before any read.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_glb_entry, p_data)) {
        return rc;
    }
    // The lambda captures dev by reference, so dpp_api_get can call the register reader with a
    // value pointer of its own choosing.
    return dpp_api_get(pf_info, &dev, p_data, at, callee, [&](uint32_t *value) { return read(&dev, value); });
}

} // namespace

extern "C" {

// The device-level accessors fix the word number and pass __func__, so a failure is traced under
// the exported name.
DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_0(DPP_DEV_T *dev, uint32_t glb_cfg_data_0)
{
    return dpp_pktrx_glb_cfg_write(dev, 0, glb_cfg_data_0, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_1(DPP_DEV_T *dev, uint32_t glb_cfg_data_1)
{
    return dpp_pktrx_glb_cfg_write(dev, 1, glb_cfg_data_1, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_2(DPP_DEV_T *dev, uint32_t glb_cfg_data_2)
{
    return dpp_pktrx_glb_cfg_write(dev, 2, glb_cfg_data_2, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_3(DPP_DEV_T *dev, uint32_t glb_cfg_data_3)
{
    return dpp_pktrx_glb_cfg_write(dev, 3, glb_cfg_data_3, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_0(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_0)
{
    return dpp_pktrx_glb_cfg_read(dev, 0, p_glb_cfg_data_0, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_1(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_1)
{
    return dpp_pktrx_glb_cfg_read(dev, 1, p_glb_cfg_data_1, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_2(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_2)
{
    return dpp_pktrx_glb_cfg_read(dev, 2, p_glb_cfg_data_2, __func__);
}

DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_3(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_3)
{
    return dpp_pktrx_glb_cfg_read(dev, 3, p_glb_cfg_data_3, __func__);
}

// The callee string must name the function pointer passed beside it, because it is the name
// reported when that function fails.
DPP_STATUS dpp_glb_cfg_set_0(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_0)
{
    return dpp_glb_cfg_set(pf_info, glb_cfg_data_0, dpp_pktrx_mcode_glb_cfg_set_0, "dpp_pktrx_mcode_glb_cfg_set_0",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_set_1(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_1)
{
    return dpp_glb_cfg_set(pf_info, glb_cfg_data_1, dpp_pktrx_mcode_glb_cfg_set_1, "dpp_pktrx_mcode_glb_cfg_set_1",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_set_2(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_2)
{
    return dpp_glb_cfg_set(pf_info, glb_cfg_data_2, dpp_pktrx_mcode_glb_cfg_set_2, "dpp_pktrx_mcode_glb_cfg_set_2",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_set_3(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_3)
{
    return dpp_glb_cfg_set(pf_info, glb_cfg_data_3, dpp_pktrx_mcode_glb_cfg_set_3, "dpp_pktrx_mcode_glb_cfg_set_3",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_get_0(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_0)
{
    return dpp_glb_cfg_get(pf_info, p_glb_cfg_data_0, dpp_pktrx_mcode_glb_cfg_get_0, "dpp_pktrx_mcode_glb_cfg_get_0",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_get_1(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_1)
{
    return dpp_glb_cfg_get(pf_info, p_glb_cfg_data_1, dpp_pktrx_mcode_glb_cfg_get_1, "dpp_pktrx_mcode_glb_cfg_get_1",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_get_2(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_2)
{
    return dpp_glb_cfg_get(pf_info, p_glb_cfg_data_2, dpp_pktrx_mcode_glb_cfg_get_2, "dpp_pktrx_mcode_glb_cfg_get_2",
                           DPP_API_HERE);
}

DPP_STATUS dpp_glb_cfg_get_3(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_3)
{
    return dpp_glb_cfg_get(pf_info, p_glb_cfg_data_3, dpp_pktrx_mcode_glb_cfg_get_3, "dpp_pktrx_mcode_glb_cfg_get_3",
                           DPP_API_HERE);
}

} // extern "C"
