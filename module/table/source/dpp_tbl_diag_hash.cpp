/*
 * Hash statistics of a slot's search-engine configuration.
 */
#include "dpp_tbl_diag_hash.h"

#include "dpp_hash.h"

namespace {

/*
 * The function's statistics after the slot and function checks; a refused
 * argument is logged naming the command (func), whose argument it is.
 */
DPP_STATUS diag_dpp_hash_stat_get(uint32_t slot, uint32_t fun_id, DPP_HASH_STAT **pp_stat, const char *func)
{
    // fun_id must lie in [0, HASH_FUNC_ID_NUM - 1] and slot in [0, DPP_SE_SLOT_MAX - 1]. Each
    // refusal returns the check's code before any configuration is looked up.
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, fun_id, 0, HASH_FUNC_ID_NUM - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, slot, 0, DPP_SE_SLOT_MAX - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    DPP_SE_CFG *p_se_cfg = nullptr;
    // The slot selects the search-engine configuration, and its hash configuration for fun_id
    // holds the counters.
    if (DPP_STATUS rc = dpp_se_cfg_get_by_slot(slot, &p_se_cfg)) {
        return rc;
    }
    DPP_HASH_CFG *p_hash_cfg = nullptr;
    if (DPP_STATUS rc = dpp_hash_cfg_get(p_se_cfg, fun_id, &p_hash_cfg)) {
        return rc;
    }
    *pp_stat = &p_hash_cfg->hash_stat;
    return DPP_OK;
}

inline int32_t diag_dpp_load(const uint32_t *p)
{
    // The relaxed atomic load reads a counter whole while other threads may update it. The cast
    // lets it print with %d.
    return static_cast<int32_t>(__atomic_load_n(p, __ATOMIC_RELAXED));
}

} // namespace

extern "C" {

DPP_STATUS diag_dpp_se_hash_stat_prt(uint16_t slot, uint32_t fun_id)
{
    DPP_HASH_STAT *p = nullptr;
    if (DPP_STATUS rc = diag_dpp_hash_stat_get(slot, fun_id, &p, __func__)) {
        return rc;
    }
    // Each counter is loaded separately, so the ten lines are not one snapshot if counts change
    // during the print.
    VEXA_COMM_PRINT("------------slot[%d]--------------------\n", slot);
    VEXA_COMM_PRINT("|insert ok       num is:%d  |\n", diag_dpp_load(&p->insert_ok));
    VEXA_COMM_PRINT("|insert ddr      num is:%d  |\n", diag_dpp_load(&p->insert_ddr));
    VEXA_COMM_PRINT("|insert zcell    num is:%d  |\n", diag_dpp_load(&p->insert_zcell));
    VEXA_COMM_PRINT("|insert zreg     num is:%d  |\n", diag_dpp_load(&p->insert_zreg));
    VEXA_COMM_PRINT("|insert same     num is:%d  |\n", diag_dpp_load(&p->insert_same));
    VEXA_COMM_PRINT("|insert fail     num is:%d  |\n", diag_dpp_load(&p->insert_fail));
    VEXA_COMM_PRINT("|delete ok       num is:%d  |\n", diag_dpp_load(&p->delete_ok));
    VEXA_COMM_PRINT("|delete fail     num is:%d  |\n", diag_dpp_load(&p->delete_fail));
    VEXA_COMM_PRINT("|search ok       num is:%d  |\n", diag_dpp_load(&p->search_ok));
    VEXA_COMM_PRINT("|search fail     num is:%d  |\n", diag_dpp_load(&p->search_fail));
    VEXA_COMM_PRINT("--------------------------------\n");
    return DPP_OK;
}

DPP_STATUS diag_dpp_se_hash_stat_clr(uint16_t slot, uint32_t fun_id)
{
    DPP_HASH_STAT *p = nullptr;
    if (DPP_STATUS rc = diag_dpp_hash_stat_get(slot, fun_id, &p, __func__)) {
        return rc;
    }
    // These are the same ten counters that diag_dpp_se_hash_stat_prt prints, listed in a different
    // order.
    uint32_t *counters[] = {&p->insert_ok, &p->insert_fail, &p->insert_same, &p->insert_ddr, &p->insert_zcell,
                            &p->insert_zreg, &p->delete_ok, &p->delete_fail, &p->search_ok, &p->search_fail};
    for (uint32_t *c : counters) {
        // Each counter is zeroed by its own relaxed store, so the clear is not atomic across the
        // set. A count made while it runs may survive in a counter that was already cleared.
        __atomic_store_n(c, 0u, __ATOMIC_RELAXED);
    }
    return DPP_OK;
}

} // extern "C"
