/*
 * Inline-IPsec encryption rules: one ACL (eTCAM) table, SDT 131, that all
 * functions of the adapter share.  A rule's index is its priority position
 * in the table; the ACL engine refuses a position beyond the table.
 *
 * The declarations are those of the public header (dpp_np_api.h); they
 * are repeated here so that the module's own callers must use the status.
 */
#ifndef DPP_TBL_IPSEC_H
#define DPP_TBL_IPSEC_H

#include "dpp_np_api.h"

#define DPP_IPSEC_IPV4_ADDR_LEN 4u
#define DPP_IPSEC_IPV6_ADDR_LEN 16u

extern "C" {
/*
 * Writes the rule at index under the PF's lock of the table: key and mask
 * from the 4 (is_ipv4 != 0) or 16 bytes of each address, their other bytes
 * and the reserved words 0; the result carries sa_id.  The rule and its
 * addresses are printed after it was written.
 */
[[nodiscard]] DPP_STATUS dpp_ipsec_enc_entry_add(DPP_PF_INFO_T *pf_info, uint32_t index, const uint8_t *sip,
                                                 const uint8_t *dip, const uint8_t *sip_mask,
                                                 const uint8_t *dip_mask, uint32_t is_ipv4, uint32_t sa_id);
/*
 * Overwrites index with the cleared rule: key 0, every mask bit set, result
 * 0.  That rule matches every key, with hit flag 0 in its result, which is
 * how the NP tells a cleared position from a rule.
 */
[[nodiscard]] DPP_STATUS dpp_ipsec_enc_entry_del(DPP_PF_INFO_T *pf_info, uint32_t index);
}

#endif /* DPP_TBL_IPSEC_H */
