/*
 * The shape every exported call shares.
 *
 * The main driver names its function by {slot, vport} in every call.  An
 * export refuses a null record, logs its start line, looks up the caller's
 * device and checks the vport; then it checks its own arguments, calls one
 * routine of a lower layer, and ends with that routine's failure line or
 * its own success line.  Every check and failure line names the export and
 * the source line it stands on, so the export passes DPP_API_HERE:
 *
 *     DPP_DEV_T dev = {};
 *     if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
 *         return rc;
 *     }
 *     if (DPP_STATUS rc = VEXA_CHECK_INDEX(port, 0, 63)) {
 *         return rc;
 *     }
 *     DPP_STATUS rc = dpp_xxx_set(&dev, port, value);
 *     return dpp_api_done(pf_info, &dev, rc, "dpp_xxx_set", DPP_API_HERE);
 *
 * A getter reads into a local and copies out only what a successful read
 * gave, so a failure leaves the caller's variable as it was:
 *
 *     return dpp_api_get(pf_info, &dev, p_value, DPP_API_HERE, "dpp_xxx_get",
 *                        [&](uint32_t *value) { return dpp_xxx_get(&dev, port, value); });
 *
 * It sits beside the device manager, whose lookup it calls, so that every
 * layer holding exported calls can use it.
 */
#ifndef DPP_API_H
#define DPP_API_H

#include "dpp_dev.h"
#include "vexa_comm_libc.h"

/* The highest vport id: bit 15 is not part of one. */
/*
 * The helpers below have internal linkage: a copy shared between objects
 * (a COMDAT group) is dropped from all but one of them when the kernel
 * module is linked, and the ftrace records of the others would then point
 * into a discarded section.
 */
inline constexpr uint32_t k_dpp_api_vport_max = 0x7FFF;

/*
 * A VF's function index is its endpoint x 256 + its VF number, and the PFs'
 * indices begin at 0x480: a VF of endpoint 4 numbered 128 or more, or any
 * VF of endpoints 5..7, would name a PF's entries of the per-function
 * tables (or lie past them).  The last index a VF may have:
 */
inline constexpr uint32_t k_dpp_api_vf_index_max = 0x47F;

constexpr uint32_t dpp_api_vf_index(uint32_t vport)
{
    return (((vport >> 12) & 0x7u) << 8) | (vport & 0xFFu);
}
static_assert(dpp_api_vf_index(0x487F) == k_dpp_api_vf_index_max && dpp_api_vf_index(0x4880) == 0x480);

/* The export writing a line: its source file, the line and its name. */
struct DppApiSite {
    const char *file;
    int line;
    const char *func;
};

#define DPP_API_HERE (DppApiSite{__FILE__, __LINE__, __func__})

/* What an export logs and checks on entry, beyond the null record and the
 * device lookup that every one of them makes. */
struct DppApiEntry {
    const char *start;   /* the start line ends with this; nullptr: no start line */
    bool vport_range;    /* refuse a vport above k_dpp_api_vport_max */
};

/* "[export] slot: .. vport: 0x.... start.", then the vport check */
inline constexpr DppApiEntry k_dpp_api_entry = {"start.", true};

/*
 * One line about a caller's call: the head "[%s] slot: %u vport: 0x%04x "
 * with the export's name, then the rest as fmt gives it, then the newline.
 */
static inline void dpp_api_print(const DPP_PF_INFO_T *pf_info, const char *func, const char *fmt, ...) VEXA_PRINTF_FMT(3, 4);
static inline void dpp_api_print(const DPP_PF_INFO_T *pf_info, const char *func, const char *fmt, ...)
{
    char rest[VEXA_COMM_TRACE_BUF_SIZE];
    va_list ap;

    va_start(ap, fmt);
    (void)vsnprintf(rest, sizeof(rest), fmt, ap);
    va_end(ap);
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x %s\n", func, static_cast<unsigned>(pf_info->slot),
                    static_cast<unsigned>(pf_info->vport), rest);
}

/*
 * Entry: a null record, or a null one of the pointers in required, is
 * refused before anything is logged; then the start line, the device
 * lookup (its failure logged naming "dpp_dev_get"), a VF whose function
 * index is not below the PFs' (0x1205) and the vport check.
 */
template <typename... Ptr>
[[nodiscard]] static DPP_STATUS dpp_api_enter(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, const DppApiSite &at,
                                       const DppApiEntry &entry, const Ptr *...required)
{
    if (pf_info == nullptr || (... || (required == nullptr))) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    if (entry.start != nullptr) {
        dpp_api_print(pf_info, at.func, "%s", entry.start);
    }
    if (DPP_STATUS rc = dpp_dev_get(pf_info, dev)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_dev_get");
    }
    if ((pf_info->vport & DPP_VPORT_VF_FLAG) != 0) {
        if (DPP_STATUS rc = vexa_check::index(0, false, dpp_api_vf_index(pf_info->vport), 0, k_dpp_api_vf_index_max,
                                              at.file, at.line, at.func)) {
            return rc;
        }
    }
    if (entry.vport_range) {
        return vexa_check::index(0, false, pf_info->vport, 0, k_dpp_api_vport_max, at.file, at.line, at.func);
    }
    return DPP_OK;
}

[[nodiscard]] static inline DPP_STATUS dpp_api_enter(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, const DppApiSite &at)
{
    return dpp_api_enter(pf_info, dev, at, k_dpp_api_entry);
}

/* The success line; the export's status. */
[[nodiscard]] static inline DPP_STATUS dpp_api_success(const DPP_PF_INFO_T *pf_info, const char *func)
{
    dpp_api_print(pf_info, func, "success.");
    return DPP_OK;
}

/* The end of an export: the failure of its callee (device trace, naming
 * the callee) with the callee's status, or the success line. */
[[nodiscard]] static inline DPP_STATUS dpp_api_done(const DPP_PF_INFO_T *pf_info, const DPP_DEV_T *dev, DPP_STATUS rc,
                                             const char *callee, const DppApiSite &at)
{
    if (rc != DPP_OK) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, at.file, at.line, at.func, callee);
    }
    return dpp_api_success(pf_info, at.func);
}

/*
 * The end of a getter: a null destination is refused, read(&local) is the
 * callee, and *p_out is written only after it succeeded.
 */
template <typename T, typename Read>
[[nodiscard]] static DPP_STATUS dpp_api_get(const DPP_PF_INFO_T *pf_info, const DPP_DEV_T *dev, T *p_out,
                                     const DppApiSite &at, const char *callee, Read read)
{
    if (p_out == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    T value = {};
    DPP_STATUS rc = read(&value);
    if (rc == DPP_OK) {
        *p_out = value;
    }
    return dpp_api_done(pf_info, dev, rc, callee, at);
}

#endif /* DPP_API_H */
