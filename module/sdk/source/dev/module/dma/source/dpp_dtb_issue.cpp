/*
 * The one issue and completion-wait path of both directions: the down
 * (table write) and up (dump) calls are thin forms of these two routines.
 */
#include "dpp_dtb_internal.h"

namespace {

/* How a completion wait of each direction ends. */
struct dpp_dtb_wait_info_t {
    const char *name;                /* "down" or "dump", as the time-out lines read */
    const uint32_t *p_overtime;      /* polls before the wait gives up */
    DPP_STATUS overtime_rc;
    DPP_STATUS (*element_prt)(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id);
    const char *element_prt_name;
};

constexpr dpp_dtb_wait_info_t k_dtb_wait_info[DPP_DTB_DIR_TYPE_MAX] = {
    {"down", &g_dtb_down_overtime, DPP_RC_DTB_DOWN_TIMEOUT, dpp_dtb_down_table_element_info_prt,
     "dpp_dtb_down_table_element_info_prt"},
    {"dump", &g_dtb_dump_overtime, DPP_DTB_DUMP_OVERTIME_RC, dpp_dtb_dump_table_element_info_prt,
     "dpp_dtb_dump_table_element_info_prt"},
};

constexpr uint32_t k_dtb_up_success = (DPP_DTB_ACK_UP_DONE << 8) | DPP_DTB_ACK_SUCCESS;

/*
 * A down element is complete whatever status byte the NP wrote; an up
 * element only with the success byte (a dump that failed is waited for
 * until the time-out).
 */
inline bool dpp_dtb_ack_complete(uint32_t dir_flag, uint32_t ack)
{
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        return ack == k_dtb_up_success;
    }
    return (ack >> 8) == DPP_DTB_ACK_DOWN_DONE;
}

/* A completed down element: clear the finish event in interrupt mode, free
 * the element, and report the NP's status byte. */
DPP_STATUS dpp_dtb_down_complete(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_INFO_T *p_info,
                                 uint32_t element_id, uint32_t ack, uint32_t int_mode)
{
    uint32_t dev_id = dev->device_id;
    if (int_mode != 0) {
        if (DPP_STATUS rc = dpp_dtb_finish_interrupt_event_state_clr(dev, queue_id)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_finish_interrupt_event_state_clr");
        }
    }
    if (dpp_dtb_item_direct(p_info, DPP_DTB_DIR_DOWN_TYPE, element_id)) {
        dpp_dtb_ack0_store(p_info, DPP_DTB_DIR_DOWN_TYPE, element_id, 0);
    } else if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, element_id, 0, 0)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_wr");
    }
    uint32_t status = ack & 0xFFu;
    return status == DPP_DTB_ACK_SUCCESS ? DPP_OK : DPP_RC_DTB_DOWN_NP_STATUS(status);
}

} // namespace

/*
 * Under the queue mutex: the queue must be enabled and initialised and the
 * payload whole 16-byte units; a down element is taken here (an up element
 * was reserved before), then payload, mark 0x11111100 and kick, in that
 * order.  The soft performance test fills down elements without kicking.
 */
DPP_STATUS dpp_dtb_tab_info_set(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                uint32_t int_flag, uint32_t len, const uint32_t *p_data, uint32_t data_len,
                                uint32_t *p_item_index)
{
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;

    VEXA_MUTEX_T *p_mutex = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_mutex_of(who, dev, queue_id, &p_mutex)) {
        return rc;
    }
    DPP_DTB_QUEUE_LOCK_AS(lock, who, p_mutex);
    if (lock.status() != DPP_OK) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, lock.status(), "vexa_comm_mutex_lock");
    }

    /* the queue's registers, by the road decided once for this issue */
    dpp_dtb_queue_regs regs = dpp_dtb_queue_regs_of(dev, queue_id);
    uint32_t enable = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_regs_enable_get(regs, &enable)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_queue_enable_get");
    }
    if (enable == 0) {
        VEXA_COMM_TRACE_ERROR("the slot %d queue %d is not enable!", slot, queue_id);
        if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
            /* the dump form unlocks before its second line */
            if (DPP_STATUS rc = lock.unlock()) {
                return rc;
            }
            VEXA_COMM_TRACE_ERROR("the queue %d is not enable!", queue_id);
        }
        return DPP_RC_DTB_QUEUE_NOT_ENABLE;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    if (len % DPP_DTB_LEN_UNIT_WORDS != 0) {
        return DPP_RC_DTB_DATA_LEN;
    }
    uint32_t index = 0;
    if (dir_flag == DPP_DTB_DIR_DOWN_TYPE) {
        if (DPP_STATUS rc = dpp_dtb_item_reserve(who, regs, p_info, dir_flag, &index)) {
            return rc;
        }
    } else {
        index = *p_item_index;
    }

    if (dpp_dtb_item_direct(p_info, dir_flag, index)) {
        /* payload, then the mark: what the two accessors below do */
        __builtin_memcpy(dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, index) + DPP_DTB_ITEM_ACK_SIZE), p_data,
                         static_cast<size_t>(len) * 4);
        dpp_dtb_ack0_store(p_info, dir_flag, index, DPP_DTB_ACK_BUSY);
    } else {
        if (DPP_STATUS rc = dpp_dtb_item_buff_wr(dev, queue_id, dir_flag, index, 0, len, p_data)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_buff_wr");
        }
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, dir_flag, index, 0, DPP_DTB_ACK_BUSY)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_wr");
        }
    }
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        p_info->tab_up.data_len[index] = data_len;
    }
    DPP_DTB_QUEUE_ITEM_INFO_T item_info = {};
    dpp_dtb_item_info_fill(p_info, dir_flag, index, int_flag, len, &item_info);
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        if (DPP_STATUS rc = dpp_dtb_info_print(dev, queue_id, index, &item_info)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_info_print");
        }
    }
    if (dir_flag == DPP_DTB_DIR_UP_TYPE || dpp_dtb_switch_get(g_dtb_soft_perf_test) == 0) {
        if (DPP_STATUS rc = dpp_dtb_queue_regs_item_info_set(regs, &item_info)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_queue_item_info_set");
        }
    }
    *p_item_index = index;
    return lock.unlock();
}

/*
 * Poll the element's ack word once a microsecond, without the queue mutex.
 * The queue, element and ring are checked once, by the first read through
 * the checked accessor; the element does not move while its owner waits,
 * so later polls load the same word directly.
 */
DPP_STATUS dpp_dtb_tab_success_status_check(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                            uint32_t element_id)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK_AS(who, dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = DPP_DTB_CHECK_INDEX_AS(who, dev_id, element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    DPP_DTB_QUEUE_INFO_T *p_info = nullptr;
    if (DPP_STATUS rc = dpp_dtb_queue_ready(dev, queue_id, &p_info)) {
        return rc;
    }
    const dpp_dtb_wait_info_t &wait = k_dtb_wait_info[dir_flag];
    uint32_t int_mode = dpp_dtb_switch_get(g_dpp_dtb_int_enable);   /* dpp_dtb_interrupt_status_get */

    /* The performance switches skip the wait for a down element.  A dump is
     * still waited for: the NP writes its result into memory the caller
     * frees once this returns. */
    bool perf = dpp_dtb_switch_get(g_dtb_hardware_perf_test) != 0 || dpp_dtb_switch_get(g_dtb_soft_perf_test) != 0;
    if (perf && dir_flag == DPP_DTB_DIR_DOWN_TYPE) {
        if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, dir_flag, element_id, 0, 0)) {
            return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_wr");
        }
        return DPP_OK;
    }
    /* in debug mode nothing waits for a down element */
    if (dir_flag == DPP_DTB_DIR_DOWN_TYPE && dpp_dtb_switch_get(g_dtb_debug_fun_en) != 0) {
        return DPP_OK;
    }

    uint32_t ack = 0;
    if (dpp_dtb_item_direct(p_info, dir_flag, element_id)) {
        ack = dpp_dtb_ack0_load(p_info, dir_flag, element_id);
    } else if (DPP_STATUS rc = dpp_dtb_item_ack_rd(dev, queue_id, dir_flag, element_id, 0, &ack)) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_rd");
    }
    const uint32_t *p_ack = dpp_dtb_word_ptr(dpp_dtb_item_vir(p_info, dir_flag, element_id));
    for (uint32_t n = 0;; n++) {
        VEXA_COMM_TRACE_DEBUG("dpp_dtb_item_ack_rd ack_value:0x%08x\n", ack);
        if (dpp_dtb_ack_complete(dir_flag, ack)) {
            if (dir_flag == DPP_DTB_DIR_DOWN_TYPE) {
                return dpp_dtb_down_complete(who, dev, queue_id, p_info, element_id, ack, int_mode);
            }
            if (perf) {
                /* under the switches the element is left clear, as for a down */
                if (DPP_STATUS rc = dpp_dtb_item_ack_wr(dev, queue_id, dir_flag, element_id, 0, 0)) {
                    return DPP_DTB_ERR_CALLEE_AS(who, dev_id, rc, "dpp_dtb_item_ack_wr");
                }
            }
            return DPP_OK;
        }
        if (n > dpp_dtb_switch_get(*wait.p_overtime)) {
            break;
        }
        vexa_comm_udelay(1);
        ack = dpp_dtb_ack_load(p_ack);
    }

    VEXA_COMM_TRACE_ERROR("Error!!! dpp dtb %s slot [%d] vport [0x%x] queue [%d] item [%d] ack success is "
                          "overtime!\n",
                          wait.name, dev->pcie_channel.slot, p_info->vport, queue_id, element_id);
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    VEXA_COMM_PRINT("                     dtb %s table info                           \n", wait.name);
    VEXA_COMM_PRINT("-------------------------------------------------------------------\n");
    /* printed while an up element still names its destination */
    DPP_STATUS prt_rc = wait.element_prt(dev, queue_id, element_id);
    /*
     * The NP may still fetch, complete or (up) write the result of this
     * element.  An up element forgets its destination so that no later dump
     * is sent there; the caller keeps a destination buffer of its own
     * alive.  The element then stays marked until the NP's completion shows
     * (the probe takes it back then) or the ring is initialised again, so
     * nobody else's issue can take a late completion for its own.  It is
     * marked whatever the prints return: an element left unmarked would
     * stay busy for good.
     */
    if (dir_flag == DPP_DTB_DIR_UP_TYPE) {
        dpp_dtb_up_user_addr_clear(p_info, element_id);
    }
    dpp_dtb_overtime_mark(p_info, dir_flag, element_id);
    if (prt_rc != DPP_OK) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev_id, prt_rc, wait.element_prt_name);
    }
    if (DPP_STATUS rc = dpp_dtb_overtime_reg_prt(dev)) {
        return rc;
    }
    return wait.overtime_rc;
}
