/*
 * Device manager: device records, PCIe access channels, mutex lookups and
 * the default BAR access routines.
 *
 * The manager, the records and the channel table take no lock: they are
 * written only at load, unload and vport (un)registration, which the main
 * driver performs one at a time.
 */
#include "dpp_dev.h"

#include "dpp_pci.h"
#include "vexa_comm_libc.h"

extern "C" {
// The single device manager shared by every routine below. is_init gates all access to records.
// p_dev_array holds one heap record per device id, null when absent, and device_num counts the
// records added. It is zero-initialised, so before dpp_dev_init it reads as not initialised.
DPP_DEV_MGR_T g_dev_mgr = {};
}

namespace {

// The device's PCIe id is searched for among the vendor-specific PCI capabilities; only a
// capability whose type byte equals this value is taken.
constexpr uint32_t k_pcie_id_cap_type = 5;     /* vendor capability carrying the id */
// Byte offset of the type byte that is compared with k_pcie_id_cap_type, counted from the
// capability's position in config space.
constexpr int k_pcie_id_cap_type_off = 3;
// Byte offset, counted from the same capability position, of the 16-bit id word that is read once
// the type matches.
constexpr int k_pcie_id_cap_id_off = 6;

using dev_mutex_member = VEXA_MUTEX_T DPP_DEV_CFG_T::*;

/* The named mutexes, in creation order. */
constexpr dev_mutex_member k_dev_named_mutex[] = {
    &DPP_DEV_CFG_T::reg_opr_mutex, &DPP_DEV_CFG_T::oam_mutex,     &DPP_DEV_CFG_T::etm_mutex,
    &DPP_DEV_CFG_T::ddr_mutex,     &DPP_DEV_CFG_T::ind_mutex,     &DPP_DEV_CFG_T::etcam_mutex,
    &DPP_DEV_CFG_T::car0_mutex,    &DPP_DEV_CFG_T::alg_mutex,     &DPP_DEV_CFG_T::nppu_mutex,
    &DPP_DEV_CFG_T::smmu0_mutex,   &DPP_DEV_CFG_T::smmu1_mutex,   &DPP_DEV_CFG_T::etm_2nd_mutex,
    &DPP_DEV_CFG_T::lpm_mutex,     &DPP_DEV_CFG_T::crm_temp_mutex, &DPP_DEV_CFG_T::sim_mutex,
    &DPP_DEV_CFG_T::dtb_mutex,
};
// The create, destroy and delete loops all walk this list, so a mutex added to the record must
// also be added here. The assertion stops the build when the list no longer has the expected 16
// entries.
static_assert(sizeof(k_dev_named_mutex) / sizeof(k_dev_named_mutex[0]) == 16);

/* dpp_dev_mutex_type_e -> named mutex; null where the type names none. */
constexpr dev_mutex_member k_dev_opr_mutex[DPP_DEV_MUTEX_T_MAX] = {
    &DPP_DEV_CFG_T::reg_opr_mutex,  /* REG 0 */
    &DPP_DEV_CFG_T::oam_mutex,      /* OAM 1 */
    &DPP_DEV_CFG_T::etm_mutex,      /* ETM 2 */
    nullptr,                        /* 3 */
    &DPP_DEV_CFG_T::ddr_mutex,      /* DDR 4 */
    &DPP_DEV_CFG_T::ind_mutex,      /* IND 5 */
    &DPP_DEV_CFG_T::etcam_mutex,    /* ETCAM 6 */
    nullptr,                        /* MMU 7 */
    &DPP_DEV_CFG_T::car0_mutex,     /* CAR0 8 */
    &DPP_DEV_CFG_T::alg_mutex,      /* ALG 9 */
    &DPP_DEV_CFG_T::nppu_mutex,     /* NPPU 10 */
    &DPP_DEV_CFG_T::smmu0_mutex,    /* SMMU0 11 */
    &DPP_DEV_CFG_T::smmu1_mutex,    /* SMMU1 12 */
    &DPP_DEV_CFG_T::etm_2nd_mutex,  /* ETM_2ND 13 */
    &DPP_DEV_CFG_T::lpm_mutex,      /* LPM 14 */
    &DPP_DEV_CFG_T::crm_temp_mutex, /* CRM_TEMP 15 */
    &DPP_DEV_CFG_T::sim_mutex,      /* SIM 16 */
    &DPP_DEV_CFG_T::dtb_mutex,      /* DTB 17 */
    nullptr,                        /* DTB_RB 18: per queue, see dpp_dev_dtb_opr_mutex_get */
};

// Passes the caller's file, line and function, so the trace names the public routine and not this
// helper.
#define DPP_DEV_MGR_CHECK(dev_id) dpp_dev_mgr_check((dev_id), __FILE__, __LINE__, __func__)

DPP_STATUS dpp_dev_mgr_check(uint32_t dev_id, const char *file, int line, const char *func)
{
    // Nonzero only between dpp_dev_init and a dpp_dev_uninit that finds no records left.
    if (g_dev_mgr.is_init != 0) {
        return DPP_OK;
    }
    VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Error: dev_mgr is not init.\n");
    // An uninitialised manager is reported through the null-pointer check, so callers get that
    // error code.
    return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
}

/* Every mutex of the record except the per-slot hash mutexes. */
void dpp_dev_mutex_destroy_all(DPP_DEV_CFG_T *p_cfg)
{
    // Each result is discarded, so one failing destroy does not stop the rest. This routine serves
    // both cleanup after a failed creation and the re-add path.
    for (dev_mutex_member m : k_dev_named_mutex) {
        (void)vexa_comm_mutex_destroy(&(p_cfg->*m));
    }
    for (uint32_t q = 0; q < DPP_DEV_DTB_QUEUE_MAX; q++) {
        (void)vexa_comm_mutex_destroy(&p_cfg->dtb_queue_mutex[q]);
        (void)vexa_comm_mutex_destroy(&p_cfg->dtb_rb_mutex[q]);
    }
    // Cleared so that dpp_dev_add and dpp_dev_del do not destroy this set a second time.
    p_cfg->mutex_ready = 0;
}

void dpp_dev_hash_mutex_destroy_all(DPP_DEV_CFG_T *p_cfg)
{
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        // Skips slots whose hash mutexes were never created or were already removed by
        // dpp_dev_hash_opr_mutex_destroy.
        if (p_cfg->hash_mutex_ready[slot] == 0) {
            continue;
        }
        for (uint32_t f = 0; f < DPP_DEV_HASH_FUNC_MAX; f++) {
            (void)vexa_comm_mutex_destroy(&p_cfg->hash_mutex[slot][f]);
        }
        p_cfg->hash_mutex_ready[slot] = 0;
    }
}

/*
 * Channels still in use when the record is reset or freed (the main driver
 * did not unregister): give their BAR mappings back instead of losing them.
 */
void dpp_dev_channel_unmap_all(DPP_DEV_CFG_T *p_cfg)
{
    // Walks the whole slot-by-PF table. A non-null device pointer is what marks a channel as
    // registered.
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        for (uint32_t pf = 0; pf < DPP_DEV_PF_NUM_MAX; pf++) {
            DPP_PCIE_CHANNEL_T *p_chn = &p_cfg->pcie_channel[slot][pf];

            if (p_chn->device == nullptr) {
                continue;
            }
            VEXA_COMM_TRACE_DEV_ERROR(p_cfg->device_id, "pcie slot %u vport 0x%04x still in use, unmapped.\n",
                                      static_cast<unsigned>(p_chn->slot), static_cast<unsigned>(p_chn->vport));
            // A zero base means no mapping was stored, so there is nothing to give back.
            if (p_chn->base_addr != 0) {
                vxp_iounmap(reinterpret_cast<void *>(static_cast<uintptr_t>(p_chn->base_addr)));
            }
            // Clearing device makes the entry free again for dpp_dev_pcie_channel_add.
            p_chn->device = nullptr;
            p_chn->base_addr = 0;
            p_chn->is_used = 0;
        }
    }
}

/* Named mutexes, then the registry mutexes, then the queue mutexes.  On a
 * failure the ones already made are destroyed again. */
DPP_STATUS dpp_dev_mutex_create_all(DPP_DEV_CFG_T *p_cfg)
{
    DPP_STATUS rc = DPP_OK;

    // Creation stops at the first failure. The rc test in the next two loop conditions then skips
    // both loops.
    for (dev_mutex_member m : k_dev_named_mutex) {
        rc = vexa_comm_mutex_create(&(p_cfg->*m));
        if (rc != DPP_OK) {
            break;
        }
    }
    // The ring-buffer mutexes are made before the queue mutexes, while dpp_dev_del destroys the
    // queue mutexes first.
    for (uint32_t q = 0; rc == DPP_OK && q < DPP_DEV_DTB_QUEUE_MAX; q++) {
        rc = vexa_comm_mutex_create(&p_cfg->dtb_rb_mutex[q]);
    }
    for (uint32_t q = 0; rc == DPP_OK && q < DPP_DEV_DTB_QUEUE_MAX; q++) {
        rc = vexa_comm_mutex_create(&p_cfg->dtb_queue_mutex[q]);
    }
    if (rc != DPP_OK) {
        // mutex_ready stays 0, so a later re-add or delete does not run the destroy loop over this
        // set again.
        dpp_dev_mutex_destroy_all(p_cfg);
        return VEXA_DEV_ERR_CALLEE(p_cfg->device_id, rc, "vexa_comm_mutex_create");
    }
    // Set only once every named and queue mutex exists. dpp_dev_add and dpp_dev_del test it before
    // destroying the set.
    p_cfg->mutex_ready = 1;
    return DPP_OK;
}

/* Slot and PF index of pf_info, the manager and device 0: the lookup
 * shared by the channel operations.  All lines go to device 0's trace. */
DPP_STATUS dpp_dev_channel_locate(const DPP_PF_INFO_T *pf_info, DPP_DEV_CFG_T **pp_cfg, DPP_PCIE_CHANNEL_T **pp_chn,
                                  const char *file, int line, const char *func)
{
    uint32_t slot = pf_info->slot;
    // dpp_vport_pf_index reduces the vport to a PF index. The slot and the PF index are both
    // checked against the table bounds before either is used.
    uint32_t pf_idx = dpp_vport_pf_index(pf_info->vport);

    if (DPP_STATUS rc = vexa_check::index(0, true, slot, 0, DPP_DEV_SLOT_MAX - 1, file, line, func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::index(0, true, pf_idx, 0, DPP_DEV_PF_NUM_MAX - 1, file, line, func)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dev_mgr_check(0, file, line, func)) {
        return rc;
    }
    // Every channel lives in device 0's record, whatever the PF's slot is.
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[0];
    if (p_cfg == nullptr) {
        return vexa_check::point_null(0, true, "VEXA", file, line, func);
    }
    *pp_cfg = p_cfg;
    *pp_chn = &p_cfg->pcie_channel[slot][pf_idx];
    return DPP_OK;
}

// Passes the public routine's location, so the index and manager checks trace the caller and not
// the helper.
#define DPP_DEV_CHANNEL_LOCATE(pf_info, pp_cfg, pp_chn) \
    dpp_dev_channel_locate((pf_info), (pp_cfg), (pp_chn), __FILE__, __LINE__, __func__)

/*
 * Walk the vendor capabilities from first to last; the id of the last one
 * of type 5 wins.  0 means none was found.
 */
uint16_t dpp_dev_pcie_id_find(vxp_pci_dev_t *p_dev)
{
    uint16_t pcie_id = 0;

    // Walks the vendor capabilities, starting with the first found and moving on with find_next,
    // until the position comes back as 0.
    for (int pos = vxp_pci_find_capability(p_dev, VXP_PCI_CAP_ID_VNDR); pos != 0;
         pos = vxp_pci_find_next_capability(p_dev, pos, VXP_PCI_CAP_ID_VNDR)) {
        uint8_t type = 0;

        // A failed byte read is treated like a type mismatch, and that capability is skipped.
        if (vxp_pci_read_config_byte(p_dev, pos + k_pcie_id_cap_type_off, &type) != 0 ||
            type != k_pcie_id_cap_type) {
            continue;
        }
        uint16_t id = 0;
        // A later match overwrites an earlier one, while a failed word read keeps the previous
        // value. For example, a match at 0x40 with id 0x12 followed by a match at 0x60 whose read
        // fails returns 0x12.
        if (vxp_pci_read_config_word(p_dev, pos + k_pcie_id_cap_id_off, &id) == 0) {
            pcie_id = id;
        }
    }
    // Returns 0 when no capability matched, and dpp_dev_pcie_channel_add refuses that value.
    return pcie_id;
}

/* Checks common to the two channel routines; returns the record. */
DPP_STATUS dpp_dev_channel_cfg_get(DPP_DEV_T *dev, uint32_t *p_data, DPP_DEV_CFG_T **pp_cfg, const char *file,
                                   int line, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    uint32_t dev_id = dev->device_id;
    // dev_id is bounded by the channel count before it indexes p_dev_array.
    if (DPP_STATUS rc = vexa_check::upper(dev_id, true, dev_id, DPP_DEV_CHANNEL_MAX - 1, file, line, func)) {
        return rc;
    }
    if (p_data == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
    }
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    if (p_cfg == nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Error: Channel[%d] dev is not exist!\n ", static_cast<int>(dev_id));
        return DPP_ERR;
    }
    // Only a record added with the PCIe access type passes. The pcie function pointers the callers
    // use are read from it.
    if (p_cfg->access_type != DPP_DEV_ACCESS_TYPE_PCIE) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Dev access type[ %d ] is invalid!\n", static_cast<int>(p_cfg->access_type));
        return DPP_ERR;
    }
    *pp_cfg = p_cfg;
    return DPP_OK;
}

/* Checks common to the mutex lookups; returns the record. */
DPP_STATUS dpp_dev_mutex_cfg_get(DPP_DEV_T *dev, uint32_t type, VEXA_MUTEX_T **p_mutex_out, DPP_DEV_CFG_T **pp_cfg,
                                 const char *file, int line, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = vexa_check::upper(dev_id, true, dev_id, DPP_DEV_CHANNEL_MAX - 1, file, line, func)) {
        return rc;
    }
    // type is bounded by DPP_DEV_MUTEX_T_MAX - 1, which keeps the later k_dev_opr_mutex[type]
    // lookup inside the table.
    if (DPP_STATUS rc = vexa_check::upper(dev_id, true, type, DPP_DEV_MUTEX_T_MAX - 1, file, line, func)) {
        return rc;
    }
    if (p_mutex_out == nullptr) {
        return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
    }
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    if (p_cfg == nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Get dev_info[ %d ] fail!\n", static_cast<int>(dev_id));
        return DPP_RC_DEV_INFO_GET_FAIL;
    }
    *pp_cfg = p_cfg;
    return DPP_OK;
}

/* Device record and slot of dev for the hash mutex operations. */
DPP_STATUS dpp_dev_hash_cfg_get(DPP_DEV_T *dev, DPP_DEV_CFG_T **pp_cfg, uint32_t *p_slot, const char *file, int line,
                                const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", file, line, func);
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = vexa_check::upper(dev_id, true, dev_id, DPP_DEV_CHANNEL_MAX - 1, file, line, func)) {
        return rc;
    }
    // The slot comes from the caller's channel copy, filled by dpp_dev_get, and not from the
    // record.
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = vexa_check::index(dev_id, true, slot, 0, DPP_DEV_SLOT_MAX - 1, file, line, func)) {
        return rc;
    }
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    if (p_cfg == nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Get dev_info[ %d ] fail!\n", static_cast<int>(dev_id));
        return DPP_RC_DEV_INFO_GET_FAIL;
    }
    *pp_cfg = p_cfg;
    *p_slot = slot;
    return DPP_OK;
}

/* NP address addr of dev's window as a kernel virtual address. */
DPP_STATUS dpp_dev_pcie_abs_addr(DPP_DEV_T *dev, uint32_t addr, uint64_t *p_abs, const char *file, int line,
                                 const char *func)
{
    // dev is used without a null test. Both default accessors reject null before calling here.
    uint32_t dev_id = dev->device_id;

    /* A channel that was never set up has no window; never touch address 0. */
    if (dev->pcie_channel.base_addr == 0) {
        return vexa_check::point_null(dev_id, true, "VEXA", file, line, func);
    }
    // The window maps NP addresses onto the mapping. An addr equal to DPP_DEV_NP_BASE_ADDR lands
    // at base_addr + offset_addr, and DPP_DEV_NP_BASE_ADDR + 0x10 lands 0x10 bytes further on.
    uint64_t window = dev->pcie_channel.base_addr + dev->pcie_channel.offset_addr - DPP_DEV_NP_BASE_ADDR;
    // Overflow of the final sum is rejected before the sum is formed.
    if (DPP_STATUS rc = vexa_check::ovf64(dev_id, true, vexa_check::Op::add, window, addr, file, line, func)) {
        return rc;
    }
    *p_abs = window + addr;
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_dev_init(void)
{
    // A second call logs and returns success without resetting device_num.
    if (g_dev_mgr.is_init != 0) {
        VEXA_COMM_TRACE_ERROR("Dev is already initialized.\n");
        return DPP_OK;
    }
    g_dev_mgr.device_num = 0;
    g_dev_mgr.is_init = 1;
    return DPP_OK;
}

DPP_DEV_MGR_T *dpp_dev_mgr_get(void)
{
    // Callers get null until dpp_dev_init has run.
    if (g_dev_mgr.is_init == 0) {
        return nullptr;
    }
    return &g_dev_mgr;
}

void dpp_dev_uninit(void)
{
    // Any remaining record makes this call a silent no-op, and the manager stays initialised.
    // Every device must be removed with dpp_dev_del first.
    for (DPP_DEV_CFG_T *p_cfg : g_dev_mgr.p_dev_array) {
        if (p_cfg != nullptr) {
            return;
        }
    }
    g_dev_mgr.device_num = 0;
    g_dev_mgr.is_init = 0;
}

DPP_STATUS dpp_dev_add(uint32_t dev_id, DPP_DEV_TYPE_E dev_type, DPP_DEV_ACCESS_TYPE_E access_type,
                       uint64_t pcie_addr, uint64_t riscv_addr, uint64_t dma_vir_addr, uint64_t dma_phy_addr,
                       DPP_DEV_WRITE_FUNC p_pcie_write_fun, DPP_DEV_READ_FUNC p_pcie_read_fun,
                       DPP_DEV_WRITE_FUNC p_riscv_write_fun, DPP_DEV_READ_FUNC p_riscv_read_fun)
{
    // dev_id is bounded before it indexes the array, and the manager must already be initialised.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, dev_id, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DEV_MGR_CHECK(dev_id)) {
        return rc;
    }

    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    // A re-add keeps the same allocation and leaves device_num unchanged. It first releases the
    // channels, hash mutexes and named set, so nothing the old record held is lost when its fields
    // are overwritten.
    if (p_cfg != nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "Device is added again!!!\n");
        /* The record is rebuilt below: release what it still holds. */
        dpp_dev_channel_unmap_all(p_cfg);
        dpp_dev_hash_mutex_destroy_all(p_cfg);
        if (p_cfg->mutex_ready != 0) {
            dpp_dev_mutex_destroy_all(p_cfg);
        }
    } else {
        // The new record is zeroed, so all flags, pointers and mutex_ready start at 0 before it is
        // published and counted.
        p_cfg = static_cast<DPP_DEV_CFG_T *>(ic_comm_malloc_memory(sizeof(DPP_DEV_CFG_T)));
        if (p_cfg == nullptr) {
            return VEXA_DEV_ERR_POINT_NULL(dev_id);
        }
        memset(p_cfg, 0, sizeof(*p_cfg));
        g_dev_mgr.p_dev_array[dev_id] = p_cfg;
        g_dev_mgr.device_num++;
    }

    p_cfg->device_id = dev_id;
    p_cfg->dev_type = dev_type;
    p_cfg->access_type = access_type;
    p_cfg->pcie_addr = pcie_addr;
    p_cfg->riscv_addr = riscv_addr;
    p_cfg->dma_vir_addr = dma_vir_addr;
    p_cfg->dma_phy_addr = dma_phy_addr;
    // A null PCIe accessor falls back to the default BAR routine, so dpp_dev_write_channel and
    // dpp_dev_read_channel find a function for every record made here. The RISC-V accessors are
    // stored as given, null included.
    p_cfg->p_pcie_write_fun = p_pcie_write_fun != nullptr ? p_pcie_write_fun : dpp_dev_pcie_default_write;
    p_cfg->p_pcie_read_fun = p_pcie_read_fun != nullptr ? p_pcie_read_fun : dpp_dev_pcie_default_read;
    p_cfg->p_riscv_write_fun = p_riscv_write_fun;
    p_cfg->p_riscv_read_fun = p_riscv_read_fun;

    // The channel table is cleared even on a re-add. Its mappings were already released by
    // dpp_dev_channel_unmap_all above.
    memset(p_cfg->pcie_channel, 0, sizeof(p_cfg->pcie_channel));

    // The record stays in p_dev_array even if mutex creation fails; mutex_ready is then 0.
    return dpp_dev_mutex_create_all(p_cfg);
}

DPP_STATUS dpp_dev_del(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, dev_id, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = DPP_DEV_MGR_CHECK(dev_id)) {
        return rc;
    }
    // Deleting an absent device succeeds and does nothing.
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    if (p_cfg == nullptr) {
        return DPP_OK;
    }

    // Mappings still registered are released before the record is freed.
    dpp_dev_channel_unmap_all(p_cfg);
    if (p_cfg->mutex_ready != 0) {
        // Destruction stops at the first failing mutex and returns that error, so the record is
        // then neither freed nor removed from the array.
        for (dev_mutex_member m : k_dev_named_mutex) {
            if (DPP_STATUS rc = vexa_comm_mutex_destroy(&(p_cfg->*m))) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_mutex_destroy");
            }
        }
        for (uint32_t q = 0; q < DPP_DEV_DTB_QUEUE_MAX; q++) {
            if (DPP_STATUS rc = vexa_comm_mutex_destroy(&p_cfg->dtb_queue_mutex[q])) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_mutex_destroy");
            }
        }
        for (uint32_t q = 0; q < DPP_DEV_DTB_QUEUE_MAX; q++) {
            if (DPP_STATUS rc = vexa_comm_mutex_destroy(&p_cfg->dtb_rb_mutex[q])) {
                return VEXA_DEV_ERR_CALLEE(dev_id, rc, "vexa_comm_mutex_destroy");
            }
        }
        p_cfg->mutex_ready = 0;
    }
    // Only the slots flagged in hash_mutex_ready are destroyed.
    dpp_dev_hash_mutex_destroy_all(p_cfg);

    vexa_comm_free(p_cfg);
    g_dev_mgr.p_dev_array[dev_id] = nullptr;

    // The count is checked for underflow before it is decremented.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_SUB_OVF(dev_id, g_dev_mgr.device_num, 1)) {
        return rc;
    }
    g_dev_mgr.device_num--;
    return DPP_OK;
}

DPP_STATUS dpp_dev_pcie_channel_add(DPP_PF_INFO_T *pf_info, vxp_pci_dev_t *p_dev)
{
    if (pf_info == nullptr || p_dev == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(0);
    }
    DPP_DEV_CFG_T *p_cfg = nullptr;
    DPP_PCIE_CHANNEL_T *p_chn = nullptr;
    if (DPP_STATUS rc = DPP_DEV_CHANNEL_LOCATE(pf_info, &p_cfg, &p_chn)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;

    // A slot and PF pair registers only once. A second add fails until dpp_dev_pcie_channel_del
    // clears the entry.
    if (p_chn->device != nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(0, "ErrorCode[ 0x%x]: pcie slot %u vport 0x%04x already init.\n",
                                  DPP_RC_PCIE_CHANNEL_FAIL, slot, vport);
        return DPP_RC_PCIE_CHANNEL_FAIL;
    }

    uint64_t start = vxp_pci_resource_start(p_dev, 0);
    uint64_t end = vxp_pci_resource_end(p_dev, 0);
    // BAR 0 length from its inclusive bounds: a start of 0xF0000000 and an end of 0xF0FFFFFF give
    // 0x01000000. An unassigned BAR, with both bounds 0, or reversed bounds give a length of 0,
    // which is passed to vxp_ioremap as is.
    uint64_t len = (end < start || (start == 0 && end == 0)) ? 0 : end - start + 1;
    void *p_base = vxp_ioremap(start, len);
    if (p_base == nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(0, "ErrorCode[ 0x%x]: pcie slot %u vport 0x%04x ioremap failed.\n",
                                  DPP_RC_PCIE_CHANNEL_FAIL, slot, vport);
        return DPP_RC_PCIE_CHANNEL_FAIL;
    }

    // The id is looked up after the mapping is made, so a failure here has to unmap again.
    uint16_t pcie_id = dpp_dev_pcie_id_find(p_dev);
    if (pcie_id == 0) {
        VEXA_COMM_TRACE_DEV_ERROR(0, "ErrorCode[ 0x%x]: pcie slot %u vport 0x%04x get pcieid failed.\n",
                                  DPP_RC_PCIE_CHANNEL_FAIL, slot, vport);
        vxp_iounmap(p_base);
        return DPP_RC_PCIE_CHANNEL_FAIL;
    }

    // The entry is filled only after both the mapping and the id lookup succeeded. Setting device
    // is what marks it as taken.
    p_chn->slot = pf_info->slot;
    p_chn->vport = pf_info->vport;
    p_chn->pcie_id = pcie_id;
    p_chn->is_used = 1;
    p_chn->base_addr = reinterpret_cast<uintptr_t>(p_base);
    p_chn->device = p_dev;
    // dpp_dev_pcie_abs_addr later adds this offset to base_addr and subtracts DPP_DEV_NP_BASE_ADDR
    // to form the access window.
    p_chn->offset_addr = DPP_DEV_PCIE_OFFSET_ADDR;

    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x base_addr: 0x%llx success.\n", __func__, slot, vport,
                    static_cast<unsigned long long>(p_chn->base_addr));
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x pcie_id: 0x%04x offset_addr: 0x%llx success.\n", __func__, slot,
                    vport, static_cast<unsigned>(pcie_id), static_cast<unsigned long long>(p_chn->offset_addr));
    return DPP_OK;
}

DPP_STATUS dpp_dev_pcie_channel_del(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(0);
    }
    DPP_DEV_CFG_T *p_cfg = nullptr;
    DPP_PCIE_CHANNEL_T *p_chn = nullptr;
    if (DPP_STATUS rc = DPP_DEV_CHANNEL_LOCATE(pf_info, &p_cfg, &p_chn)) {
        return rc;
    }
    // Deleting a channel that was never registered is reported as a null pointer.
    if (p_chn->device == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(0);
    }

    // Every field is zeroed, device included, so the entry reads as free and
    // dpp_dev_channel_unmap_all skips it.
    vxp_iounmap(reinterpret_cast<void *>(static_cast<uintptr_t>(p_chn->base_addr)));
    p_chn->is_used = 0;
    p_chn->slot = 0;
    p_chn->vport = 0;
    p_chn->pcie_id = 0;
    p_chn->base_addr = 0;
    p_chn->offset_addr = 0;
    p_chn->device = nullptr;

    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x success.\n", __func__, static_cast<unsigned>(pf_info->slot),
                    static_cast<unsigned>(pf_info->vport));
    return DPP_OK;
}

DPP_STATUS dpp_dev_get(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev)
{
    if (pf_info == nullptr || dev == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(0);
    }
    DPP_DEV_CFG_T *p_cfg = nullptr;
    DPP_PCIE_CHANNEL_T *p_chn = nullptr;
    if (DPP_STATUS rc = DPP_DEV_CHANNEL_LOCATE(pf_info, &p_cfg, &p_chn)) {
        return rc;
    }
    if (p_chn->device == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(0);
    }

    // Copies the channel into the caller's dev. The copy does not follow later changes, so after a
    // delete and re-add the caller has to fetch it again.
    dev->device_id = p_cfg->device_id;
    dev->pcie_channel.is_used = p_chn->is_used;
    dev->pcie_channel.slot = p_chn->slot;
    dev->pcie_channel.vport = p_chn->vport;
    dev->pcie_channel.pcie_id = p_chn->pcie_id;
    dev->pcie_channel.base_addr = p_chn->base_addr;
    dev->pcie_channel.offset_addr = p_chn->offset_addr;
    dev->pcie_channel.device = p_chn->device;
    return DPP_OK;
}

DPP_STATUS dpp_dev_last_check(DPP_DEV_T *dev, uint32_t *last_flag)
{
    if (dev == nullptr || last_flag == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, dev_id, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev_id];
    if (p_cfg == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The slot and PF index come from dev's channel copy and are checked before they index the
    // table.
    uint32_t slot = dev->pcie_channel.slot;
    uint32_t pf_idx = dpp_vport_pf_index(dev->pcie_channel.vport);
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, pf_idx, 0, DPP_DEV_PF_NUM_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, slot, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }

    // Counts the used channels in the slot. The channel is last only when exactly one is used and
    // it is this PF. For example, with PFs 0 and 2 in use the count is 2 and the flag is
    // untouched; after PF 2 is deleted the count is 1, PF 0 is used, and the flag becomes 1.
    uint32_t used = 0;
    for (const DPP_PCIE_CHANNEL_T &chn : p_cfg->pcie_channel[slot]) {
        if (chn.is_used != 0) {
            used++;
        }
    }
    // Only ever writes 1, so the caller presets *last_flag to 0.
    if (used == 1 && p_cfg->pcie_channel[slot][pf_idx].is_used != 0) {
        *last_flag = 1;
    }
    return DPP_OK;
}

DPP_STATUS dpp_dev_opr_mutex_get(DPP_DEV_T *dev, uint32_t type, VEXA_MUTEX_T **p_mutex_out)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    if (DPP_STATUS rc = dpp_dev_mutex_cfg_get(dev, type, p_mutex_out, &p_cfg, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    // Types 3, 7 and 18 have no table entry and fail here. DTB_RB queue mutexes come from
    // dpp_dev_dtb_opr_mutex_get instead.
    dev_mutex_member m = k_dev_opr_mutex[type];
    if (m == nullptr) {
        VEXA_COMM_TRACE_DEV_ERROR(dev->device_id, "mutex type is invalid!\n");
        return DPP_ERR;
    }
    *p_mutex_out = &(p_cfg->*m);
    return DPP_OK;
}

DPP_STATUS dpp_dev_dtb_opr_mutex_get(DPP_DEV_T *dev, uint32_t type, uint32_t index, VEXA_MUTEX_T **p_mutex_out)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    if (DPP_STATUS rc = dpp_dev_mutex_cfg_get(dev, type, p_mutex_out, &p_cfg, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    // index selects one of the DTB queues, so it is bounded by DPP_DEV_DTB_QUEUE_MAX - 1.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev->device_id, index, 0, DPP_DEV_DTB_QUEUE_MAX - 1)) {
        return rc;
    }
    // Here DTB selects the per-queue dtb_queue_mutex, not the single dtb_mutex that
    // dpp_dev_opr_mutex_get returns for the same type. Every other type fails.
    switch (type) {
    case DPP_DEV_MUTEX_T_DTB:
        *p_mutex_out = &p_cfg->dtb_queue_mutex[index];
        return DPP_OK;
    case DPP_DEV_MUTEX_T_DTB_RB:
        *p_mutex_out = &p_cfg->dtb_rb_mutex[index];
        return DPP_OK;
    default:
        VEXA_COMM_TRACE_DEV_ERROR(dev->device_id, "mutex type is invalid!\n");
        return DPP_ERR;
    }
}

DPP_STATUS dpp_dev_hash_opr_mutex_create(DPP_DEV_T *dev)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    uint32_t slot = 0;
    if (DPP_STATUS rc = dpp_dev_hash_cfg_get(dev, &p_cfg, &slot, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    // Creates one mutex for each hash function of this slot. A failure returns at once, leaving
    // the ready flag unset.
    for (uint32_t f = 0; f < DPP_DEV_HASH_FUNC_MAX; f++) {
        if (DPP_STATUS rc = vexa_comm_mutex_create(&p_cfg->hash_mutex[slot][f])) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "vexa_comm_mutex_create");
        }
    }
    // Set only once all of the slot's hash mutexes exist. dpp_dev_hash_mutex_destroy_all uses the
    // flag to pick slots on re-add and delete.
    p_cfg->hash_mutex_ready[slot] = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dev_hash_opr_mutex_destroy(DPP_DEV_T *dev)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    uint32_t slot = 0;
    if (DPP_STATUS rc = dpp_dev_hash_cfg_get(dev, &p_cfg, &slot, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    for (uint32_t f = 0; f < DPP_DEV_HASH_FUNC_MAX; f++) {
        if (DPP_STATUS rc = vexa_comm_mutex_destroy(&p_cfg->hash_mutex[slot][f])) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "vexa_comm_mutex_destroy");
        }
    }
    // Cleared so that a later dpp_dev_add or dpp_dev_del skips this slot.
    p_cfg->hash_mutex_ready[slot] = 0;
    return DPP_OK;
}

DPP_STATUS dpp_dev_hash_opr_mutex_get(DPP_DEV_T *dev, uint32_t fun_id, VEXA_MUTEX_T **p_mutex_out)
{
    if (dev == nullptr || p_mutex_out == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // fun_id is bounded before it indexes the slot's row. The slot's ready flag is not consulted.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev->device_id, fun_id, DPP_DEV_HASH_FUNC_MAX - 1)) {
        return rc;
    }
    DPP_DEV_CFG_T *p_cfg = nullptr;
    uint32_t slot = 0;
    if (DPP_STATUS rc = dpp_dev_hash_cfg_get(dev, &p_cfg, &slot, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    *p_mutex_out = &p_cfg->hash_mutex[slot][fun_id];
    return DPP_OK;
}

DPP_STATUS dpp_dev_write_channel(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    if (DPP_STATUS rc = dpp_dev_channel_cfg_get(dev, p_data, &p_cfg, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    // A null accessor can only come from a record whose function was set outside dpp_dev_add,
    // since that routine substitutes the default.
    if (p_cfg->p_pcie_write_fun == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // The accessor's error code is passed on, wrapped with the callee's name for the trace.
    if (DPP_STATUS rc = p_cfg->p_pcie_write_fun(dev, addr, size, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "p_dev_info->p_pcie_write_fun");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dev_read_channel(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    DPP_DEV_CFG_T *p_cfg = nullptr;
    if (DPP_STATUS rc = dpp_dev_channel_cfg_get(dev, p_data, &p_cfg, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    if (p_cfg->p_pcie_read_fun == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    // Same dispatch as the write path: dpp_dev_add chose this accessor, either the caller's or the
    // default.
    if (DPP_STATUS rc = p_cfg->p_pcie_read_fun(dev, addr, size, p_data)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "p_dev_info->p_pcie_read_fun");
    }
    return DPP_OK;
}

DPP_STATUS dpp_dev_pcie_default_write(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint64_t abs_addr = 0;
    if (DPP_STATUS rc = dpp_dev_pcie_abs_addr(dev, addr, &abs_addr, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    VEXA_COMM_TRACE_DEBUG("dpp_dev_pcie_default_write: write abs_addr:0x%llx\n",
                          static_cast<unsigned long long>(abs_addr));

    // size counts 32-bit words, and word i goes to abs_addr + 4*i. For example, size 3 starting at
    // A writes A, A+4 and A+8. Size 0 writes nothing but still checks the window first.
    for (uint32_t i = 0; i < size; i++) {
        // Each word's offset is checked for overflow before its address is formed.
        if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF64(dev_id, abs_addr, 4ull * i)) {
            return rc;
        }
        uint64_t word_addr = abs_addr + 4ull * i;
        if (DPP_STATUS rc = dpp_pci_write32(dev, word_addr, &p_data[i])) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_pci_write32");
        }
        VEXA_COMM_TRACE_DEBUG("dpp_dev_pcie_default_write: write Addr:0x%llx ,Value 0x%x\n",
                              static_cast<unsigned long long>(word_addr), p_data[i]);
    }
    return DPP_OK;
}

DPP_STATUS dpp_dev_pcie_default_read(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    if (dev == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint64_t abs_addr = 0;
    if (DPP_STATUS rc = dpp_dev_pcie_abs_addr(dev, addr, &abs_addr, __FILE__, __LINE__, __func__)) {
        return rc;
    }
    VEXA_COMM_TRACE_DEBUG("dpp_dev_pcie_default_read: read abs_addr:0x%llx\n",
                          static_cast<unsigned long long>(abs_addr));

    // Same word layout as the write: word i is read from abs_addr + 4*i into p_data[i], each
    // offset checked for overflow first.
    for (uint32_t i = 0; i < size; i++) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_ADD_OVF64(dev_id, abs_addr, 4ull * i)) {
            return rc;
        }
        uint64_t word_addr = abs_addr + 4ull * i;
        if (DPP_STATUS rc = dpp_pci_read32(dev, word_addr, &p_data[i])) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_pci_read32");
        }
        VEXA_COMM_TRACE_DEBUG("dpp_dev_pcie_default_read: Read Addr:0x%llx ,Value 0x%x\n",
                              static_cast<unsigned long long>(word_addr), p_data[i]);
    }
    return DPP_OK;
}

} // extern "C"

