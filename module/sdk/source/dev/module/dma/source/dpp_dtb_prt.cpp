/*
 * DTB prints: an element as it is handed to the NP, an element's ack words
 * and payload, and what is printed about an element and the engine after
 * a completion time-out.
 */
#include "dpp_dtb_internal.h"

namespace {

/* What the element print of each direction shows after slot, queue and
 * element, and how many payload words. */
struct dpp_dtb_element_prt_t {
    // Named in the failure line when dpp_dtb_table_element_info_prt cannot read the element's
    // addresses.
    const char *addr_get_name;
    // How many entries of addr_names are printed: 4 for the down form, 6 for the dump form, which
    // is why the print's addr array has room for six.
    uint32_t addr_num;
    const char *addr_names[6];
    // Passed to dpp_dtb_item_buff_prt as the payload word count: 24 for a down element, 32 for a
    // dump element. That call refuses a count larger than the element's payload space.
    uint32_t payload_words;
};

// Indexed by dir_flag with no bound of its own, so every reader passes a direction that has
// already been chosen or checked.
constexpr dpp_dtb_element_prt_t k_dtb_element_prt[DPP_DTB_DIR_TYPE_MAX] = {
    {"dpp_dtb_down_table_elemet_addr_get",
     4,
     {"element_start_addr_h", "element_start_addr_l", "element_table_addr_h", "element_table_addr_l"},
     24},
    {"dpp_dtb_dump_table_elemet_addr_get",
     6,
     {"element_start_addr_h", "element_start_addr_l", "element_dump_addr_h", "element_dump_addr_l",
      "element_table_info_addr_h", "element_table_info_addr_l"},
     32},
};

/*
 * The element's own payload, converted; never the user buffer.  The prints
 * read elements that the NP may still be writing (a timed-out dump whose
 * result lands late), so each word is loaded once, as the NP left it.
 */
DPP_STATUS dpp_dtb_item_payload_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                   uint32_t len, uint32_t *p_data)
{
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    // Only p_info is wanted here. The queue number, direction and element were checked by
    // dpp_dtb_item_buff_prt, the only caller, before it got this far.
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    // The payload begins DPP_DTB_ITEM_ACK_SIZE bytes into the element. len is not checked here:
    // the caller has already limited it to the element's payload words.
    const uint32_t *p_src = dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE);
    for (uint32_t i = 0; i < len; i++) {
        // Each word is loaded once, as a relaxed atomic. A word the NP rewrites during the print
        // therefore gives one value, never a mix.
        p_data[i] = __atomic_load_n(&p_src[i], __ATOMIC_RELAXED);
    }
    // The conversion works in place over the whole copy, len * 4 bytes, and leaves the element in
    // DMA memory untouched.
    vexa_comm_swap(reinterpret_cast<uint8_t *>(p_data), len * 4);
    return DPP_OK;
}

} // namespace

/* The register block printed after a time-out; the first failing step ends it. */
DPP_STATUS dpp_dtb_overtime_reg_prt(DPP_DEV_T *dev)
{
    uint32_t dev_id = dev->device_id;
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    VEXA_COMM_PRINT("                          dtb reg info                             \n");
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    // The three diagnostic prints run in this order. The first one that fails returns its code and
    // skips the rest, so a partial block can appear before the error.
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

DPP_STATUS dpp_dtb_table_element_info_prt(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                          uint32_t element_id)
{
    // The queue number is checked and logged under the exported call's name, not under this
    // routine's.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK_AS(who, dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    const dpp_dtb_element_prt_t &prt = k_dtb_element_prt[dir_flag];
    // Zeroed, so the two words the down getter does not write hold 0. Only prt.addr_num of them
    // are printed.
    uint32_t addr[6] = {};
    // The down getter fills four words and the dump getter six, in the order of that direction's
    // addr_names.
    DPP_STATUS addr_rc = dir_flag == DPP_DTB_DIR_DOWN_TYPE
                             ? dpp_dtb_down_table_elemet_addr_get(dev, queue_id, element_id, &addr[0], &addr[1],
                                                                  &addr[2], &addr[3])
                             : dpp_dtb_dump_table_elemet_addr_get(dev, queue_id, element_id, &addr[0], &addr[1],
                                                                  &addr[2], &addr[3], &addr[4], &addr[5]);
    if (addr_rc != DPP_OK) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, addr_rc, prt.addr_get_name);
    }
    VEXA_COMM_DBGCNT32_PRINT("slot_id", dev->pcie_channel.slot);
    VEXA_COMM_DBGCNT32_PRINT("queue_id", queue_id);
    VEXA_COMM_DBGCNT32_PRINT("element_id", element_id);
    for (uint32_t i = 0; i < prt.addr_num; i++) {
        VEXA_COMM_DBGCNT32_PRINT(prt.addr_names[i], addr[i]);
    }
    // The ack words are printed first, then the payload. A failure of either ends the print under
    // the caller's name.
    if (DPP_STATUS rc = dpp_dtb_item_ack_prt(dev, queue_id, dir_flag, element_id)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_prt");
    }
    if (DPP_STATUS rc = dpp_dtb_item_buff_prt(dev, queue_id, dir_flag, element_id, prt.payload_words)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_buff_prt");
    }
    return DPP_OK;
}

extern "C" {

// dpp_dtb_tab_info_set calls this when the print switch is on, after filling item_info and before
// the kick registers are written.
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
    // cmd_type chooses both the ring and the printed name, so only the two directions, 0 and 1,
    // are accepted.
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
    // These are raw words as they lie in DMA memory, with no byte-order conversion, unlike the
    // payload that dpp_dtb_item_buff_prt shows.
    VEXA_COMM_PRINT("ack info: 0x%08x 0x%08x 0x%08x 0x%08x \n", p_item[0], p_item[1], p_item[2], p_item[3]);
    const uint32_t *p_row = p_item + DPP_DTB_ITEM_ACK_WORDS;
    // data_len counts 16-byte units (words / DPP_DTB_LEN_UNIT_WORDS in dpp_dtb_item_info_fill),
    // and each row prints one unit. For example, 8 payload words give data_len 2, so two rows of
    // four words are printed.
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
        // Every ack word is read through the checked accessor before anything is printed, so a
        // failing read prints nothing.
        if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, index, i, &ack[i])) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_ack_rd");
        }
    }
    // g_dpp_dtb_name is indexed by a dir_flag that DPP_DTB_DIR_INDEX_CHECK accepted above.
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
    // len may run from 0 up to the payload word count of one element. For example, an item_size of
    // 144 bytes with 16 ack bytes allows 32 words.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, len, 0, max_words)) {
        return rc;
    }
    uint32_t *p_buff = nullptr;
    // With len 0 nothing is allocated or read, and only the heading and a newline are printed.
    if (len != 0) {
        p_buff = static_cast<uint32_t *>(ic_comm_malloc_memory(len * 4));
        if (p_buff == nullptr) {
            VEXA_COMM_PRINT("Alloc dtb item buffer faild!!!\n");
            return DPP_RC_DTB_MEM_ALLOC;
        }
        /* the element itself: printing must not consume a user destination */
        if (DPP_STATUS rc = dpp_dtb_item_payload_rd(dev, queue_id, dir_flag, index, len, p_buff)) {
            // The buffer is freed on this early return as well as at the end.
            vexa_comm_free(p_buff);
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_item_payload_rd");
        }
    }
    VEXA_COMM_PRINT("\n=====> [%s] BUFF INFO:", g_dpp_dtb_name[dir_flag]);
    for (uint32_t i = 0; i < len; i++) {
        // Four words per output line; each group of four starts a new line.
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

// Fixed to the down direction and logged under its own name. It is the element print that
// k_dtb_wait_info runs after a down time-out.
DPP_STATUS dpp_dtb_down_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    return dpp_dtb_table_element_info_prt(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id);
}

// The same for the up direction. It runs after a dump time-out, while the element still names its
// destination.
DPP_STATUS dpp_dtb_dump_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id)
{
    return dpp_dtb_table_element_info_prt(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_UP_TYPE, element_id);
}

} // extern "C"
