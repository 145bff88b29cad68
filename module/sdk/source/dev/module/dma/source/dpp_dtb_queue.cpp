/*
 * DTB queue allocation and binding: queues requested from and given back
 * to the firmware, their rings placed, and a queue bound to its vport's
 * PCI function.
 */
#include "dpp_dtb_internal.h"
#include "dpp_agent_channel.h"

static_assert(DPP_DTB_HARDWARE_EP_ID_NUM == 5u && DPP_DEV_DTB_QUEUE_MAX == DPP_DTB_QUEUE_NUM_MAX);

namespace {

/* The ring of one direction placed at a caller's memory; the lines name the
 * exported call. */
DPP_STATUS dpp_dtb_queue_ring_addr_set(DtbCaller who, DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag,
                                       uint64_t phy_addr, uint64_t vir_addr)
{
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK_AS(who, dev, queue_id)) {
        return rc;
    }
    uint32_t slot = dev->pcie_channel.slot;
    VEXA_COMM_PRINT("%s:slot %d queue %d phyAddr 0x%llx\n", who.func, slot, queue_id,
                    static_cast<unsigned long long>(phy_addr));
    VEXA_COMM_PRINT("%s:slot %d queue %d virAddr 0x%llx\n", who.func, slot, queue_id,
                    static_cast<unsigned long long>(vir_addr));
    bool up = dir_flag == DPP_DTB_DIR_UP_TYPE;
    DPP_STATUS rc = up ? dpp_dtb_dump_channel_addr_set(dev, queue_id, phy_addr, vir_addr, 0)
                       : dpp_dtb_down_channel_addr_set(dev, queue_id, phy_addr, vir_addr, 0);
    if (rc != DPP_OK) {
        return DPP_DTB_ERR_CALLEE_AS(who, dev->device_id, rc,
                                     up ? "dpp_dtb_dump_channel_addr_set" : "dpp_dtb_down_channel_addr_set");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

const uint32_t hardware_ep_id[DPP_DTB_HARDWARE_EP_ID_NUM] = {5, 6, 7, 8, 9};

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

namespace {

/* An element the NP still owns is finished within microseconds; the
 * release gives it this long (the DTB time-out switches, which the shell
 * may set to anything, do not bound it). */
constexpr uint32_t kDtbQueueIdlePollUs = 10;
constexpr uint32_t kDtbQueueIdlePolls = 10000;

/* Waits until the NP reports every element of the queue free, or the
 * bound above passes; what the queue's free count then says is left to
 * the bookkeeping free, which refuses a busy queue. */
void dpp_dtb_queue_idle_wait(DPP_DEV_T *dev, uint32_t queue_id)
{
    for (uint32_t poll = 0; poll < kDtbQueueIdlePolls; poll++) {
        uint32_t unused = 0;
        if (dpp_dtb_queue_unused_item_num_get(dev, queue_id, &unused) != DPP_OK ||
            unused >= DPP_DTB_QUEUE_ITEM_NUM_MAX) {
            return;
        }
        vexa_comm_udelay(kDtbQueueIdlePollUs);
    }
}

} // namespace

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
    /* elements kicked and never waited for (the performance switches) */
    dpp_dtb_queue_idle_wait(dev, queue_id);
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
    return dpp_dtb_queue_ring_addr_set(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_DOWN_TYPE, phy_addr, vir_addr);
}

DPP_STATUS dpp_dtb_queue_dump_table_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr, uint64_t vir_addr)
{
    return dpp_dtb_queue_ring_addr_set(DPP_DTB_CALLER, dev, queue_id, DPP_DTB_DIR_UP_TYPE, phy_addr, vir_addr);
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
    dpp_dtb_owner_changed(p_mgr);
    if (DPP_STATUS rc = dpp_dtb_queue_vm_info_set(dev, queue_id, &vm_info)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_vm_info_set");
    }
    return DPP_OK;
}

} // extern "C"
