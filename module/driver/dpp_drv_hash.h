/*
 * Hash table entries: the host records and their packing and unpacking
 * functions.
 *
 * An entry is the hash engine's pair of buffers (DPP_HASH_ENTRY): the key,
 * whose byte 0 is the header the table adapter writes and whose bytes 1..8
 * these functions fill, and the result.  Every multi-byte quantity in
 * either buffer is big-endian; MAC addresses are copied byte for byte.
 *
 * Key bytes 1..8:
 *   unicast L2          1..2 rsv (16 bits), 3..8 dmac_addr
 *   multicast           1..2 rsv (14 bits) above group_id (2 bits), 3..8 mc_mac
 *   RDMA translation    1..2 zero (the key's rsv is not used), 3..8 mac_addr
 * Result:
 *   unicast L2          32 bits: hit_flag 31, rsv 30..11, vqm_vfid 10..0
 *   RDMA translation    32 bits: hit_flag 31, rsv 30..10, rdma_vhca_id 9..0
 *   multicast           128 bits: word 0 hit_flag 31, mc_pf_enable 30,
 *                       rsv1 29..0; word 1 rsv2; words 2, 3 mc_bitmap
 *                       bits 63..32 and 31..0
 *
 * Packing masks each field to its width.  Unpacking fills the record's
 * key and entry from the buffers (the RDMA key's rsv is left as it is).
 * A null record, entry pair, key or result buffer is refused with 0x1201.
 */
#ifndef DPP_DRV_HASH_H
#define DPP_DRV_HASH_H

#include "dpp_hash.h"
#include "vexa_common.h"

/* Packing and unpacking of a hash table, as the adapter stores them. */
typedef DPP_STATUS (*DPP_APT_HASH_SET_FUNC)(const void *pData, DPP_HASH_ENTRY *pEntry);
typedef DPP_STATUS (*DPP_APT_HASH_GET_FUNC)(void *pData, const DPP_HASH_ENTRY *pEntry);

#define CRVX_MAC_ADDR_LEN 6u
/* key bytes the layouts fill, after the header byte */
#define DPP_APT_HASH_KEY_BYTES 8u

/* Unicast L2 forwarding (SDT 64..67). */
typedef struct crvx_l2_fwd_key {
    uint8_t dmac_addr[CRVX_MAC_ADDR_LEN];
    uint16_t rsv;
} crvx_l2_fwd_key;

typedef struct crvx_l2_fwd_entry {
    uint32_t vqm_vfid;
    uint32_t rsv;
    uint32_t hit_flag;
} crvx_l2_fwd_entry;

typedef struct crvx_l2_fwd_t {
    crvx_l2_fwd_key key;
    crvx_l2_fwd_entry entry;
} crvx_l2_fwd_t, CRVX_L2_ENTRY_T;

/* Multicast MAC membership (SDT 76..79): one entry per group of 64 VFs. */
typedef struct crvx_mc_key {
    uint8_t mc_mac[CRVX_MAC_ADDR_LEN];
    uint32_t group_id;
    uint32_t rsv;
} crvx_mc_key;

typedef struct crvx_mc_entry {
    uint64_t mc_bitmap;
    uint32_t rsv2;
    uint32_t rsv1;
    uint32_t mc_pf_enable;
    uint32_t hit_flag;
} crvx_mc_entry;

typedef struct crvx_mc_t {
    crvx_mc_key key;
    crvx_mc_entry entry;
} crvx_mc_t;

/* MAC to RDMA vhca translation (SDT 90). */
typedef struct crvx_rdma_trans_key {
    uint8_t mac_addr[CRVX_MAC_ADDR_LEN];
    uint16_t rsv;
} crvx_rdma_trans_key;

typedef struct crvx_rdma_trans_entry {
    uint32_t rdma_vhca_id;
    uint32_t rsv;
    uint32_t hit_flag;
} crvx_rdma_trans_entry;

typedef struct crvx_rdma_trans_t {
    crvx_rdma_trans_key key;
    crvx_rdma_trans_entry entry;
} crvx_rdma_trans_t;

static_assert(sizeof(crvx_l2_fwd_key) == 8 && offsetof(crvx_l2_fwd_key, rsv) == 6 && sizeof(crvx_l2_fwd_t) == 20);
static_assert(sizeof(crvx_mc_key) == 16 && sizeof(crvx_mc_entry) == 24 && sizeof(crvx_mc_t) == 40);
static_assert(sizeof(crvx_rdma_trans_key) == 8 && sizeof(crvx_rdma_trans_t) == 20);

extern "C" {
[[nodiscard]] DPP_STATUS dpp_apt_set_l2entry_data(const void *pData, DPP_HASH_ENTRY *pEntry);
[[nodiscard]] DPP_STATUS dpp_apt_get_l2entry_data(void *pData, const DPP_HASH_ENTRY *pEntry);
[[nodiscard]] DPP_STATUS dpp_apt_set_mc_data(const void *pData, DPP_HASH_ENTRY *pEntry);
[[nodiscard]] DPP_STATUS dpp_apt_get_mc_data(void *pData, const DPP_HASH_ENTRY *pEntry);
[[nodiscard]] DPP_STATUS dpp_apt_set_rdma_trans_data(const void *pData, DPP_HASH_ENTRY *pEntry);
[[nodiscard]] DPP_STATUS dpp_apt_get_rdma_trans_data(void *pData, const DPP_HASH_ENTRY *pEntry);
}

#endif /* DPP_DRV_HASH_H */
