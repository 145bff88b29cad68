/*
 * Device manager: one record per NP device with its access routines, the
 * mutexes of every engine and the table of PCIe access channels (one per
 * physical function, keyed by slot and PF index).
 */
#ifndef DPP_DEV_H
#define DPP_DEV_H

#include "dpp_np_api.h"
#include "vexa_common.h"

#define DPP_DEV_CHANNEL_MAX 2u          /* device ids 0 and 1 */
#define DPP_DEV_SLOT_MAX 64u            /* adapters */
#define DPP_DEV_PF_NUM_MAX 64u          /* PF index = epid * 8 + func_num */
#define DPP_DEV_HASH_FUNC_MAX 4u        /* hash function ids 0..3 */
#define DPP_DEV_DTB_QUEUE_MAX 128u      /* DTB queue ids 0..127 */

#define DPP_DEV_PCIE_OFFSET_ADDR 0x6000ull /* NP register window inside BAR 0 */
#define DPP_DEV_NP_BASE_ADDR 0x2000000ull  /* NP address of that window */

/* Vport id fields. */
#define DPP_VPORT_VF_FLAG 0x800u
constexpr uint32_t dpp_vport_epid(uint32_t vport) { return (vport >> 12) & 0x7u; }
constexpr uint32_t dpp_vport_func_num(uint32_t vport) { return (vport >> 8) & 0x7u; }
/* PF index 0..63: all functions of one PF share the PF's channel. */
constexpr uint32_t dpp_vport_pf_index(uint32_t vport)
{
    return (dpp_vport_epid(vport) << 3) | dpp_vport_func_num(vport);
}

typedef enum dpp_dev_type_e : uint32_t {
    DPP_DEV_TYPE_SIM = 0,
    DPP_DEV_TYPE_VCS = 1,
    DPP_DEV_TYPE_CHIP = 2,
    DPP_DEV_TYPE_FPGA = 3,
    DPP_DEV_TYPE_PCIE_ACC = 4,
    DPP_DEV_TYPE_INVALID = 5,
} DPP_DEV_TYPE_E;

typedef enum dpp_dev_access_type_e : uint32_t {
    DPP_DEV_ACCESS_TYPE_PCIE = 0,
    DPP_DEV_ACCESS_TYPE_RISCV = 1,
} DPP_DEV_ACCESS_TYPE_E;

/* Selects one of the device's mutexes (there is no value 3). */
typedef enum dpp_dev_mutex_type_e : uint32_t {
    DPP_DEV_MUTEX_T_REG = 0,
    DPP_DEV_MUTEX_T_OAM = 1,
    DPP_DEV_MUTEX_T_ETM = 2,
    DPP_DEV_MUTEX_T_DDR = 4,
    DPP_DEV_MUTEX_T_IND = 5,
    DPP_DEV_MUTEX_T_ETCAM = 6,
    DPP_DEV_MUTEX_T_MMU = 7,
    DPP_DEV_MUTEX_T_CAR0 = 8,
    DPP_DEV_MUTEX_T_ALG = 9,
    DPP_DEV_MUTEX_T_NPPU = 10,
    DPP_DEV_MUTEX_T_SMMU0 = 11,
    DPP_DEV_MUTEX_T_SMMU1 = 12,
    DPP_DEV_MUTEX_T_ETM_2ND = 13,
    DPP_DEV_MUTEX_T_LPM = 14,
    DPP_DEV_MUTEX_T_CRM_TEMP = 15,
    DPP_DEV_MUTEX_T_SIM = 16,
    DPP_DEV_MUTEX_T_DTB = 17,
    DPP_DEV_MUTEX_T_DTB_RB = 18,
    DPP_DEV_MUTEX_T_MAX = 19,
} DPP_DEV_MUTEX_TYPE_E;

/* One PCIe access channel: the mapped BAR 0 of one physical function. */
typedef struct dpp_pcie_channel_t {
    uint16_t is_used;       /* 1 while the channel is set up */
    uint16_t slot;
    uint16_t vport;         /* the vport that created the channel */
    uint16_t pcie_id;       /* from the vendor capability; agent endpoint id */
    uint64_t base_addr;     /* kernel virtual address of BAR 0 */
    uint64_t offset_addr;   /* NP register window inside BAR 0 (0x6000) */
    vxp_pci_dev_t *device;  /* non-null exactly while set up */
    VEXA_MUTEX_T *device_lock;
} DPP_PCIE_CHANNEL_T;

/* The handle passed to nearly every function: device id plus a copy of
 * the caller's channel. */
typedef struct dpp_dev_t {
    uint32_t device_id;
    DPP_PCIE_CHANNEL_T pcie_channel;
} DPP_DEV_T;

typedef DPP_STATUS (*DPP_DEV_WRITE_FUNC)(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data);
typedef DPP_STATUS (*DPP_DEV_READ_FUNC)(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data);

/* One device record.  It is large (4096 channels, 784 mutexes) and lives
 * on the heap from load to unload. */
typedef struct dpp_dev_cfg_t {
    uint32_t device_id;
    DPP_DEV_TYPE_E dev_type;
    uint32_t chip_ver;
    DPP_DEV_ACCESS_TYPE_E access_type;
    uint64_t pcie_addr;
    uint64_t riscv_addr;
    uint64_t dma_vir_addr;
    uint64_t dma_phy_addr;
    uint32_t init_flags[7];
    DPP_DEV_WRITE_FUNC p_pcie_write_fun;
    DPP_DEV_READ_FUNC p_pcie_read_fun;
    DPP_DEV_WRITE_FUNC p_riscv_write_fun;   /* stored, never called */
    DPP_DEV_READ_FUNC p_riscv_read_fun;

    VEXA_MUTEX_T reg_opr_mutex;   /* register read-modify-write sequences */
    VEXA_MUTEX_T oam_mutex;
    VEXA_MUTEX_T etm_mutex;       /* ETM (traffic manager) registers */
    VEXA_MUTEX_T ddr_mutex;
    VEXA_MUTEX_T ind_mutex;
    VEXA_MUTEX_T etcam_mutex;     /* eTCAM entry add/delete */
    VEXA_MUTEX_T car0_mutex;      /* CAR store g_car_store_data[device_id] and the writes it records */
    VEXA_MUTEX_T alg_mutex;       /* indirect search-engine algorithm access */
    VEXA_MUTEX_T nppu_mutex;      /* NPPU registers */
    VEXA_MUTEX_T smmu0_mutex;     /* indirect SMMU0 (eRAM) access */
    VEXA_MUTEX_T smmu1_mutex;
    VEXA_MUTEX_T etm_2nd_mutex;
    VEXA_MUTEX_T lpm_mutex;
    VEXA_MUTEX_T crm_temp_mutex;
    VEXA_MUTEX_T sim_mutex;
    VEXA_MUTEX_T dtb_mutex;       /* DTB queue request and release at the firmware */
    /* hash function f of a slot: mirror placement and lookup */
    VEXA_MUTEX_T hash_mutex[DPP_DEV_SLOT_MAX][DPP_DEV_HASH_FUNC_MAX];
    /* dump-address registry of queue q; taken before dtb_queue_mutex[q] */
    VEXA_MUTEX_T dtb_rb_mutex[DPP_DEV_DTB_QUEUE_MAX];
    /* DTB queue q: element selection up to the kick */
    VEXA_MUTEX_T dtb_queue_mutex[DPP_DEV_DTB_QUEUE_MAX];
    DPP_PCIE_CHANNEL_T pcie_channel[DPP_DEV_SLOT_MAX][DPP_DEV_PF_NUM_MAX];

    /* bookkeeping of this implementation: which mutexes exist now */
    uint32_t mutex_ready;                          /* named, DTB and registry mutexes */
    uint8_t hash_mutex_ready[DPP_DEV_SLOT_MAX];    /* hash_mutex[slot][0..3] */
} DPP_DEV_CFG_T;

typedef struct dpp_dev_mngr_t {
    uint32_t device_num;
    uint32_t is_init;
    DPP_DEV_CFG_T *p_dev_array[DPP_DEV_CHANNEL_MAX];
} DPP_DEV_MGR_T;

extern "C" {
extern DPP_DEV_MGR_T g_dev_mgr;

[[nodiscard]] DPP_STATUS dpp_dev_init(void);
DPP_DEV_MGR_T *dpp_dev_mgr_get(void);
[[nodiscard]] DPP_STATUS dpp_dev_add(uint32_t dev_id, DPP_DEV_TYPE_E dev_type, DPP_DEV_ACCESS_TYPE_E access_type,
                                     uint64_t pcie_addr, uint64_t riscv_addr, uint64_t dma_vir_addr,
                                     uint64_t dma_phy_addr, DPP_DEV_WRITE_FUNC p_pcie_write_fun,
                                     DPP_DEV_READ_FUNC p_pcie_read_fun, DPP_DEV_WRITE_FUNC p_riscv_write_fun,
                                     DPP_DEV_READ_FUNC p_riscv_read_fun);
[[nodiscard]] DPP_STATUS dpp_dev_del(uint32_t dev_id);

/* Forget the manager (module unload): the state a fresh load starts from.
 * Only after every device record has been deleted. */
void dpp_dev_uninit(void);

[[nodiscard]] DPP_STATUS dpp_dev_pcie_channel_add(DPP_PF_INFO_T *pf_info, vxp_pci_dev_t *p_dev);
[[nodiscard]] DPP_STATUS dpp_dev_pcie_channel_del(DPP_PF_INFO_T *pf_info);
[[nodiscard]] DPP_STATUS dpp_dev_get(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_dev_last_check(DPP_DEV_T *dev, uint32_t *last_flag);

[[nodiscard]] DPP_STATUS dpp_dev_opr_mutex_get(DPP_DEV_T *dev, uint32_t type, VEXA_MUTEX_T **p_mutex_out);
[[nodiscard]] DPP_STATUS dpp_dev_hash_opr_mutex_create(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_dev_hash_opr_mutex_destroy(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_dev_hash_opr_mutex_get(DPP_DEV_T *dev, uint32_t fun_id, VEXA_MUTEX_T **p_mutex_out);
[[nodiscard]] DPP_STATUS dpp_dev_dtb_opr_mutex_get(DPP_DEV_T *dev, uint32_t type, uint32_t index,
                                                   VEXA_MUTEX_T **p_mutex_out);

/* size 32-bit words at NP address addr, through the device's routines */
[[nodiscard]] DPP_STATUS dpp_dev_write_channel(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_dev_read_channel(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data);

/* default routines: NP address -> BAR 0 window of dev's channel, 32-bit MMIO */
[[nodiscard]] DPP_STATUS dpp_dev_pcie_default_write(DPP_DEV_T *dev, uint32_t addr, uint32_t size,
                                                    uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_dev_pcie_default_read(DPP_DEV_T *dev, uint32_t addr, uint32_t size,
                                                   uint32_t *p_data);
}

/*
 * Where the direct road starts: the kernel virtual address that NP address
 * 0 would have in the handle's window, when a single word written (write)
 * and/or read (read) through dpp_dev_write_channel / dpp_dev_read_channel
 * would reach the MMIO access of the default routine with nothing printed
 * on the way: the device record exists, is reached over PCIe and uses the
 * default routine of each direction asked for, the handle's window is
 * mapped, and debug printing is off.  False whenever the channel routines
 * are to run.
 */
[[nodiscard]] static inline bool dpp_dev_pcie_direct_window(const DPP_DEV_T *dev, bool write, bool read,
                                                            uint64_t *p_window)
{
    /*
     * For a single word the chain is: dpp_dev_write_channel /
     * dpp_dev_read_channel (handle, device id, buffer, device record, access
     * type), the device's routine, which here must be the default one,
     * dpp_dev_pcie_abs_addr (mapped window, no overflow), the word's own
     * overflow check (offset 0 cannot overflow), and dpp_pci_write32 /
     * dpp_pci_read32 (vxp_writel / vxp_readl).  Each check that would fail,
     * or print, answers false so that the caller runs the chain and its
     * lines; with those passed and debug lines silenced the chain prints
     * nothing and touches exactly the word at the address computed from
     * here (the callers check that it does not overflow).
     */
    if (dev == nullptr || dev->device_id >= DPP_DEV_CHANNEL_MAX || dev->pcie_channel.base_addr == 0) {
        return false;
    }
    /* debug lines print at levels DEBUG..ALL (vexa_comm_get_print_level) */
    uint32_t level = __atomic_load_n(&g_vexa_print_level, __ATOMIC_RELAXED);
    if (level >= VEXA_TRACE_LEVEL_DEBUG && level <= VEXA_TRACE_LEVEL_ALL) {
        return false;
    }
    const DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev->device_id];
    if (p_cfg == nullptr || p_cfg->access_type != DPP_DEV_ACCESS_TYPE_PCIE) {
        return false;
    }
    /* a routine installed by the device's owner (a test, a bring-up) runs */
    if ((write && p_cfg->p_pcie_write_fun != dpp_dev_pcie_default_write) ||
        (read && p_cfg->p_pcie_read_fun != dpp_dev_pcie_default_read)) {
        return false;
    }
    *p_window = dev->pcie_channel.base_addr + dev->pcie_channel.offset_addr - DPP_DEV_NP_BASE_ADDR;
    return true;
}

/*
 * The kernel virtual address of the word at NP address addr, when one word
 * written (write) or read there through the channel routines would take
 * the direct road (dpp_dev_pcie_direct_window) and the address does not
 * overflow the window.
 */
[[nodiscard]] static inline bool dpp_dev_pcie_direct_addr(const DPP_DEV_T *dev, uint32_t addr, bool write,
                                                          uint64_t *p_abs)
{
    uint64_t window = 0;
    if (!dpp_dev_pcie_direct_window(dev, write, !write, &window) || window + addr < window) {
        return false;
    }
    *p_abs = window + addr;
    return true;
}

/*
 * As above for a block of words at NP addresses addr .. addr + bytes - 1,
 * each written and read by single-word accesses: both directions take the
 * direct road and no word of the block overflows the window.
 */
[[nodiscard]] static inline bool dpp_dev_pcie_direct_block(const DPP_DEV_T *dev, uint32_t addr, uint32_t bytes,
                                                           uint64_t *p_abs)
{
    uint64_t window = 0;
    if (!dpp_dev_pcie_direct_window(dev, true, true, &window)) {
        return false;
    }
    uint64_t last = window + addr + (bytes - 4u);
    if (bytes < 4u || window + addr < window || last < window + addr) {
        return false;
    }
    *p_abs = window + addr;
    return true;
}

/*
 * The mutex dpp_dev_dtb_opr_mutex_get gives for (DPP_DEV_MUTEX_T_DTB,
 * index) when none of its checks fails; null when one would, and the call
 * is to be made for its status and line.
 */
[[nodiscard]] static inline VEXA_MUTEX_T *dpp_dev_dtb_queue_mutex_find(const DPP_DEV_T *dev, uint32_t index)
{
    if (dev == nullptr || dev->device_id >= DPP_DEV_CHANNEL_MAX || index >= DPP_DEV_DTB_QUEUE_MAX) {
        return nullptr;
    }
    DPP_DEV_CFG_T *p_cfg = g_dev_mgr.p_dev_array[dev->device_id];
    return p_cfg == nullptr ? nullptr : &p_cfg->dtb_queue_mutex[index];
}

#endif /* DPP_DEV_H */
