/*
 * Flow lifecycle: the per-slot flow resources (hash, eRAM and ACL tables of
 * the table plan) and their set-up flags.
 */
#ifndef DPP_DRV_INIT_H
#define DPP_DRV_INIT_H

#include "dpp_dev.h"

extern "C" {
/* 1 while the slot's flow resources are set up (no lock: registration is
 * serialised by the main driver). */
extern uint32_t dpp_flow_init_status[DPP_DEV_SLOT_MAX];

void dpp_flow_init_status_init(void);
[[nodiscard]] DPP_STATUS dpp_flow_init_status_set(DPP_DEV_T *dev, uint32_t status);

/*
 * Set up the slot's flow resources once: search-engine configuration and
 * hash mutexes, the plan's hash function, bulks and tables, its eRAM and
 * ACL tables.  A slot already set up returns 0 at once.  A failing step is
 * logged and returned after what this call built has been taken down
 * again, so that the next registration in the slot starts clean.
 */
[[nodiscard]] DPP_STATUS dpp_flow_init(DPP_DEV_T *dev);
/* Tear the slot's flow resources down when dev's channel is the slot's
 * last one in use. */
[[nodiscard]] DPP_STATUS dpp_flow_uninit(DPP_DEV_T *dev);
/* Tear the slot's flow resources down whatever other channels the slot
 * has: the undo of a dpp_flow_init that set them up for a registration
 * that then failed. */
[[nodiscard]] DPP_STATUS dpp_flow_res_release(DPP_DEV_T *dev);
}

#endif /* DPP_DRV_INIT_H */
