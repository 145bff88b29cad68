/*
 * DTB queue manager.
 *
 * Ownership of an element is carried by its ack word 0 in DMA memory: the
 * queue mutex is held only while an element is probed, filled and handed
 * to the NP, so several callers may have elements of one queue in flight
 * and wait for them at the same time.  The NP writes the completion word
 * last; the host reads it with acquire semantics, and publishes an element
 * in the order payload, mark 0x11111100, kick register.
 */
#include "dpp_dtb.h"
#include "dpp_agent_channel.h"
#include "dpp_kernel_init.h"

extern "C" {
DPP_DTB_MGR_T *p_dpp_dtb_mgr[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX] = {};

uint32_t g_dtb_down_overtime = 2000;
uint32_t g_dtb_dump_overtime = 5000000;
uint32_t g_dtb_print_en = 0;
uint32_t g_dtb_debug_fun_en = 0;
uint32_t g_dtb_soft_perf_test = 0;
uint32_t g_dtb_hardware_perf_test = 0;
const char *const g_dpp_dtb_name[DPP_DTB_DIR_TYPE_MAX] = {"DOWN TAB", "UP TAB"};
uint32_t g_dpp_dtb_int_enable = 0;

VEXA_RB_CFG g_dtb_queue_dump_addr_rb[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX][DPP_DTB_QUEUE_NUM_MAX] = {};
const uint32_t hardware_ep_id[DPP_DTB_HARDWARE_EP_ID_NUM] = {5, 6, 7, 8, 9};
}

namespace {

/* The element header as the NP sees it: four big-endian words. */
struct dpp_dtb_item_ack_t {
    uint32_t ack[DPP_DTB_ITEM_ACK_WORDS];
};
static_assert(sizeof(dpp_dtb_item_ack_t) == DPP_DTB_ITEM_ACK_SIZE);
static_assert(DPP_DTB_ITEM_SIZE == 0x4010u);
static_assert(DPP_DTB_QUEUE_UP_RING_OFFSET == 64u * DPP_DTB_ITEM_SIZE);
static_assert(DPP_DTB_QUEUE_UP_RING_OFFSET + DPP_DTB_QUEUE_ITEM_NUM_MAX * DPP_DTB_ITEM_SIZE <=
              DPP_DTB_QUEUE_DMA_SIZE);
static_assert(DPP_DTB_DOWN_DATA_LEN_MAX / DPP_DTB_LEN_UNIT_WORDS == DPP_DTB_ITEM_DATA_LEN_MAX);
static_assert(DPP_RC_DTB_DOWN_NP_STATUS(0x00) == 0x5A5A5A00u);
static_assert((DPP_DTB_QUEUE_ITEM_NUM_MAX & (DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) == 0 &&
              DPP_DTB_ITEM_INDEX_MASK == DPP_DTB_QUEUE_ITEM_NUM_MAX - 1);

constexpr uint32_t k_dtb_down_prt_words = 24;   /* payload words printed after a down time-out */
constexpr uint32_t k_dtb_dump_prt_words = 32;   /* ... after a dump time-out */

/*
 * The queue mutex for the issue and reservation sequences.  A failing
 * unlock on the way out is traced with the caller's position; unlock()
 * lets the success path return that status.
 */
class DtbQueueLock {
public:
    DtbQueueLock(VEXA_MUTEX_T *m, const char *file, const char *func, uint32_t line)
        : m_(m), rc_(vexa_comm_mutex_lock(m)), file_(file), func_(func), line_(line)
    {
        if (rc_ != DPP_OK) {
            m_ = nullptr;
        }
    }
    ~DtbQueueLock() { (void)unlock(); }
    DtbQueueLock(const DtbQueueLock &) = delete;
    DtbQueueLock &operator=(const DtbQueueLock &) = delete;

    [[nodiscard]] DPP_STATUS status() const { return rc_; }

    DPP_STATUS unlock()
    {
        if (m_ == nullptr) {
            return DPP_OK;
        }
        DPP_STATUS rc = vexa_comm_mutex_unlock(m_);
        m_ = nullptr;
        if (rc != DPP_OK) {
            VEXA_COMM_TRACE_ERROR("File: [%s],Function:[%s],Line:%u mutex unlock failed!-->Return ERROR\n", file_,
                                  func_, line_);
        }
        return rc;
    }

private:
    VEXA_MUTEX_T *m_;
    DPP_STATUS rc_;
    const char *file_;
    const char *func_;
    uint32_t line_;
};

#define DPP_DTB_QUEUE_LOCK(name, mutex) DtbQueueLock name((mutex), __FILE__, __func__, __LINE__)

inline uint32_t dpp_dtb_to_be32(uint32_t v)
{
    return vexa_comm_is_big_endian() != 0 ? v : __builtin_bswap32(v);
}

inline uint32_t *dpp_dtb_word_ptr(uint64_t addr)
{
    return reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(addr));
}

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
DPP_STATUS dpp_dtb_queue_ready(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T **pp_info)
{
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, pp_info)) {
        return rc;
    }
    if ((*pp_info)->init_flag == 0) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d is not init.\n", dev->pcie_channel.slot, queue_id);
        return DPP_RC_DTB_QUEUE_NOT_INIT;
    }
    return DPP_OK;
}

struct dpp_dtb_ring_view {
    uint64_t start_phy_addr;
    uint64_t start_vir_addr;
    uint32_t item_size;
    uint32_t *p_wr_index;
};

dpp_dtb_ring_view dpp_dtb_ring(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag)
{
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        DPP_DTB_TAB_UP_INFO_T &t = p_info->tab_up;
        return {t.start_phy_addr, t.start_vir_addr, t.item_size, &t.wr_index};
    }
    DPP_DTB_TAB_DOWN_INFO_T &t = p_info->tab_down;
    return {t.start_phy_addr, t.start_vir_addr, t.item_size, &t.wr_index};
}

inline uint64_t dpp_dtb_item_phy(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    dpp_dtb_ring_view r = dpp_dtb_ring(p_info, dir_flag);
    return r.start_phy_addr + static_cast<uint64_t>(index) * r.item_size;
}

inline uint64_t dpp_dtb_item_vir(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    dpp_dtb_ring_view r = dpp_dtb_ring(p_info, dir_flag);
    return r.start_vir_addr + static_cast<uint64_t>(index) * r.item_size;
}

/* Bits 31..8 of a completion word of the ring's direction. */
constexpr uint32_t dpp_dtb_done_pattern(uint32_t dir_flag)
{
    return dir_flag == DPP_DTB_DIR_UP_TYPE ? DPP_DTB_ACK_UP_DONE : DPP_DTB_ACK_DOWN_DONE;
}

/*
 * The map of given-up elements is changed by the completion waits, which run
 * without the queue mutex, and by the probe and ring init, which hold it:
 * every change is one atomic operation.  A wait marks its element last, after
 * it is done with the element's bookkeeping (release); the probe reads the
 * map before it reuses that bookkeeping (acquire).
 */
inline void dpp_dtb_overtime_mark(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    __atomic_fetch_or(&p_info->overtime_map[dir_flag], 1u << index, __ATOMIC_RELEASE);
}

inline bool dpp_dtb_overtime_marked(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    return (__atomic_load_n(&p_info->overtime_map[dir_flag], __ATOMIC_ACQUIRE) & (1u << index)) != 0;
}

inline void dpp_dtb_overtime_unmark(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index)
{
    __atomic_fetch_and(&p_info->overtime_map[dir_flag], ~(1u << index), __ATOMIC_RELAXED);
}

inline void dpp_dtb_overtime_forget(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag)
{
    __atomic_store_n(&p_info->overtime_map[dir_flag], 0u, __ATOMIC_RELAXED);
}

DPP_STATUS dpp_dtb_dir_index_check(DPP_DEV_T *dev, uint32_t dir_flag, uint32_t index, const char *file, int line,
                                   const char *func)
{
    if (DPP_STATUS rc = vexa_check::index(dev->device_id, true, dir_flag, DPP_DTB_DIR_DOWN_TYPE,
                                          DPP_DTB_DIR_UP_TYPE, file, line, func)) {
        return rc;
    }
    return vexa_check::index(dev->device_id, true, index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1, file, line, func);
}

#define DPP_DTB_DIR_INDEX_CHECK(dev, dir, index) \
    dpp_dtb_dir_index_check((dev), (dir), (index), __FILE__, __LINE__, __func__)

/*
 * Probe at most 32 elements from the ring's wr_index for a free one; the
 * counter advances after every probe.  An element given up after a time-out
 * is taken back only once the NP's late completion shows in its ack word
 * (or the host has freed it by hand).
 * Caller holds the queue mutex.
 */
DPP_STATUS dpp_dtb_item_probe(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag,
                              uint32_t *p_index)
{
    uint32_t dev_id = dev->device_id;
    dpp_dtb_ring_view ring = dpp_dtb_ring(p_info, dir_flag);

    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        uint32_t index = *ring.p_wr_index & DPP_DTB_ITEM_INDEX_MASK;
        uint32_t ack = 0;
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, index, 0, &ack)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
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

void dpp_dtb_item_info_fill(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t dir_flag, uint32_t index, uint32_t int_flag,
                            uint32_t words, DPP_DTB_QUEUE_ITEM_INFO_T *p_item)
{
    uint64_t phy = dpp_dtb_item_phy(p_info, dir_flag, index);
    p_item->cmd_vld = 1;
    p_item->cmd_type = dir_flag;
    p_item->int_en = int_flag;
    p_item->data_len = words / DPP_DTB_LEN_UNIT_WORDS;
    p_item->data_laddr = static_cast<uint32_t>((phy >> 4) & 0xFFFFFFFFull);
    p_item->data_hddr = static_cast<uint32_t>(phy >> 36);
}

/*
 * The element's own payload, converted; never the user buffer.  The prints
 * read elements that the NP may still be writing (a timed-out dump whose
 * result lands late), so each word is loaded once, as the NP left it.
 */
DPP_STATUS dpp_dtb_item_payload_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                   uint32_t len, uint32_t *p_data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    const uint32_t *p_src = dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE);
    for (uint32_t i = 0; i < len; i++) {
        p_data[i] = __atomic_load_n(&p_src[i], __ATOMIC_RELAXED);
    }
    vexa_comm_swap(reinterpret_cast<uint8_t *>(p_data), len * 4);
    return DPP_OK;
}

void dpp_dtb_up_user_addr_clear(DPP_DTB_QUEUE_INFO_T *p_info, uint32_t index)
{
    p_info->tab_up.user_addr[index] = DPP_DTB_TAB_UP_USER_ADDR_T{};
}

/* The register block printed after a time-out; the first failing step ends it. */
DPP_STATUS dpp_dtb_overtime_reg_prt(DPP_DEV_T *dev)
{
    uint32_t dev_id = dev->device_id;
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    VEXA_COMM_PRINT("                          dtb reg info                             \n");
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    if (DPP_STATUS rc = diag_dpp_dtb_axi_last_operate_info_prt(dev)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "diag_dpp_dtb_axi_last_operate_info_prt");
    }
    if (DPP_STATUS rc = diag_dpp_dtb_channels_state_info_prt(dev)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "diag_dpp_dtb_channels_state_info_prt");
    }
    if (DPP_STATUS rc = diag_dpp_dtb_channels_axi_resp_err_cnt_prt(dev)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "diag_dpp_dtb_channels_axi_resp_err_cnt_prt");
    }
    return DPP_OK;
}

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
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }

    p_info->init_flag = 1;
    p_info->slot_id = slot;
    p_info->vport = dev->pcie_channel.vport;
    dpp_dtb_overtime_forget(p_info, dir_flag);
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        DPP_DTB_TAB_UP_INFO_T &t = p_info->tab_up;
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

    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, dir_flag, i, 0, DPP_DTB_ACK_MEM_TEST)) {
            p_info->init_flag = 0;
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
    }
    for (uint32_t i = 0; i < DPP_DTB_QUEUE_ITEM_NUM_MAX; i++) {
        uint32_t ack = 0;
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, i, 0, &ack)) {
            p_info->init_flag = 0;
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
        if (ack != DPP_DTB_ACK_MEM_TEST) {
            if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
                VEXA_COMM_PRINT("dtb slot [%d] queue [%d] init faild, mem err!!!\n", slot, queue_id);
            } else {
                VEXA_COMM_PRINT("dtb slot [%d] queue [%d] down init faild, mem err!!!\n", slot, queue_id);
            }
            p_info->init_flag = 0;
            return DPP_RC_DTB_MEM_ALLOC;
        }
    }

    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        VEXA_COMM_PRINT("dtb slot [%d] queue [%d] up init success!!!\n", slot, queue_id);
    } else {
        VEXA_COMM_PRINT("dtb slot [%d] queue [%d] down init success!!!\n", slot, queue_id);
    }
    dpp_dtb_ring_view ring = dpp_dtb_ring(p_info, dir_flag);
    __builtin_memset(dpp_dtb_word_ptr(ring.start_vir_addr), 0,
                     static_cast<size_t>(ring.item_size) * DPP_DTB_QUEUE_ITEM_NUM_MAX);
    return DPP_OK;
}

/* A registration and its tree node, allocated and freed together. */
struct dpp_dtb_dump_addr_node_t {
    VEXA_RB_TN tn;
    DPP_DTB_DUMP_ADDR_INFO_T info;
};
static_assert(offsetof(dpp_dtb_dump_addr_node_t, tn) == 0);

/* Free every record still on the registry's list and drop the tree; no
 * lookups, so it also frees records their keys no longer lead to. */
void dpp_dtb_dump_addr_rb_drop(VEXA_RB_CFG *p_rb)
{
    for (D_NODE *p_ln = p_rb->tn_list.p_next; p_ln != nullptr;) {
        D_NODE *p_next = p_ln->next;
        vexa_comm_free(reinterpret_cast<dpp_dtb_dump_addr_node_t *>(static_cast<VEXA_RB_TN *>(p_ln->data)));
        p_ln = p_next;
    }
    (void)vexa_comm_rb_destroy(p_rb);
}

} // namespace

extern "C" {

/* ---- manager ---------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_mgr_create(uint32_t slot_id, uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (p_dpp_dtb_mgr[slot_id][dev_id] != nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d dev %d ErrorCode[0x%x]: dtb manager is already exist!!!\n", slot_id, dev_id,
                              DPP_RC_DTB_MGR_EXIST);
        return DPP_RC_DTB_MGR_EXIST;
    }
    auto *p_mgr = static_cast<DPP_DTB_MGR_T *>(ic_comm_malloc_memory(sizeof(DPP_DTB_MGR_T)));
    if (p_mgr == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    __builtin_memset(p_mgr, 0, sizeof(DPP_DTB_MGR_T));
    p_dpp_dtb_mgr[slot_id][dev_id] = p_mgr;
    VEXA_COMM_PRINT("dpp_dtb_mgr_create:slot %d dev %d done!!!", slot_id, dev_id);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_destory(uint32_t slot_id, uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (p_dpp_dtb_mgr[slot_id][dev_id] != nullptr) {
        vexa_comm_free(p_dpp_dtb_mgr[slot_id][dev_id]);
        VEXA_COMM_PRINT("dpp_dtb_mgr_destory:slot %d dev %d done!!!", slot_id, dev_id);
    }
    p_dpp_dtb_mgr[slot_id][dev_id] = nullptr;
    /* registries of queues never released go with their manager (unload) */
    for (uint32_t q = 0; q < DPP_DTB_QUEUE_NUM_MAX; q++) {
        if (g_dtb_queue_dump_addr_rb[slot_id][dev_id][q].is_init != 0) {
            dpp_dtb_dump_addr_rb_drop(&g_dtb_queue_dump_addr_rb[slot_id][dev_id][q]);
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_destory_all(void)
{
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        for (uint32_t dev_id = 0; dev_id < DPP_DEV_CHANNEL_MAX; dev_id++) {
            if (DPP_STATUS rc = dpp_dtb_mgr_destory(slot, dev_id)) {
                (void)VEXA_ERR_CALLEE(rc, "dpp_dtb_mgr_destory");
            }
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_reset(uint32_t slot_id, uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    DPP_DTB_MGR_T *p_mgr = p_dpp_dtb_mgr[slot_id][dev_id];
    if (p_mgr == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: dtb manager is not exist!!!\n", slot_id,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    __builtin_memset(p_mgr, 0, sizeof(DPP_DTB_MGR_T));
    return DPP_OK;
}

DPP_DTB_MGR_T *dpp_dtb_mgr_get(uint32_t slot_id, uint32_t dev_id)
{
    if (slot_id >= DPP_DEV_SLOT_MAX || dev_id >= DPP_DEV_CHANNEL_MAX) {
        return nullptr;
    }
    return p_dpp_dtb_mgr[slot_id][dev_id];
}

DPP_STATUS dpp_dtb_init(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (dpp_dtb_mgr_get(slot, dev_id) != nullptr) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = dpp_dtb_mgr_create(slot, dev_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_mgr_create");
    }
    if (dpp_dtb_mgr_get(slot, dev_id) == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: DTB Manager is not exist!!!\n", slot,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    return DPP_OK;
}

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
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }
    uint32_t item_num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_unused_item_num_get(dev, queue_id, &item_num)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_unused_item_num_get");
    }
    if (item_num != DPP_DTB_QUEUE_ITEM_NUM_MAX) {
        return DPP_RC_DTB_QUEUE_BUSY;
    }
    p_info->init_flag = 0;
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
    for (uint32_t q = 0; q < DPP_DTB_QUEUE_NUM_MAX; q++) {
        const DPP_DTB_QUEUE_INFO_T &info = p_mgr->queue_info[q];
        if (info.init_flag != 0 && info.vport == vport) {
            p_queue_arr[num++] = q;
        }
    }
    *p_num = num;
    if (num == 0) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: vport 0x%04x no queue not found!!!\n",
                              dev->pcie_channel.slot, DPP_RC_DTB_VPORT_NO_QUEUE, vport);
        return DPP_RC_DTB_VPORT_NO_QUEUE;
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_id_get(DPP_DEV_T *dev, uint32_t *p_queue)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    if (p_queue == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    uint32_t queue_arr[DPP_DTB_QUEUE_NUM_MAX] = {};
    uint32_t num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_search_by_vport(dev, queue_arr, &num)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_queue_id_search_by_vport");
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
    /* acquire: data the NP wrote before its completion word is seen after it */
    *p_data = dpp_dtb_to_be32(__atomic_load_n(dpp_dtb_word_ptr(addr), __ATOMIC_ACQUIRE));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_ack_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                               uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pos, 0, DPP_DTB_ITEM_ACK_WORDS - 1)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t addr = dpp_dtb_item_vir(p_info, dir_flag, index) + static_cast<uint64_t>(pos) * 4;
    if (DPP_STATUS rc = dpp_dtb_rd32(dev, addr, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_rd32");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_ack_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                               uint32_t data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pos, 0, DPP_DTB_ITEM_ACK_WORDS - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t addr = dpp_dtb_item_vir(p_info, dir_flag, index) + static_cast<uint64_t>(pos) * 4;
    if (DPP_STATUS rc = dpp_dtb_wr32(dev, addr, data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_wr32");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_buff_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                                uint32_t len, const uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pos, 0, DPP_DTB_ITEM_ACK_WORDS - 1)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t dst = dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE + static_cast<uint64_t>(pos) * 4;
    __builtin_memcpy(dpp_dtb_word_ptr(dst), p_data, static_cast<size_t>(len) * 4);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_buff_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t pos,
                                uint32_t len, uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pos, 0, DPP_DTB_ITEM_ACK_WORDS - 1)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t src = dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE;
    if (dir_flag == DPP_DTB_DIR_UP_TYPE && p_info->tab_up.user_addr[index].user_flag == 1) {
        /* the result went to the caller's buffer; it is read from there once */
        src = p_info->tab_up.user_addr[index].vir_addr;
        p_info->tab_up.user_addr[index].user_flag = 0;
    }
    src += static_cast<uint64_t>(pos) * 4;
    __builtin_memcpy(p_data, dpp_dtb_word_ptr(src), static_cast<size_t>(len) * 4);
    vexa_comm_swap(reinterpret_cast<uint8_t *>(p_data), len * 4);
    return DPP_OK;
}

/* ---- down path ------------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_tab_down_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t int_flag, uint32_t data_len,
                                     const uint32_t *p_data, uint32_t *p_item_index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, int_flag, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc =
            VEXA_DEV_CHECK_INDEX(dev_id, data_len, DPP_DTB_DOWN_DATA_LEN_MIN, DPP_DTB_DOWN_DATA_LEN_MAX)) {
        return rc;
    }
    if (p_data == nullptr || p_item_index == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }

    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, queue_id, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    uint32_t enable = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_enable_get(dev, queue_id, &enable)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_enable_get");
    }
    if (enable == 0) {
        VEXA_COMM_TRACE_ERROR("the slot %d queue %d is not enable!", slot, queue_id);
        return DPP_RC_DTB_QUEUE_NOT_ENABLE;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    if (data_len % DPP_DTB_LEN_UNIT_WORDS != 0) {
        return DPP_RC_DTB_DATA_LEN;
    }
    uint32_t item_num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_unused_item_num_get(dev, queue_id, &item_num)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_unused_item_num_get");
    }
    if (item_num == 0) {
        return DPP_RC_DTB_QUEUE_FULL;
    }
    uint32_t index = 0;
    if (DPP_STATUS rc = dpp_dtb_item_probe(dev, queue_id, p_info, DPP_DTB_DIR_DOWN_TYPE, &index)) {
        return rc;
    }

    if (DPP_STATUS rc = dpp_dtb_item_buff_wr(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, index, 0, data_len, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_wr");
    }
    if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, index, 0, DPP_DTB_ACK_BUSY)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    DPP_DTB_QUEUE_ITEM_INFO_T item_info = {};
    dpp_dtb_item_info_fill(p_info, DPP_DTB_DIR_DOWN_TYPE, index, int_flag, data_len, &item_info);
    if (g_dtb_print_en != 0) {
        if (DPP_STATUS rc = dpp_dtb_info_print(dev, queue_id, index, &item_info)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_info_print");
        }
    }
    if (g_dtb_soft_perf_test == 0) {
        if (DPP_STATUS rc = dpp_dtb_queue_item_info_set(dev, queue_id, &item_info)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_item_info_set");
        }
    }
    *p_item_index = index;
    return lock.unlock();
}

DPP_STATUS dpp_dtb_tab_down_success_status_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint32_t int_mode = dpp_dtb_interrupt_status_get();

    if (g_dtb_hardware_perf_test != 0 || g_dtb_soft_perf_test != 0) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id, 0, 0)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
        return DPP_OK;
    }
    if (g_dtb_debug_fun_en != 0) {
        return DPP_OK;
    }

    for (uint32_t n = 0;; n++) {
        uint32_t ack = 0;
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id, 0, &ack)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
        VEXA_COMM_TRACE_DEBUG("dpp_dtb_item_ack_rd ack_value:0x%08x\n", ack);
        if ((ack >> 8) == DPP_DTB_ACK_DOWN_DONE) {
            if (int_mode != 0) {
                if (DPP_STATUS rc = dpp_dtb_finish_interrupt_event_state_clr(dev, queue_id)) {
                    return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_finish_interrupt_event_state_clr");
                }
            }
            if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id, 0, 0)) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
            }
            uint32_t status = ack & 0xFFu;
            return status == DPP_DTB_ACK_SUCCESS ? DPP_OK : DPP_RC_DTB_DOWN_NP_STATUS(status);
        }
        if (n > g_dtb_down_overtime) {
            break;
        }
        vexa_comm_udelay(1);
    }

    VEXA_COMM_TRACE_ERROR("Error!!! dpp dtb down slot [%d] vport [0x%x] queue [%d] item [%d] ack success is "
                          "overtime!\n",
                          dev->pcie_channel.slot, p_info->vport, queue_id, element_id);
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    VEXA_COMM_PRINT("                     dtb down table info                           \n");
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    DPP_STATUS prt_rc = dpp_dtb_down_table_element_info_prt(dev, queue_id, element_id);
    /*
     * The NP may still fetch or complete this element.  It stays marked
     * until the NP's completion shows (the probe takes it back then) or the
     * ring is initialised again, so nobody else's issue can take a late
     * completion for its own.  It is marked whatever the prints return:
     * an element left unmarked would stay busy for good.
     */
    dpp_dtb_overtime_mark(p_info, DPP_DTB_DIR_DOWN_TYPE, element_id);
    if (prt_rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, prt_rc, "dpp_dtb_down_table_element_info_prt");
    }
    if (DPP_STATUS rc = dpp_dtb_overtime_reg_prt(dev)) {
        return rc;
    }
    return DPP_RC_DTB_DOWN_TIMEOUT;
}

DPP_STATUS dpp_dtb_down_table_elemet_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id,
                                              uint32_t *p_element_start_addr_h, uint32_t *p_element_start_addr_l,
                                              uint32_t *p_element_table_addr_h, uint32_t *p_element_table_addr_l)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (p_element_start_addr_h == nullptr || p_element_start_addr_l == nullptr ||
        p_element_table_addr_h == nullptr || p_element_table_addr_l == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t addr = dpp_dtb_item_phy(p_info, DPP_DTB_DIR_DOWN_TYPE, element_id);
    uint64_t table = addr + DPP_DTB_ITEM_ACK_SIZE;
    *p_element_start_addr_h = static_cast<uint32_t>(addr >> 32);
    *p_element_start_addr_l = static_cast<uint32_t>(addr);
    *p_element_table_addr_h = static_cast<uint32_t>(table >> 32);
    *p_element_table_addr_l = static_cast<uint32_t>(table);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_write_down_table_data(DPP_DEV_T *dev, uint32_t queue_id, uint32_t down_table_len,
                                         const uint8_t *p_down_table_buff, uint32_t *p_element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_down_table_buff == nullptr || p_element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t words = down_table_len / 4;
    uint32_t int_flag = dpp_dtb_interrupt_status_get();
    const auto *p_words = reinterpret_cast<const uint32_t *>(p_down_table_buff);

    uint32_t element_id = 0;
    DPP_STATUS wait_rc = DPP_OK;
    for (uint32_t attempt = 0;; attempt++) {
        if (DPP_STATUS rc = dpp_dtb_tab_down_info_set(dev, queue_id, int_flag, words, p_words, &element_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_down_info_set");
        }
        wait_rc = dpp_dtb_tab_down_success_status_check(dev, queue_id, element_id);
        if (wait_rc == DPP_RC_DTB_DOWN_TIMEOUT && attempt == 0) {
            VEXA_COMM_PRINT("DTB DOWN TABLE OVERTIME, DOWN TABLE AGAIN----%d!\n", attempt + 1);
            continue;
        }
        break;
    }
    *p_element_id = element_id;
    VEXA_COMM_TRACE_INFO("down slot: %d, queue_id: %d, element id: %d\n", dev->pcie_channel.slot, queue_id,
                         element_id);
    /* the block's fate goes back to the table writer: a rejected or lost
     * block must not look written */
    if (wait_rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, wait_rc, "dpp_dtb_tab_down_success_status_check");
    }
    return DPP_OK;
}

/* ---- up (dump) path -------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_tab_up_free_item_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t *p_item_index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_item_index == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, queue_id, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint32_t item_num = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_unused_item_num_get(dev, queue_id, &item_num)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_unused_item_num_get");
    }
    if (item_num == 0) {
        return DPP_RC_DTB_QUEUE_FULL;
    }
    uint32_t index = 0;
    if (DPP_STATUS rc = dpp_dtb_item_probe(dev, queue_id, p_info, DPP_DTB_DIR_UP_TYPE, &index)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, index, 0, DPP_DTB_ACK_BUSY)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    /* a destination left from an earlier user must not steer this dump */
    dpp_dtb_up_user_addr_clear(p_info, index);
    *p_item_index = index;
    return lock.unlock();
}

DPP_STATUS dpp_dtb_tab_up_item_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                        uint32_t *p_phy_haddr, uint32_t *p_phy_laddr)
{
    DPP_STATUS rc = dpp_dtb_tab_up_item_offset_addr_get(dev, queue_id, item_index, 0, p_phy_haddr, p_phy_laddr);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_tab_up_item_offset_addr_get");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_tab_up_item_offset_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                               uint32_t addr_offset, uint32_t *p_phy_haddr, uint32_t *p_phy_laddr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (p_phy_haddr == nullptr || p_phy_laddr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    const DPP_DTB_TAB_UP_USER_ADDR_T &user = p_info->tab_up.user_addr[item_index];
    uint64_t addr = user.user_flag == 1 ? user.phy_addr
                                        : dpp_dtb_item_phy(p_info, DPP_DTB_DIR_UP_TYPE, item_index) +
                                              DPP_DTB_ITEM_ACK_SIZE;
    addr += addr_offset;
    *p_phy_haddr = static_cast<uint32_t>(addr >> 32);
    *p_phy_laddr = static_cast<uint32_t>(addr);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_tab_up_item_user_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                             uint64_t phy_addr, uint64_t vir_addr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }
    DPP_DTB_TAB_UP_USER_ADDR_T &user = p_info->tab_up.user_addr[item_index];
    user.phy_addr = phy_addr;
    user.vir_addr = vir_addr;
    user.user_flag = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_tab_up_item_user_addr_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }
    dpp_dtb_up_user_addr_clear(p_info, item_index);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_tab_up_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index, uint32_t int_flag,
                                   uint32_t data_len, uint32_t desc_len, const uint32_t *p_desc_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, desc_len, 0, DPP_DTB_UP_DESC_LEN_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, int_flag, 0, 1)) {
        return rc;
    }
    if (p_desc_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }

    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, queue_id, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    uint32_t enable = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_enable_get(dev, queue_id, &enable)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_enable_get");
    }
    if (enable == 0) {
        VEXA_COMM_TRACE_ERROR("the slot %d queue %d is not enable!", slot, queue_id);
        if (DPP_STATUS rc = lock.unlock()) {
            return rc;
        }
        VEXA_COMM_TRACE_ERROR("the queue %d is not enable!", queue_id);
        return DPP_RC_DTB_QUEUE_NOT_ENABLE;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    if (desc_len % DPP_DTB_LEN_UNIT_WORDS != 0) {
        return DPP_RC_DTB_DATA_LEN;
    }
    if (DPP_STATUS rc =
            dpp_dtb_item_buff_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, desc_len, p_desc_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_wr");
    }
    if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, DPP_DTB_ACK_BUSY)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    p_info->tab_up.data_len[item_index] = data_len;
    DPP_DTB_QUEUE_ITEM_INFO_T item_info = {};
    dpp_dtb_item_info_fill(p_info, DPP_DTB_DIR_UP_TYPE, item_index, int_flag, desc_len, &item_info);
    if (g_dtb_print_en != 0) {
        if (DPP_STATUS rc = dpp_dtb_info_print(dev, queue_id, item_index, &item_info)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_info_print");
        }
    }
    if (DPP_STATUS rc = dpp_dtb_queue_item_info_set(dev, queue_id, &item_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_item_info_set");
    }
    return lock.unlock();
}

DPP_STATUS dpp_dtb_tab_up_success_status_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    if (g_dtb_hardware_perf_test != 0 || g_dtb_soft_perf_test != 0) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id, 0, 0)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
        return DPP_OK;
    }

    constexpr uint32_t k_up_success = (DPP_DTB_ACK_UP_DONE << 8) | DPP_DTB_ACK_SUCCESS;
    for (uint32_t n = 0;; n++) {
        uint32_t ack = 0;
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id, 0, &ack)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
        VEXA_COMM_TRACE_DEBUG("dpp_dtb_item_ack_rd ack_value:0x%08x\n", ack);
        if (ack == k_up_success) {
            return DPP_OK;
        }
        if (n > g_dtb_dump_overtime) {
            break;
        }
        vexa_comm_udelay(1);
    }

    VEXA_COMM_TRACE_ERROR("Error!!! dpp dtb dump slot [%d] vport [0x%x] queue [%d] item [%d] ack success is "
                          "overtime!\n",
                          dev->pcie_channel.slot, p_info->vport, queue_id, element_id);
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    VEXA_COMM_PRINT("                     dtb dump table info                           \n");
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    /* printed while the element still names its destination */
    DPP_STATUS prt_rc = dpp_dtb_dump_table_element_info_prt(dev, queue_id, element_id);
    /*
     * Given up, but the NP may still write the result and the completion:
     * the element forgets its destination so that no later dump is sent
     * there, then stays marked until that completion shows, whatever the
     * prints return.  The caller keeps a destination buffer of its own
     * alive.
     */
    dpp_dtb_up_user_addr_clear(p_info, element_id);
    dpp_dtb_overtime_mark(p_info, DPP_DTB_DIR_UP_TYPE, element_id);
    if (prt_rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, prt_rc, "dpp_dtb_dump_table_element_info_prt");
    }
    if (DPP_STATUS rc = dpp_dtb_overtime_reg_prt(dev)) {
        return rc;
    }
    return DPP_DTB_DUMP_OVERTIME_RC;
}

DPP_STATUS dpp_dtb_tab_up_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index, uint32_t data_len,
                                   uint32_t *p_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (p_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    if (g_dtb_hardware_perf_test != 0) {
        return DPP_OK;
    }
    /* a result kept in the element itself cannot be longer than its payload */
    if (p_info->tab_up.user_addr[item_index].user_flag != 1) {
        uint32_t max_words = (p_info->tab_up.item_size - DPP_DTB_ITEM_ACK_SIZE) / 4;
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, data_len, 0, max_words)) {
            return rc;
        }
    }
    if (DPP_STATUS rc = dpp_dtb_item_buff_rd(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, data_len, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_rd");
    }
    if (g_dtb_debug_fun_en == 0) {
        /* the free mark publishes the element: nothing of it is touched after */
        dpp_dtb_up_user_addr_clear(p_info, item_index);
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, 0)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_tab_up_item_release(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    dpp_dtb_up_user_addr_clear(p_info, item_index);
    if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, 0)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_table_elemet_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id,
                                              uint32_t *p_element_start_addr_h, uint32_t *p_element_start_addr_l,
                                              uint32_t *p_element_dump_addr_h, uint32_t *p_element_dump_addr_l,
                                              uint32_t *p_element_table_info_addr_h,
                                              uint32_t *p_element_table_info_addr_l)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (p_element_start_addr_h == nullptr || p_element_start_addr_l == nullptr || p_element_dump_addr_h == nullptr ||
        p_element_dump_addr_l == nullptr || p_element_table_info_addr_h == nullptr ||
        p_element_table_info_addr_l == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_info_of(dev, queue_id, &p_info)) {
        return rc;
    }
    uint64_t addr = dpp_dtb_item_phy(p_info, DPP_DTB_DIR_UP_TYPE, element_id);
    uint64_t dump = addr + DPP_DTB_ITEM_ACK_SIZE;
    *p_element_start_addr_h = static_cast<uint32_t>(addr >> 32);
    *p_element_start_addr_l = static_cast<uint32_t>(addr);
    *p_element_dump_addr_h = static_cast<uint32_t>(dump >> 32);
    *p_element_dump_addr_l = static_cast<uint32_t>(dump);
    if (DPP_STATUS rc = dpp_dtb_tab_up_item_addr_get(dev, queue_id, element_id, p_element_table_info_addr_h,
                                                     p_element_table_info_addr_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_item_addr_get");
    }
    return DPP_OK;
}

/* ---- diagnostics ---------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_info_print(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                              DPP_DTB_QUEUE_ITEM_INFO_T *item_info)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_index, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (item_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, item_info->cmd_type, 0, 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    const char *dir_name = item_info->cmd_type == DPP_DTB_DIR_UP_TYPE ? "up" : "down";
    VEXA_COMM_PRINT("dpp_dtb_info_print: slot %d queue: %d, element:%d,  %s table info is:\n",
                    dev->pcie_channel.slot, queue_id, item_index, dir_name);
    VEXA_COMM_PRINT("cmd_vld    : %d\n", item_info->cmd_vld);
    VEXA_COMM_PRINT("cmd_type   : %s\n", dir_name);
    VEXA_COMM_PRINT("int_en     : %d\n", item_info->int_en);
    VEXA_COMM_PRINT("data_len   : %d\n", item_info->data_len);
    VEXA_COMM_PRINT("data_hddr  : 0x%08x\n", item_info->data_hddr);
    VEXA_COMM_PRINT("data_laddr : 0x%08x\n", item_info->data_laddr);
    VEXA_COMM_PRINT("dtb data:\n");

    /* words as they lie in DMA memory */
    const uint32_t *p_item = dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, item_info->cmd_type, item_index));
    VEXA_COMM_PRINT("ack info: 0x%08x 0x%08x 0x%08x 0x%08x \n", p_item[0], p_item[1], p_item[2], p_item[3]);
    const uint32_t *p_row = p_item + DPP_DTB_ITEM_ACK_WORDS;
    for (uint32_t i = 0; i < item_info->data_len; i++, p_row += DPP_DTB_LEN_UNIT_WORDS) {
        VEXA_COMM_PRINT("row_%d:", i);
        VEXA_COMM_PRINT("0x%08x 0x%08x 0x%08x 0x%08x ", p_row[0], p_row[1], p_row[2], p_row[3]);
        VEXA_COMM_PRINT("\n");
    }
    VEXA_COMM_PRINT("dpp dtb info print end.\n");
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_ack_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    uint32_t ack[DPP_DTB_ITEM_ACK_WORDS] = {};
    for (uint32_t i = 0; i < DPP_DTB_ITEM_ACK_WORDS; i++) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, index, i, &ack[i])) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
    }
    VEXA_COMM_PRINT("\n=====> [%s] BD INFO:", g_dpp_dtb_name[dir_flag]);
    VEXA_COMM_PRINT("\n[ index : %u] : 0x%08x 0x%08x 0x%08x 0x%08x \n", index, ack[0], ack[1], ack[2], ack[3]);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_item_buff_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index, uint32_t len)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_DIR_INDEX_CHECK(dev, dir_flag, index)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    /* never past the element's payload */
    uint32_t max_words = (dpp_dtb_ring(p_info, dir_flag).item_size - DPP_DTB_ITEM_ACK_SIZE) / 4;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, len, 0, max_words)) {
        return rc;
    }
    uint32_t *p_buff = nullptr;
    if (len != 0) {
        p_buff = static_cast<uint32_t *>(ic_comm_malloc_memory(len * 4));
        if (p_buff == nullptr) {
            VEXA_COMM_PRINT("Alloc dtb item buffer faild!!!\n");
            return DPP_RC_DTB_MEM_ALLOC;
        }
        /* the element itself: printing must not consume a user destination */
        if (DPP_STATUS rc = dpp_dtb_item_payload_rd(dev, queue_id, dir_flag, index, len, p_buff)) {
            vexa_comm_free(p_buff);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_payload_rd");
        }
    }
    VEXA_COMM_PRINT("\n=====> [%s] BUFF INFO:", g_dpp_dtb_name[dir_flag]);
    for (uint32_t i = 0; i < len; i++) {
        if (i % 4 == 0) {
            VEXA_COMM_PRINT("\n0x%08x ", p_buff[i]);
        } else {
            VEXA_COMM_PRINT("0x%08x ", p_buff[i]);
        }
    }
    VEXA_COMM_PRINT("\n");
    vexa_comm_free(p_buff);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_down_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t addr_h = 0;
    uint32_t addr_l = 0;
    uint32_t table_h = 0;
    uint32_t table_l = 0;
    if (DPP_STATUS rc =
            dpp_dtb_down_table_elemet_addr_get(dev, queue_id, element_id, &addr_h, &addr_l, &table_h, &table_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_down_table_elemet_addr_get");
    }
    VEXA_COMM_DBGCNT32_PRINT("slot_id", dev->pcie_channel.slot);
    VEXA_COMM_DBGCNT32_PRINT("queue_id", queue_id);
    VEXA_COMM_DBGCNT32_PRINT("element_id", element_id);
    VEXA_COMM_DBGCNT32_PRINT("element_start_addr_h", addr_h);
    VEXA_COMM_DBGCNT32_PRINT("element_start_addr_l", addr_l);
    VEXA_COMM_DBGCNT32_PRINT("element_table_addr_h", table_h);
    VEXA_COMM_DBGCNT32_PRINT("element_table_addr_l", table_l);
    if (DPP_STATUS rc = dpp_dtb_item_ack_prt(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_prt");
    }
    if (DPP_STATUS rc = dpp_dtb_item_buff_prt(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id, k_dtb_down_prt_words)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_prt");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t addr_h = 0;
    uint32_t addr_l = 0;
    uint32_t dump_h = 0;
    uint32_t dump_l = 0;
    uint32_t info_h = 0;
    uint32_t info_l = 0;
    if (DPP_STATUS rc = dpp_dtb_dump_table_elemet_addr_get(dev, queue_id, element_id, &addr_h, &addr_l, &dump_h,
                                                           &dump_l, &info_h, &info_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_table_elemet_addr_get");
    }
    VEXA_COMM_DBGCNT32_PRINT("slot_id", dev->pcie_channel.slot);
    VEXA_COMM_DBGCNT32_PRINT("queue_id", queue_id);
    VEXA_COMM_DBGCNT32_PRINT("element_id", element_id);
    VEXA_COMM_DBGCNT32_PRINT("element_start_addr_h", addr_h);
    VEXA_COMM_DBGCNT32_PRINT("element_start_addr_l", addr_l);
    VEXA_COMM_DBGCNT32_PRINT("element_dump_addr_h", dump_h);
    VEXA_COMM_DBGCNT32_PRINT("element_dump_addr_l", dump_l);
    VEXA_COMM_DBGCNT32_PRINT("element_table_info_addr_h", info_h);
    VEXA_COMM_DBGCNT32_PRINT("element_table_info_addr_l", info_l);
    if (DPP_STATUS rc = dpp_dtb_item_ack_prt(dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_prt");
    }
    if (DPP_STATUS rc = dpp_dtb_item_buff_prt(dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id, k_dtb_dump_prt_words)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_prt");
    }
    return DPP_OK;
}

/* ---- switches ------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_down_table_overtime_set(uint32_t times_s)
{
    g_dtb_down_overtime = times_s;
    return DPP_OK;
}

uint32_t dpp_dtb_down_table_overtime_get(void)
{
    return g_dtb_down_overtime;
}

DPP_STATUS dpp_dtb_dump_table_overtime_set(uint32_t times_s)
{
    g_dtb_dump_overtime = times_s;
    return DPP_OK;
}

uint32_t dpp_dtb_dump_table_overtime_get(void)
{
    return g_dtb_dump_overtime;
}

DPP_STATUS dpp_dtb_prt_enable(void)
{
    g_dtb_print_en = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_prt_disable(void)
{
    g_dtb_print_en = 0;
    return DPP_OK;
}

uint32_t dpp_dtb_prt_get(void)
{
    return g_dtb_print_en;
}

DPP_STATUS dpp_dtb_debug_fun_enable(void)
{
    g_dtb_debug_fun_en = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_debug_fun_disable(void)
{
    g_dtb_debug_fun_en = 0;
    return DPP_OK;
}

uint32_t dpp_dtb_debug_fun_get(void)
{
    return g_dtb_debug_fun_en;
}

DPP_STATUS dpp_dtb_soft_perf_test_set(uint32_t value)
{
    g_dtb_soft_perf_test = value;
    return DPP_OK;
}

uint32_t dpp_dtb_soft_perf_test_get(void)
{
    return g_dtb_soft_perf_test;
}

DPP_STATUS dpp_dtb_hardware_perf_test_set(uint32_t value)
{
    g_dtb_hardware_perf_test = value;
    return DPP_OK;
}

uint32_t dpp_dtb_hardware_perf_test_get(void)
{
    return g_dtb_hardware_perf_test;
}

DPP_STATUS dpp_dtb_interrupt_status_set(uint32_t int_enable)
{
    g_dpp_dtb_int_enable = int_enable;
    return DPP_OK;
}

uint32_t dpp_dtb_interrupt_status_get(void)
{
    return g_dpp_dtb_int_enable;
}

} // extern "C"

/* ---- queue allocation and dump-address registry ------------------------------------------- */

namespace {

static_assert(DPP_DTB_HARDWARE_EP_ID_NUM == 5u && DPP_DEV_DTB_QUEUE_MAX == DPP_DTB_QUEUE_NUM_MAX);

/* Registry order: the SDT number alone, the record's first four bytes. */
int32_t dpp_dtb_dump_addr_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;   /* always the whole record */
    return ic_comm_memcmp(p_new, p_old, sizeof(uint32_t));
}

/* Store a private copy of the record; a registered SDT number gets the new record. */
DPP_STATUS dpp_dtb_dump_addr_node_insert(VEXA_RB_CFG *p_rb, const DPP_DTB_DUMP_ADDR_INFO_T *p_info)
{
    auto *p_node = static_cast<dpp_dtb_dump_addr_node_t *>(ic_comm_malloc_memory(sizeof(dpp_dtb_dump_addr_node_t)));
    if (p_node == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    __builtin_memset(p_node, 0, sizeof(*p_node));
    p_node->info = *p_info;
    p_node->tn.p_key = &p_node->info;

    VEXA_RB_TN *p_old = nullptr;
    DPP_STATUS rc = vexa_comm_rb_insert(p_rb, &p_node->tn, &p_old);
    if (rc == VEXA_RC_RB_KEY_EXIST && p_old != nullptr) {
        __builtin_memcpy(p_old->p_key, p_info, sizeof(*p_info));
        vexa_comm_free(p_node);
        VEXA_COMM_TRACE_DEBUG("update exist entry!\n");
        return DPP_OK;
    }
    if (rc != DPP_OK) {
        vexa_comm_free(p_node);
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_insert");
    }
    return DPP_OK;
}

/* Not registered: the tree's 0x1002, no line. */
DPP_STATUS dpp_dtb_dump_addr_node_search(VEXA_RB_CFG *p_rb, uint32_t sdt_no, DPP_DTB_DUMP_ADDR_INFO_T *p_info)
{
    DPP_DTB_DUMP_ADDR_INFO_T key = {};
    key.sdt_no = sdt_no;
    VEXA_RB_TN *p_tn = nullptr;
    if (DPP_STATUS rc = vexa_comm_rb_search(p_rb, &key, &p_tn)) {
        return rc;
    }
    __builtin_memcpy(p_info, p_tn->p_key, sizeof(*p_info));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_addr_node_delete(VEXA_RB_CFG *p_rb, uint32_t sdt_no)
{
    DPP_DTB_DUMP_ADDR_INFO_T key = {};
    key.sdt_no = sdt_no;
    VEXA_RB_TN *p_tn = nullptr;
    if (DPP_STATUS rc = vexa_comm_rb_delete(p_rb, &key, &p_tn)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_delete");
    }
    vexa_comm_free(reinterpret_cast<dpp_dtb_dump_addr_node_t *>(p_tn));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_addr_rb_mutex_get(DPP_DEV_T *dev, uint32_t queue_id, VEXA_MUTEX_T **pp_mutex)
{
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB_RB, queue_id, pp_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_dtb_queue_requst(DPP_DEV_T *dev, const char *p_name, uint32_t vport, uint32_t *p_queue_id)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_name == nullptr || p_queue_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    uint32_t queue_id = 0;
    {
        DPP_DTB_QUEUE_LOCK(lock, p_mutex);
        if (lock.status() != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
        }
        if (DPP_STATUS rc = dpp_agent_channel_dtb_queue_request(dev, p_name, vport & 0xFFFFu, &queue_id)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_dtb_queue_request");
        }
        /*
         * The id indexes the queue's bookkeeping, mutexes and registry: an
         * id the firmware should never have granted goes straight back.
         */
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, queue_id, 0, DPP_DTB_QUEUE_NUM_MAX - 1)) {
            if (DPP_STATUS rel = dpp_agent_channel_dtb_queue_release(dev, p_name, queue_id)) {
                (void)VEXA_DEV_ERR_CALLEE(dev_id, rel, "dpp_agent_channel_dtb_queue_release");
            }
            return rc;
        }
        if (DPP_STATUS rc = lock.unlock()) {
            return rc;
        }
    }
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_init(dev, queue_id)) {
        (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_rb_init");
        /* nobody will own the queue: give it back to the firmware */
        DPP_DTB_QUEUE_LOCK(lock, p_mutex);
        if (lock.status() != DPP_OK) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
        } else if (DPP_STATUS rel = dpp_agent_channel_dtb_queue_release(dev, p_name, queue_id)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rel, "dpp_agent_channel_dtb_queue_release");
        }
        return rc;
    }
    *p_queue_id = queue_id;
    VEXA_COMM_PRINT("dpp_dtb_queue_requst:slot %d name %s vport 0x%x queue_id %d\n", dev->pcie_channel.slot, p_name,
                    vport, queue_id);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_release(DPP_DEV_T *dev, const char *p_name, uint32_t queue_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (p_name == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    VEXA_COMM_TRACE_INFO("dpp_dtb_queue_release:queue_id %d\n", queue_id);
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB, &p_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    {
        DPP_DTB_QUEUE_LOCK(lock, p_mutex);
        if (lock.status() != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
        }
        /* a refusal leaves the bookkeeping and the registry as they are */
        if (DPP_STATUS rc = dpp_agent_channel_dtb_queue_release(dev, p_name, queue_id)) {
            if (rc == DPP_RC_DTB_VPORT_NO_QUEUE) {
                VEXA_COMM_TRACE_ERROR("dtb slot %d queue id %d not request. \n", slot, queue_id);
            } else if (rc == DPP_RC_DTB_QUEUE_NAME_MISMATCH) {
                VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d name error. \n", slot, queue_id);
            }
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_agent_channel_dtb_queue_release");
        }
        if (DPP_STATUS rc = lock.unlock()) {
            return rc;
        }
    }
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_destroy(dev, queue_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_rb_destroy");
    }
    if (DPP_STATUS rc = dpp_dtb_queue_id_free(dev, queue_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_id_free");
    }
    VEXA_COMM_PRINT("dpp_dtb_queue_release:slot %d name %s queue_id %d\n", slot, p_name, queue_id);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_down_table_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr, uint64_t vir_addr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t slot = dev->pcie_channel.slot;
    VEXA_COMM_PRINT("dpp_dtb_queue_down_table_addr_set:slot %d queue %d phyAddr 0x%llx\n", slot, queue_id,
                    static_cast<unsigned long long>(phy_addr));
    VEXA_COMM_PRINT("dpp_dtb_queue_down_table_addr_set:slot %d queue %d virAddr 0x%llx\n", slot, queue_id,
                    static_cast<unsigned long long>(vir_addr));
    if (DPP_STATUS rc = dpp_dtb_down_channel_addr_set(dev, queue_id, phy_addr, vir_addr, 0)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_down_channel_addr_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_queue_dump_table_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr, uint64_t vir_addr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t slot = dev->pcie_channel.slot;
    VEXA_COMM_PRINT("dpp_dtb_queue_dump_table_addr_set:slot %d queue %d phyAddr 0x%llx\n", slot, queue_id,
                    static_cast<unsigned long long>(phy_addr));
    VEXA_COMM_PRINT("dpp_dtb_queue_dump_table_addr_set:slot %d queue %d virAddr 0x%llx\n", slot, queue_id,
                    static_cast<unsigned long long>(vir_addr));
    if (DPP_STATUS rc = dpp_dtb_dump_channel_addr_set(dev, queue_id, phy_addr, vir_addr, 0)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_dump_channel_addr_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_ep_id_get(uint32_t index, uint32_t *p_ep_id)
{
    if (p_ep_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(index, 0, DPP_DTB_HARDWARE_EP_ID_NUM - 1)) {
        return rc;
    }
    *p_ep_id = hardware_ep_id[index];
    return DPP_OK;
}

DPP_STATUS dpp_dtb_user_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t vport, uint32_t vector)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    DPP_DTB_MGR_T *p_mgr = dpp_dtb_mgr_get(dev->pcie_channel.slot, dev_id);
    if (p_mgr == nullptr) {
        VEXA_COMM_TRACE_ERROR("ErrorCode[0x%x]: DTB Manager is not exist!!!\n", DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    /* an endpoint without a hardware endpoint number would bind the queue
     * to some other function: refuse before touching the register */
    uint32_t ep_id = 0;
    if (DPP_STATUS rc = dpp_dtb_ep_id_get(dpp_vport_epid(vport), &ep_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_ep_id_get");
    }
    DPP_DTB_QUEUE_VM_INFO_T vm_info = {};
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_get(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_get");
    }
    vm_info.dbi_en = 1;
    vm_info.vfunc_num = vport & 0xFFu;
    vm_info.vector = vector;
    vm_info.epid = ep_id;
    vm_info.func_num = dpp_vport_func_num(vport);
    vm_info.vfunc_active = (vport & DPP_VPORT_VF_FLAG) != 0 ? 1u : 0u;   /* queue_en stays as read */

    VEXA_COMM_PRINT("dpp_dtb_user_info_set:queue %d vport 0x%x, vector:%x\n", queue_id, vport, vector);
    VEXA_COMM_PRINT("dpp_dtb_user_info_set:dbi_en 0x%x\n", vm_info.dbi_en);
    VEXA_COMM_PRINT("dpp_dtb_user_info_set:epid 0x%x\n", vm_info.epid);
    VEXA_COMM_PRINT("dpp_dtb_user_info_set:vfunc_num 0x%x\n", vm_info.vfunc_num);
    VEXA_COMM_PRINT("dpp_dtb_user_info_set:func_num 0x%x\n", vm_info.func_num);
    VEXA_COMM_PRINT("dpp_dtb_user_info_set:vfunc_active 0x%x\n", vm_info.vfunc_active);

    DPP_DTB_QUEUE_INFO_T &info = p_mgr->queue_info[queue_id];
    info.vport = vport & 0xFFFFu;
    info.vector = vector;
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_set(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_set");
    }
    return DPP_OK;
}

VEXA_RB_CFG *dpp_dtb_dump_addr_rb_get(DPP_DEV_T *dev, uint32_t queue_id)
{
    if (dev == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return nullptr;
    }
    uint32_t slot = dev->pcie_channel.slot;
    uint32_t dev_id = dev->device_id;
    if (VEXA_CHECK_INDEX(slot, 0, DPP_DEV_SLOT_MAX - 1) != DPP_OK ||
        VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1) != DPP_OK ||
        VEXA_CHECK_INDEX(queue_id, 0, DPP_DTB_QUEUE_NUM_MAX - 1) != DPP_OK) {
        return nullptr;
    }
    return &g_dtb_queue_dump_addr_rb[slot][dev_id][queue_id];
}

DPP_STATUS dpp_dtb_dump_addr_rb_init(DPP_DEV_T *dev, uint32_t queue_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_mutex_get(dev, queue_id, &p_mutex)) {
        return rc;
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    /* a registry that outlived its queue keeps its registrations */
    if (p_rb->is_init == 0) {
        if (DPP_STATUS rc = vexa_comm_rb_init(p_rb, 0, DPP_DTB_DUMP_ADDR_KEY_SIZE, dpp_dtb_dump_addr_key_cmp)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_rb_init");
        }
    }
    return lock.unlock();
}

/*
 * Clear every registration, then drop the tree.  The buffers named by the
 * records stay allocated: they are their owners'.  A record the clear
 * cannot find (its key no longer leads to it) is passed over so that the
 * walk ends, and freed once the walk is done.
 */
DPP_STATUS dpp_dtb_dump_addr_rb_destroy(DPP_DEV_T *dev, uint32_t queue_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_mutex_get(dev, queue_id, &p_mutex)) {
        return rc;
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    if (p_rb->is_init == 0) {
        return lock.unlock();
    }

    /* the passed-over records stay at the front of the list, in order */
    uint32_t passed = 0;
    while (p_rb->tn_list.used > passed) {
        D_NODE *p_ln = p_rb->tn_list.p_next;
        for (uint32_t i = 0; i < passed && p_ln != nullptr; i++) {
            p_ln = p_ln->next;
        }
        if (p_ln == nullptr) {
            break;
        }
        uint32_t sdt_no = static_cast<DPP_DTB_DUMP_ADDR_INFO_T *>(static_cast<VEXA_RB_TN *>(p_ln->data)->p_key)->sdt_no;
        DPP_STATUS rc = dpp_dtb_dump_sdt_addr_clear(dev, queue_id, sdt_no);
        if (rc == DPP_RC_HASH_EMPTY) {
            VEXA_COMM_TRACE_ERROR("dtb dump delete key is not exist, std:%d\n", sdt_no);
            passed++;
            continue;
        }
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_clear");
        }
    }
    dpp_dtb_dump_addr_rb_drop(p_rb);
    return lock.unlock();
}

DPP_STATUS dpp_dtb_dump_sdt_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint64_t phy_addr,
                                     uint64_t vir_addr, uint32_t size)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: slotId :0x%x\n", slot);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: queueId :0x%x\n", queue_id);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: sdtNo :0x%x\n", sdt_no);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: phyAddr  :0x%016llx\n", static_cast<unsigned long long>(phy_addr));
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: virAddr :0x%016llx\n", static_cast<unsigned long long>(vir_addr));
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_set: size :0x%x\n", size);

    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_rb->key_size, 0, DPP_DTB_DUMP_ADDR_KEY_SIZE)) {
        return rc;
    }
    /* no registry before the queue was requested */
    if (p_rb->is_init == 0) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d is not init.\n", slot, queue_id);
        return DPP_RC_DTB_QUEUE_NOT_INIT;
    }
    DPP_DTB_DUMP_ADDR_INFO_T info = {};
    info.sdt_no = sdt_no;
    info.phyAddr = phy_addr;
    info.virAddr = vir_addr;
    info.size = size;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_node_insert(p_rb, &info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_node_insert");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_sdt_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint64_t *p_phy_addr,
                                     uint64_t *p_vir_addr, uint32_t *p_size)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    if (p_phy_addr == nullptr || p_vir_addr == nullptr || p_size == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    DPP_DTB_DUMP_ADDR_INFO_T info = {};
    if (DPP_STATUS rc = dpp_dtb_dump_addr_node_search(p_rb, sdt_no, &info)) {
        VEXA_COMM_TRACE_ERROR("search sdt_no %d fail.\n", sdt_no);
        return rc;
    }
    VEXA_COMM_TRACE_INFO("search sdt_no %d success.\n", sdt_no);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_get: queue    :%d\n", queue_id);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_get: sdt_no   :%d\n", info.sdt_no);
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_get: phyAddr  :0x%016llx\n",
                         static_cast<unsigned long long>(info.phyAddr));
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_get: vir_addr :0x%016llx\n",
                         static_cast<unsigned long long>(info.virAddr));
    VEXA_COMM_TRACE_INFO("dpp_dtb_dump_sdt_addr_get: size     :0x%x\n", info.size);
    *p_phy_addr = info.phyAddr;
    *p_vir_addr = info.virAddr;
    *p_size = info.size;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_sdt_addr_clear(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    DPP_STATUS rc = dpp_dtb_dump_addr_node_delete(p_rb, sdt_no);
    return rc == VEXA_RC_RB_KEY_NOT_FOUND ? DPP_RC_HASH_EMPTY : rc;
}

DPP_STATUS dpp_dtb_dump_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t *p_element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_DTB_DUMP_SDT_NO_MAX)) {
        return rc;
    }
    if (p_element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint64_t phy_addr = 0;
    uint64_t vir_addr = 0;
    uint32_t size = 0;
    if (DPP_STATUS rc = dpp_dtb_dump_sdt_addr_get(dev, queue_id, sdt_no, &phy_addr, &vir_addr, &size)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_get");
    }
    if (vir_addr == 0 && size != 0) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    __builtin_memset(dpp_dtb_word_ptr(vir_addr), 0, size);

    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_tab_up_free_item_get(dev, queue_id, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_free_item_get");
    }
    VEXA_COMM_TRACE_INFO("table up item queue_element_id is: %d.\n", element_id);
    if (DPP_STATUS rc = dpp_dtb_tab_up_item_user_addr_set(dev, queue_id, element_id, phy_addr, vir_addr)) {
        /* nothing was kicked on it: give the element back */
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, element_id);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_item_user_addr_set");
    }
    *p_element_id = element_id;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_sdt_dump_buff_attach(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t size,
                                        uint64_t *p_phy_addr, uint64_t *p_vir_addr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_phy_addr == nullptr || p_vir_addr == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint64_t phy_addr = 0;
    uint64_t vir_addr = 0;
    if (DPP_STATUS rc = dtb_sdt_dump_dma_alloc(dev, size, &phy_addr, &vir_addr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_sdt_dump_dma_alloc");
    }
    if (DPP_STATUS rc = dpp_dtb_dump_sdt_addr_set(dev, queue_id, sdt_no, phy_addr, vir_addr, size)) {
        (void)dtb_sdt_dump_dma_release(dev, size, phy_addr, vir_addr);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_set");
    }
    *p_phy_addr = phy_addr;
    *p_vir_addr = vir_addr;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_sdt_dump_buff_detach(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, DPP_STATUS dump_rc)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    DPP_DTB_DUMP_ADDR_INFO_T info = {};
    if (DPP_STATUS rc = dpp_dtb_dump_addr_node_search(p_rb, sdt_no, &info)) {
        VEXA_COMM_TRACE_ERROR("search sdt_no %d fail.\n", sdt_no);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_node_search");
    }
    DPP_STATUS rc = dpp_dtb_dump_sdt_addr_clear(dev, queue_id, sdt_no);
    if (rc != DPP_OK) {
        (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_clear");
    }
    /*
     * A dump that did not end in success may have been handed to the NP
     * (a time-out whose prints failed returns their status, not the
     * time-out's): the buffer is kept rather than freed under the NP.
     */
    if (dump_rc != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d sdt_no %d: dump failed (0x%x), dump buffer phyAddr 0x%016llx "
                              "size 0x%x is kept, the NP may still write it.\n",
                              dev->pcie_channel.slot, queue_id, sdt_no, dump_rc,
                              static_cast<unsigned long long>(info.phyAddr),
                              info.size);
        return rc;
    }
    if (DPP_STATUS rel = dtb_sdt_dump_dma_release(dev, info.size, info.phyAddr, info.virAddr)) {
        (void)VEXA_DEV_ERR_CALLEE(dev_id, rel, "dtb_sdt_dump_dma_release");
        if (rc == DPP_OK) {
            rc = rel;
        }
    }
    return rc;
}

} // extern "C"
