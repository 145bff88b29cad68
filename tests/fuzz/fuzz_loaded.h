// The module loaded on an emulated adapter with two PFs registered, once per
// fuzzing process, and unloaded at exit (before the leak check runs): the
// allocation counter must then be back where it was before the load.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dpp_np_api.h"
#include "dpp_np_host.h"
#include "np_emu.h"
#include "vexa_comm_print.h"
#include "dpp_tbl_uplink.h"
#include "dpp_tbl_vport.h"

namespace np_fuzz {

struct Loaded {
    np_emu::Bed bed;
    struct Pf {
        DPP_PF_INFO_T info;
        vxp_pci_dev_t *dev;
    };
    std::vector<Pf> pfs;
    uint32_t malloc_start = 0;
};

inline Loaded *g_loaded = nullptr;

/* Whatever a line did, the registered PFs keep what their unregistration
 * needs: their managers and the slot's shared lock. */
inline void check_registered(const char *what)
{
    for (auto &p : g_loaded->pfs) {
        VEXA_MUTEX_T *p_lock = nullptr;
        if (dpp_uplink_slot_lock_get(&p.info, &p_lock) != DPP_OK ||
            g_vport_mgr[p.info.slot][dpp_vport_channel_id(p.info.vport)].mc_table.mc_info == nullptr) {
            std::fprintf(stderr, "fuzz: the %s took away what PF 0x%04x needs to unregister\n", what,
                         p.info.vport);
            std::abort();
        }
    }
}

inline void unload()
{
    Loaded *l = g_loaded;
    g_loaded = nullptr;
    /* so a failing unload says why, whatever the lines switched off */
    vexa_comm_set_print_en(1);
    vexa_comm_set_print_level(7);
    vxp_user_log_echo(1);
    for (auto it = l->pfs.rbegin(); it != l->pfs.rend(); ++it) {
        if (DPP_STATUS rc = dpp_vport_unregister(&it->info)) {
            std::fprintf(stderr, "fuzz: unregistration of PF 0x%04x failed: 0x%x\n", it->info.vport, rc);
            std::abort();
        }
    }
    dpp_np_exit();
    vxp_user_netlink_set_tap(nullptr, nullptr);
    if (g_vexa_malloc_num != l->malloc_start || vxp_user_netlink_skb_live() != 0) {
        std::fprintf(stderr, "fuzz: %u module allocations and %lld socket buffers not freed at unload\n",
                     g_vexa_malloc_num - l->malloc_start, static_cast<long long>(vxp_user_netlink_skb_live()));
        std::abort();
    }
    if (!l->bed.teardown_check().empty()) {
        std::fprintf(stderr, "fuzz: hardware protocol violations at unload\n");
        std::abort();
    }
    delete l;
}

inline void load()
{
    vxp_user_log_echo(0);
    vxp_user_netlink_set_path(nullptr);
    auto *l = new Loaded;
    for (int k = 0; k < 2; k++) {
        np_emu::FunctionOptions opt;
        opt.func_num = static_cast<uint8_t>(k);
        np_emu::PciFunction &fn = l->bed.add_function(0, opt);
        l->pfs.push_back({{0, static_cast<uint16_t>(k << 8)}, fn.dev()});
    }
    l->malloc_start = g_vexa_malloc_num;
    if (dpp_np_init() != 0) {
        std::fprintf(stderr, "fuzz: load failed\n");
        std::abort();
    }
    for (auto &p : l->pfs) {
        if (dpp_vport_register(&p.info, p.dev) != DPP_NP_RC_OK) {
            std::fprintf(stderr, "fuzz: registration failed\n");
            std::abort();
        }
    }
    g_loaded = l;
    std::atexit(unload);
}

} // namespace np_fuzz
