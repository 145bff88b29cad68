/*
 * Vport manager and vport table.
 *
 * A vport id names the calling function: bits 14..12 the PCIe endpoint,
 * bit 11 set for a VF, bits 10..8 the PF number, bits 7..0 the VF number
 * (bit 15 is not part of it).  Every per-function table is indexed by the
 * 11-bit vqm_vfid derived here; every PF (with its VFs) has one manager
 * holding a mutex per SDT number and the membership images of its
 * broadcast, multicast and promiscuous tables.
 *
 * A table operation on behalf of any vport of a PF holds that PF's
 * table_lock[sdt_no] for its whole read-modify-write, and never two of
 * them at once.
 */
#ifndef DPP_TBL_VPORT_H
#define DPP_TBL_VPORT_H

#include "dpp_api.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"

#define DPP_VPORT_SLOT_NUM 64u
#define DPP_VPORT_CHANNEL_NUM 64u          /* PF index 0..63 */
#define DPP_VPORT_TABLE_LOCK_NUM 256u      /* one per SDT number */
#define DPP_VPORT_MC_INFO_NUM 1028u        /* multicast MACs a PF can hold */
#define DPP_VPORT_BITMAP_WORDS 4u          /* 256 VF bits */
#define DPP_VPORT_ATTR_NUM 45u             /* attribute ids 0..44 */
#define DPP_VPORT_ATTR_MAX 44u
#define DPP_VPORT_PF_VQM_VFID_BASE 0x480u  /* PF function indices 1152..1215 */
#define DPP_VPORT_PARENT_MASK 0x7700u      /* endpoint and PF bits */
#define DPP_VPORT_MC_BITMAP_VPORTS 64u
#define DPP_VPORT_HASH_INDEX_CACHE_NUM 257u   /* 256 VFs and the PF */

/* ---- derived indices (bit 15 of the vport takes no part) ---- */
/* The PF's function index, whatever bit 11 says. */
constexpr uint32_t dpp_vport_pf_vqm_vfid(uint32_t vport)
{
    return DPP_VPORT_PF_VQM_VFID_BASE | (((vport >> 12) << 3) & 0x3Fu) | ((vport >> 8) & 0x7u);
}
/* A VF: endpoint x 256 + VF number (not reduced further); a PF: its PF index. */
constexpr uint32_t dpp_vport_vqm_vfid(uint32_t vport)
{
    return (vport & DPP_VPORT_VF_FLAG) != 0 ? ((((vport >> 12) << 8) & 0x7FFu) | (vport & 0xFFu))
                                            : dpp_vport_pf_vqm_vfid(vport);
}
/* The manager of the vport's PF: endpoint x 8 + PF number. */
constexpr uint32_t dpp_vport_channel_id(uint32_t vport)
{
    return ((vport >> 9) & 0x38u) | ((vport >> 8) & 0x7u);
}
constexpr uint32_t dpp_vport_parent(uint32_t vport)
{
    return vport & DPP_VPORT_PARENT_MASK;
}
static_assert(dpp_vport_vqm_vfid(0x0000) == 0x480 && dpp_vport_channel_id(0x0000) == 0);
static_assert(dpp_vport_vqm_vfid(0x1300) == 0x48B && dpp_vport_vqm_vfid(0x1B05) == 0x105 &&
              dpp_vport_channel_id(0x1B05) == 11 && dpp_vport_parent(0x1B05) == 0x1300 &&
              dpp_vport_pf_vqm_vfid(0x1B05) == 0x48B);
static_assert(dpp_vport_vqm_vfid(0x9300) == dpp_vport_vqm_vfid(0x1300), "bit 15 takes no part");

/* ---- the per-PF manager ---- */
typedef struct dpp_vport_bc_info_t {
    uint64_t bc_bitmap[DPP_VPORT_BITMAP_WORDS];
} dpp_vport_bc_info_t;

typedef struct dpp_vport_bc_table_t {
    dpp_vport_bc_info_t bc_info;
} dpp_vport_bc_table_t;

typedef struct dpp_vport_mc_info_t {
    uint32_t is_valid;
    uint8_t mac[6];
    uint32_t mc_pf_enable;
    uint64_t mc_bitmap[DPP_VPORT_BITMAP_WORDS];
} dpp_vport_mc_info_t;
static_assert(sizeof(dpp_vport_mc_info_t) == 48);

typedef struct dpp_vport_mc_table_t {
    dpp_vport_mc_info_t *mc_info;      /* DPP_VPORT_MC_INFO_NUM records, owned */
} dpp_vport_mc_table_t;

typedef struct dpp_vport_promisc_info_t {
    uint32_t pf_enable;
    uint64_t bitmap[DPP_VPORT_BITMAP_WORDS];
} DPP_VPORT_PROMISC_INFO_T;

typedef struct dpp_vport_promisc_table_t {
    DPP_VPORT_PROMISC_INFO_T promisc_info;
} DPP_VPORT_PROMISC_TABLE_T;

typedef struct dpp_vport_mgr_t {
    dpp_vport_bc_table_t bc_table;              /* under table_lock of the broadcast table */
    dpp_vport_mc_table_t mc_table;              /* under table_lock of the multicast table */
    DPP_VPORT_PROMISC_TABLE_T uc_promisc_table; /* under table_lock of the unicast promiscuous table */
    DPP_VPORT_PROMISC_TABLE_T mc_promisc_table; /* under table_lock of the multicast promiscuous table */
    VEXA_MUTEX_T *table_lock[DPP_VPORT_TABLE_LOCK_NUM];   /* table sdt_no, for the PF and its VFs; owned */
    /* hash_search_index of the vport entries of the PF (last word) and its
     * VFs (by VF number), DPP_VPORT_HASH_INDEX_CACHE_NUM words; owned */
    uint64_t *hash_index_cache;
} dpp_vport_mgr_t;

extern "C" {
/* Slot x channel (PF index); zero until the PF registers. */
extern dpp_vport_mgr_t g_vport_mgr[DPP_VPORT_SLOT_NUM][DPP_VPORT_CHANNEL_NUM];

/* ---- manager ---- */
/*
 * The PF's manager: the multicast image and a mutex per SDT number.  A
 * failure releases what the call had made (the manager is left zero)
 * before its status is returned.
 */
[[nodiscard]] DPP_STATUS dpp_vport_mgr_init(DPP_PF_INFO_T *pf_info);
/* Releases whatever the manager holds (null locks are skipped) and zeroes
 * it; the first failure is returned. */
[[nodiscard]] DPP_STATUS dpp_vport_mgr_release(DPP_PF_INFO_T *pf_info);
[[nodiscard]] DPP_STATUS dpp_vport_table_lock(DPP_PF_INFO_T *pf_info, uint32_t sdt_no, VEXA_MUTEX_T **table_lock);
[[nodiscard]] DPP_STATUS dpp_vport_table_unlock(DPP_PF_INFO_T *pf_info, uint32_t sdt_no);
[[nodiscard]] DPP_STATUS dpp_vport_bc_table_get(DPP_PF_INFO_T *pf_info, dpp_vport_bc_table_t **out);
[[nodiscard]] DPP_STATUS dpp_vport_mc_table_get(DPP_PF_INFO_T *pf_info, dpp_vport_mc_table_t **out);
[[nodiscard]] DPP_STATUS dpp_vport_uc_promisc_table_get(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T **out);
[[nodiscard]] DPP_STATUS dpp_vport_mc_promisc_table_get(DPP_PF_INFO_T *pf_info, DPP_VPORT_PROMISC_TABLE_T **out);

/*
 * The vport behind a vqm_vfid found in a table of pf_vport's PF: below the
 * PF range, the VF of that function index (its endpoint taken from the
 * index, PF bits from pf_vport); otherwise pf_vport itself.
 */
[[nodiscard]] DPP_STATUS dpp_vport_get_by_vqm_vfid(uint16_t pf_vport, uint32_t vqm_vfid, uint16_t *vport);
/* The VF vports of one 64-bit member word (vport holds 64 entries). */
[[nodiscard]] DPP_STATUS dpp_vport_get_by_mc_bitmap(uint16_t pf_vport, uint32_t group_id, uint64_t mc_bitmap,
                                                    uint16_t *vport, uint32_t *p_vport_num);
[[nodiscard]] DPP_STATUS dpp_data_print(uint8_t *data, uint32_t len);

/*
 * The hash search index of the caller's own vport entry, kept by the PF's
 * manager so that the MAC calls need not read the entry back for each MAC.
 *
 * Every write of a vport table entry through this module is bracketed by
 * dpp_vport_entry_write_begin / _end (under the writer's lock of the
 * table); _end takes the entry as written (null after a clear or a failed
 * write).  A write moves the slot's generation on, which makes every index
 * kept for that slot stale; the writer's own vport keeps the index it has
 * just written.  The VFs of two PFs of one endpoint share entries, and
 * other writers of the slot's eRAM (the raw SMMU0 diagnostics) call
 * dpp_vport_entry_changed: the slot-wide generation covers both.
 *
 * dpp_vport_hash_index_cached_get gives what dpp_vport_hash_index_get
 * gives (codes and traces included): while the notice lines of that call
 * are printed, or when nothing is kept, it is that call (and keeps its
 * result); otherwise the index kept, read without a lock (the word and
 * the generation are atomics; see the function).
 */
uint64_t dpp_vport_entry_write_begin(const DPP_PF_INFO_T *pf_info);
void dpp_vport_entry_write_end(const DPP_PF_INFO_T *pf_info, uint64_t begin, uint32_t vqm_vfid,
                               const struct crvx_sriov_vport_t *p_written);
void dpp_vport_entry_changed(uint32_t slot);
[[nodiscard]] DPP_STATUS dpp_vport_hash_index_cached_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_index);

/* Printable name of vport attribute attr; null above 44. */
extern const char *const g_vport_table_attr_name[DPP_VPORT_ATTR_NUM];
const char *dpp_vport_table_attr_name_get(uint32_t attr);
}

/*
 * The shape of one table operation for a caller whose device handle the
 * export has looked up: the PF's DTB queue, the PF's lock of table sdt_no,
 * then op(queue) holding it.  op traces its own failure; the lock is let go
 * on every way out (a failing unlock after a failed op is traced with the
 * position that locked), and the unlock's status is the result of a
 * successful op.  Failures of the queue lookup and the lock are traced
 * naming them, at the export's site.
 */
template <typename Op>
[[nodiscard]] static DPP_STATUS dpp_vport_table_op(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t sdt_no,
                                                   const DppApiSite &at, Op op)
{
    uint32_t dev_id = dev->device_id;
    uint32_t queue = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_dtb_queue_id_get");
    }
    VEXA_MUTEX_T *p_lock = nullptr;
    if (DPP_STATUS rc = dpp_vport_table_lock(pf_info, sdt_no, &p_lock)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_table_lock");
    }
    if (p_lock == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", at.file, at.line, at.func);
    }
    if (DPP_STATUS rc = op(queue)) {
        if (vexa_comm_mutex_unlock(p_lock) != DPP_OK) {
            VEXA_COMM_TRACE_ERROR("File: [%s],Function:[%s],Line:%u mutex unlock failed!-->Return ERROR\n", at.file,
                                  at.func, static_cast<uint32_t>(at.line));
        }
        return rc;
    }
    return dpp_vport_table_unlock(pf_info, sdt_no);
}

#endif /* DPP_TBL_VPORT_H */
