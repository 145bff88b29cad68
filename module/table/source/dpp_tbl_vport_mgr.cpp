/*
 * Vport manager: per PF, a mutex per SDT number and the membership images;
 * the vqm_vfid mapping back to vports.
 */
#include "dpp_tbl_vport.h"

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

} // extern "C"
