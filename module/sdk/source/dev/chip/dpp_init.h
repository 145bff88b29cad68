/*
 * Bring-up and teardown of one NP device's software state.
 */
#ifndef DPP_INIT_H
#define DPP_INIT_H

#include "vexa_common.h"

extern "C" {
/* Device manager, the device record and its tables.  Only device 0 is used. */
[[nodiscard]] DPP_STATUS dpp_init(uint32_t dev_id);
/* Undo dpp_init (also after a partial one): what exists is released. */
[[nodiscard]] DPP_STATUS dpp_uninit(uint32_t dev_id);
}

#endif /* DPP_INIT_H */
