/*
 * Vport manager: per PF, a mutex per SDT number and the membership images;
 * the vqm_vfid mapping back to vports.
 */
#include "dpp_tbl_vport.h"

#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "vexa_comm_libc.h"

extern "C" {
dpp_vport_mgr_t g_vport_mgr[DPP_VPORT_SLOT_NUM][DPP_VPORT_CHANNEL_NUM] = {};
}

namespace {

/* The caller's manager: slot and channel each 0..63. */
DPP_STATUS dpp_vport_mgr_find(const DPP_PF_INFO_T *pf_info, dpp_vport_mgr_t **pp_mgr, const char *file, int line,
                              const char *func)
{
    uint32_t slot = pf_info->slot;
    uint32_t channel_id = dpp_vport_channel_id(pf_info->vport);
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, slot, 0, DPP_VPORT_SLOT_NUM - 1, file, line, func)) {
        return rc;
    }
    if (DPP_STATUS rc =
            vexa_check::index_fast(0, false, channel_id, 0, DPP_VPORT_CHANNEL_NUM - 1, file, line, func)) {
        return rc;
    }
    *pp_mgr = &g_vport_mgr[slot][channel_id];
    return DPP_OK;
}
#define DPP_VPORT_MGR_FIND(pf_info, pp_mgr) dpp_vport_mgr_find((pf_info), (pp_mgr), __FILE__, __LINE__, __func__)

/* Everything the manager holds, null locks skipped; the first failure. */
DPP_STATUS dpp_vport_mgr_free(dpp_vport_mgr_t *p_mgr)
{
    DPP_STATUS first = DPP_OK;
    vexa_comm_free(p_mgr->mc_table.mc_info);
    p_mgr->mc_table.mc_info = nullptr;
    uint64_t *p_cache = __atomic_exchange_n(&p_mgr->hash_index_cache, nullptr, __ATOMIC_ACQ_REL);
    vexa_comm_free(p_cache);
    for (VEXA_MUTEX_T *&p_lock : p_mgr->table_lock) {
        if (p_lock == nullptr) {
            continue;
        }
        if (DPP_STATUS rc = vexa_comm_mutex_destroy(p_lock)) {
            (void)VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_destroy");
            if (first == DPP_OK) {
                first = rc;
            }
        }
        vexa_comm_free(p_lock);
        p_lock = nullptr;
    }
    memset(p_mgr, 0, sizeof(*p_mgr));
    return first;
}

/*
 * Kept hash search indices.  Each slot has a generation that every write of
 * a vport entry (or of the slot's eRAM behind the module's back) moves on;
 * a kept word holds the generation it was true at, a valid flag and the
 * index, and counts only while its generation is the slot's.  Readers take
 * the generation before they read an entry, writers move it on after they
 * wrote one: an index read before a write can never be kept as current
 * after it.
 */
uint64_t g_vport_entry_gen[DPP_VPORT_SLOT_NUM];

constexpr uint64_t k_hash_index_valid = 1u << 3;
constexpr uint64_t k_hash_index_mask = 7u;
constexpr uint32_t k_hash_index_attr =
    static_cast<uint32_t>(offsetof(crvx_sriov_vport_t, hash_search_index) / sizeof(uint32_t));
constexpr uint32_t k_hash_index_hit_attr = static_cast<uint32_t>(offsetof(crvx_sriov_vport_t, hit_flag) / sizeof(uint32_t));
static_assert(k_hash_index_attr == 12 && k_hash_index_hit_attr == DPP_VPORT_ATTR_MAX);

constexpr uint64_t dpp_hash_index_word(uint64_t gen, uint32_t index)
{
    return (gen << 4) | k_hash_index_valid | (index & k_hash_index_mask);
}

uint64_t *dpp_gen_of(uint32_t slot)
{
    return slot < DPP_VPORT_SLOT_NUM ? &g_vport_entry_gen[slot] : nullptr;
}

/* The word of the caller's vport in its PF's manager; null when the PF has
 * no manager (or the ids are out of range): nothing is kept then. */
uint64_t *dpp_hash_index_word_of(const DPP_PF_INFO_T *pf_info)
{
    uint32_t slot = pf_info->slot;
    uint32_t channel_id = dpp_vport_channel_id(pf_info->vport);
    if (slot >= DPP_VPORT_SLOT_NUM || channel_id >= DPP_VPORT_CHANNEL_NUM) {
        return nullptr;
    }
    uint64_t *p_cache = __atomic_load_n(&g_vport_mgr[slot][channel_id].hash_index_cache, __ATOMIC_ACQUIRE);
    if (p_cache == nullptr) {
        return nullptr;
    }
    uint32_t vport = pf_info->vport;
    return (vport & DPP_VPORT_VF_FLAG) != 0 ? &p_cache[vport & 0xFFu] : &p_cache[DPP_VPORT_HASH_INDEX_CACHE_NUM - 1];
}

/* The notice lines of dpp_vport_hash_index_get would be printed. */
bool dpp_hash_index_notice_on()
{
    uint32_t level = vexa_comm_get_print_level();
    return level >= VEXA_TRACE_LEVEL_NOTICE && level <= VEXA_TRACE_LEVEL_ALL;
}

} // namespace

extern "C" {

DPP_STATUS dpp_vport_mgr_init(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    memset(p_mgr, 0, sizeof(*p_mgr));

    uint32_t mc_size = DPP_VPORT_MC_INFO_NUM * sizeof(dpp_vport_mc_info_t);
    p_mgr->mc_table.mc_info = static_cast<dpp_vport_mc_info_t *>(ic_comm_malloc_memory(mc_size));
    if (p_mgr->mc_table.mc_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    memset(p_mgr->mc_table.mc_info, 0, mc_size);

    /* nothing kept yet: every word reads as stale */
    uint32_t cache_size = DPP_VPORT_HASH_INDEX_CACHE_NUM * sizeof(uint64_t);
    auto *p_cache = static_cast<uint64_t *>(ic_comm_malloc_memory(cache_size));
    if (p_cache == nullptr) {
        (void)dpp_vport_mgr_free(p_mgr);
        return VEXA_ERR_POINT_NULL();
    }
    memset(p_cache, 0, cache_size);
    __atomic_store_n(&p_mgr->hash_index_cache, p_cache, __ATOMIC_RELEASE);

    for (VEXA_MUTEX_T *&p_lock : p_mgr->table_lock) {
        auto *p_new = static_cast<VEXA_MUTEX_T *>(ic_comm_malloc_memory(sizeof(VEXA_MUTEX_T)));
        if (p_new == nullptr) {
            (void)dpp_vport_mgr_free(p_mgr);
            return VEXA_ERR_POINT_NULL();
        }
        if (DPP_STATUS rc = vexa_comm_mutex_create(p_new)) {
            vexa_comm_free(p_new);
            (void)dpp_vport_mgr_free(p_mgr);
            return VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_create");
        }
        p_lock = p_new;
    }
    return DPP_OK;
}

DPP_STATUS dpp_vport_mgr_release(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    return dpp_vport_mgr_free(p_mgr);
}

DPP_STATUS dpp_vport_table_lock(DPP_PF_INFO_T *pf_info, uint32_t sdt_no, VEXA_MUTEX_T **table_lock)
{
    if (pf_info == nullptr || table_lock == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(sdt_no, 0, DPP_VPORT_TABLE_LOCK_NUM - 1)) {
        return rc;
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    *table_lock = nullptr;
    VEXA_MUTEX_T *p_lock = p_mgr->table_lock[sdt_no];
    /* a PF that never registered has no locks: the mutex layer refuses null */
    if (DPP_STATUS rc = vexa_comm_mutex_lock(p_lock)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_lock");
    }
    *table_lock = p_lock;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u table lock.\n", __func__,
                           static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), sdt_no);
    return DPP_OK;
}

DPP_STATUS dpp_vport_table_unlock(DPP_PF_INFO_T *pf_info, uint32_t sdt_no)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(sdt_no, 0, DPP_VPORT_TABLE_LOCK_NUM - 1)) {
        return rc;
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u table unlock.\n", __func__,
                           static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport), sdt_no);
    if (DPP_STATUS rc = vexa_comm_mutex_unlock(p_mgr->table_lock[sdt_no])) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_unlock");
    }
    return DPP_OK;
}

DPP_STATUS dpp_vport_bc_table_get(DPP_PF_INFO_T *pf_info, dpp_vport_bc_table_t **out)
{
    if (pf_info == nullptr || out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    *out = &p_mgr->bc_table;
    return DPP_OK;
}

DPP_STATUS dpp_vport_mc_table_get(DPP_PF_INFO_T *pf_info, dpp_vport_mc_table_t **out)
{
    if (pf_info == nullptr || out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    *out = &p_mgr->mc_table;
    return DPP_OK;
}

DPP_STATUS dpp_vport_uc_promisc_table_get(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T **out)
{
    if (pf_info == nullptr || out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    *out = &p_mgr->uc_promisc_table;
    return DPP_OK;
}

DPP_STATUS dpp_vport_mc_promisc_table_get(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T **out)
{
    if (pf_info == nullptr || out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    dpp_vport_mgr_t *p_mgr = nullptr;
    if (DPP_STATUS rc = DPP_VPORT_MGR_FIND(pf_info, &p_mgr)) {
        return rc;
    }
    *out = &p_mgr->mc_promisc_table;
    return DPP_OK;
}

/*
 * A function index below the PF range is a VF: its endpoint is the index's
 * top bits and its VF number the low byte.  Taking the endpoint from the
 * index (not from pf_vport) keeps another endpoint's VF from wrapping round
 * into a wrong vport; for the PF's own endpoint both give the same.
 */
DPP_STATUS dpp_vport_get_by_vqm_vfid(uint16_t pf_vport, uint32_t vqm_vfid, uint16_t *vport)
{
    if (vport == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (vqm_vfid < DPP_VPORT_PF_VQM_VFID_BASE) {
        uint32_t epid = (vqm_vfid >> 8) & 0x7u;
        uint32_t vf = vqm_vfid & 0xFFu;
        *vport = static_cast<uint16_t>((epid << 12) | (pf_vport & 0x0700u) | DPP_VPORT_VF_FLAG | vf);
    } else {
        *vport = pf_vport;
    }
    return DPP_OK;
}

DPP_STATUS dpp_vport_get_by_mc_bitmap(uint16_t pf_vport, uint32_t group_id, uint64_t mc_bitmap, uint16_t *vport,
                                      uint32_t *p_vport_num)
{
    if (vport == nullptr || p_vport_num == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t n = 0;
    for (uint32_t j = 0; j < DPP_VPORT_MC_BITMAP_VPORTS; j++) {
        if (((mc_bitmap >> j) & 1u) == 0) {
            continue;
        }
        uint32_t vf = group_id * DPP_VPORT_MC_BITMAP_VPORTS + (DPP_VPORT_MC_BITMAP_VPORTS - 1 - j);
        vport[n++] = static_cast<uint16_t>(vf | (pf_vport & DPP_VPORT_PARENT_MASK) | DPP_VPORT_VF_FLAG);
    }
    *p_vport_num = n;
    return DPP_OK;
}

DPP_STATUS dpp_data_print(uint8_t *data, uint32_t len)
{
    if (data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    VEXA_COMM_PRINT("-----------------------------------------------\n");
    /* sixteen bytes a line: "xx " each */
    char line[16 * 3 + 1];
    for (uint32_t i = 0; i < len; i += 16) {
        uint32_t n = len - i < 16 ? len - i : 16;
        uint32_t at = 0;
        for (uint32_t k = 0; k < n; k++) {
            at += static_cast<uint32_t>(snprintf(line + at, sizeof(line) - at, k + 1 < n ? "%02x " : "%02x",
                                                 data[i + k]));
        }
        VEXA_COMM_PRINT("%s\n", line);
    }
    VEXA_COMM_PRINT("-----------------------------------------------\n");
    return DPP_OK;
}

/* ---- kept hash search indices ------------------------------------------------------------------------- */

uint64_t dpp_vport_entry_write_begin(const DPP_PF_INFO_T *pf_info)
{
    uint64_t *p_gen = pf_info != nullptr ? dpp_gen_of(pf_info->slot) : nullptr;
    return p_gen != nullptr ? __atomic_load_n(p_gen, __ATOMIC_ACQUIRE) : 0;
}

void dpp_vport_entry_write_end(const DPP_PF_INFO_T *pf_info, uint64_t begin, uint32_t vqm_vfid,
                               const crvx_sriov_vport_t *p_written)
{
    uint64_t *p_gen = pf_info != nullptr ? dpp_gen_of(pf_info->slot) : nullptr;
    if (p_gen == nullptr) {
        return;
    }
    /*
     * Only when no other write of the slot came in since begin is the entry
     * as this writer left it: then the writer's own vport keeps its index.
     */
    uint64_t next = begin + 1;
    if (!__atomic_compare_exchange_n(p_gen, &begin, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        (void)__atomic_add_fetch(p_gen, 1, __ATOMIC_ACQ_REL);
        return;
    }
    if (p_written == nullptr || p_written->hit_flag != 1 || vqm_vfid != dpp_vport_vqm_vfid(pf_info->vport)) {
        return;
    }
    if (uint64_t *p_word = dpp_hash_index_word_of(pf_info)) {
        __atomic_store_n(p_word, dpp_hash_index_word(next, p_written->hash_search_index), __ATOMIC_RELEASE);
    }
}

void dpp_vport_entry_changed(uint32_t slot)
{
    if (uint64_t *p_gen = dpp_gen_of(slot)) {
        (void)__atomic_add_fetch(p_gen, 1, __ATOMIC_ACQ_REL);
    }
}

DPP_STATUS dpp_vport_hash_index_cached_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_index)
{
    if (pf_info == nullptr || hash_index == nullptr) {
        return dpp_vport_hash_index_get(pf_info, hash_index);
    }
    uint64_t *p_word = dpp_hash_index_word_of(pf_info);
    uint64_t *p_gen = dpp_gen_of(pf_info->slot);
    if (p_word != nullptr && p_gen != nullptr && !dpp_hash_index_notice_on()) {
        /*
         * The word before the generation: a writer moves the generation on
         * before it stores a new word, so a word that still carries the
         * generation read after it is the index of the last finished write.
         * A write still under way counts as coming after this call, as it
         * would had the call taken the table lock first.
         */
        uint64_t word = __atomic_load_n(p_word, __ATOMIC_ACQUIRE);
        uint64_t gen = __atomic_load_n(p_gen, __ATOMIC_ACQUIRE);
        if ((word & k_hash_index_valid) != 0 && (word >> 4) == gen) {
            *hash_index = static_cast<uint32_t>(word & k_hash_index_mask);
            return DPP_OK;
        }
    }
    /* the entry itself; what it gives is kept as of the generation before the read */
    uint64_t begin = p_gen != nullptr ? __atomic_load_n(p_gen, __ATOMIC_ACQUIRE) : 0;
    uint32_t index = 0;
    if (DPP_STATUS rc = dpp_vport_hash_index_get(pf_info, &index)) {
        return rc;
    }
    *hash_index = index;
    if (p_word != nullptr && p_gen != nullptr) {
        __atomic_store_n(p_word, dpp_hash_index_word(begin, index), __ATOMIC_RELEASE);
    }
    return DPP_OK;
}

} // extern "C"
