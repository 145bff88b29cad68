/*
 * Index fill set-up and tear-down.
 */
#include "vexa_comm_index_fill.h"

#include "vexa_common.h"

extern "C" {

DPP_STATUS vexa_comm_indexfill_init(INDEX_FILL_CFG *p_fill_cfg, uint32_t index_num, VEXA_RB_CMPFUN p_cmp_fun,
                                    INDEXFILL_SWAP_FUNC p_swap_fun, uint32_t key_len)
{
    if (p_fill_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    p_fill_cfg->index_num = index_num;
    p_fill_cfg->swap_fun = p_swap_fun;
    p_fill_cfg->total_used = 0;

    DPP_STATUS rc = vexa_comm_rb_init(&p_fill_cfg->fill_rb, 0, key_len, p_cmp_fun);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_init");
    }
    return DPP_OK;
}

DPP_STATUS vexa_comm_indexfill_destroy(INDEX_FILL_CFG *p_fill_cfg)
{
    DPP_STATUS rc;

    if (p_fill_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    /* Delete the smallest key until the tree is empty; the tree stays
     * consistent at every step, so a failure leaves it usable. */
    VEXA_RB_TN *p_tn;
    while ((p_tn = vexa_comm_rb_get_1st_tn(&p_fill_cfg->fill_rb)) != nullptr) {
        VEXA_RB_TN *p_out = nullptr;
        rc = vexa_comm_rb_delete(&p_fill_cfg->fill_rb, p_tn->p_key, &p_out);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_delete");
        }
        vexa_comm_free(reinterpret_cast<INDEX_FILL_NODE *>(p_out));
    }

    rc = vexa_comm_rb_destroy(&p_fill_cfg->fill_rb);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_destroy");
    }
    __builtin_memset(p_fill_cfg, 0, sizeof(*p_fill_cfg));
    return DPP_OK;
}

} // extern "C"
