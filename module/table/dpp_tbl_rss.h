/*
 * Receive-side scaling: the per-function indirection table (SDT 3) and
 * the adapter's RSS hash key.
 *
 * Each function owns 32 consecutive entries from vqm_vfid x 32, eight
 * queue ids each: 256 queue slots, slot s being queue id s % 8 of entry
 * s / 8.  The table is written and read under the PF's lock of table 3.
 * The hash key (40 bytes) lives in the PPU and is moved by the adapter's
 * firmware as ten 32-bit words, key bytes 0..3 in the first (most
 * significant) word, byte 0 the word's top byte; its calls take no lock.
 */
#ifndef DPP_TBL_RSS_H
#define DPP_TBL_RSS_H

#include "dpp_api.h"

#define DPP_RSS_ENTRY_NUM 32u          /* entries per function */
#define DPP_RSS_QUEUE_SLOT_NUM 256u    /* queue slots per function */
#define DPP_RSS_HASH_KEY_LEN 40u       /* bytes of the hash key */

/* The first entry of a function's 32. */
constexpr uint32_t dpp_rss_entry_base(uint32_t vqm_vfid)
{
    return vqm_vfid * DPP_RSS_ENTRY_NUM;
}
static_assert(dpp_rss_entry_base(0x481) == 0x9020);

extern "C" {
/* ---- exported (declared in dpp_np_api.h) ---- */
[[nodiscard]] DPP_STATUS dpp_rxfh_set(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num);
[[nodiscard]] DPP_STATUS dpp_rxfh_get(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num);
[[nodiscard]] DPP_STATUS dpp_rxfh_del(DPP_PF_INFO_T *pf_info);
[[nodiscard]] DPP_STATUS dpp_thash_key_set(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num);
[[nodiscard]] DPP_STATUS dpp_thash_key_get(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num);
}

#endif /* DPP_TBL_RSS_H */
