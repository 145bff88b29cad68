/*
 * RSS indirection table (SDT 3) and the RSS hash key.
 */
#include "dpp_tbl_rss.h"

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_ppu.h"
#include "dpp_tbl_vport.h"

static_assert(DPP_RSS_ENTRY_NUM * CRVX_RSS_VQID_NUM == DPP_RSS_QUEUE_SLOT_NUM);
static_assert(sizeof(DPP_PPU_PPU_COP_THASH_RSK_T) == DPP_RSS_HASH_KEY_LEN);

namespace {

constexpr uint32_t k_rss_sdt = DPP_SDT_RSS_TO_VQID;
/* "[export] slot: .. vport: 0x.... start."; bit 15 of the vport takes no part */
constexpr DppApiEntry k_rss_entry = {"start.", false};

/* Key bytes 4k..4k+3 are word k, the first byte its top byte. */
void dpp_rss_key_to_words(const uint8_t *p_key, DPP_PPU_PPU_COP_THASH_RSK_T *p_rsk)
{
    uint32_t words[DPP_RSS_HASH_KEY_LEN / 4] = {};
    for (uint32_t k = 0; k < DPP_RSS_HASH_KEY_LEN / 4; k++) {
        const uint8_t *p = p_key + 4 * k;
        words[k] = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    __builtin_memcpy(p_rsk, words, sizeof(words));
}

void dpp_rss_words_to_key(const DPP_PPU_PPU_COP_THASH_RSK_T *p_rsk, uint8_t *p_key)
{
    uint32_t words[DPP_RSS_HASH_KEY_LEN / 4] = {};
    __builtin_memcpy(words, p_rsk, sizeof(words));
    for (uint32_t k = 0; k < DPP_RSS_HASH_KEY_LEN / 4; k++) {
        uint8_t *p = p_key + 4 * k;
        p[0] = static_cast<uint8_t>(words[k] >> 24);
        p[1] = static_cast<uint8_t>(words[k] >> 16);
        p[2] = static_cast<uint8_t>(words[k] >> 8);
        p[3] = static_cast<uint8_t>(words[k]);
    }
}
static_assert(offsetof(DPP_PPU_PPU_COP_THASH_RSK_T, rsk_319_288) == 0, "key bytes 0..3 in the first word");

/*
 * The hash key calls: both pointers, at least 40 bytes (only the first 40
 * are used), the start line and the device.
 */
DPP_STATUS dpp_rss_key_enter(DPP_PF_INFO_T *pf_info, const uint8_t *hash_key, uint32_t key_num, DPP_DEV_T *dev,
                             const DppApiSite &at)
{
    if (pf_info == nullptr || hash_key == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    if (DPP_STATUS rc = vexa_check::lower(0, false, key_num, DPP_RSS_HASH_KEY_LEN, at.file, at.line, at.func)) {
        return rc;
    }
    return dpp_api_enter(pf_info, dev, at, k_rss_entry);
}

/*
 * The indirection calls: both pointers and a queue count of at least one
 * (slots are spread over the list by their number modulo the count), all
 * before the device is touched.
 */
DPP_STATUS dpp_rss_list_check(const DPP_PF_INFO_T *pf_info, const uint32_t *queue_list, uint32_t queue_num,
                              const DppApiSite &at)
{
    if (pf_info == nullptr || queue_list == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    return vexa_check::lower(0, false, queue_num, 1, at.file, at.line, at.func);
}

} // namespace

extern "C" {

/*
 * Slot 8k + j (entry k, queue id j) takes queue_list[(8k + j) % queue_num]:
 * the list repeated over the 256 slots.  Entries are written one by one;
 * a failure stops the walk with the earlier entries written.
 */
DPP_STATUS dpp_rxfh_set(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num)
{
    if (DPP_STATUS rc = dpp_rss_list_check(pf_info, queue_list, queue_num, DPP_API_HERE)) {
        return rc;
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_rss_entry)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    uint32_t base = dpp_rss_entry_base(dpp_vport_vqm_vfid(vport));
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_rss_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        for (uint32_t k = 0; k < DPP_RSS_ENTRY_NUM; k++) {
            crvx_rss_to_vqid_t entry = {};
            for (uint32_t j = 0; j < CRVX_RSS_VQID_NUM; j++) {
                entry.vqm_qid[j] = queue_list[(k * CRVX_RSS_VQID_NUM + j) % queue_num];
            }
            entry.hit_flag = 1;
            const uint32_t *q = entry.vqm_qid;
            VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u index: 0x%04x.\n", fn, slot, vport,
                                   k_rss_sdt, base + k);
            VEXA_COMM_TRACE_NOTICE("[%s] vqm_qid0: 0x%04x vqm_qid1: 0x%04x vqm_qid2: 0x%04x vqm_qid3: 0x%04x.\n", fn,
                                   q[0], q[1], q[2], q[3]);
            VEXA_COMM_TRACE_NOTICE("[%s] vqm_qid4: 0x%04x vqm_qid5: 0x%04x vqm_qid6: 0x%04x vqm_qid7: 0x%04x.\n", fn,
                                   q[4], q[5], q[6], q[7]);
            if (DPP_STATUS r = dpp_apt_dtb_eram_insert(&dev, queue, k_rss_sdt, base + k, &entry)) {
                return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn,
                                          "dpp_apt_dtb_eram_insert");
            }
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, __func__);
}

/*
 * Slot s goes back to queue_list[s % queue_num], later slots over earlier
 * ones.  The slots are gathered first and the list is written only when
 * all 32 entries were read and present, so a failure leaves it as it was.
 */
DPP_STATUS dpp_rxfh_get(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num)
{
    if (DPP_STATUS rc = dpp_rss_list_check(pf_info, queue_list, queue_num, DPP_API_HERE)) {
        return rc;
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_rss_entry)) {
        return rc;
    }
    uint32_t base = dpp_rss_entry_base(dpp_vport_vqm_vfid(pf_info->vport));
    uint16_t slots[DPP_RSS_QUEUE_SLOT_NUM] = {};
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_rss_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        for (uint32_t k = 0; k < DPP_RSS_ENTRY_NUM; k++) {
            crvx_rss_to_vqid_t entry = {};
            if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, k_rss_sdt, base + k, &entry)) {
                return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn,
                                          "dpp_apt_dtb_eram_get");
            }
            if (entry.hit_flag != 1) {
                return vexa_check::not_equal(0, false, entry.hit_flag, 1, __FILE__, __LINE__, fn);
            }
            for (uint32_t j = 0; j < CRVX_RSS_VQID_NUM; j++) {
                slots[k * CRVX_RSS_VQID_NUM + j] = static_cast<uint16_t>(entry.vqm_qid[j]);
            }
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    for (uint32_t s = 0; s < DPP_RSS_QUEUE_SLOT_NUM; s++) {
        queue_list[s % queue_num] = slots[s];
    }
    return dpp_api_success(pf_info, __func__);
}

DPP_STATUS dpp_rxfh_del(DPP_PF_INFO_T *pf_info)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_rss_entry)) {
        return rc;
    }
    uint32_t base = dpp_rss_entry_base(dpp_vport_vqm_vfid(pf_info->vport));
    const char *const fn = __func__;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_rss_sdt, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        for (uint32_t k = 0; k < DPP_RSS_ENTRY_NUM; k++) {
            if (DPP_STATUS r = dpp_apt_dtb_eram_clear(&dev, queue, k_rss_sdt, base + k)) {
                return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn,
                                          "dpp_apt_dtb_eram_clear");
            }
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    return dpp_api_success(pf_info, __func__);
}

DPP_STATUS dpp_thash_key_set(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_rss_key_enter(pf_info, hash_key, key_num, &dev, DPP_API_HERE)) {
        return rc;
    }
    DPP_PPU_PPU_COP_THASH_RSK_T rsk = {};
    dpp_rss_key_to_words(hash_key, &rsk);
    DPP_STATUS rc = dpp_ppu_ppu_cop_thash_rsk_set(&dev, &rsk);
    return dpp_api_done(pf_info, &dev, rc, "dpp_ppu_ppu_cop_thash_rsk_set", DPP_API_HERE);
}

/* The key is copied out only after the firmware answered. */
DPP_STATUS dpp_thash_key_get(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_rss_key_enter(pf_info, hash_key, key_num, &dev, DPP_API_HERE)) {
        return rc;
    }
    DPP_PPU_PPU_COP_THASH_RSK_T rsk = {};
    DPP_STATUS rc = dpp_ppu_ppu_cop_thash_rsk_get(&dev, &rsk);
    if (rc == DPP_OK) {
        dpp_rss_words_to_key(&rsk, hash_key);
    }
    return dpp_api_done(pf_info, &dev, rc, "dpp_ppu_ppu_cop_thash_rsk_get", DPP_API_HERE);
}

} // extern "C"
