/*
 * ACL (eTCAM) table entries: the inline-IPsec encryption rule and its
 * packing and unpacking functions.
 *
 * An entry is the ACL engine's dpp_acl_entry_ex_t: the priority (the
 * rule's position), the key data and key mask buffers and the associated
 * result.  Every multi-byte quantity is big-endian; addresses are copied
 * byte for byte as the record holds them.
 *
 *   key and mask (40 bytes each, one layout): bytes 0..3 rsv1, 4..7 rsv2,
 *     8..23 sip, 24..39 dip
 *   associated result (8 bytes): bytes 0..3 hit_flag (bit 31) and rsv
 *     (bits 30..0), bytes 4..7 sa_id
 *
 * A buffer the entry does not supply (null) is skipped, packing and
 * unpacking alike.  A null record or entry is refused with 0x1201.
 */
#ifndef DPP_DRV_ACL_H
#define DPP_DRV_ACL_H

#include "dpp_acl.h"
#include "vexa_common.h"

/* Packing and unpacking of an ACL table, as the adapter stores them. */
typedef DPP_STATUS (*DPP_APT_ACL_SET_FUNC)(const void *pData, DPP_ACL_ENTRY_EX_T *pEntry);
typedef DPP_STATUS (*DPP_APT_ACL_GET_FUNC)(void *pData, const DPP_ACL_ENTRY_EX_T *pEntry);

#define CRVX_IPSEC_ADDR_LEN 16u
/* bytes of the rule's key, of its mask and of its associated result */
#define DPP_APT_IPSEC_ENC_KEY_BYTES 40u
#define DPP_APT_IPSEC_ENC_AS_BYTES 8u

typedef struct crvx_ipsec_enc_key {
    uint8_t dip[CRVX_IPSEC_ADDR_LEN];
    uint8_t sip[CRVX_IPSEC_ADDR_LEN];
    uint32_t rsv2;
    uint32_t rsv1;
} crvx_ipsec_enc_key;

typedef struct crvx_ipsec_enc_mask {
    uint8_t dip[CRVX_IPSEC_ADDR_LEN];
    uint8_t sip[CRVX_IPSEC_ADDR_LEN];
    uint32_t rsv2;
    uint32_t rsv1;
} crvx_ipsec_enc_mask;

typedef struct crvx_ipsec_enc_entry {
    uint32_t sa_id;
    uint32_t rsv;
    uint32_t hit_flag;
} crvx_ipsec_enc_entry;

/* Inline-IPsec encryption rule (ACL table SDT 131). */
typedef struct crvx_ipsec_enc_t {
    uint32_t index;        /* the entry's priority position */
    crvx_ipsec_enc_key key;
    crvx_ipsec_enc_mask mask;
    crvx_ipsec_enc_entry entry;
} crvx_ipsec_enc_t;

static_assert(sizeof(crvx_ipsec_enc_key) == 2 * CRVX_IPSEC_ADDR_LEN + 8 && sizeof(crvx_ipsec_enc_t) == 96);

/* The mask is packed with the key's layout. */
static_assert(sizeof(crvx_ipsec_enc_key) == sizeof(crvx_ipsec_enc_mask) &&
              offsetof(crvx_ipsec_enc_key, dip) == offsetof(crvx_ipsec_enc_mask, dip) &&
              offsetof(crvx_ipsec_enc_key, sip) == offsetof(crvx_ipsec_enc_mask, sip) &&
              offsetof(crvx_ipsec_enc_key, rsv2) == offsetof(crvx_ipsec_enc_mask, rsv2) &&
              offsetof(crvx_ipsec_enc_key, rsv1) == offsetof(crvx_ipsec_enc_mask, rsv1));

extern "C" {
/* pri = index; key, mask and result into the buffers the entry supplies */
[[nodiscard]] DPP_STATUS dpp_apt_set_ipsec_enc_data(const void *pData, DPP_ACL_ENTRY_EX_T *pEntry);
/* index = pri; key, mask and result from the buffers the entry supplies */
[[nodiscard]] DPP_STATUS dpp_apt_get_ipsec_enc_data(void *pData, const DPP_ACL_ENTRY_EX_T *pEntry);
}

#endif /* DPP_DRV_ACL_H */
