/*
 * Module load and unload.
 */
#ifndef DPP_NP_INIT_H
#define DPP_NP_INIT_H

#include "dpp_np_api.h"
#include "vexa_common.h"

extern "C" {
/* Tear down the table engines and device 0; never stops on a failure. */
[[nodiscard]] DPP_STATUS dpp_np_online_uninstall(void);
}

#endif /* DPP_NP_INIT_H */
