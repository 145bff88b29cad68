/*
 * What the diagnostic wrapper commands share: the function a (slot, vport)
 * pair names, and the call of one operation on it whose failure is logged
 * naming the command and the operation it called.
 */
#ifndef DPP_TBL_DIAG_CALL_H
#define DPP_TBL_DIAG_CALL_H

#include "dpp_drv_hash.h"
#include "dpp_np_api.h"
#include "vexa_common.h"

static inline DPP_PF_INFO_T dpp_diag_pf(uint16_t slot, uint16_t vport)
{
    return DPP_PF_INFO_T{slot, vport};
}

/* The six MAC bytes a command takes, most significant first, as one address. */
struct DppDiagMac {
    uint8_t b[CRVX_MAC_ADDR_LEN];
};

static inline DppDiagMac dpp_diag_mac(uint8_t m0, uint8_t m1, uint8_t m2, uint8_t m3, uint8_t m4, uint8_t m5)
{
    return DppDiagMac{{m0, m1, m2, m3, m4, m5}};
}

/* A wrapper: the operation, its failure logged naming it. */
template <typename Op>
static inline DPP_STATUS dpp_diag_call(const char *op_name, const char *file, int line, const char *func, Op op)
{
    if (DPP_STATUS rc = op()) {
        return vexa_check::callee(0, false, "VEXA", rc, file, line, func, op_name);
    }
    return DPP_OK;
}
#define DPP_DIAG_CALL(op_name, expr) dpp_diag_call(op_name, __FILE__, __LINE__, __func__, [&]() { return (expr); })

/*
 * The wrapper of an export taking the function first: fn(&pf, args...) on
 * the function of (slot, vport), its failure logged naming the command
 * (func) and fn (fn_name).
 */
template <typename Fn, typename... Args>
static inline DPP_STATUS dpp_diag_pf_call(const char *fn_name, const char *file, int line, const char *func,
                                          uint16_t slot, uint16_t vport, Fn fn, Args... args)
{
    DPP_PF_INFO_T pf = dpp_diag_pf(slot, vport);
    return dpp_diag_call(fn_name, file, line, func, [&]() { return fn(&pf, args...); });
}
#define DPP_DIAG_PF_CALL(slot, vport, fn, ...)                                                                      \
    dpp_diag_pf_call(#fn, __FILE__, __LINE__, __func__, (slot), (vport), fn __VA_OPT__(, ) __VA_ARGS__)

/* The same for an export taking the function and a MAC address first: fn(&pf, mac, args...). */
#define DPP_DIAG_MAC_CALL(slot, vport, mac, fn, ...)                                                                \
    dpp_diag_pf_call(#fn, __FILE__, __LINE__, __func__, (slot), (vport), fn,                                      \
                     static_cast<const uint8_t *>((mac).b) __VA_OPT__(, ) __VA_ARGS__)

#endif /* DPP_TBL_DIAG_CALL_H */
