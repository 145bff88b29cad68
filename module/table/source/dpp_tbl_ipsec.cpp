/*
 * Inline-IPsec encryption rules (ACL table SDT 131).  The add and the
 * delete both write one whole rule at its index through the table
 * adapter, holding the caller's PF lock of the table.
 */
#include "dpp_tbl_ipsec.h"

#include "dpp_apt_se.h"
#include "dpp_drv_acl.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_vport.h"

namespace {

constexpr uint32_t k_ipsec_sdt = DPP_SDT_IPSEC_ENC;
/* no start line; bit 15 of the vport takes no part, as for every table */
constexpr DppApiEntry k_ipsec_entry = {nullptr, false};

static_assert(DPP_IPSEC_IPV6_ADDR_LEN == CRVX_IPSEC_ADDR_LEN);

/* The rule through the adapter at its index, under the PF's lock. */
DPP_STATUS dpp_ipsec_rule_write(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, crvx_ipsec_enc_t *p_rule,
                                const DppApiSite &at)
{
    return dpp_vport_table_op(pf_info, dev, k_ipsec_sdt, at, [&](uint32_t queue) -> DPP_STATUS {
        if (DPP_STATUS rc = dpp_apt_dtb_acl_entry_insert(dev, queue, k_ipsec_sdt, p_rule)) {
            return vexa_check::callee(dev->device_id, true, "VEXA", rc, at.file, at.line, at.func,
                                      "dpp_apt_dtb_acl_entry_insert");
        }
        return DPP_OK;
    });
}

} // namespace

extern "C" {

DPP_STATUS dpp_ipsec_enc_entry_add(DPP_PF_INFO_T *pf_info, uint32_t index, const uint8_t *sip, const uint8_t *dip,
                                   const uint8_t *sip_mask, const uint8_t *dip_mask, uint32_t is_ipv4,
                                   uint32_t sa_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_ipsec_entry, sip, dip, sip_mask, dip_mask)) {
        return rc;
    }
    uint32_t len = is_ipv4 != 0 ? DPP_IPSEC_IPV4_ADDR_LEN : DPP_IPSEC_IPV6_ADDR_LEN;
    /* the address at the start of its 16-byte field, the rest 0 in key and mask */
    crvx_ipsec_enc_t rule = {};
    rule.index = index;
    __builtin_memcpy(rule.key.sip, sip, len);
    __builtin_memcpy(rule.key.dip, dip, len);
    __builtin_memcpy(rule.mask.sip, sip_mask, len);
    __builtin_memcpy(rule.mask.dip, dip_mask, len);
    rule.entry.sa_id = sa_id;
    if (DPP_STATUS rc = dpp_ipsec_rule_write(pf_info, &dev, &rule, DPP_API_HERE)) {
        return rc;
    }

    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u sa_id: %u is_ipv4: %u.\n", __func__,
                    static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), k_ipsec_sdt, index,
                    sa_id, is_ipv4);
    struct {
        const char *name;
        uint8_t *bytes;
    } const addrs[] = {
        {"sip", rule.key.sip},
        {"sip_mask", rule.mask.sip},
        {"dip", rule.key.dip},
        {"dip_mask", rule.mask.dip},
    };
    for (const auto &a : addrs) {
        VEXA_COMM_PRINT("[%s] %s:\n", __func__, a.name);
        (void)dpp_data_print(a.bytes, len);
    }
    return DPP_OK;
}

DPP_STATUS dpp_ipsec_enc_entry_del(DPP_PF_INFO_T *pf_info, uint32_t index)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_ipsec_entry)) {
        return rc;
    }
    crvx_ipsec_enc_t rule = {};
    rule.index = index;
    __builtin_memset(&rule.mask, 0xFF, sizeof(rule.mask));
    if (DPP_STATUS rc = dpp_ipsec_rule_write(pf_info, &dev, &rule, DPP_API_HERE)) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u.\n", __func__,
                    static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), k_ipsec_sdt, index);
    return DPP_OK;
}

} // extern "C"
