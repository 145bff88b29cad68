/*
 * What the DTB sources share and nobody else sees: the element addressing,
 * the manager and queue lookups, the map of given-up elements, element
 * reservation, and the one issue and completion-wait routine that both
 * directions run.
 *
 * Ownership of an element is carried by its ack word 0 in DMA memory: the
 * queue mutex is held only while an element is probed, filled and handed
 * to the NP, so several callers may have elements of one queue in flight
 * and wait for them at the same time.  The NP writes the completion word
 * last; the host reads it with acquire semantics, and publishes an element
 * in the order payload, mark 0x11111100, kick register.
 */
#ifndef DPP_DTB_INTERNAL_H
#define DPP_DTB_INTERNAL_H

#include "dpp_dtb.h"

/*
 * A routine shared by the down and up forms of an exported call logs its
 * checks and its callees' failures under the name of the exported call
 * that runs it, as each form did when it had a copy of its own.
 */
struct DtbCaller {
    const char *func;
};

#define DPP_DTB_CALLER (DtbCaller{__func__})
#define DPP_DTB_QUEUE_CHECK_AS(who, dev, q) dpp_dtb_cfg_queue_check((dev), (q), __FILE__, __LINE__, (who).func)
#define DPP_DTB_CHECK_INDEX_AS(who, dev_id, val, min, max) \
    vexa_check::index_fast((dev_id), true, (val), (min), (max), __FILE__, __LINE__, (who).func)
#define DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, callee_name) \
    vexa_check::callee((dev_id), true, "VEXA", (rc), __FILE__, __LINE__, (who).func, (callee_name))

/* The queue and device mutexes: a failing unlock is traced with the
 * position that took the lock. */
#define DPP_DTB_QUEUE_LOCK(name, mutex) VEXA_MUTEX_GUARD(name, mutex)
#define DPP_DTB_QUEUE_LOCK_AS(name, who, mutex) VexaMutexGuard name((mutex), __FILE__, (who).func, __LINE__)

/* ---- element addressing -------------------------------------------------------------- */

static inline uint32_t dpp_dtb_to_be32(uint32_t v)
{
    return vexa_comm_is_big_endian() != 0 ? v : __builtin_bswap32(v);
}

static inline uint32_t *dpp_dtb_word_ptr(uint64_t addr)
{
    return reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(addr));
}

/* acquire: data the NP wrote before its completion word is seen after it */
static inline uint32_t dpp_dtb_ack_load(const uint32_t *p_word)
{
    return dpp_dtb_to_be32(__atomic_load_n(p_word, __ATOMIC_ACQUIRE));
}

struct dpp_dtb_ring_view {
    uint64_t start_phy_addr;
    uint64_t start_vir_addr;
    uint32_t item_size;
    uint32_t *p_wr_index;
};

static inline dpp_dtb_ring_view dpp_dtb_ring(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag)
{
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        DPP_DTB_TAB_UP_INFO_T &t = p_info->tab_up;
        return {t.start_phy_addr, t.start_vir_addr, t.item_size, &t.wr_index};
    }
    DPP_DTB_TAB_DOWN_INFO_T &t = p_info->tab_down;
    return {t.start_phy_addr, t.start_vir_addr, t.item_size, &t.wr_index};
}

static inline uint64_t dpp_dtb_item_phy(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    dpp_dtb_ring_view r = dpp_dtb_ring(p_info, dir_flag);
    return r.start_phy_addr + static_cast<uint64_t>(index) * r.item_size;
}

static inline uint64_t dpp_dtb_item_vir(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    dpp_dtb_ring_view r = dpp_dtb_ring(p_info, dir_flag);
    return r.start_vir_addr + static_cast<uint64_t>(index) * r.item_size;
}

/*
 * An element reached without the checked accessors.  dpp_dtb_item_ack_rd,
 * dpp_dtb_item_ack_wr and dpp_dtb_item_buff_wr check the handle and queue
 * number, the direction and element, the word position and the buffer, that
 * the manager exists and that the queue is initialised, and then touch the
 * word at the element's address.  The issue, probe and wait hold p_info of
 * their queue, found through those same checks, with the direction, element
 * and buffer already checked: of all that only the queue's init_flag can
 * have changed since, and it is read again here.  When this answers false
 * the checked accessor runs and prints what it prints.
 */
static inline bool dpp_dtb_item_direct(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    /* dpp_dtb_wr32 / dpp_dtb_rd32 refuse address 0 */
    return p_info->init_flag != 0 && dir_flag < DPP_DTB_DIR_TYPE_MAX && index < DPP_DTB_QUEUE_ITEM_NUM_MAX &&
           dpp_dtb_item_vir(p_info, dir_flag, index) != 0;
}

/* What dpp_dtb_wr32 stores at ack word 0 (release: the payload first). */
static inline void dpp_dtb_ack0_store(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index,
                                      uint32_t data)
{
    __atomic_store_n(dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, index)), dpp_dtb_to_be32(data),
                     __ATOMIC_RELEASE);
}

/* What dpp_dtb_rd32 loads from ack word 0. */
static inline uint32_t dpp_dtb_ack0_load(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    return dpp_dtb_ack_load(dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, index)));
}

/* Bits 31..8 of a completion word of the ring's direction. */
static constexpr uint32_t dpp_dtb_done_pattern(uint32_t dir_flag)
{
    return dir_flag == DPP_DTB_DIR_UP_TYPE ? DPP_DTB_ACK_UP_DONE : DPP_DTB_ACK_DOWN_DONE;
}

static inline void dpp_dtb_up_user_addr_clear(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t index)
{
    p_info->tab_up.user_addr[index] = DPP_DTB_TAB_UP_USER_ADDR_T{};
}

/*
 * The map of given-up elements is changed by the completion waits, which run
 * without the queue mutex, and by the probe and ring init, which hold it:
 * every change is one atomic operation.  A wait marks its element last, after
 * it is done with the element's bookkeeping (release); the probe reads the
 * map before it reuses that bookkeeping (acquire).
 */
static inline void dpp_dtb_overtime_mark(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    __atomic_fetch_or(&p_info->overtime_map[dir_flag], 1u << index, __ATOMIC_RELEASE);
}

static inline bool dpp_dtb_overtime_marked(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    return (__atomic_load_n(&p_info->overtime_map[dir_flag], __ATOMIC_ACQUIRE) & (1u << index)) != 0;
}

static inline void dpp_dtb_overtime_unmark(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    __atomic_fetch_and(&p_info->overtime_map[dir_flag], ~(1u << index), __ATOMIC_RELAXED);
}

static inline void dpp_dtb_overtime_forget(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag)
{
    __atomic_store_n(&p_info->overtime_map[dir_flag], 0u, __ATOMIC_RELAXED);
}

/* ---- lookups (dpp_dtb_ring.cpp) -------------------------------------------------------- */

/*
 * A queue's init_flag or vport has changed: the remembered answers of the
 * lookup by vport are stale from now on.  Called after the change (release:
 * a lookup that sees the new count also sees the change).
 */
static inline void dpp_dtb_owner_changed(DPP_DTB_MGR_T *p_mgr)
{
    __atomic_fetch_add(&p_mgr->owner_gen, 1u, __ATOMIC_RELEASE);
}

/* The manager of the handle's (slot, device); 0xd01 when there is none. */
[[nodiscard]] DPP_STATUS dpp_dtb_mgr_of(DPP_DEV_T *dev, DPP_DTB_MGR_T **pp_mgr);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_info_of(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T **pp_info);
/* As above, and the queue must have been initialised (0xd05). */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_ready_check(DPP_DEV_T *dev, uint32_t queue_id,
                                                   DPP_DTB_QUEUE_INFO_T **pp_info);

/* dpp_dtb_queue_ready_check, whose lookups of an existing manager and an
 * initialised queue are two loads; anything else takes the call and its
 * line.  The caller has checked the queue number. */
[[nodiscard]] static inline DPP_STATUS dpp_dtb_queue_ready(DPP_DEV_T *dev, uint32_t queue_id,
                                                           DPP_DTB_QUEUE_INFO_T **pp_info)
{
    uint32_t slot = dev->pcie_channel.slot;
    if (slot < DPP_DEV_SLOT_MAX && dev->device_id < DPP_DEV_CHANNEL_MAX && queue_id < DPP_DTB_QUEUE_NUM_MAX) {
        DPP_DTB_MGR_T *p_mgr = p_dpp_dtb_mgr[slot][dev->device_id];
        if (p_mgr != nullptr && p_mgr->queue_info[queue_id].init_flag != 0) {
            *pp_info = &p_mgr->queue_info[queue_id];
            return DPP_OK;
        }
    }
    return dpp_dtb_queue_ready_check(dev, queue_id, pp_info);
}

[[nodiscard]] DPP_STATUS dpp_dtb_dir_index_check(DPP_DEV_T *dev, uint32_t dir_flag, uint32_t index,
                                                 const char *file, int line, const char *func);
#define DPP_DTB_DIR_INDEX_CHECK(dev, dir, index) \
    dpp_dtb_dir_index_check((dev), (dir), (index), __FILE__, __LINE__, __func__)

/* ---- reservation and issue, either direction (dpp_dtb_ring.cpp, dpp_dtb_issue.cpp) ------- */

/* The probe's checked read of an element's ack word, with the probe's line
 * when it fails. */
[[nodiscard]] DPP_STATUS dpp_dtb_item_probe_ack_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                                   uint32_t index, uint32_t *p_ack);

/*
 * Probe at most 32 elements from the ring's wr_index for a free one; the
 * counter advances after every probe.  An element given up after a time-out
 * is taken back only once the NP's late completion shows in its ack word
 * (or the host has freed it by hand).
 * Caller holds the queue mutex.
 */
[[nodiscard]] static inline DPP_STATUS dpp_dtb_item_probe(DPP_DEV_T *dev, uint32_t queue_id,
                                                          DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag,
                                                          uint32_t *p_index)
{
    dpp_dtb_ring_view ring = dpp_dtb_ring(p_info, dir_flag);

    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        uint32_t index = *ring.p_wr_index & DPP_DTB_ITEM_INDEX_MASK;
        uint32_t ack = 0;
        if (dpp_dtb_item_direct(p_info, dir_flag, index)) {
            ack = dpp_dtb_ack0_load(p_info, dir_flag, index);
        } else if (DPP_STATUS rc = dpp_dtb_item_probe_ack_rd(dev, queue_id, dir_flag, index, &ack)) {
            return rc;
        }
        (*ring.p_wr_index)++;
        if (dpp_dtb_overtime_marked(p_info, dir_flag, index)) {
            if ((ack >> 8) != dpp_dtb_done_pattern(dir_flag) && (ack & DPP_DTB_ACK_FREE_MASK) != 0) {
                continue;
            }
            dpp_dtb_overtime_unmark(p_info, dir_flag, index);
            *p_index = index;
            return DPP_OK;
        }
        if ((ack & DPP_DTB_ACK_FREE_MASK) == 0) {
            *p_index = index;
            return DPP_OK;
        }
    }
    return DPP_RC_DTB_ITEM_BUSY;
}

/* What the kick registers are given for element index of the ring. */
static inline void dpp_dtb_item_info_fill(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index,
                                          uint32_t int_flag, uint32_t words, DPP_DTB_QUEUE_ITEM_INFO_T *p_item)
{
    uint64_t phy = dpp_dtb_item_phy(p_info, dir_flag, index);
    p_item->cmd_vld = 1;
    p_item->cmd_type = dir_flag;
    p_item->int_en = int_flag;
    p_item->data_len = words / DPP_DTB_LEN_UNIT_WORDS;
    p_item->data_laddr = static_cast<uint32_t>((phy >> 4) & 0xFFFFFFFFull);
    p_item->data_hddr = static_cast<uint32_t>(phy >> 36);
}

/* The queue's mutex for the issue and reservation sequences: the device
 * manager's answer, with its line under the caller's name when it fails. */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_mutex_get(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id,
                                                 VEXA_MUTEX_T **pp_mutex);

[[nodiscard]] static inline DPP_STATUS dpp_dtb_queue_mutex_of(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id,
                                                              VEXA_MUTEX_T **pp_mutex)
{
    if (VEXA_MUTEX_T *p_mutex = dpp_dev_dtb_queue_mutex_find(dev, queue_id)) {
        *pp_mutex = p_mutex;
        return DPP_OK;
    }
    return dpp_dtb_queue_mutex_get(who, dev, queue_id, pp_mutex);
}
/*
 * Take a free element of the ring: 0xd0b when the NP holds all of them
 * (free count 0), else the probe's answer.  Caller holds the queue mutex.
 */
/* The reservation's line when the free count cannot be read. */
[[nodiscard]] DPP_STATUS dpp_dtb_item_reserve_fail(DtbCaller who, DPP_DEV_T *dev, DPP_STATUS rc);

[[nodiscard]] static inline DPP_STATUS dpp_dtb_item_reserve(DtbCaller who, const dpp_dtb_queue_regs &regs,
                                                            DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag,
                                                            uint32_t *p_index)
{
    uint32_t item_num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_regs_unused_item_num_get(regs, &item_num)) {
        return dpp_dtb_item_reserve_fail(who, regs.dev, rc);
    }
    if (item_num == 0) {
        return DPP_RC_DTB_QUEUE_FULL;
    }
    return dpp_dtb_item_probe(regs.dev, regs.queue_id, p_info, dir_flag, p_index);
}

/*
 * Fill an element with len payload words and hand it to the NP.  Down: a
 * free element is taken and written to *p_item_index.  Up: *p_item_index
 * is the element reserved for the dump, and data_len the result words it
 * brings back.  The caller has checked its arguments.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_info_set(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                              uint32_t int_flag, uint32_t len, const uint32_t *p_data,
                                              uint32_t data_len, uint32_t *p_item_index);
/*
 * Wait for the NP's completion of an element.  Down: 0, the NP's error
 * status, or 0xd1a on time-out; the element is freed on completion.  Up:
 * 0 on a successful completion (the result is still to be read), or 1 on
 * time-out.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_success_status_check(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id,
                                                          uint32_t dir_flag, uint32_t element_id);

/* ---- prints (dpp_dtb_prt.cpp) ---------------------------------------------------------- */

/* The element's addresses, ack words and first payload words. */
[[nodiscard]] DPP_STATUS dpp_dtb_table_element_info_prt(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id,
                                                        uint32_t dir_flag, uint32_t element_id);
/* The register block printed after a time-out; the first failing step ends it. */
[[nodiscard]] DPP_STATUS dpp_dtb_overtime_reg_prt(DPP_DEV_T *dev);

/* ---- registry (dpp_dtb_registry.cpp) ----------------------------------------------------- */

/* Free every record still on the registry's list and drop the tree; no
 * lookups, so it also frees records their keys no longer lead to. */
void dpp_dtb_dump_addr_rb_drop(VEXA_RB_CFG *p_rb);

#endif /* DPP_DTB_INTERNAL_H */
