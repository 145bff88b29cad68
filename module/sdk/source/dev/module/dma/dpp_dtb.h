/*
 * DTB queue manager: the per-(slot, device) record of the 128 DTB queues,
 * their down and up (dump) rings in coherent DMA memory, element selection,
 * the issue and completion-wait sequences, and the engine's switches.
 *
 * An element is a 16-byte header of four big-endian ack words followed by
 * its payload.  Ack word 0 is the element's state: free (bits 31..8 zero),
 * handed to the NP (0x11111100), or completed by the NP (0x5A5A5Axx down,
 * 0x555555xx up, xx = 0xFF on success).
 */
#ifndef DPP_DTB_H
#define DPP_DTB_H

#include "dpp_dtb_cfg.h"
#include "vexa_comm_rb_tree.h"

typedef enum dpp_dtb_dir_type_e : uint32_t {
    DPP_DTB_DIR_DOWN_TYPE = 0,
    DPP_DTB_DIR_UP_TYPE = 1,
    DPP_DTB_DIR_TYPE_MAX = 2,
} DPP_DTB_DIR_TYPE_E;

#define DPP_DTB_ITEM_ACK_SIZE 16u            /* header: ack words 0..3 */
#define DPP_DTB_ITEM_ACK_WORDS 4u
#define DPP_DTB_ITEM_BUFF_SIZE 16384u        /* default payload */
#define DPP_DTB_ITEM_SIZE (DPP_DTB_ITEM_ACK_SIZE + DPP_DTB_ITEM_BUFF_SIZE) /* 16400 */
#define DPP_DTB_DOWN_DATA_LEN_MIN 4u         /* words */
#define DPP_DTB_DOWN_DATA_LEN_MAX 4092u      /* words: 1023 units of 16 bytes */
#define DPP_DTB_UP_DESC_LEN_MAX 1024u        /* words */
#define DPP_DTB_LEN_UNIT_WORDS 4u            /* one 16-byte unit */
#define DPP_DTB_ITEM_INDEX_MASK 0x1Fu

/* Ack word 0 values. */
#define DPP_DTB_ACK_MEM_TEST 0x12345678u     /* ring memory test pattern */
#define DPP_DTB_ACK_BUSY 0x11111100u         /* reserved / handed to the NP */
#define DPP_DTB_ACK_DOWN_DONE 0x5A5A5Au      /* bits 31..8 of a down completion */
#define DPP_DTB_ACK_UP_DONE 0x555555u        /* bits 31..8 of an up completion */
#define DPP_DTB_ACK_SUCCESS 0xFFu            /* completion status byte: success */
#define DPP_DTB_ACK_FREE_MASK 0xFFFFFF00u    /* an element is free when these bits are 0 */

/*
 * A down completion with an error status byte xx is reported as the NP's
 * completion word itself, 0x5A5A5Axx: never 0, and the byte stays
 * readable (status & 0xFF).  Status 0x00 is an error like any other.
 */
#define DPP_RC_DTB_DOWN_NP_STATUS(status_byte) ((DPP_DTB_ACK_DOWN_DONE << 8) | ((status_byte) & 0xFFu))

/* The dump wait's time-out: the value one, not a code of the table. */
#define DPP_DTB_DUMP_OVERTIME_RC 1u

/* Block size of one queue's rings, and where the up ring starts in it. */
#define DPP_DTB_QUEUE_DMA_SIZE 2099200u
#define DPP_DTB_QUEUE_UP_RING_OFFSET 1049600u

typedef struct dpp_dtb_tab_up_user_addr_t {
    uint32_t user_flag;   /* 1: the dump result goes to this buffer */
    uint64_t phy_addr;
    uint64_t vir_addr;
} DPP_DTB_TAB_UP_USER_ADDR_T;

typedef struct dpp_dtb_tab_up_info_t {
    uint64_t start_phy_addr;   /* bus address of element 0 */
    uint64_t start_vir_addr;   /* kernel virtual address of element 0 */
    uint32_t item_size;        /* bytes per element */
    uint32_t wr_index;         /* probe counter; element = wr_index & 0x1f */
    uint32_t rd_index;
    uint32_t data_len[DPP_DTB_QUEUE_ITEM_NUM_MAX];   /* result words of the issued dump */
    DPP_DTB_TAB_UP_USER_ADDR_T user_addr[DPP_DTB_QUEUE_ITEM_NUM_MAX];
} DPP_DTB_TAB_UP_INFO_T;

typedef struct dpp_dtb_tab_down_info_t {
    uint64_t start_phy_addr;
    uint64_t start_vir_addr;
    uint32_t item_size;
    uint32_t wr_index;
    uint32_t rd_index;
} DPP_DTB_TAB_DOWN_INFO_T;

typedef struct dpp_dtb_queue_info_t {
    uint32_t init_flag;   /* 1 once a ring of the queue is initialised */
    uint32_t slot_id;
    uint32_t vport;       /* owner; the key of the search by vport */
    uint32_t vector;
    DPP_DTB_TAB_UP_INFO_T tab_up;
    DPP_DTB_TAB_DOWN_INFO_T tab_down;
    /*
     * Elements given up after a completion time-out, one bit per element,
     * per direction.  They stay marked so that a completion the NP still
     * writes cannot be taken by the element's next user; the probe takes
     * such an element back once the NP's late completion has landed, and
     * ring init forgets them.
     */
    uint32_t overtime_map[DPP_DTB_DIR_TYPE_MAX];
} DPP_DTB_QUEUE_INFO_T;

/* Slots of the manager's remembered answers of dpp_dtb_queue_id_get. */
#define DPP_DTB_QUEUE_HINT_NUM 64u

typedef struct dpp_dtb_mgr_t {
    DPP_DTB_QUEUE_INFO_T queue_info[DPP_DTB_QUEUE_NUM_MAX];
    /*
     * The lowest queue of a vport, as the search by vport last found it,
     * so that the table operations of a PF need not scan 128 queues on
     * every call.  owner_gen counts the changes of any queue's init_flag or
     * vport (ring init, user info, queue free, manager reset); a hint holds
     * the count it was found under and is taken only while the count is
     * still the same.  Each hint is one 64-bit word, read and written
     * atomically (layout in dpp_dtb_ring.cpp); owner_gen likewise.
     */
    uint32_t owner_gen;
    uint64_t queue_hint[DPP_DTB_QUEUE_HINT_NUM];
} DPP_DTB_MGR_T;

/* Input of ring init; an item size of 0 selects 16400 bytes. */
typedef struct dpp_dtb_queue_cfg_t {
    uint64_t up_start_phy_addr;
    uint64_t up_start_vir_addr;
    uint64_t down_start_phy_addr;
    uint64_t down_start_vir_addr;
    uint32_t up_item_size;
    uint32_t down_item_size;
} DPP_DTB_QUEUE_CFG_T;

/* ---- queue allocation and dump-address registry ---------------------------------- */

/* Every queue is requested and released under this name: the firmware
 * refuses a release whose name differs from the request's. */
#define DPP_DTB_QUEUE_NAME "pf"
#define DPP_DTB_HARDWARE_EP_ID_NUM 5u        /* endpoint indices 0..4 */
#define DPP_DTB_DUMP_ADDR_KEY_SIZE 32u       /* registry key: the whole record */
#define DPP_DTB_DUMP_SDT_NO_MAX 255u

/*
 * One registration: a caller's coherent buffer that whole-table dumps of
 * sdt_no are written into.  The record is the registry key; only sdt_no
 * (its first four bytes) orders it.
 */
typedef struct dpp_dtb_dump_addr_info_t {
    uint32_t sdt_no;
    uint64_t phyAddr;
    uint64_t virAddr;
    uint32_t size;
} DPP_DTB_DUMP_ADDR_INFO_T;
static_assert(sizeof(DPP_DTB_DUMP_ADDR_INFO_T) == DPP_DTB_DUMP_ADDR_KEY_SIZE);
static_assert(offsetof(DPP_DTB_DUMP_ADDR_INFO_T, sdt_no) == 0 && offsetof(DPP_DTB_DUMP_ADDR_INFO_T, phyAddr) == 8 &&
              offsetof(DPP_DTB_DUMP_ADDR_INFO_T, virAddr) == 16 && offsetof(DPP_DTB_DUMP_ADDR_INFO_T, size) == 24);

extern "C" {
/* The managers, slot x device; null when absent. */
extern DPP_DTB_MGR_T *p_dpp_dtb_mgr[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX];

/*
 * Switches shared by all devices.  The shell thread sets them while DTB
 * issues and waits read them, so every access is one relaxed atomic load
 * or store (dpp_dtb_switch_get / _set); no lock, read at every use.
 */
extern uint32_t g_dtb_down_overtime;       /* 1-us waits for a down completion */
extern uint32_t g_dtb_dump_overtime;       /* 1-us waits for a dump completion */
extern uint32_t g_dtb_print_en;
extern uint32_t g_dtb_debug_fun_en;
extern uint32_t g_dtb_soft_perf_test;
extern uint32_t g_dtb_hardware_perf_test;
extern const char *const g_dpp_dtb_name[DPP_DTB_DIR_TYPE_MAX];
/* Interrupt mode of the table commands: elements issued with int_en and
 * the finish event cleared after each completion. */
extern uint32_t g_dpp_dtb_int_enable;
}

static inline uint32_t dpp_dtb_switch_get(const uint32_t &sw)
{
    return __atomic_load_n(&sw, __ATOMIC_RELAXED);
}

static inline void dpp_dtb_switch_set(uint32_t &sw, uint32_t value)
{
    __atomic_store_n(&sw, value, __ATOMIC_RELAXED);
}

extern "C" {

/* ---- manager ---------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_mgr_create(uint32_t slot_id, uint32_t dev_id);
[[nodiscard]] DPP_STATUS dpp_dtb_mgr_destory(uint32_t slot_id, uint32_t dev_id);
[[nodiscard]] DPP_STATUS dpp_dtb_mgr_destory_all(void);
[[nodiscard]] DPP_STATUS dpp_dtb_mgr_reset(uint32_t slot_id, uint32_t dev_id);
DPP_DTB_MGR_T *dpp_dtb_mgr_get(uint32_t slot_id, uint32_t dev_id);
[[nodiscard]] DPP_STATUS dpp_dtb_init(DPP_DEV_T *dev);

/* ---- rings and queue lookup -------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_down_init(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_CFG_T *p_queue_cfg);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_dump_init(DPP_DEV_T *dev, uint32_t queue_id, DPP_DTB_QUEUE_CFG_T *p_queue_cfg);
[[nodiscard]] DPP_STATUS dpp_dtb_down_channel_addr_set(DPP_DEV_T *dev, uint32_t channelId, uint64_t phyAddr,
                                                       uint64_t virAddr, uint32_t size);
[[nodiscard]] DPP_STATUS dpp_dtb_dump_channel_addr_set(DPP_DEV_T *dev, uint32_t channelId, uint64_t phyAddr,
                                                       uint64_t virAddr, uint32_t size);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_id_free(DPP_DEV_T *dev, uint32_t queue_id);
/* p_queue_arr holds DPP_DTB_QUEUE_NUM_MAX entries */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_id_search_by_vport(DPP_DEV_T *dev, uint32_t *p_queue_arr, uint32_t *p_num);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_id_get(DPP_DEV_T *dev, uint32_t *p_queue);

/* ---- element access ---------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_wr32(DPP_DEV_T *dev, uint64_t addr, uint32_t data);
[[nodiscard]] DPP_STATUS dpp_dtb_rd32(DPP_DEV_T *dev, uint64_t addr, uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_dtb_item_ack_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                             uint32_t pos, uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_dtb_item_ack_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                             uint32_t pos, uint32_t data);
[[nodiscard]] DPP_STATUS dpp_dtb_item_buff_wr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                              uint32_t pos, uint32_t len, const uint32_t *p_data);
[[nodiscard]] DPP_STATUS dpp_dtb_item_buff_rd(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                              uint32_t pos, uint32_t len, uint32_t *p_data);

/* ---- down path ------------------------------------------------------------ */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_down_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t int_flag,
                                                   uint32_t data_len, const uint32_t *p_data,
                                                   uint32_t *p_item_index);
/* 0, DPP_RC_DTB_DOWN_NP_STATUS(xx) for an NP error status, 0xd1a on time-out */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_down_success_status_check(DPP_DEV_T *dev, uint32_t queue_id,
                                                               uint32_t element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_down_table_elemet_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id,
                                                            uint32_t *p_element_start_addr_h,
                                                            uint32_t *p_element_start_addr_l,
                                                            uint32_t *p_element_table_addr_h,
                                                            uint32_t *p_element_table_addr_l);
/*
 * Issue a finished down block (down_table_len bytes) and wait for it, with
 * one re-issue after a time-out.  Returns the final completion status:
 * 0, the NP's error status, or 0xd1a after the second time-out.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_write_down_table_data(DPP_DEV_T *dev, uint32_t queue_id, uint32_t down_table_len,
                                                       const uint8_t *p_down_table_buff, uint32_t *p_element_id);

/* ---- up (dump) path ----------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_free_item_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t *p_item_index);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_item_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                                      uint32_t *p_phy_haddr, uint32_t *p_phy_laddr);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_item_offset_addr_get(DPP_DEV_T *dev, uint32_t queue_id,
                                                             uint32_t item_index, uint32_t addr_offset,
                                                             uint32_t *p_phy_haddr, uint32_t *p_phy_laddr);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_item_user_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                                           uint64_t phy_addr, uint64_t vir_addr);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_item_user_addr_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                                 uint32_t int_flag, uint32_t data_len, uint32_t desc_len,
                                                 const uint32_t *p_desc_data);
/* 0, or DPP_DTB_DUMP_OVERTIME_RC (1) on time-out */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_success_status_check(DPP_DEV_T *dev, uint32_t queue_id,
                                                             uint32_t element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                                 uint32_t data_len, uint32_t *p_data);
/*
 * Give a reserved up element back without a dump (a failed issue): ack
 * word 0 and the user destination are cleared.  Not for an element the NP
 * may still complete.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_tab_up_item_release(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index);
[[nodiscard]] DPP_STATUS dpp_dtb_dump_table_elemet_addr_get(
    DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id, uint32_t *p_element_start_addr_h,
    uint32_t *p_element_start_addr_l, uint32_t *p_element_dump_addr_h, uint32_t *p_element_dump_addr_l,
    uint32_t *p_element_table_info_addr_h, uint32_t *p_element_table_info_addr_l);

/* ---- diagnostics ------------------------------------------------------------------ */
[[nodiscard]] DPP_STATUS dpp_dtb_info_print(DPP_DEV_T *dev, uint32_t queue_id, uint32_t item_index,
                                            DPP_DTB_QUEUE_ITEM_INFO_T *item_info);
[[nodiscard]] DPP_STATUS dpp_dtb_item_ack_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index);
[[nodiscard]] DPP_STATUS dpp_dtb_item_buff_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t dir_flag, uint32_t index,
                                               uint32_t len);
[[nodiscard]] DPP_STATUS dpp_dtb_down_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_dump_table_element_info_prt(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id);

/* ---- queue allocation (firmware) and binding ------------------------------------------ */
/*
 * Registries of dump addresses, one per (slot, device, queue); each is
 * guarded by the queue's dtb_rb_mutex, which is taken before the queue's
 * dtb_queue_mutex.
 */
extern VEXA_RB_CFG g_dtb_queue_dump_addr_rb[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX][DPP_DTB_QUEUE_NUM_MAX];
/* PCIe endpoint written into a queue, by the vport's endpoint index */
extern const uint32_t hardware_ep_id[DPP_DTB_HARDWARE_EP_ID_NUM];

/*
 * Ask the firmware for a queue (under the device's dtb_mutex) and set up
 * its registry.  The firmware's id is checked: one outside 0..127 is given
 * back and the request fails with 0x1205.  *p_queue_id is written only on
 * success.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_requst(DPP_DEV_T *dev, const char *p_name, uint32_t vport,
                                              uint32_t *p_queue_id);
/* Wait (bounded) for the elements the NP still owns, give the queue back
 * to the firmware, then destroy its registry and free its bookkeeping
 * (0xd0a while elements are still in flight). */
[[nodiscard]] DPP_STATUS dpp_dtb_queue_release(DPP_DEV_T *dev, const char *p_name, uint32_t queue_id);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_down_table_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr,
                                                           uint64_t vir_addr);
[[nodiscard]] DPP_STATUS dpp_dtb_queue_dump_table_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr,
                                                           uint64_t vir_addr);
/* Bind the queue to the vport's PCI function (register 821); endpoint
 * indices above 4 have no hardware endpoint and are refused (0x1205). */
[[nodiscard]] DPP_STATUS dpp_dtb_user_info_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t vport, uint32_t vector);
/* hardware_ep_id[index]; 0x1205 for an index above 4 */
[[nodiscard]] DPP_STATUS dpp_dtb_ep_id_get(uint32_t index, uint32_t *p_ep_id);

/* ---- dump-address registry --------------------------------------------------------------- */
/* null (after the range line) for a slot, device or queue out of range */
VEXA_RB_CFG *dpp_dtb_dump_addr_rb_get(DPP_DEV_T *dev, uint32_t queue_id);
/* Both take the queue's registry mutex: never call them holding it. */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_addr_rb_init(DPP_DEV_T *dev, uint32_t queue_id);
[[nodiscard]] DPP_STATUS dpp_dtb_dump_addr_rb_destroy(DPP_DEV_T *dev, uint32_t queue_id);
/*
 * The registry operations take no lock: the caller holds the queue's
 * registry mutex around them and around the dump they serve.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_sdt_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                   uint64_t phy_addr, uint64_t vir_addr, uint32_t size);
/* not registered: the tree's status (0x1002) */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_sdt_addr_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                   uint64_t *p_phy_addr, uint64_t *p_vir_addr, uint32_t *p_size);
/* not registered: 0x54009 */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_sdt_addr_clear(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
/* Zero the registered buffer of sdt_no and reserve an up element whose
 * result goes there. */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_addr_set(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                               uint32_t *p_element_id);

/*
 * A whole-table dump buffer for the time of one dump: allocate it and
 * register it for sdt_no; afterwards clear the registration and release
 * it.  After a dump time-out (dump_rc 1) the NP may still write into the
 * buffer, so it is kept (and logged) instead of released.  The caller
 * holds the queue's registry mutex across attach, dump and detach.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_sdt_dump_buff_attach(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                      uint32_t size, uint64_t *p_phy_addr, uint64_t *p_vir_addr);
[[nodiscard]] DPP_STATUS dpp_dtb_sdt_dump_buff_detach(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                      DPP_STATUS dump_rc);

/* ---- switches ----------------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_down_table_overtime_set(uint32_t times_s);
uint32_t dpp_dtb_down_table_overtime_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_dump_table_overtime_set(uint32_t times_s);
uint32_t dpp_dtb_dump_table_overtime_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_prt_enable(void);
[[nodiscard]] DPP_STATUS dpp_dtb_prt_disable(void);
uint32_t dpp_dtb_prt_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_debug_fun_enable(void);
[[nodiscard]] DPP_STATUS dpp_dtb_debug_fun_disable(void);
uint32_t dpp_dtb_debug_fun_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_soft_perf_test_set(uint32_t value);
uint32_t dpp_dtb_soft_perf_test_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_hardware_perf_test_set(uint32_t value);
uint32_t dpp_dtb_hardware_perf_test_get(void);
[[nodiscard]] DPP_STATUS dpp_dtb_interrupt_status_set(uint32_t int_enable);
uint32_t dpp_dtb_interrupt_status_get(void);
}

/*
 * Scope form of the attach/detach pair: the registration is cleared on
 * every way out.  Report the dump's status before leaving so that a
 * timed-out dump keeps its buffer.
 */
class DtbSdtDumpBuff {
public:
    DtbSdtDumpBuff(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no)
        : dev_(dev), queue_id_(queue_id), sdt_no_(sdt_no)
    {
    }
    ~DtbSdtDumpBuff() { (void)detach(); }
    DtbSdtDumpBuff(const DtbSdtDumpBuff &) = delete;
    DtbSdtDumpBuff &operator=(const DtbSdtDumpBuff &) = delete;

    [[nodiscard]] DPP_STATUS attach(uint32_t size)
    {
        DPP_STATUS rc = dpp_dtb_sdt_dump_buff_attach(dev_, queue_id_, sdt_no_, size, &phy_addr_, &vir_addr_);
        attached_ = rc == DPP_OK;
        return rc;
    }
    void dump_status_set(DPP_STATUS rc) { dump_rc_ = rc; }
    [[nodiscard]] DPP_STATUS detach()
    {
        if (!attached_) {
            return DPP_OK;
        }
        attached_ = false;
        return dpp_dtb_sdt_dump_buff_detach(dev_, queue_id_, sdt_no_, dump_rc_);
    }
    uint64_t phy_addr() const { return phy_addr_; }
    uint64_t vir_addr() const { return vir_addr_; }

private:
    DPP_DEV_T *dev_;
    uint32_t queue_id_;
    uint32_t sdt_no_;
    uint64_t phy_addr_ = 0;
    uint64_t vir_addr_ = 0;
    DPP_STATUS dump_rc_ = DPP_OK;
    bool attached_ = false;
};

#endif /* DPP_DTB_H */
