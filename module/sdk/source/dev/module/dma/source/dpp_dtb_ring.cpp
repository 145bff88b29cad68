/*
 * DTB rings and elements: the queue lookups, ring init, the element
 * accessors, and taking a free element of a ring.
 */
#include "dpp_dtb_internal.h"

namespace {

/* The element header as the NP sees it: four big-endian words. */
struct dpp_dtb_item_ack_t {
    // Ack header of DPP_DTB_ITEM_ACK_WORDS words at the start of each element; the data area
    // follows it.
    uint32_t ack[DPP_DTB_ITEM_ACK_WORDS];
};
// These assertions fix the element and ring layout that the address arithmetic below relies on.
static_assert(sizeof(dpp_dtb_item_ack_t) == DPP_DTB_ITEM_ACK_SIZE);
static_assert(DPP_DTB_ITEM_SIZE == 0x4010u);
// The up ring starts right after 64 down elements in the queue's memory.
static_assert(DPP_DTB_QUEUE_UP_RING_OFFSET == 64u * DPP_DTB_ITEM_SIZE);
// The up ring, placed at that offset, must end within DPP_DTB_QUEUE_DMA_SIZE.
static_assert(DPP_DTB_QUEUE_UP_RING_OFFSET + DPP_DTB_QUEUE_ITEM_NUM_MAX * DPP_DTB_ITEM_SIZE <=
              DPP_DTB_QUEUE_DMA_SIZE);
static_assert(DPP_DTB_DOWN_DATA_LEN_MAX / DPP_DTB_LEN_UNIT_WORDS == DPP_DTB_ITEM_DATA_LEN_MAX);
static_assert(DPP_RC_DTB_DOWN_NP_STATUS(0x00) == 0x5A5A5A00u);
// The element count is a power of two and the mask is count minus one, so masking an index wraps
// it within the ring.
static_assert((DPP_DTB_QUEUE_ITEM_NUM_MAX & (DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) == 0 &&
              DPP_DTB_ITEM_INDEX_MASK == DPP_DTB_QUEUE_ITEM_NUM_MAX - 1);

/*
 * Ring init of one direction.  The memory test writes the pattern into ack
 * word 0 of every element and reads the 32 words back; a ring that fails it
 * is not left marked as initialised.
 */
DPP_STATUS dpp_dtb_queue_ring_init(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                   DPP_DTB_QUEUE_CFG_T *p_queue_cfg)
{
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    DPP_DTB_MGR_T *p_mgr = nullptr;
    if (DPP_STATUS rc = dpp_dtb_mgr_of(dev, &p_mgr)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = &p_mgr->queue_info[queue_id];

    // The flag is raised before the memory test runs through the element accessors, and each
    // failure path below lowers it again and counts an owner change.
    p_info->init_flag = 1;
    p_info->slot_id = slot;
    p_info->vport = dev->pcie_channel.vport;
    // init_flag and vport are what dpp_dtb_queue_id_get's remembered answers depend on, so every
    // change to them moves the owner count on.
    dpp_dtb_owner_changed(p_mgr);
    dpp_dtb_overtime_forget(p_info, dir_flag);
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        DPP_DTB_TAB_UP_INFO_T &t = p_info->tab_up;
        // An item size of 0 selects DPP_DTB_ITEM_SIZE. dpp_dtb_down_channel_addr_set and
        // dpp_dtb_dump_channel_addr_set are passed 0 by the ring address setter, so rings placed
        // that way use the default.
        t.item_size = p_queue_cfg->up_item_size != 0 ? p_queue_cfg->up_item_size : DPP_DTB_ITEM_SIZE;
        t.start_phy_addr = p_queue_cfg->up_start_phy_addr;
        t.start_vir_addr = p_queue_cfg->up_start_vir_addr;
        t.wr_index = 0;
        t.rd_index = 0;
    } else {
        DPP_DTB_TAB_DOWN_INFO_T &t = p_info->tab_down;
        t.item_size = p_queue_cfg->down_item_size != 0 ? p_queue_cfg->down_item_size : DPP_DTB_ITEM_SIZE;
        t.start_phy_addr = p_queue_cfg->down_start_phy_addr;
        t.start_vir_addr = p_queue_cfg->down_start_vir_addr;
        t.wr_index = 0;
        t.rd_index = 0;
    }

    // The first pass writes the pattern to ack word 0 of every element.
    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, dir_flag, i, 0, DPP_DTB_ACK_MEM_TEST)) {
            p_info->init_flag = 0;
            dpp_dtb_owner_changed(p_mgr);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
    }
    // The second pass reads each word back only after all of them have been written.
    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        uint32_t ack = 0;
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, i, 0, &ack)) {
            p_info->init_flag = 0;
            dpp_dtb_owner_changed(p_mgr);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
        // A word that reads back differently fails the ring with DPP_RC_DTB_MEM_ALLOC.
        if (ack != DPP_DTB_ACK_MEM_TEST) {
            if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
                VEXA_COMM_PRINT("dtb slot [%d] queue [%d] init faild, mem err!!!\n", slot, queue_id);
            } else {
                VEXA_COMM_PRINT("dtb slot [%d] queue [%d] down init faild, mem err!!!\n", slot, queue_id);
            }
            p_info->init_flag = 0;
            dpp_dtb_owner_changed(p_mgr);
            return DPP_RC_DTB_MEM_ALLOC;
        }
    }

    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        VEXA_COMM_PRINT("dtb slot [%d] queue [%d] up init success!!!\n", slot, queue_id);
    } else {
        VEXA_COMM_PRINT("dtb slot [%d] queue [%d] down init success!!!\n", slot, queue_id);
    }
    // After the test, item_size × DPP_DTB_QUEUE_ITEM_NUM_MAX bytes from the ring start are zeroed,
    // so no element keeps the test pattern in its ack word.
    dpp_dtb_ring_view ring = dpp_dtb_ring(p_info, dir_flag);
    __builtin_memset(dpp_dtb_word_ptr(ring.start_vir_addr), 0,
                     static_cast<size_t>(ring.item_size) * DPP_DTB_QUEUE_ITEM_NUM_MAX);
    return DPP_OK;
}


/*
 * The checks every element accessor makes, in their order: queue, direction
 * and index, ack word position, the caller's buffer where the accessor takes
 * one, and an initialised queue.  The lines name the exported accessor.
 */
DPP_STATUS dpp_dtb_item_access_check(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                     uint32_t index, uint32_t pos, bool takes_buffer, const void *p_buffer,
                                     DPP_DTB_QUEUE_INFO_T **pp_info)
{
    // The checks run in order and the first failure returns, so a bad queue is reported before a
    // bad direction or index.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK_AS(who, dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = dpp_dtb_dir_index_check(dev, dir_flag, index, __FILE__, __LINE__, who.func)) {
        return rc;
    }
    // pos is bounded by the number of ack words for every accessor, including the buffer reads and
    // writes.
    if (DPP_STATUS rc = DPP_DTB_CHECK_INDEX_AS(who, dev_id, pos, 0, DPP_DTB_ITEM_ACK_WORDS - 1)) {
        return rc;
    }
    // Only accessors that pass takes_buffer true have their buffer tested; dpp_dtb_item_ack_wr
    // passes false and a null pointer.
    if (takes_buffer && p_buffer == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", __FILE__, __LINE__, who.func);
    }
    return dpp_dtb_queue_ready(dev, queue_id, pp_info);
}

/*
 * A remembered lookup answer: bits 15..0 the vport, bits 22..16 the queue,
 * bit 23 set in every hint (a zero-filled manager holds none), bits 63..32
 * the owner-change count it was found under.
 */
constexpr uint64_t k_dtb_hint_valid = 1ull << 23;

// Example: PF 9 has vport 0x1100. The low three function bits give 1, the shifted endpoint bits
// give 8, together 9; XOR with vport & 0x3F (0) gives slot 9. Each part is masked to six bits, so
// the result is always below 64.
inline uint32_t dpp_dtb_queue_hint_slot(uint32_t vport)
{
    /* PF k is ((k / 8) << 12) | ((k % 8) << 8): its endpoint and function
     * bits pick distinct slots for 64 PFs; a VF's number spreads VFs */
    return (((vport >> 8) & 0x7u) | ((vport >> 9) & 0x38u)) ^ (vport & 0x3Fu);
}

inline uint64_t dpp_dtb_queue_hint_make(uint32_t vport, uint32_t queue, uint32_t gen)
{
    // Example: vport 0x1100, queue 5, count 7 give 0x0000000700851100.
    return (uint64_t{gen} << 32) | k_dtb_hint_valid | (uint64_t{queue & 0x7Fu} << 16) | (vport & 0xFFFFu);
}

inline bool dpp_dtb_queue_hint_take(uint64_t hint, uint32_t vport, uint32_t gen, uint32_t *p_queue)
{
    // A hint is rejected if it lacks the valid bit (zero-filled manager), belongs to another vport
    // sharing the slot, or was made under an older owner count.
    if ((hint & k_dtb_hint_valid) == 0 || (hint & 0xFFFFu) != vport || (hint >> 32) != gen) {
        return false;
    }
    *p_queue = static_cast<uint32_t>((hint >> 16) & 0x7Fu);
    return true;
}
static_assert(DPP_DTB_QUEUE_NUM_MAX <= 0x80u && DPP_DTB_QUEUE_HINT_NUM == 64u);

} // namespace

/* The manager of the handle's (slot, device); 0xd01 when there is none. */
DPP_STATUS dpp_dtb_mgr_of(DPP_DEV_T *dev, DPP_DTB_MGR_T **pp_mgr)
{
    uint32_t slot = dev->pcie_channel.slot;
    DPP_DTB_MGR_T *p_mgr = dpp_dtb_mgr_get(slot, dev->device_id);
    if (p_mgr == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: DTB Manager is not exist!!!\n", slot,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    *pp_mgr = p_mgr;
    return DPP_OK;
}

// queue_id is not checked here; callers must already have bounded it, since it indexes queue_info
// directly.
DPP_STATUS dpp_dtb_queue_info_of(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T **pp_info)
{
    DPP_DTB_MGR_T *p_mgr = nullptr;
    if (DPP_STATUS rc = dpp_dtb_mgr_of(dev, &p_mgr)) {
        return rc;
    }
    *pp_info = &p_mgr->queue_info[queue_id];
    return DPP_OK;
}

/* As above, and the queue must have been initialised. */
DPP_STATUS dpp_dtb_queue_ready_check(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T **pp_info)
{
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, pp_info)) {
        return rc;
    }
    // A queue is usable only after its ring init has left init_flag set.
    if ((*pp_info)->init_flag == 0) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d is not init.\n", dev->pcie_channel.slot, queue_id);
        return DPP_RC_DTB_QUEUE_NOT_INIT;
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dir_index_check(DPP_DEV_T *dev, uint32_t dir_flag, uint32_t index, const char *file, int line,
                                   const char *func)
{
    // The direction must lie between the down and up types; the index is then bounded by the ring
    // size.
    if (DPP_STATUS rc = vexa_check::index_fast(dev->device_id, true, dir_flag, DPP_DTB_DIR_DOWN_TYPE,
                                          DPP_DTB_DIR_UP_TYPE, file, line, func)) {
        return rc;
    }
    return vexa_check::index_fast(dev->device_id, true, index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1, file, line, func);
}

DPP_STATUS dpp_dtb_item_probe_ack_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                     uint32_t *p_ack)
{
    // Reads ack word 0 of the element; errors are reported under the name dpp_dtb_item_probe.
    if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, index, 0, p_ack)) {
        return vexa_check::callee(dev->device_id, true, "VEXA", rc, __FILE__, __LINE__, "dpp_dtb_item_probe",
                                  "dpp_dtb_item_ack_rd");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_reserve_fail(DtbCaller who, DPP_DEV_T *dev, DPP_STATUS rc)
{
    // Reports the failure under the unused-item count call.
    return DPP_DTB_ERR_CALLEE_AS(who, dev->device_id, rc, "dpp_dtb_queue_unused_item_num_get");
}

DPP_STATUS dpp_dtb_queue_mutex_get(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, VEXA_MUTEX_T **pp_mutex)
{
    // This is the per-queue DTB mutex, indexed by queue_id.
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, queue_id, pp_mutex)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev->device_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    return DPP_OK;
}

extern "C" {

/* ---- rings and queue lookup ------------------------------------------------------------ */

DPP_STATUS dpp_dtb_queue_down_init(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_CFG_T *p_queue_cfg)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    if (p_queue_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    return dpp_dtb_queue_ring_init(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, p_queue_cfg);
}

DPP_STATUS dpp_dtb_queue_dump_init(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_CFG_T *p_queue_cfg)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // Only the up ring init also bounds the slot.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev->pcie_channel.slot, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (p_queue_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    return dpp_dtb_queue_ring_init(dev, queue_id, DPP_DTB_DIR_UP_TYPE, p_queue_cfg);
}

DPP_STATUS dpp_dtb_down_channel_addr_set(DPP_DEV_T *dev, uint32_t channelId, uint64_t phyAddr, uint64_t virAddr,
                                         uint32_t size)
{
    // size becomes down_item_size, where 0 selects the default element size.
    DPP_DTB_QUEUE_CFG_T cfg = {};
    cfg.down_start_phy_addr = phyAddr;
    cfg.down_start_vir_addr = virAddr;
    cfg.down_item_size = size;
    DPP_STATUS rc = dpp_dtb_queue_down_init(dev, channelId, &cfg);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_queue_down_init");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_channel_addr_set(DPP_DEV_T *dev, uint32_t channelId, uint64_t phyAddr, uint64_t virAddr,
                                         uint32_t size)
{
    DPP_DTB_QUEUE_CFG_T cfg = {};
    cfg.up_start_phy_addr = phyAddr;
    cfg.up_start_vir_addr = virAddr;
    cfg.up_item_size = size;
    DPP_STATUS rc = dpp_dtb_queue_dump_init(dev, channelId, &cfg);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_queue_dump_init");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_id_free(DPP_DEV_T *dev, uint32_t queue_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    DPP_DTB_MGR_T *p_mgr = nullptr;
    if (DPP_STATUS rc = dpp_dtb_mgr_of(dev, &p_mgr)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = &p_mgr->queue_info[queue_id];
    uint32_t item_num = 0;
    // The free count is taken before any field is touched, so a busy queue is left exactly as it
    // was.
    if (DPP_STATUS rc = dpp_dtb_queue_unused_item_num_get(dev, queue_id, &item_num)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_unused_item_num_get");
    }
    // Every element of the ring must be free; otherwise DPP_RC_DTB_QUEUE_BUSY is returned.
    if (item_num != DPP_DTB_QUEUE_ITEM_NUM_MAX) {
        return DPP_RC_DTB_QUEUE_BUSY;
    }
    // Clearing init_flag counts an owner change, so remembered lookups for this queue stop being
    // used.
    p_info->init_flag = 0;
    dpp_dtb_owner_changed(p_mgr);
    // Both ring records go back to zero, including their start addresses and indexes.
    p_info->tab_up = DPP_DTB_TAB_UP_INFO_T{};
    p_info->tab_down = DPP_DTB_TAB_DOWN_INFO_T{};
    dpp_dtb_overtime_forget(p_info, DPP_DTB_DIR_DOWN_TYPE);
    dpp_dtb_overtime_forget(p_info, DPP_DTB_DIR_UP_TYPE);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_id_search_by_vport(DPP_DEV_T *dev, uint32_t *p_queue_arr, uint32_t *p_num)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    if (p_queue_arr == nullptr || p_num == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    DPP_DTB_MGR_T *p_mgr = nullptr;
    if (DPP_STATUS rc = dpp_dtb_mgr_of(dev, &p_mgr)) {
        return rc;
    }
    uint32_t vport = dev->pcie_channel.vport;
    uint32_t num = 0;
    // The scan runs in ascending order, so entry 0 is the lowest queue. p_queue_arr must hold up
    // to DPP_DTB_QUEUE_NUM_MAX entries.
    for (uint32_t q = 0; q < DPP_DTB_QUEUE_NUM_MAX; q++) {
        const DPP_DTB_QUEUE_INFO_T &info = p_mgr->queue_info[q];
        if (info.init_flag != 0 && info.vport == vport) {
            p_queue_arr[num++] = q;
        }
    }
    *p_num = num;
    // *p_num is written as 0 even when the call fails.
    if (num == 0) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: vport 0x%04x no queue not found!!!\n",
                              dev->pcie_channel.slot, DPP_RC_DTB_VPORT_NO_QUEUE, vport);
        return DPP_RC_DTB_VPORT_NO_QUEUE;
    }
    return DPP_OK;
}

/*
 * The lowest queue of a vport is what the search by vport answers first.
 * The manager remembers that answer per vport together with the count of
 * owner changes it was found under (see DPP_DTB_MGR_T): while no queue's
 * init_flag or vport has changed since, a new search would scan the same
 * bookkeeping and answer the same queue, so the remembered one is given.
 * Any change moves the count on and the next call searches again; a
 * search that finds nothing is never remembered, so its line is printed
 * every time.
 */
DPP_STATUS dpp_dtb_queue_id_get(DPP_DEV_T *dev, uint32_t *p_queue)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    if (p_queue == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    uint32_t vport = dev->pcie_channel.vport;
    // Without a manager no hint is used or stored; the search below then reports the missing
    // manager.
    DPP_DTB_MGR_T *p_mgr = dpp_dtb_mgr_get(dev->pcie_channel.slot, dev->device_id);
    uint32_t gen = 0;
    uint64_t *p_hint = nullptr;
    if (p_mgr != nullptr) {
        p_hint = &p_mgr->queue_hint[dpp_dtb_queue_hint_slot(vport)];
        // The count is loaded with acquire before the hint, so a hint is only accepted under the
        // count current at that point.
        gen = __atomic_load_n(&p_mgr->owner_gen, __ATOMIC_ACQUIRE);
        uint32_t queue = 0;
        if (dpp_dtb_queue_hint_take(__atomic_load_n(p_hint, __ATOMIC_RELAXED), vport, gen, &queue)) {
            /* the queue still shows its owner: a field written behind the
             * counted operations' back sends the call to the search */
            const DPP_DTB_QUEUE_INFO_T &info = p_mgr->queue_info[queue];
            if (info.init_flag != 0 && info.vport == vport) {
                *p_queue = queue;
                return DPP_OK;
            }
        }
    }
    // The array is sized for every queue, so the search cannot write past it.
    uint32_t queue_arr[DPP_DTB_QUEUE_NUM_MAX] = {};
    uint32_t num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_search_by_vport(dev, queue_arr, &num)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_queue_id_search_by_vport");
    }
    if (p_hint != nullptr) {
        /* found under the count read before the search: a change during
         * the search leaves the hint stale at once */
        __atomic_store_n(p_hint, dpp_dtb_queue_hint_make(vport, queue_arr[0], gen), __ATOMIC_RELAXED);
    }
    *p_queue = queue_arr[0];
    return DPP_OK;
}

/* ---- element access ---------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_wr32(DPP_DEV_T *dev, uint64_t addr, uint32_t data)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    // Address 0 is refused as a null pointer.
    if (addr == 0) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    /* release: whatever was written before this word is visible first */
    __atomic_store_n(dpp_dtb_word_ptr(addr), dpp_dtb_to_be32(data), __ATOMIC_RELEASE);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_rd32(DPP_DEV_T *dev, uint64_t addr, uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    if (addr == 0 || p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    *p_data = dpp_dtb_ack_load(dpp_dtb_word_ptr(addr));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_ack_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                               uint32_t *p_data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_item_access_check(DPP_DTB_CALLER, dev, queue_id, dir_flag, index, pos, true, p_data,
                                                  &p_info)) {
        return rc;
    }
    // Word pos of the ack header: for example, pos 2 is 8 bytes past the element's virtual start.
    uint64_t addr = dpp_dtb_item_vir(p_info, dir_flag, index) + static_cast<uint64_t>(pos) * 4;
    if (DPP_STATUS rc = dpp_dtb_rd32(dev, addr, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_rd32");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_ack_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                               uint32_t data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_item_access_check(DPP_DTB_CALLER, dev, queue_id, dir_flag, index, pos, false, nullptr,
                                                  &p_info)) {
        return rc;
    }
    uint64_t addr = dpp_dtb_item_vir(p_info, dir_flag, index) + static_cast<uint64_t>(pos) * 4;
    if (DPP_STATUS rc = dpp_dtb_wr32(dev, addr, data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_wr32");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_buff_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                                uint32_t len, const uint32_t *p_data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_item_access_check(DPP_DTB_CALLER, dev, queue_id, dir_flag, index, pos, true, p_data,
                                                  &p_info)) {
        return rc;
    }
    // The data area starts DPP_DTB_ITEM_ACK_SIZE bytes into the element; for example, pos 3 writes
    // from ack size + 12.
    uint64_t dst = dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE + static_cast<uint64_t>(pos) * 4;
    // len words are copied as they are; unlike dpp_dtb_item_buff_rd, no byte swap is done.
    __builtin_memcpy(dpp_dtb_word_ptr(dst), p_data, static_cast<size_t>(len) * 4);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_buff_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                                uint32_t len, uint32_t *p_data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_item_access_check(DPP_DTB_CALLER, dev, queue_id, dir_flag, index, pos, true, p_data,
                                                  &p_info)) {
        return rc;
    }
    uint64_t src = dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE;
    // An up element that carries a user address reads from that buffer, and clearing user_flag
    // makes the next read of the same index use the ring again.
    if (dir_flag == DPP_DTB_DIR_UP_TYPE && p_info->tab_up.user_addr[index].user_flag == 1) {
        /* the result went to the caller's buffer; it is read from there once */
        src = p_info->tab_up.user_addr[index].vir_addr;
        p_info->tab_up.user_addr[index].user_flag = 0;
    }
    src += static_cast<uint64_t>(pos) * 4;
    __builtin_memcpy(p_data, dpp_dtb_word_ptr(src), static_cast<size_t>(len) * 4);
    // The copied words are swapped in place, len × 4 bytes in all.
    vexa_comm_swap(reinterpret_cast<uint8_t *>(p_data), len * 4);
    return DPP_OK;
}

} // extern "C"
