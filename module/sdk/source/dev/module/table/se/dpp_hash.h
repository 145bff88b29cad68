/*
 * Hash table model and placement.
 *
 * Exact-match tables live in ZCAM rows (and optionally DDR buckets) where
 * the NP finds them by CRC: a key's candidate row in zcell c is its CRC-16
 * under the polynomial of c's zblock, shifted right by c % 4; every zreg is
 * a candidate; the DDR bucket is its CRC-32 modulo the bucket count.  This
 * model decides where each entry goes, keeps a mirror of every installed
 * entry (a red-black tree keyed by the 49-byte key record) with the row and
 * slot it occupies, and tears it all down again.
 *
 * Key record: byte 0 is the header (bit 7 valid, bits 6..5 key type, bits
 * 4..0 table id, so bits 4..2 are the bulk), then the key bytes.  An entry
 * of a row is its key record followed by its result bytes, starting at the
 * 128-bit unit of its slot.
 *
 * The model takes no lock: the hash engine over DTB holds the slot's hash
 * mutex of the function around every mirror change and lookup.
 */
#ifndef DPP_HASH_H
#define DPP_HASH_H

#include "dpp_se_cfg.h"
#include "dpp_sdt.h"

#define HASH_FUNC_ID_NUM 4u           /* hash functions 0..3 */
#define HASH_BULK_NUM 8u
#define HASH_TBL_ID_NUM 32u           /* per function; bulk = table id / 4 */
#define HASH_KEY_MAX 49u              /* header + 48 key bytes */
#define HASH_RST_MAX 32u
#define HASH_ACTU_KEY_MIN 1u
#define HASH_ACTU_KEY_MAX 48u
#define HASH_ENTRY_POS_STEP 16u       /* bytes per unit */
#define HASH_DDR_ITEM_MIN 0x4000u
#define HASH_DDR_ITEM_MAX 0x4000000u
#define HASH_RST_BY_SIZE_INVALID 255u

#define DPP_HASH_KEY_VALID 0x80u
/* key types: 1 = 128-bit entry, 2 = 256-bit, 3 = 512-bit */
#define HASH_KEY_128b 1u
#define HASH_KEY_256b 2u
#define HASH_KEY_512b 3u

constexpr uint8_t dpp_hash_key_header(uint32_t key_type, uint32_t table_id)
{
    return static_cast<uint8_t>(DPP_HASH_KEY_VALID | ((key_type & 0x3u) << 5) | (table_id & 0x1Fu));
}
constexpr uint32_t dpp_hash_key_valid(uint8_t header) { return (header >> 7) & 0x1u; }
constexpr uint32_t dpp_hash_key_type(uint8_t header) { return (header >> 5) & 0x3u; }
constexpr uint32_t dpp_hash_key_tbl_id(uint8_t header) { return header & 0x1Fu; }
constexpr uint32_t dpp_hash_key_bulk(uint8_t header) { return (header >> 2) & 0x7u; }
/* entry bytes of a key type (16, 32, 64); 0 for type 0 */
constexpr uint32_t dpp_hash_entry_bytes(uint32_t key_type)
{
    return key_type >= HASH_KEY_128b && key_type <= HASH_KEY_512b ? 16u << (key_type - 1) : 0u;
}
static_assert(dpp_hash_key_header(2, 13) == 0xCD && dpp_hash_key_header(1, 28) == 0xBC &&
              dpp_hash_key_header(1, 0) == 0xA0);

constexpr uint32_t dpp_hash_zcell_hw_addr(uint32_t zcell_idx, uint32_t row)
{
    return SE_HW_ADDR_ZCELL_BASE | (zcell_idx << 9) | (row & 0x1FFu);
}
constexpr uint32_t dpp_hash_zreg_hw_addr(uint32_t zblk_idx, uint32_t zreg_id)
{
    return SE_HW_ADDR_ZREG_BASE | (zblk_idx << 11) | ((SE_ZREG_SRAM_FIRST + zreg_id) & 0x1FFu);
}
static_assert(dpp_hash_zcell_hw_addr(127, 511) == 0x1EFFFF && dpp_hash_zreg_hw_addr(31, 3) == 0x1FF810);

typedef enum dpp_hash_ddr_width_mode : uint32_t {
    DDR_WIDTH_INVALID = 0,
    DDR_WIDTH_256b = 1,
    DDR_WIDTH_512b = 2,
} DPP_HASH_DDR_WIDTH_MODE;

typedef uint32_t (*DPP_HASH_FUNCTION32)(const uint8_t *pInputKey, uint32_t dwByteNum, uint32_t dwCrcPoly);
typedef uint16_t (*DPP_HASH_FUNCTION)(const uint8_t *pInputKey, uint32_t dwByteNum, uint16_t dwCrcPoly);

/* One DDR bucket area; two bulks may share one. */
typedef struct hash_ddr_cfg_t {
    uint32_t bulk_use;
    uint32_t ddr_baddr;          /* the tree key */
    uint32_t ddr_ecc_en;
    uint32_t item_num;           /* buckets */
    uint32_t bulk_id;            /* the bulk that created it */
    uint32_t hash_ddr_arg;       /* CRC-32 polynomial */
    uint32_t width_mode;         /* DPP_HASH_DDR_WIDTH_MODE */
    uint32_t hw_baddr;           /* bucket offset, 0 */
    uint32_t zcell_num;
    uint32_t zreg_num;
    SE_ITEM_CFG **p_item_array;  /* item_num rows, each allocated on first use */
} HASH_DDR_CFG;

typedef struct dpp_hash_table_stat_t {
    int32_t ddr;
    int32_t zcell;
    int32_t zreg;
    int32_t sum;
} DPP_HASH_TABLE_STAT;

typedef struct dpp_hash_zreg_mono_stat_t {
    uint32_t zblk_id;
    uint32_t zreg_id;
} DPP_HASH_ZREG_MONO_STAT;

/* Reservations of one initialised bulk; every word starts as 0xFFFFFFFF. */
typedef struct dpp_hash_bulk_zcam_stat_t {
    uint32_t zcell_mono_idx[SE_ZCELL_TOTAL];
    DPP_HASH_ZREG_MONO_STAT zreg_mono_id[SE_ZBLK_NUM][SE_ZREG_NUM];
} DPP_HASH_BULK_ZCAM_STAT;

/*
 * Counters of a function.  Inserts and deletes count under the hash
 * mutex, hardware lookups without it, so every update is atomic.
 */
typedef struct dpp_hash_stat_t {
    uint32_t insert_ok;
    uint32_t insert_fail;
    uint32_t insert_same;
    uint32_t insert_ddr;
    uint32_t insert_zcell;
    uint32_t insert_zreg;
    uint32_t delete_ok;
    uint32_t delete_fail;
    uint32_t search_ok;
    uint32_t search_fail;
    uint32_t zblock_num;
    uint32_t zblock_array[SE_ZBLK_NUM];
    DPP_HASH_TABLE_STAT insert_table[HASH_TBL_ID_NUM];
    DPP_HASH_BULK_ZCAM_STAT *p_bulk_zcam_mono[HASH_BULK_NUM];   /* non-null: bulk initialised */
} DPP_HASH_STAT;

typedef struct dpp_hash_cfg_t {
    uint32_t fun_id;
    uint8_t ddr_valid;           /* 1: entries may go to DDR */
    uint8_t pad[3];
    DPP_HASH_FUNCTION32 p_hash32_fun;
    DPP_HASH_FUNCTION p_hash16_fun;
    HASH_DDR_CFG *p_bulk_ddr_info[HASH_BULK_NUM];
    uint8_t bulk_ram_mono[HASH_BULK_NUM];    /* 1: the bulk reserved zcells or zregs */
    SHARE_RAM hash_shareram;
    DPP_SE_CFG *p_se_info;
    VEXA_RB_CFG hash_rb;         /* entries, by key record */
    VEXA_RB_CFG ddr_cfg_rb;      /* DDR areas, by base address */
    DPP_HASH_STAT hash_stat;
    /*
     * Orders this function's row writes: held from a batch's first mirror
     * change until its block is written (and, after a failed write, the
     * mirror is brought in line with what the NP holds), so that rows two
     * PFs change reach the hardware in the order of their images.  Taken
     * before the hash mutex and before any DTB queue lock.
     */
    VEXA_MUTEX_T wr_mutex;
    uint32_t wr_mutex_ready;
} DPP_HASH_CFG;

/* One installed entry; the red-black tree node's key points at it. */
typedef struct dpp_hash_rbkey_info_t {
    uint8_t key[HASH_KEY_MAX];   /* header + key, the tree key */
    uint8_t rst[HASH_RST_MAX];
    D_NODE entry_dn;             /* on its row's item_list; data: this record */
    SE_ITEM_CFG *p_item_info;    /* its row */
    uint32_t entry_size;         /* 16, 32 or 64 */
    uint32_t entry_pos;          /* first unit, 0..3 */
    uint32_t key_size;           /* key bytes of its table, which its row image uses */
} DPP_HASH_RBKEY_INFO;

/* Caller's entry: key record (header first) and result. */
typedef struct dpp_hash_entry_t {
    uint8_t *p_key;
    uint8_t *p_rst;
} DPP_HASH_ENTRY;

typedef struct dpp_hash_ddr_resc_cfg_t {
    uint32_t ddr_width_mode;     /* DPP_HASH_DDR_WIDTH_MODE */
    uint32_t ddr_crc_sel;        /* 0..3 */
    uint32_t ddr_item_num;
    uint32_t ddr_baddr;
    uint32_t ddr_ecc_en;
} DPP_HASH_DDR_RESC_CFG_T;

/* Context of one operation, derived from the table's SDT. */
typedef struct hash_entry_cfg_t {
    uint32_t fun_id;
    uint8_t bulk_id;
    uint8_t table_id;
    uint8_t key_type;
    uint8_t rsp_mode;
    uint32_t actu_key_size;
    uint32_t key_by_size;        /* actu_key_size + 1 */
    uint32_t rst_by_size;        /* result bytes beside the key; 255 for a bad key type */
    DPP_SE_CFG *p_se_cfg;
    DPP_HASH_CFG *p_hash_cfg;
    DPP_HASH_RBKEY_INFO *p_rbkey_new;
    VEXA_RB_TN *p_rb_tn_new;
    uint8_t *p_rst_old;          /* optional: an update copies the replaced result here */
} HASH_ENTRY_CFG;

typedef struct dpp_hash_tbl_id_info_t {
    uint32_t fun_id;
    uint32_t actu_key_size;
    uint32_t key_type;
    uint8_t is_init;
    uint8_t mono_zcell;
    uint8_t zcell_num;
    uint8_t mono_zreg;
    uint8_t zreg_num;
    uint8_t is_age;
    uint8_t is_lrn;
    uint8_t is_mc_wrt;
} DPP_HASH_TBL_ID_INFO;

extern "C" {
extern DPP_HASH_TBL_ID_INFO g_tbl_id_info[DPP_DEV_CHANNEL_MAX][HASH_FUNC_ID_NUM][HASH_TBL_ID_NUM];

/* The hash function's configuration after the function-slot check. */
[[nodiscard]] DPP_STATUS dpp_hash_cfg_get(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, DPP_HASH_CFG **pp_hash_cfg);

/* ---- resources ---------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_hash_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t zblk_num,
                                       const uint32_t *zblk_idx, uint32_t ddr_dis);
[[nodiscard]] DPP_STATUS dpp_hash_zcam_resource_init(DPP_HASH_CFG *p_hash_cfg, uint32_t zblk_num,
                                                     const uint32_t *zblk_idx_array);
[[nodiscard]] DPP_STATUS dpp_hash_zcam_resource_deinit(DPP_HASH_CFG *p_hash_cfg);
[[nodiscard]] DPP_STATUS dpp_hash_bulk_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                            const DPP_HASH_DDR_RESC_CFG_T *p_ddr_resc_cfg, uint32_t zcell_num,
                                            uint32_t zreg_num);
[[nodiscard]] DPP_STATUS dpp_hash_tbl_id_info_init(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t tbl_id,
                                                   uint32_t tbl_flag, uint32_t key_type, uint32_t actu_key_size);
[[nodiscard]] DPP_STATUS dpp_hash_get_hash_info_from_sdt(DPP_DEV_T *dev, uint32_t sdt_no,
                                                         HASH_ENTRY_CFG *p_hash_entry_cfg);
/*
 * The hash descriptor of sdt_no exactly as dpp_soft_sdt_tbl_get(dev_id,
 * sdt_no, DPP_SDT_TBLT_HASH, p_sdt) gives it (status, record and lines),
 * without parsing the descriptor again while its words stay the same.
 */
[[nodiscard]] DPP_STATUS dpp_hash_sdt_get(uint32_t dev_id, uint32_t sdt_no, DPP_SDTTBL_HASH_T *p_sdt);
[[nodiscard]] DPP_STATUS dpp_hash_tbl_clr(uint32_t dev_id);
int32_t dpp_hash_rb_key_cmp(const void *p_new, const void *p_old, uint32_t key_size);
int32_t dpp_hash_ddr_cfg_rb_key_cmp(const void *p_new, const void *p_old, uint32_t key_size);
/* (new node, listed node, mode): 1 compares zcell indices, 2 zblock indices */
int32_t dpp_hash_list_cmp(D_NODE *data1, D_NODE *data2, void *data);

/* ---- entries --------------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_hash_red_black_node_alloc(DPP_DEV_T *dev, VEXA_RB_TN **p_rb_tn_new,
                                                       DPP_HASH_RBKEY_INFO **p_rbkey_new);
/* Frees an entry's record with its node (either pointer may be given). */
void dpp_hash_red_black_node_free(VEXA_RB_TN *p_rb_tn, DPP_HASH_RBKEY_INFO *p_rbkey);
/* An entry of dpp_hash_red_black_node_alloc, its key written, into the
 * function's entry tree (vexa_comm_rb_insert's statuses). */
[[nodiscard]] DPP_STATUS dpp_hash_rb_entry_link(DPP_HASH_CFG *p_hash_cfg, VEXA_RB_TN *p_rb_tn,
                                                VEXA_RB_TN **p_rb_tn_rtn);
[[nodiscard]] DPP_STATUS dpp_hash_rb_insert(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                            DPP_HASH_ENTRY *p_entry);
[[nodiscard]] DPP_STATUS dpp_hash_set_crc_key(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                              DPP_HASH_ENTRY *p_entry, uint8_t *p_temp_key);
[[nodiscard]] DPP_STATUS dpp_hash_insert_ddr(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                             const uint8_t *p_temp_key, uint8_t *p_end_flag);
[[nodiscard]] DPP_STATUS dpp_hash_insert_zcell(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg,
                                               HASH_ENTRY_CFG *p_hash_entry_cfg, const uint8_t *p_temp_key,
                                               uint8_t *p_end_flag);
[[nodiscard]] DPP_STATUS dpp_hash_insert_zreg(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                              const uint8_t *p_temp_key, uint8_t *p_end_flag);
[[nodiscard]] DPP_STATUS dpp_hash_insrt_to_item(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey,
                                                SE_ITEM_CFG *p_item, uint32_t item_idx, uint32_t item_type,
                                                uint32_t insrt_key_type);
/* First free aligned position for entry_size bytes, 0xFFFFFFFF when none. */
uint32_t dpp_hash_get_item_free_pos(uint32_t item_entry_max, uint32_t wrt_mask, uint32_t entry_size);
/* Units an entry covers, in the wrt_mask convention (bit 3 = unit 0). */
uint8_t dpp_hash_entry_mask(uint32_t entry_pos, uint32_t entry_size);

/*
 * Software delete of one entry that is in the tree: unlink it from the
 * tree and its row, release the row when it empties (a DDR row is freed),
 * free the record and node and count delete_ok.
 */
[[nodiscard]] DPP_STATUS dpp_hash_soft_entry_delete(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey);
/* Unlink an entry from its row and clear its units (tree, record and row
 * otherwise untouched). */
[[nodiscard]] DPP_STATUS dpp_hash_item_entry_unlink(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey);
/* A row whose last entry left: a DDR row is freed and its bucket cleared,
 * any other row becomes not valid.  A row with entries stays. */
[[nodiscard]] DPP_STATUS dpp_hash_item_release(DPP_HASH_CFG *p_hash_cfg, SE_ITEM_CFG *p_item);
[[nodiscard]] DPP_STATUS dpp_hash_soft_all_entry_delete(DPP_SE_CFG *p_se_cfg, uint32_t hash_id);
[[nodiscard]] DPP_STATUS dpp_one_hash_soft_uninstall(DPP_DEV_T *dev, uint32_t hash_id);
[[nodiscard]] DPP_STATUS dpp_hash_soft_uninstall(DPP_DEV_T *dev);

}

/* Counter updates (atomic), a few on every insert and delete. */
static inline void dpp_hash_stat_add(uint32_t *p_counter, uint32_t n)
{
    __atomic_fetch_add(p_counter, n, __ATOMIC_RELAXED);
}

static inline void dpp_hash_stat_table_add(int32_t *p_counter, int32_t n)
{
    __atomic_fetch_add(p_counter, n, __ATOMIC_RELAXED);
}

/*
 * dpp_hash_get_hash_info_from_sdt from the descriptor the caller has just
 * read with dpp_hash_sdt_get, which is not read again: the same checks, the
 * same lines and the same context.
 */
[[nodiscard]] DPP_STATUS dpp_hash_get_hash_info_from_sdt(DPP_DEV_T *dev, const DPP_SDTTBL_HASH_T &sdt_hash,
                                                         HASH_ENTRY_CFG *p_hash_entry_cfg);

#endif /* DPP_HASH_H */
