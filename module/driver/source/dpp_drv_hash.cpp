/*
 * Hash table entries: a key layout and a result layout per table.  Key
 * positions are bits of key bytes 1..8 (bit 63 = the top bit of byte 1,
 * bit 0 = the low bit of byte 8); result positions are bits of the result
 * buffer (bit 31 = the top bit of byte 0 of a 32-bit result).
 */
#include "dpp_drv_hash.h"

#include "dpp_drv_layout.h"

namespace {

constexpr uint32_t k_key_bits = DPP_APT_HASH_KEY_BYTES * 8;
constexpr uint32_t k_rst32_bits = 32;
constexpr uint32_t k_rst128_bits = 128;
/* the adapter's header byte comes first */
constexpr uint32_t k_key_header_bytes = 1;

static_assert(k_key_header_bytes + DPP_APT_HASH_KEY_BYTES <= HASH_KEY_MAX && k_rst128_bits / 8 <= HASH_RST_MAX);

/* key bytes 3..8: the MAC, byte 0 first */
#define MAC(T, m) DPP_LAYOUT_ARRAY(T, m, 0, CRVX_MAC_ADDR_LEN, 47, 40)

constexpr DppLayoutField k_l2_key_fields[] = {
    DPP_LAYOUT_FIELD(crvx_l2_fwd_key, rsv, 63, 48),
    MAC(crvx_l2_fwd_key, dmac_addr),
};

constexpr DppLayoutField k_l2_rst_fields[] = {
    DPP_LAYOUT_FIELD(crvx_l2_fwd_entry, hit_flag, 31, 31),
    DPP_LAYOUT_FIELD(crvx_l2_fwd_entry, rsv, 30, 11),
    DPP_LAYOUT_FIELD(crvx_l2_fwd_entry, vqm_vfid, 10, 0),
};

constexpr DppLayoutField k_mc_key_fields[] = {
    DPP_LAYOUT_FIELD(crvx_mc_key, rsv, 63, 50),
    DPP_LAYOUT_FIELD(crvx_mc_key, group_id, 49, 48),
    MAC(crvx_mc_key, mc_mac),
};

constexpr DppLayoutField k_mc_rst_fields[] = {
    DPP_LAYOUT_FIELD(crvx_mc_entry, hit_flag, 127, 127),
    DPP_LAYOUT_FIELD(crvx_mc_entry, mc_pf_enable, 126, 126),
    DPP_LAYOUT_FIELD(crvx_mc_entry, rsv1, 125, 96),
    DPP_LAYOUT_FIELD(crvx_mc_entry, rsv2, 95, 64),
    DPP_LAYOUT_FIELD64(crvx_mc_entry, mc_bitmap, 32, 63, 32),
    DPP_LAYOUT_FIELD64(crvx_mc_entry, mc_bitmap, 0, 31, 0),
};

/* the key's rsv is not part of the key: bytes 1..2 are zero */
constexpr DppLayoutField k_rdma_key_fields[] = {
    DPP_LAYOUT_ZERO("key bytes 1..2", 63, 48),
    MAC(crvx_rdma_trans_key, mac_addr),
};

constexpr DppLayoutField k_rdma_rst_fields[] = {
    DPP_LAYOUT_FIELD(crvx_rdma_trans_entry, hit_flag, 31, 31),
    DPP_LAYOUT_FIELD(crvx_rdma_trans_entry, rsv, 30, 10),
    DPP_LAYOUT_FIELD(crvx_rdma_trans_entry, rdma_vhca_id, 9, 0),
};

#undef MAC

constexpr DppLayout k_l2_key = dpp_layout("l2entry key", k_l2_key_fields, k_key_bits, sizeof(crvx_l2_fwd_key));
constexpr DppLayout k_l2_rst =
    dpp_layout("l2entry result", k_l2_rst_fields, k_rst32_bits, sizeof(crvx_l2_fwd_entry));
constexpr DppLayout k_mc_key = dpp_layout("mc key", k_mc_key_fields, k_key_bits, sizeof(crvx_mc_key));
constexpr DppLayout k_mc_rst = dpp_layout("mc result", k_mc_rst_fields, k_rst128_bits, sizeof(crvx_mc_entry));
constexpr DppLayout k_rdma_key =
    dpp_layout("rdma_trans key", k_rdma_key_fields, k_key_bits, sizeof(crvx_rdma_trans_key));
constexpr DppLayout k_rdma_rst =
    dpp_layout("rdma_trans result", k_rdma_rst_fields, k_rst32_bits, sizeof(crvx_rdma_trans_entry));

/* sound, and every key and result bit named */
constexpr bool sound_and_full(const DppLayout &l)
{
    return dpp_layout_sound(l) && dpp_layout_bits(l) == l.image_bits;
}
static_assert(sound_and_full(k_l2_key) && sound_and_full(k_l2_rst), "unicast L2 layout");
static_assert(sound_and_full(k_mc_key) && sound_and_full(k_mc_rst), "multicast layout");
static_assert(sound_and_full(k_rdma_key) && sound_and_full(k_rdma_rst), "RDMA translation layout");
static_assert(dpp_layout_top_is(k_l2_rst, "hit_flag") && dpp_layout_top_is(k_mc_rst, "hit_flag") &&
              dpp_layout_top_is(k_rdma_rst, "hit_flag"));
static_assert(dpp_layout_at(k_mc_key, "group_id", 49, 48) && dpp_layout_at(k_l2_rst, "vqm_vfid", 10, 0));

/* A table's two layouts and where their parts sit in its record. */
struct HashPair {
    const DppLayout &key;
    size_t key_offset;
    const DppLayout &rst;
    size_t rst_offset;
};

constexpr HashPair k_l2 = {k_l2_key, offsetof(crvx_l2_fwd_t, key), k_l2_rst, offsetof(crvx_l2_fwd_t, entry)};
constexpr HashPair k_mc = {k_mc_key, offsetof(crvx_mc_t, key), k_mc_rst, offsetof(crvx_mc_t, entry)};
constexpr HashPair k_rdma = {k_rdma_key, offsetof(crvx_rdma_trans_t, key), k_rdma_rst,
                             offsetof(crvx_rdma_trans_t, entry)};

/* The record packed with its table's two layouts, fixed at compile time
 * (the same bytes as dpp_drv_layout_pack, without walking the tables). */
template <const HashPair &P>
DPP_STATUS hash_set(const void *pData, DPP_HASH_ENTRY *pEntry, const DppApiSite &at)
{
    if (pData == nullptr || pEntry == nullptr || pEntry->p_key == nullptr || pEntry->p_rst == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    const uint8_t *rec = static_cast<const uint8_t *>(pData);
    dpp_drv_layout_pack_fixed<P.key>(rec + P.key_offset, pEntry->p_key + k_key_header_bytes);
    dpp_drv_layout_pack_fixed<P.rst>(rec + P.rst_offset, pEntry->p_rst);
    return DPP_OK;
}

/* The key is read as well as the result, so both buffers must be there
 * (unpacked with the layouts fixed at compile time, as the table walk
 * would). */
template <const HashPair &P>
DPP_STATUS hash_get(void *pData, const DPP_HASH_ENTRY *pEntry, const DppApiSite &at)
{
    if (pData == nullptr || pEntry == nullptr || pEntry->p_key == nullptr || pEntry->p_rst == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    uint8_t *rec = static_cast<uint8_t *>(pData);
    dpp_drv_layout_unpack_fixed<P.key>(rec + P.key_offset, pEntry->p_key + k_key_header_bytes);
    dpp_drv_layout_unpack_fixed<P.rst>(rec + P.rst_offset, pEntry->p_rst);
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_apt_set_l2entry_data(const void *pData, DPP_HASH_ENTRY *pEntry)
{
    return hash_set<k_l2>(pData, pEntry, DPP_API_HERE);
}

DPP_STATUS dpp_apt_get_l2entry_data(void *pData, const DPP_HASH_ENTRY *pEntry)
{
    return hash_get<k_l2>(pData, pEntry, DPP_API_HERE);
}

DPP_STATUS dpp_apt_set_mc_data(const void *pData, DPP_HASH_ENTRY *pEntry)
{
    return hash_set<k_mc>(pData, pEntry, DPP_API_HERE);
}

DPP_STATUS dpp_apt_get_mc_data(void *pData, const DPP_HASH_ENTRY *pEntry)
{
    return hash_get<k_mc>(pData, pEntry, DPP_API_HERE);
}

DPP_STATUS dpp_apt_set_rdma_trans_data(const void *pData, DPP_HASH_ENTRY *pEntry)
{
    return hash_set<k_rdma>(pData, pEntry, DPP_API_HERE);
}

DPP_STATUS dpp_apt_get_rdma_trans_data(void *pData, const DPP_HASH_ENTRY *pEntry)
{
    return hash_get<k_rdma>(pData, pEntry, DPP_API_HERE);
}

} // extern "C"
