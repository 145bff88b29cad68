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
}

#endif /* DPP_DRV_INIT_H */
