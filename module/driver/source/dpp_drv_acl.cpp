/*
 * ACL table entries: the IPsec rule's key (and mask) layout and its
 * associated result layout.  Positions are bits of the big-endian buffer
 * (bit 319 = the top bit of key byte 0, bit 63 = the top bit of result
 * byte 0).
 */
#include "dpp_drv_acl.h"

#include "dpp_drv_layout.h"

namespace {

constexpr uint32_t k_key_bits = DPP_APT_IPSEC_ENC_KEY_BYTES * 8;
constexpr uint32_t k_as_bits = DPP_APT_IPSEC_ENC_AS_BYTES * 8;

// Fields from the top of the key down: rsv1 and rsv2 fill the two top 32-bit words, and element 0
// of sip and of dip sits at 255..248 and 127..120, each next element in the byte below.
constexpr DppLayoutField k_key_fields[] = {
    DPP_LAYOUT_FIELD(crvx_ipsec_enc_key, rsv1, 319, 288),
    DPP_LAYOUT_FIELD(crvx_ipsec_enc_key, rsv2, 287, 256),
    DPP_LAYOUT_ARRAY(crvx_ipsec_enc_key, sip, 0, CRVX_IPSEC_ADDR_LEN, 255, 248),
    DPP_LAYOUT_ARRAY(crvx_ipsec_enc_key, dip, 0, CRVX_IPSEC_ADDR_LEN, 127, 120),
};

// hit_flag is the top bit of the 64-bit result and sa_id its low word, so the static_assert below
// can require hit_flag on top.
constexpr DppLayoutField k_as_fields[] = {
    DPP_LAYOUT_FIELD(crvx_ipsec_enc_entry, hit_flag, 63, 63),
    DPP_LAYOUT_FIELD(crvx_ipsec_enc_entry, rsv, 62, 32),
    DPP_LAYOUT_FIELD(crvx_ipsec_enc_entry, sa_id, 31, 0),
};

constexpr DppLayout k_key = dpp_layout("ipsec_enc key", k_key_fields, k_key_bits, sizeof(crvx_ipsec_enc_key));
constexpr DppLayout k_as = dpp_layout("ipsec_enc result", k_as_fields, k_as_bits, sizeof(crvx_ipsec_enc_entry));

static_assert(dpp_layout_sound(k_key) && dpp_layout_bits(k_key) == k_key_bits, "IPsec key layout");
static_assert(dpp_layout_sound(k_as) && dpp_layout_bits(k_as) == k_as_bits && dpp_layout_top_is(k_as, "hit_flag"),
              "IPsec result layout");
/* the key buffers of a 320-bit eTCAM entry */
static_assert(DPP_APT_IPSEC_ENC_KEY_BYTES == 320 / 8);

/* Each buffer the entry supplies, in the order key, mask, result. */
struct AclPart {
    size_t rec_offset;
    const DppLayout &layout;
    // Pointer to the DPP_ACL_ENTRY_EX_T member holding this part's buffer, read through ->* in the
    // loops below.
    uint8_t *DPP_ACL_ENTRY_EX_T::*buffer;
};

// The mask reuses the key layout, so each mask bit lines up with the key bit it covers.
constexpr AclPart k_parts[] = {
    {offsetof(crvx_ipsec_enc_t, key), k_key, &DPP_ACL_ENTRY_EX_T::key_data},
    {offsetof(crvx_ipsec_enc_t, mask), k_key, &DPP_ACL_ENTRY_EX_T::key_mask},
    {offsetof(crvx_ipsec_enc_t, entry), k_as, &DPP_ACL_ENTRY_EX_T::p_as_rslt},
};

} // namespace

extern "C" {

// Packs the rule's key, mask and result into whichever entry buffers are set, in k_parts order. It
// returns at the first failed pack, so the buffers packed before it stay written.
DPP_STATUS dpp_apt_set_ipsec_enc_data(const void *pData, DPP_ACL_ENTRY_EX_T *pEntry)
{
    if (pData == nullptr || pEntry == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    const crvx_ipsec_enc_t *rule = static_cast<const crvx_ipsec_enc_t *>(pData);
    pEntry->pri = rule->index;
    for (const AclPart &p : k_parts) {
        uint8_t *buf = pEntry->*p.buffer;
        // A missing buffer is not an error; that part is simply left out.
        if (buf == nullptr) {
            continue;
        }
        DPP_STATUS rc = dpp_drv_layout_pack(p.layout, reinterpret_cast<const uint8_t *>(rule) + p.rec_offset, buf);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "dpp_drv_layout_pack");
        }
    }
    return DPP_OK;
}

// Mirror of the setter: parts whose buffer is null leave the matching rule bytes untouched, while
// index is always overwritten by pri.
DPP_STATUS dpp_apt_get_ipsec_enc_data(void *pData, const DPP_ACL_ENTRY_EX_T *pEntry)
{
    if (pData == nullptr || pEntry == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    crvx_ipsec_enc_t *rule = static_cast<crvx_ipsec_enc_t *>(pData);
    rule->index = pEntry->pri;
    for (const AclPart &p : k_parts) {
        const uint8_t *buf = pEntry->*p.buffer;
        if (buf == nullptr) {
            continue;
        }
        DPP_STATUS rc = dpp_drv_layout_unpack(p.layout, reinterpret_cast<uint8_t *>(rule) + p.rec_offset, buf);
        if (rc != DPP_OK) {
            return VEXA_ERR_CALLEE(rc, "dpp_drv_layout_unpack");
        }
    }
    return DPP_OK;
}

} // extern "C"
