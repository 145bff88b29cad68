/*
 * DTB dump (up) path: reserving an up element, its result address (the
 * element's own payload or a caller's buffer), issuing the dump
 * descriptor, the wait, and reading the result out.
 */
#include "dpp_dtb_internal.h"

extern "C" {

// Hands out a free up element for a dump. The queue mutex is held while the queue is checked, an
// element is reserved and its ack word is set busy, so those steps run as one unit for callers
// sharing that mutex. The return value is the unlock status, so a failed unlock reports an error
// even though *p_item_index was already written.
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
    if (DPP_STATUS rc = dpp_dtb_queue_mutex_of(DPP_DTB_CALLER, dev, queue_id, &p_mutex)) {
        return rc;
    }
    DPP_DTB_QUEUE_LOCK(lock, p_mutex);
    if (lock.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    uint32_t index = 0;
    if (DPP_STATUS rc = dpp_dtb_item_reserve(DPP_DTB_CALLER, dpp_dtb_queue_regs_of(dev, queue_id), p_info,
                                                 DPP_DTB_DIR_UP_TYPE, &index)) {
        return rc;
    }
    // The busy mark goes into the ack word at offset 0. dpp_dtb_tab_up_data_get and
    // dpp_dtb_tab_up_item_release free the element again by writing 0 there.
    if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, index, 0, DPP_DTB_ACK_BUSY)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    /* a destination left from an earlier user must not steer this dump */
    dpp_dtb_up_user_addr_clear(p_info, index);
    *p_item_index = index;
    return lock.unlock();
}

// Same as dpp_dtb_tab_up_item_offset_addr_get with offset 0. A failure is logged here a second
// time under this function's own name.
DPP_STATUS dpp_dtb_tab_up_item_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                        uint32_t *p_phy_haddr, uint32_t *p_phy_laddr)
{
    DPP_STATUS rc = dpp_dtb_tab_up_item_offset_addr_get(dev, queue_id, item_index, 0, p_phy_haddr, p_phy_laddr);
    if (rc != DPP_OK) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_tab_up_item_offset_addr_get");
    }
    return DPP_OK;
}

// Gives the physical address where the dump result lands, split into high and low 32-bit words.
// The base is the caller's buffer when one is registered for the element; otherwise it is the
// element's payload, which starts just past the ack header. Example: base 0x1_0000_0020 plus
// addr_offset 0x20 gives haddr 0x1 and laddr 0x40.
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
    // Only user_flag equal to 1 selects the caller's buffer. Any other value falls back to the
    // element payload.
    const DPP_DTB_TAB_UP_USER_ADDR_T &user = p_info->tab_up.user_addr[item_index];
    uint64_t addr = user.user_flag == 1 ? user.phy_addr
                                        : dpp_dtb_item_phy(p_info, DPP_DTB_DIR_UP_TYPE, item_index) +
                                              DPP_DTB_ITEM_ACK_SIZE;
    addr += addr_offset;
    *p_phy_haddr = static_cast<uint32_t>(addr >> 32);
    *p_phy_laddr = static_cast<uint32_t>(addr);
    return DPP_OK;
}

// Registers a caller's buffer as this element's dump destination. dpp_dtb_tab_up_free_item_get
// clears this entry, so call this after reserving the element. This function looks up the queue
// with dpp_dtb_queue_info_of rather than dpp_dtb_queue_ready.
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

// Drops the caller's buffer, so the element's own payload becomes the destination again.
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

// Issues the dump descriptor into an element that is already reserved. desc_len may be 0, and
// data_len is passed on without a range check here. item_index is passed by address as a local
// copy, so any index that dpp_dtb_tab_info_set writes back is not returned to the caller.
DPP_STATUS dpp_dtb_tab_up_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index, uint32_t int_flag,
                                   uint32_t data_len, uint32_t desc_len, const uint32_t *p_desc_data)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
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
    return dpp_dtb_tab_info_set(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_UP_TYPE, int_flag, desc_len, p_desc_data,
                                data_len, &item_index);
}

// Waits for the up element to complete, using the shared status check for the up direction.
DPP_STATUS dpp_dtb_tab_up_success_status_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    return dpp_dtb_tab_success_status_check(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id);
}

// Copies data_len words of the dump result into p_data, then frees the element. When the hardware
// performance test switch is on, it returns DPP_OK without reading, and p_data is left untouched.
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
    if (dpp_dtb_switch_get(g_dtb_hardware_perf_test) != 0) {
        return DPP_OK;
    }
    /* a result kept in the element itself cannot be longer than its payload */
    if (p_info->tab_up.user_addr[item_index].user_flag != 1) {
        // Example: with item_size 1024 and an ack header of 32 bytes, max_words is (1024 - 32) / 4
        // = 248. A request for 249 words is refused.
        uint32_t max_words = (p_info->tab_up.item_size - DPP_DTB_ITEM_ACK_SIZE) / 4;
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, data_len, 0, max_words)) {
            return rc;
        }
    }
    if (DPP_STATUS rc = dpp_dtb_item_buff_rd(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, data_len, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_buff_rd");
    }
    // With the debug switch on, the element is not freed here and its user address stays
    // registered.
    if (dpp_dtb_switch_get(g_dtb_debug_fun_en) == 0) {
        /* the free mark publishes the element: nothing of it is touched after */
        dpp_dtb_up_user_addr_clear(p_info, item_index);
        // This write comes after the user address is cleared, matching the comment above. If the
        // write fails, the user address is already gone.
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_UP_TYPE, item_index, 0, 0)) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_wr");
        }
    }
    return DPP_OK;
}

// Frees an up element without reading it, in the same order as dpp_dtb_tab_up_data_get: clear the
// user address, then write 0 to the ack word.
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

// Reports three addresses for an up element: its start, its payload, and where the result is
// written. The start and payload addresses always come from the element itself. The result address
// comes from dpp_dtb_tab_up_item_addr_get, so it differs from the payload address only when a
// caller's buffer is registered.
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
    // dpp_dtb_tab_up_item_addr_get requires dpp_dtb_queue_ready, which is stricter than the lookup
    // above. If it fails, the four start and payload outputs have already been written.
    if (DPP_STATUS rc = dpp_dtb_tab_up_item_addr_get(dev, queue_id, element_id, p_element_table_info_addr_h,
                                                     p_element_table_info_addr_l)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_item_addr_get");
    }
    return DPP_OK;
}

} // extern "C"
