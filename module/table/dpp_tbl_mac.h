/*
 * Unicast and multicast MAC tables.
 *
 * The unicast tables (SDT 64 + hash search index) map a MAC to the
 * function index of the vport that owns it; the multicast tables (SDT 76 +
 * index) map a multicast MAC, in four entries of 64 VFs each, to a member
 * bitmap and the PF's flag.  Multicast membership lives first in the PF's
 * image (the vport manager's mc_table); the MAC's four entries are then
 * rewritten from it.
 *
 * Locks: a unicast operation holds the PF's lock of its table (64 + index).
 * Every multicast operation holds the PF's lock of the first multicast
 * table (76), whatever the caller's index: the image is one per PF while
 * a VF's hash search index is its own, so one lock has to cover the image.
 */
#ifndef DPP_TBL_MAC_H
#define DPP_TBL_MAC_H

#include "dpp_drv_hash.h"
#include "dpp_drv_plan.h"
#include "dpp_np_api.h"
#include "dpp_tbl_vport.h"

#define DPP_MAC_HASH_INDEX_NUM 4u            /* tables per family, one per hash search index */
#define DPP_MAC_DUMP_ENTRY_MAX 8224u         /* entries one table dump collects; items a dump returns */
#define DPP_MAC_DUMP_DMA_SIZE 0x400000u      /* the table's dump buffer */
#define DPP_MC_GROUP_NUM 4u                  /* entries of one multicast MAC */
#define DPP_MC_GROUP_VF_NUM 64u
#define DPP_MC_PF_FLAG_NUM 1028u             /* PF-flagged MACs one multicast dump tells apart by list */
#define DPP_MC_VF_NUM_MAX (DPP_MC_GROUP_NUM * DPP_MC_GROUP_VF_NUM)

static_assert(DPP_MAC_DUMP_ENTRY_MAX == DPP_MAC_DUMP_NUM_MAX, "the dumps return what one table dump collects");
static_assert(DPP_MC_GROUP_NUM == DPP_VPORT_BITMAP_WORDS);

/* MAC bytes for a "%02x:%02x:%02x:%02x:%02x:%02x" conversion. */
#define DPP_MAC_FMT "%02x:%02x:%02x:%02x:%02x:%02x"
#define DPP_MAC_ARG(m) (m)[0], (m)[1], (m)[2], (m)[3], (m)[4], (m)[5]

/* One MAC of the multicast dump whose PF flag was already listed. */
typedef struct mc_pf_flag_mgr {
    uint8_t mc_addr[CRVX_MAC_ADDR_LEN];
    uint16_t pf_flag;
} MC_PF_FLAG_MGR;
static_assert(sizeof(MC_PF_FLAG_MGR) == 8);
static_assert(sizeof(MAC_VPORT_INFO) == 8 && offsetof(MAC_VPORT_INFO, vport) == 6);

/* The member word and bit of a VF in a 256-VF membership image. */
constexpr uint32_t dpp_mc_group_of(uint32_t vport)
{
    return (vport & 0xFFu) >> 6;
}
constexpr uint64_t dpp_mc_bit_of(uint32_t vport)
{
    return uint64_t{1} << (63u - (vport & 63u));
}
static_assert(dpp_mc_group_of(0x0800) == 0 && dpp_mc_bit_of(0x0800) == uint64_t{1} << 63);
static_assert(dpp_mc_group_of(0x0841) == 1 && dpp_mc_bit_of(0x0841) == uint64_t{1} << 62);
static_assert(dpp_mc_group_of(0x08FF) == 3 && dpp_mc_bit_of(0x08FF) == 1);

extern "C" {
/* ---- whole-table dumps ---- */
/*
 * Every entry of hash table sdt_no that lives in its bulk's ZCAM, unpacked
 * with the table's own function.  *p_entry_num: in, the records out holds
 * (0, or more than 8224: 8224); out, the records written.  A table holding
 * more than that fills out and returns 0xd16 after a truncation line.  The
 * caller holds the table's lock; the queue's dump lock is taken inside.
 */
[[nodiscard]] DPP_STATUS dpp_apt_dtb_hash_table_unicast_mac_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                                 CRVX_L2_ENTRY_T *out, uint32_t *p_entry_num);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_hash_table_multicast_mac_dump(DPP_DEV_T *dev, uint32_t queue_id,
                                                                   uint32_t sdt_no, crvx_mc_t *out,
                                                                   uint32_t *p_entry_num);

/* ---- the multicast image (caller holds the PF's multicast lock) ---- */
/* The caller joins the MAC (a free record for a new MAC); 0x80000D00 when
 * all 1028 records are in use. */
[[nodiscard]] DPP_STATUS dpp_vport_mc_info_add(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
/* The caller leaves the MAC; a record with no member left becomes free.  A
 * MAC not in the image changes nothing. */
[[nodiscard]] DPP_STATUS dpp_vport_mc_info_del(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
/* The MAC's four entries of table sdt_no rewritten from the image (deleted
 * when the image no longer holds the MAC); the first failure is returned. */
[[nodiscard]] DPP_STATUS dpp_vport_mc_table_insert(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t queue_id,
                                                   uint32_t sdt_no, const uint8_t *mac);

/* ---- prints and the PF-flag list of the multicast dump ---- */
void dpp_l2_entry_print(const CRVX_L2_ENTRY_T *p_entry);
void dpp_mc_entry_print(const crvx_mc_t *p_entry);
/* Record index of the list (0..1027) becomes {mac, 1}. */
[[nodiscard]] DPP_STATUS dpp_mc_pf_flag_add(MC_PF_FLAG_MGR *list, uint32_t index, const uint8_t *mac);
/* 0 when one of the first num records holds mac, 1 otherwise. */
[[nodiscard]] DPP_STATUS dpp_mc_pf_flag_search(const MC_PF_FLAG_MGR *list, uint32_t num, const uint8_t *mac);
}

/*
 * One MAC-table operation for a caller whose device handle the export has
 * looked up: the PF's DTB queue, the caller's hash search index (0..3; its
 * table is sdt_first + index), the PF's lock of lock_sdt (the table itself
 * when lock_sdt is 0), then op(queue, sdt_no) holding it.  The lock is let
 * go on every way out; a successful op's result is the unlock's status.
 */
template <typename Op>
[[nodiscard]] static DPP_STATUS dpp_mac_table_op(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, uint32_t sdt_first,
                                                 uint32_t lock_sdt, const DppApiSite &at, Op op)
{
    uint32_t dev_id = dev->device_id;
    uint32_t queue = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_dtb_queue_id_get");
    }
    uint32_t index = 0;
    if (DPP_STATUS rc = dpp_vport_hash_index_cached_get(pf_info, &index)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_hash_index_get");
    }
    /* four tables per family: the other values name no table */
    if (DPP_STATUS rc = vexa_check::index_fast(dev_id, true, index, 0, DPP_MAC_HASH_INDEX_NUM - 1, at.file, at.line,
                                               at.func)) {
        return rc;
    }
    uint32_t sdt_no = sdt_first + index;
    uint32_t lock_no = lock_sdt != 0 ? lock_sdt : sdt_no;
    VEXA_MUTEX_T *p_lock = nullptr;
    if (DPP_STATUS rc = dpp_vport_table_lock(pf_info, lock_no, &p_lock)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_table_lock");
    }
    if (p_lock == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", at.file, at.line, at.func);
    }
    if (DPP_STATUS rc = op(queue, sdt_no)) {
        if (vexa_comm_mutex_unlock(p_lock) != DPP_OK) {
            VEXA_COMM_TRACE_ERROR("File: [%s],Function:[%s],Line:%u mutex unlock failed!-->Return ERROR\n", at.file,
                                  at.func, static_cast<uint32_t>(at.line));
        }
        return rc;
    }
    return dpp_vport_table_unlock(pf_info, lock_no);
}

#endif /* DPP_TBL_MAC_H */
