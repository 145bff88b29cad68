/*
 * DTB down path: table commands written into down elements and handed to
 * the NP, and the wait for their completion.
 */
#include "dpp_dtb_internal.h"

namespace {

/* The issue of a down element logs under this name, whichever way it is
 * reached (see dpp_dtb_write_down_table_data). */
constexpr DtbCaller k_dtb_down_info_set{"dpp_dtb_tab_down_info_set"};

/* What dpp_dtb_tab_down_info_set checks beyond the handle and queue. */
inline bool dpp_dtb_down_args_sound(uint32_t int_flag, uint32_t data_len)
{
    return int_flag <= 1 && data_len >= DPP_DTB_DOWN_DATA_LEN_MIN && data_len <= DPP_DTB_DOWN_DATA_LEN_MAX;
}

} // namespace

extern "C" {

DPP_STATUS dpp_dtb_tab_down_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t int_flag, uint32_t data_len,
                                     const uint32_t *p_data, uint32_t *p_item_index)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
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
    return dpp_dtb_tab_info_set(k_dtb_down_info_set, dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, int_flag, data_len, p_data,
                                0, p_item_index);
}

DPP_STATUS dpp_dtb_tab_down_success_status_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    return dpp_dtb_tab_success_status_check(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id);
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
    uint32_t int_flag = dpp_dtb_switch_get(g_dpp_dtb_int_enable);   /* dpp_dtb_interrupt_status_get */
    const auto *p_words = reinterpret_cast<const uint32_t *>(p_down_table_buff);

    uint32_t element_id = 0;
    DPP_STATUS wait_rc = DPP_OK;
    for (uint32_t attempt = 0;; attempt++) {
        /* the handle, queue and buffers are checked above: with the rest of
         * dpp_dtb_tab_down_info_set's checks passed its issue runs directly,
         * under its name; otherwise the call refuses with its lines */
        DPP_STATUS rc = dpp_dtb_down_args_sound(int_flag, words)
                            ? dpp_dtb_tab_info_set(k_dtb_down_info_set, dev, queue_id, DPP_DTB_DIR_DOWN_TYPE,
                                                   int_flag, words, p_words, 0, &element_id)
                            : dpp_dtb_tab_down_info_set(dev, queue_id, int_flag, words, p_words, &element_id);
        if (rc != DPP_OK) {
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

} // extern "C"
