/*
 * Public interface of the corvane10e_np library module.
 *
 * This is the only header the adapter's main network driver needs.  It is
 * plain C (usable from C and C++); every symbol is exported with C linkage.
 */
#ifndef DPP_NP_API_H
#define DPP_NP_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every fallible call returns a 32-bit status, 0 for success. */
typedef uint32_t DPP_STATUS;

/* Status values a caller of the exported API may see. */
#define DPP_NP_RC_OK 0x0u                /* success */
#define DPP_NP_RC_ERR 0x1u               /* generic failure (firmware refusal, missing record) */
#define DPP_NP_RC_DEV_INFO_GET_FAIL 0x5u /* device record absent */
#define DPP_NP_RC_PCIE_CHANNEL_FAIL 0x600u /* channel in use, BAR mapping or PCIe id failed */
#define DPP_NP_RC_POINT_NULL 0x1201u     /* null argument or required object absent */
#define DPP_NP_RC_VALUE_INVALID 0x1205u  /* value out of range */
#define DPP_NP_RC_RANGE_INVALID 0x1206u  /* invalid range */

/* The calling function: adapter slot (0..63) and vport id.  Vport bits
 * 14..12 are the PCIe endpoint, bit 11 marks a VF, bits 10..8 the PF
 * number and bits 7..0 the VF number. */
typedef struct dpp_pf_info_t {
    uint16_t slot;
    uint16_t vport;
} DPP_PF_INFO_T;

/* The kernel PCI device of a function (struct pci_dev). */
struct vxp_pci_dev;

/*
 * Module entry and exit.  dpp_np_init returns 0, or a negative errno
 * (-12 when memory ran out, -5 otherwise) after undoing what it had done.
 */
int dpp_np_init(void);
void dpp_np_exit(void);

/*
 * Traffic management: scheduling and shaping.
 *
 * Scheduler element (SE) ids come from the adapter firmware as a 64-bit
 * gsch_id: bits 31..28 scheduling level, 27..24 scheduling type, 15..0 the
 * SE id.  Flows are 0..9215, SEs 0..25599, PP ports 0..63, strict
 * priorities 0..8 and weights 0..511.  Thresholds are in units of 1024
 * bytes.  The credit-link and delete calls busy-wait on hardware
 * handshakes and may take seconds: call them from a context that may block.
 */
typedef struct dpp_tm_shape_pp_para_t {
    uint32_t cir;
    uint32_t cbs;
    uint32_t c_en;
} DPP_TM_SHAPE_PP_PARA_T;

DPP_STATUS dpp_cosq_gsch_id_add(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t numq, uint32_t level,
                                uint32_t flags, uint64_t *p_gsch_id);
DPP_STATUS dpp_cosq_gsch_id_delete(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t gsch_id);
DPP_STATUS dpp_sch_base_node_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t *p_gsch_id);
DPP_STATUS dpp_crdt_se_pp_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pp_id, uint32_t weight,
                                   uint32_t sp_mapping);
DPP_STATUS dpp_crdt_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t se_linkid, uint32_t se_weight,
                                uint32_t se_sp);
DPP_STATUS dpp_crdt_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t c_linkid, uint32_t c_weight,
                                  uint32_t c_sp, uint32_t mode, uint32_t e_linkid, uint32_t e_weight,
                                  uint32_t e_sp);
DPP_STATUS dpp_crdt_del_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
DPP_STATUS dpp_crdt_del_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
DPP_STATUS dpp_port_shape_set(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t cir, uint32_t cbs,
                              uint32_t c_en);
DPP_STATUS dpp_port_shape_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, DPP_TM_SHAPE_PP_PARA_T *p_para);
DPP_STATUS dpp_se_shape_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pir, uint32_t pbs, uint32_t db_en,
                            uint32_t cir, uint32_t cbs);
DPP_STATUS dpp_flow_shape_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t cir, uint32_t cbs,
                              uint32_t db_en, uint32_t eir, uint32_t ebs);
DPP_STATUS dpp_flow_map_port_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t port);
DPP_STATUS dpp_flow_map_port_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_port);
DPP_STATUS dpp_flow_td_th_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t td_th);
DPP_STATUS dpp_flow_td_th_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_td_th);
DPP_STATUS dpp_blk_size_set(DPP_PF_INFO_T *pf_info, uint32_t size);
DPP_STATUS dpp_qmu_pfc_en_set(DPP_PF_INFO_T *pf_info, uint32_t pfc_en);
DPP_STATUS dpp_qmu_pfc_en_get(DPP_PF_INFO_T *pf_info, uint32_t *p_pfc_en);
DPP_STATUS dpp_qmu_port_pfc_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t port_en);
DPP_STATUS dpp_qmu_port_pfc_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t *p_port_en);

/*
 * PPU debug mode.  set switches it on and waits (sleeping, about a
 * millisecond at most) for the PPU to confirm: *dbg_status is 1 when it
 * did, 0 when it did not (debug mode is then off again; the call still
 * returns 0).  close switches it off.  Both need the PF's registration.
 */
DPP_STATUS dpp_ppu_set_debug_mode(DPP_PF_INFO_T *pf_info, uint32_t *dbg_status);
DPP_STATUS dpp_ppu_close_debug_mode(DPP_PF_INFO_T *pf_info);

#ifdef __cplusplus
}
#endif

#endif /* DPP_NP_API_H */
