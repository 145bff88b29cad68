/*
 * The packet receiver's four global configuration words
 * (NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r .. _3r, one 32-bit field each), which
 * the NP microcode reads.  Each access is one register write or read
 * through the firmware; no lock is taken, so a read-modify-write of a word
 * by two callers can lose one update.
 */
#ifndef DPP_TBL_GLB_H
#define DPP_TBL_GLB_H

#include "dpp_dev.h"

#define DPP_GLB_CFG_WORD_NUM 4u

extern "C" {
/* ---- register access of word N (device handle of the caller) ---- */
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_0(DPP_DEV_T *dev, uint32_t glb_cfg_data_0);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_1(DPP_DEV_T *dev, uint32_t glb_cfg_data_1);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_2(DPP_DEV_T *dev, uint32_t glb_cfg_data_2);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_set_3(DPP_DEV_T *dev, uint32_t glb_cfg_data_3);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_0(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_0);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_1(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_1);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_2(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_2);
[[nodiscard]] DPP_STATUS dpp_pktrx_mcode_glb_cfg_get_3(DPP_DEV_T *dev, uint32_t *p_glb_cfg_data_3);

/* ---- exported: the caller's device; a getter leaves *p as it was on a failure ---- */
[[nodiscard]] DPP_STATUS dpp_glb_cfg_set_0(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_0);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_set_1(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_1);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_set_2(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_2);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_set_3(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_3);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_get_0(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_0);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_get_1(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_1);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_get_2(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_2);
[[nodiscard]] DPP_STATUS dpp_glb_cfg_get_3(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_3);
}

#endif /* DPP_TBL_GLB_H */
