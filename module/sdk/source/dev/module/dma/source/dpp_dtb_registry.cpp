/*
 * DTB dump-address registry: per queue, the caller buffers that whole-table
 * dumps of an SDT number are written into, and the buffer attached for the
 * time of one dump.
 */
#include "dpp_dtb_internal.h"
#include "dpp_kernel_init.h"

extern "C" {
// One dump-address registry for each slot, device channel and queue. The array is zero-filled, so
// every registry starts with is_init 0 until dpp_dtb_dump_addr_rb_init sets it up.
VEXA_RB_CFG g_dtb_queue_dump_addr_rb[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX][DPP_DTB_QUEUE_NUM_MAX] = {};
}

namespace {

/* A registration and its tree node, allocated and freed together. */
struct dpp_dtb_dump_addr_node_t {
    // Tree node whose p_key points at the info member of the same allocation, so the key lives and
    // dies with the node.
    VEXA_RB_TN tn;
    DPP_DTB_DUMP_ADDR_INFO_T info;
};
// With the tree node at offset zero, a VEXA_RB_TN pointer handed back by the tree or taken from
// its list is also the address of the whole allocation, and that is the address freed.
static_assert(offsetof(dpp_dtb_dump_addr_node_t, tn) == 0);

/* Registry order: the SDT number alone, the record's first four bytes. */
int32_t dpp_dtb_dump_addr_key_cmp(const void *p_new, const void *p_old, uint32_t key_size)
{
    (void)key_size;   /* always the whole record */
    // Only sizeof(uint32_t) bytes are compared, whatever key_size says. Two records with the same
    // sdt_no but different addresses or sizes therefore compare equal.
    return ic_comm_memcmp(p_new, p_old, sizeof(uint32_t));
}

/* Store a private copy of the record; a registered SDT number gets the new record. */
DPP_STATUS dpp_dtb_dump_addr_node_insert(VEXA_RB_CFG *p_rb, const DPP_DTB_DUMP_ADDR_INFO_T *p_info)
{
    // A node is allocated on every call, even when the SDT number is already registered; the
    // update path below frees it again.
    auto *p_node = static_cast<dpp_dtb_dump_addr_node_t *>(ic_comm_malloc_memory(sizeof(dpp_dtb_dump_addr_node_t)));
    if (p_node == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Zero-filling clears the tree links before the node is offered to vexa_comm_rb_insert.
    __builtin_memset(p_node, 0, sizeof(*p_node));
    p_node->info = *p_info;
    // The key pointer must be set before the insert, because the comparison reads the record
    // through it.
    p_node->tn.p_key = &p_node->info;

    VEXA_RB_TN *p_old = nullptr;
    DPP_STATUS rc = vexa_comm_rb_insert(p_rb, &p_node->tn, &p_old);
    // p_old->p_key is the info of the node already in the tree, so the copy overwrites that record
    // in place. The addresses it held before are overwritten and not released here.
    if (rc == VEXA_RC_RB_KEY_EXIST && p_old != nullptr) {
        __builtin_memcpy(p_old->p_key, p_info, sizeof(*p_info));
        vexa_comm_free(p_node);
        VEXA_COMM_TRACE_DEBUG("update exist entry!\n");
        return DPP_OK;
    }
    // On any other insert failure the unused node is freed, so a failed registration leaves
    // nothing allocated.
    if (rc != DPP_OK) {
        vexa_comm_free(p_node);
        return VEXA_ERR_CALLEE(rc, "vexa_comm_rb_insert");
    }
    return DPP_OK;
}

/* Not registered: the tree's 0x1002, no line. */
DPP_STATUS dpp_dtb_dump_addr_node_search(VEXA_RB_CFG *p_rb, uint32_t sdt_no, DPP_DTB_DUMP_ADDR_INFO_T *p_info)
{
    // Only sdt_no matters to the comparison; the other fields are zeroed so the key holds no stray
    // bytes.
    DPP_DTB_DUMP_ADDR_INFO_T key = {};
    key.sdt_no = sdt_no;
    VEXA_RB_TN *p_tn = nullptr;
    if (DPP_STATUS rc = vexa_comm_rb_search(p_rb, &key, &p_tn)) {
        return rc;
    }
    // The whole record is copied out, so callers work on a snapshot and not on memory that a later
    // delete frees.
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
    // The tree node that the delete hands back is the node's first member, so this frees the
    // allocation made by dpp_dtb_dump_addr_node_insert.
    vexa_comm_free(reinterpret_cast<dpp_dtb_dump_addr_node_t *>(p_tn));
    return DPP_OK;
}

DPP_STATUS dpp_dtb_dump_addr_rb_mutex_get(DPP_DEV_T *dev, uint32_t queue_id, VEXA_MUTEX_T **pp_mutex)
{
    // This is the per-queue mutex of type DPP_DEV_MUTEX_T_DTB_RB, not the device DTB mutex that
    // the queue request holds.
    if (DPP_STATUS rc = dpp_dev_dtb_opr_mutex_get(dev, DPP_DEV_MUTEX_T_DTB_RB, queue_id, pp_mutex)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dev_dtb_opr_mutex_get");
    }
    return DPP_OK;
}

} // namespace

/* Free every record still on the registry's list and drop the tree; no
 * lookups, so it also frees records their keys no longer lead to. */
void dpp_dtb_dump_addr_rb_drop(VEXA_RB_CFG *p_rb)
{
    // The walk follows tn_list directly, so records that a key lookup can no longer reach are
    // freed as well. The successor is read before each free.
    for (D_NODE *p_ln = p_rb->tn_list.p_next; p_ln != nullptr;) {
        D_NODE *p_next = p_ln->next;
        vexa_comm_free(reinterpret_cast<dpp_dtb_dump_addr_node_t *>(static_cast<VEXA_RB_TN *>(p_ln->data)));
        p_ln = p_next;
    }
    (void)vexa_comm_rb_destroy(p_rb);
}

extern "C" {

VEXA_RB_CFG *dpp_dtb_dump_addr_rb_get(DPP_DEV_T *dev, uint32_t queue_id)
{
    // A null handle yields nullptr. Callers turn nullptr into VEXA_RC_VALUE_INVALID.
    if (dev == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return nullptr;
    }
    uint32_t slot = dev->pcie_channel.slot;
    uint32_t dev_id = dev->device_id;
    // Each index is checked against its own array dimension, so an out-of-range slot, device or
    // queue yields nullptr instead of an address past the array.
    if (VEXA_CHECK_INDEX(slot, 0, DPP_DEV_SLOT_MAX - 1) != DPP_OK ||
        VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1) != DPP_OK ||
        VEXA_CHECK_INDEX(queue_id, 0, DPP_DTB_QUEUE_NUM_MAX - 1) != DPP_OK) {
        return nullptr;
    }
    return &g_dtb_queue_dump_addr_rb[slot][dev_id][queue_id];
}

} // extern "C"

namespace {

/* The queue's registry after the queue check, and its mutex for a caller
 * that locks it; the lines name the exported call. */
DPP_STATUS dpp_dtb_dump_addr_rb_of(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, VEXA_RB_CFG **pp_rb,
                                   VEXA_MUTEX_T **pp_mutex = nullptr)
{
    // Order: queue check, then the registry, then the mutex if asked for. The clear and detach
    // calls pass no mutex pointer and take no lock.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK_AS(who, dev, queue_id)) {
        return rc;
    }
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr) {
        return VEXA_RC_VALUE_INVALID;
    }
    // The mutex is fetched only for callers that lock the registry themselves: init and destroy.
    if (pp_mutex != nullptr) {
        if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_mutex_get(dev, queue_id, pp_mutex)) {
            return rc;
        }
    }
    *pp_rb = p_rb;
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_dtb_dump_addr_rb_init(DPP_DEV_T *dev, uint32_t queue_id)
{
    VEXA_RB_CFG *p_rb = nullptr;
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_of(DPP_DTB_CALLER, dev, queue_id, &p_rb, &p_mutex)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    // The is_init test and the tree init run under the queue's registry mutex, so two inits of one
    // queue cannot both build the tree.
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    /* a registry that outlived its queue keeps its registrations */
    if (p_rb->is_init == 0) {
        // The key size is recorded in the tree; dpp_dtb_dump_sdt_addr_set later refuses a registry
        // whose key_size exceeds DPP_DTB_DUMP_ADDR_KEY_SIZE.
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
    VEXA_RB_CFG *p_rb = nullptr;
    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_of(DPP_DTB_CALLER, dev, queue_id, &p_rb, &p_mutex)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }
    // A registry never set up has no records and no tree to drop.
    if (p_rb->is_init == 0) {
        return lock.unlock();
    }

    /* the passed-over records stay at the front of the list, in order */
    uint32_t passed = 0;
    // Every successful clear removes one record and lowers used; records that return HASH_EMPTY
    // are counted in passed and skipped. Example with three records where the middle one cannot be
    // found: the first clear leaves used 2; the lost record then sits at the front and raises
    // passed to 1; skipping it, the third is cleared, leaving used 1 and passed 1, and the loop
    // ends. dpp_dtb_dump_sdt_addr_clear takes no mutex, so calling it while this lock is held does
    // not lock twice.
    while (p_rb->tn_list.used > passed) {
        D_NODE *p_ln = p_rb->tn_list.p_next;
        for (uint32_t i = 0; i < passed && p_ln != nullptr; i++) {
            p_ln = p_ln->next;
        }
        // If the list is shorter than used says, the walk stops instead of stepping past the end.
        if (p_ln == nullptr) {
            break;
        }
        // The tree node's key is the record itself, so the SDT number is read straight from it.
        uint32_t sdt_no = static_cast<DPP_DTB_DUMP_ADDR_INFO_T *>(static_cast<VEXA_RB_TN *>(p_ln->data)->p_key)->sdt_no;
        DPP_STATUS rc = dpp_dtb_dump_sdt_addr_clear(dev, queue_id, sdt_no);
        if (rc == DPP_RC_HASH_EMPTY) {
            VEXA_COMM_TRACE_ERROR("dtb dump delete key is not exist, std:%d\n", sdt_no);
            passed++;
            continue;
        }
        // Any other failure returns at once, leaving the records cleared so far gone and the tree
        // not dropped.
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_sdt_addr_clear");
        }
    }
    // This frees the passed-over records still on the list and destroys the tree.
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
    // key_size may range from 0 to DPP_DTB_DUMP_ADDR_KEY_SIZE inclusive; anything larger is
    // refused before the tree is touched.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_rb->key_size, 0, DPP_DTB_DUMP_ADDR_KEY_SIZE)) {
        return rc;
    }
    /* no registry before the queue was requested */
    if (p_rb->is_init == 0) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d is not init.\n", slot, queue_id);
        // Registering needs the tree that dpp_dtb_dump_addr_rb_init builds during the queue
        // request. This call takes no registry mutex.
        return DPP_RC_DTB_QUEUE_NOT_INIT;
    }
    // The record is zero-filled and then filled field by field, so any bytes outside the named
    // fields are fixed.
    DPP_DTB_DUMP_ADDR_INFO_T info = {};
    info.sdt_no = sdt_no;
    info.phyAddr = phy_addr;
    info.virAddr = vir_addr;
    info.size = size;
    // Registering an SDT number that is already present replaces its record; the buffer named by
    // the old record is not released.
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
    // The search's own status is returned unwrapped, so the caller sees the tree's not-found code.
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
    VEXA_RB_CFG *p_rb = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_of(DPP_DTB_CALLER, dev, queue_id, &p_rb)) {
        return rc;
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
    // sdt_no may range from 0 to DPP_DTB_DUMP_SDT_NO_MAX inclusive.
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
    // A missing virtual address is refused only when there are bytes to clear; a size of 0 lets a
    // 0 address pass.
    if (vir_addr == 0 && size != 0) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The registered buffer is cleared before an up element is pointed at it, so data left from an
    // earlier dump cannot be read back as the new result.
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
    // The DMA buffer is sized by the caller's size and held only for this dump.
    // dpp_dtb_sdt_dump_buff_detach later releases it using the size stored in the record.
    if (DPP_STATUS rc = dtb_sdt_dump_dma_alloc(dev, size, &phy_addr, &vir_addr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dtb_sdt_dump_dma_alloc");
    }
    // If registration fails, the buffer is released again and the outputs are left untouched.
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
    VEXA_RB_CFG *p_rb = nullptr;
    if (DPP_STATUS rc = dpp_dtb_dump_addr_rb_of(DPP_DTB_CALLER, dev, queue_id, &p_rb)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    DPP_DTB_DUMP_ADDR_INFO_T info = {};
    // The record is looked up before the clear deletes it, because its addresses and size are
    // needed to release the buffer.
    if (DPP_STATUS rc = dpp_dtb_dump_addr_node_search(p_rb, sdt_no, &info)) {
        VEXA_COMM_TRACE_ERROR("search sdt_no %d fail.\n", sdt_no);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_addr_node_search");
    }
    // The record is removed even when the dump failed, so a later lookup of this sdt_no reports
    // not found. A failed clear is logged and the detach goes on.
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
        // A failed dump returns the clear's status, so with a successful clear the result is
        // DPP_OK and dump_rc is only logged.
        return rc;
    }
    // A release failure becomes the result only when the clear succeeded; otherwise the clear's
    // error is kept.
    if (DPP_STATUS rel = dtb_sdt_dump_dma_release(dev, info.size, info.phyAddr, info.virAddr)) {
        (void)VEXA_DEV_ERR_CALLEE(dev_id, rel, "dtb_sdt_dump_dma_release");
        if (rc == DPP_OK) {
            rc = rel;
        }
    }
    return rc;
}

} // extern "C"
