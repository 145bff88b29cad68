/*
 * DTB table commands: the 128-bit write commands a down block carries and
 * the dump commands an up element carries, described as field tables and
 * packed by the shared bit routines; the assembly of down blocks; the dump
 * command writers and the generic eRAM, DDR and ZCAM dumps.
 *
 * A command is one 128-bit big-endian number: byte 0 holds bits 127..120.
 * A field is named by its most significant bit (lsb_pos, despite the name)
 * and its width; every bit outside the fields of a kind is 0.
 */
#ifndef DPP_DTB_TABLE_H
#define DPP_DTB_TABLE_H

#include "dpp_dtb.h"

#define DPP_DTB_TABLE_CMD_SIZE_BIT 128u
#define DPP_DTB_TABLE_CMD_SIZE_BYTE (DPP_DTB_TABLE_CMD_SIZE_BIT / 8u)   /* 16 */
#define DPP_DTB_TABLE_CMD_SIZE_WORD (DPP_DTB_TABLE_CMD_SIZE_BYTE / 4u)  /* 4 */
#define DPP_DTB_DUMP_CMD_SIZE_WORD DPP_DTB_TABLE_CMD_SIZE_WORD
#define DPP_DTB_FIELD_LEN_MAX 32u

/* Data behind a table-write command, bytes. */
#define DPP_DTB_ERAM128_DATA_SIZE 16u
#define DPP_DTB_ZCAM_DATA_SIZE 64u        /* one 512-bit row */
#define DPP_DTB_ETCAM_DATA_SIZE 80u       /* 640 bits */
#define DPP_DTB_DDR_DATA_SIZE(rw_len) (((rw_len) + 1u) * 16u)

/* A down block fits one element: 4092 words, 1023 units of 16 bytes. */
#define DPP_DTB_DOWN_TABLE_LEN_MAX (DPP_DTB_DOWN_DATA_LEN_MAX * 4u)     /* 16368 */

/* type_mode of a table-write command */
#define DPP_DTB_TABLE_MODE_ERAM 0u
#define DPP_DTB_TABLE_MODE_DDR 1u
#define DPP_DTB_TABLE_MODE_ZCAM 2u
#define DPP_DTB_TABLE_MODE_ETCAM 3u

/* up_type of a dump command */
#define DPP_DTB_DUMP_MODE_ERAM 0u
#define DPP_DTB_DUMP_MODE_DDR 1u
#define DPP_DTB_DUMP_MODE_ZCAM 2u
#define DPP_DTB_DUMP_MODE_ETCAM 3u

/* The packed ZCAM dump address. */
#define DPP_DTB_ZCAM_ADDR_SRAM_MASK 0x1FFu       /* bits 8..0 */
#define DPP_DTB_ZCAM_ADDR_CELL_SHIFT 9u          /* bits 10..9 */
#define DPP_DTB_ZCAM_ADDR_ZBLOCK_SHIFT 11u       /* bits 13..11 */
#define DPP_DTB_ZCAM_ADDR_ZGROUP_SHIFT 14u       /* bits 15..14 */
#define DPP_DTB_ZCAM_ADDR_FLAG_SHIFT 16u         /* bit 16 */

typedef enum dpp_dtb_table_info_e : uint32_t {
    DTB_TABLE_DDR = 0,
    DTB_TABLE_ERAM_1 = 1,
    DTB_TABLE_ERAM_64 = 2,
    DTB_TABLE_ERAM_128 = 3,
    DTB_TABLE_ZCAM = 4,
    DTB_TABLE_ETCAM = 5,
    DTB_TABLE_MC_HASH = 6,
    DTB_TABLE_ENUM_MAX = 7,
} DPP_DTB_TABLE_INFO_E;

typedef enum dpp_dtb_dump_info_e : uint32_t {
    DTB_DUMP_ERAM = 0,
    DTB_DUMP_DDR = 1,
    DTB_DUMP_ZCAM = 2,
    DTB_DUMP_ETCAM = 3,
    DTB_DUMP_ENUM_MAX = 4,
} DPP_DTB_DUMP_INFO_E;

/* eRAM operation code of a write command (data_mode) */
typedef enum dpp_eram128_opr_mode_e : uint32_t {
    ERAM128_OPR_128b = 0,
    ERAM128_OPR_64b = 1,
    ERAM128_OPR_1b = 2,
    ERAM128_OPR_32b = 3,
} DPP_ERAM128_OPR_MODE_E;

/* DDR data length of a write command (rw_len) */
typedef enum smmu1_ddr_wrt_mode_e : uint32_t {
    SMMU1_DDR_WRT_128b = 0,
    SMMU1_DDR_WRT_256b = 1,
    SMMU1_DDR_WRT_384b = 2,
    SMMU1_DDR_WRT_512b = 3,
} SMMU1_DDR_WRT_MODE_E;

/* Row width of a ZCAM dump (tb_width); 3 is reserved */
typedef enum dpp_dtb_dump_zcam_width_e : uint32_t {
    DTB_DUMP_ZCAM_128b = 0,
    DTB_DUMP_ZCAM_256b = 1,
    DTB_DUMP_ZCAM_512b = 2,
    DTB_DUMP_ZCAM_RSV = 3,
} DPP_DTB_DUMP_ZCAM_WIDTH_E;

/* Hash search mode of the hash lookups */
typedef enum dpp_hash_srh_mode_e : uint32_t {
    HASH_SRH_MODE_SOFT = 1,
    HASH_SRH_MODE_HDW = 2,
} DPP_HASH_SRH_MODE_E;

typedef struct dpp_dtb_field_t {
    const char *p_name;
    uint16_t lsb_pos;   /* the field's most significant bit, 127..0 */
    uint16_t len;       /* 1..32 bits */
} DPP_DTB_FIELD_T;

typedef struct dpp_dtb_table_t {
    const char *table_type;
    uint32_t table_no;
    uint32_t field_num;
    const DPP_DTB_FIELD_T *p_fields;
} DPP_DTB_TABLE_T;

/*
 * One command of a down block (or one dump command): cmd points at its 16
 * command bytes, data at the bytes that follow it (host-order words; the
 * append converts them in place).
 */
typedef struct dpp_dtb_entry_t {
    uint8_t *cmd;
    uint8_t *data;
    uint32_t data_in_cmd_flag;   /* 1: nothing follows the command */
    uint32_t data_size;          /* bytes that follow */
} DPP_DTB_ENTRY_T;

/* ---- form records: exactly the fields of their kind, in table order ---- */
typedef struct dpp_dtb_eram_table_form_t {
    uint32_t valid;
    uint32_t type_mode;
    uint32_t data_mode;
    uint32_t cpu_wr;
    uint32_t cpu_rd;
    uint32_t cpu_rd_mode;
    uint32_t addr;
    uint32_t data_h;   /* 1-bit kind: bit 0 */
    uint32_t data_l;   /* 64-bit kind only */
} DPP_DTB_ERAM_TABLE_FORM_T;

typedef struct dpp_dtb_ddr_table_form_t {
    uint32_t valid;
    uint32_t type_mode;
    uint32_t rw_len;
    uint32_t v46_flag;
    uint32_t lpm_wr_vld;
    uint32_t baddr;
    uint32_t ecc_en;
    uint32_t rw_addr;
} DPP_DTB_DDR_TABLE_FORM_T;

typedef struct dpp_dtb_zcam_table_form_t {
    uint32_t valid;
    uint32_t type_mode;
    uint32_t ram_reg_flag;
    uint32_t zgroup_id;
    uint32_t zblock_id;
    uint32_t zcell_id;
    uint32_t mask;
    uint32_t sram_addr;
} DPP_DTB_ZCAM_TABLE_FORM_T;

typedef struct dpp_dtb_etcam_table_form_t {
    uint32_t valid;
    uint32_t type_mode;
    uint32_t block_sel;
    uint32_t init_en;
    uint32_t row_or_col_msk;
    uint32_t vben;
    uint32_t reg_tcam_flag;
    uint32_t uload;
    uint32_t rd_wr;
    uint32_t wr_mode;
    uint32_t data_or_mask;
    uint32_t addr;
    uint32_t vbit;
} DPP_DTB_ETCAM_TABLE_FORM_T;

typedef struct dpp_dtb_mc_hash_table_form_t {
    uint32_t valid;
    uint32_t type_mode;
    uint32_t std_h;
    uint32_t std_l;
} DPP_DTB_MC_HASH_TABLE_FORM_T;

typedef struct dpp_dtb_eram_dump_form_t {
    uint32_t valid;
    uint32_t up_type;
    uint32_t base_addr;
    uint32_t tb_depth;
    uint32_t tb_dst_addr_h;
    uint32_t tb_dst_addr_l;
} DPP_DTB_ERAM_DUMP_FORM_T;

typedef struct dpp_dtb_ddr_dump_form_t {
    uint32_t valid;
    uint32_t up_type;
    uint32_t base_addr;
    uint32_t tb_depth;
    uint32_t tb_dst_addr_h;
    uint32_t tb_dst_addr_l;
} DPP_DTB_DDR_DUMP_FORM_T;

typedef struct dpp_dtb_zcam_dump_form_t {
    uint32_t valid;
    uint32_t up_type;
    uint32_t zgroup_id;
    uint32_t zblock_id;
    uint32_t ram_reg_flag;
    uint32_t z_reg_cell_id;
    uint32_t sram_addr;
    uint32_t tb_depth;
    uint32_t tb_width;
    uint32_t tb_dst_addr_h;
    uint32_t tb_dst_addr_l;
} DPP_DTB_ZCAM_DUMP_FORM_T;

typedef struct dpp_dtb_etcam_dump_form_t {
    uint32_t valid;
    uint32_t up_type;
    uint32_t block_sel;
    uint32_t addr;
    uint32_t rd_mode;
    uint32_t data_or_mask;
    uint32_t tb_depth;
    uint32_t tb_width;
    uint32_t tb_dst_addr_h;
    uint32_t tb_dst_addr_l;
} DPP_DTB_ETCAM_DUMP_FORM_T;

/* The middle six fields of an eTCAM dump, as the ACL reader builds them. */
typedef struct etcam_dump_info_t {
    uint32_t block_sel;
    uint32_t addr;
    uint32_t rd_mode;
    uint32_t data_or_mask;
    uint32_t tb_depth;
    uint32_t tb_width;
} ETCAM_DUMP_INFO_T;

/*
 * The first word of the ZCAM write command (valid, ZCAM mode) of a hash
 * row address, split as dpp_dtb_se_alg_zcam_data_write splits it: mask
 * 20..17, register flag 16, zgroup 15..14, zblock 13..11, zcell 10..9,
 * SRAM row 8..0.  The other three words of that command are zero.  Every
 * field is as wide as its command field, so no value needs a range check;
 * dpp_dtb_table.cpp checks the word against the command's field table.
 */
static inline constexpr uint32_t dpp_dtb_zcam_write_cmd_word0(uint32_t addr)
{
    return 1u << 31 | DPP_DTB_TABLE_MODE_ZCAM << 28 | ((addr >> 16) & 0x1u) << 27 | ((addr >> 14) & 0x3u) << 25 |
           ((addr >> 11) & 0x7u) << 22 | ((addr >> 9) & 0x3u) << 20 | ((addr >> 17) & 0xFu) << 16 |
           (addr & 0x1FFu) << 7;
}

/*
 * A down block under construction: a caller-owned buffer, its size and the
 * bytes used.  Appending through dpp_dtb_down_block_entry_add refuses an
 * entry that would run past the buffer or past one element.
 */
typedef struct dpp_dtb_down_block_t {
    uint8_t *p_buff;
    uint32_t buff_size;
    uint32_t len;
} DPP_DTB_DOWN_BLOCK_T;

extern "C" {
/* ---- field tables --------------------------------------------------------- */
extern const DPP_DTB_FIELD_T g_dtb_ddr_table_cmd_info[8];
extern const DPP_DTB_FIELD_T g_dtb_eram_table_cmd_1_info[8];
extern const DPP_DTB_FIELD_T g_dtb_eram_table_cmd_64_info[9];
extern const DPP_DTB_FIELD_T g_dtb_eram_table_cmd_128_info[7];
extern const DPP_DTB_FIELD_T g_dtb_zcam_table_cmd_info[8];
extern const DPP_DTB_FIELD_T g_dtb_etcam_table_cmd_info[13];
extern const DPP_DTB_FIELD_T g_dtb_mc_hash_table_cmd_info[4];
extern const DPP_DTB_FIELD_T g_dtb_eram_dump_cmd_info[6];
extern const DPP_DTB_FIELD_T g_dtb_ddr_dump_cmd_info[6];
extern const DPP_DTB_FIELD_T g_dtb_zcam_dump_cmd_info[11];
extern const DPP_DTB_FIELD_T g_dtb_etcam_dump_cmd_info[10];
extern const DPP_DTB_TABLE_T g_dpp_dtb_table_info[DTB_TABLE_ENUM_MAX];
extern const DPP_DTB_TABLE_T g_dpp_dtb_dump_info[DTB_DUMP_ENUM_MAX];

/* Hash search mode read by the hash lookups (default HASH_SRH_MODE_SOFT). */
extern uint32_t g_dtb_srh_mode;

/* ---- encoders ------------------------------------------------------------------ */
const DPP_DTB_TABLE_T *dpp_table_info_get(uint32_t table_type);
const DPP_DTB_TABLE_T *dpp_dump_info_get(uint32_t up_type);
/* p_cmd_data: one u32 per field of the kind, in table order (a form
 * record); p_cmd_buff: 16 zero-filled bytes */
[[nodiscard]] DPP_STATUS dpp_dtb_write_table_cmd(uint32_t dev_id, uint32_t table_type, const void *p_cmd_data,
                                                 uint8_t *p_cmd_buff);
[[nodiscard]] DPP_STATUS dpp_dtb_write_dump_cmd(uint32_t dev_id, uint32_t dump_type, const void *p_cmd_data,
                                                uint8_t *p_cmd_buff);

/* ---- down blocks ---------------------------------------------------------------- */
/* Appends the entry at byte addr_offset of the block; the entry's data is
 * converted to big-endian words in place (the caller's buffer changes). */
[[nodiscard]] DPP_STATUS dpp_dtb_data_write(uint8_t *p_data_buff, uint32_t addr_offset, DPP_DTB_ENTRY_T *entry);
/* Bytes the entry takes in a block: 16, plus its data when data follows. */
uint32_t dpp_dtb_entry_block_size(const DPP_DTB_ENTRY_T *entry);
/* dpp_dtb_data_write at the end of the block, bounded by the buffer and by
 * one element (16368 bytes); a refused entry leaves block and data as they
 * were (0x1205). */
[[nodiscard]] DPP_STATUS dpp_dtb_down_block_entry_add(DPP_DTB_DOWN_BLOCK_T *p_block, DPP_DTB_ENTRY_T *entry);

/* ---- dump commands ----------------------------------------------------------------- */
/* p_dump_info: 16 bytes, filled with the encoded command */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_dump_info_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth,
                                                       uint32_t addr_high32, uint32_t addr_low32,
                                                       uint32_t *p_dump_info);
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_dump_info_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth,
                                                       uint32_t addr_high32, uint32_t addr_low32,
                                                       uint32_t *p_dump_info);
[[nodiscard]] DPP_STATUS dpp_dtb_zcam_dump_info_write(DPP_DEV_T *dev, uint32_t addr, uint32_t tb_width,
                                                      uint32_t depth, uint32_t addr_high32, uint32_t addr_low32,
                                                      uint32_t *p_dump_info);
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_dump_info_write(DPP_DEV_T *dev, ETCAM_DUMP_INFO_T *p_etcam_dump_info,
                                                       uint32_t addr_high32, uint32_t addr_low32,
                                                       uint32_t *p_dump_info);
/* the same into p_entry->cmd, data_in_cmd_flag 1 */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_dump_entry(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth,
                                                  uint32_t addr_high32, uint32_t addr_low32,
                                                  DPP_DTB_ENTRY_T *p_entry);
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_dump_entry(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth,
                                                  uint32_t addr_high32, uint32_t addr_low32,
                                                  DPP_DTB_ENTRY_T *p_entry);
[[nodiscard]] DPP_STATUS dpp_dtb_zcam_dump_entry(DPP_DEV_T *dev, uint32_t addr, uint32_t tb_width, uint32_t depth,
                                                 uint32_t addr_high32, uint32_t addr_low32,
                                                 DPP_DTB_ENTRY_T *p_entry);
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_dump_entry(DPP_DEV_T *dev, ETCAM_DUMP_INFO_T *p_etcam_dump_info,
                                                  uint32_t addr_high32, uint32_t addr_low32,
                                                  DPP_DTB_ENTRY_T *p_entry);

/* ---- dumps --------------------------------------------------------------------------- */
/*
 * Issue a dump descriptor of desc_len words on a reserved element, wait,
 * and copy data_len result words to p_dump_data.  A result larger than
 * its destination (the element's payload, or the buffer registered for
 * the element) is refused with 0x1205 before anything is issued, and the
 * element is given back.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_write_dump_desc_info(DPP_DEV_T *dev, uint32_t queue_id, uint32_t queue_element_id,
                                                      const uint32_t *p_dump_info, uint32_t data_len,
                                                      uint32_t desc_len, uint32_t *p_dump_data);
/* depth rows of 128 bits: depth x 4 words */
[[nodiscard]] DPP_STATUS dpp_dtb_se_smmu0_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr,
                                                   uint32_t depth, uint32_t *p_data, uint32_t *element_id);
/* depth rows of 512 bits: depth x 16 words */
[[nodiscard]] DPP_STATUS dpp_dtb_se_smmu1_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr,
                                                   uint32_t depth, uint32_t *p_data, uint32_t *element_id);
/* depth rows of 16 << tb_width bytes */
[[nodiscard]] DPP_STATUS dpp_dtb_se_zcam_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t addr,
                                                  uint32_t tb_width, uint32_t depth, uint32_t *p_data,
                                                  uint32_t *element_id);

/* ---- switches and prints ----------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_srh_mode_set(uint32_t srh_mode);
uint32_t dpp_dtb_srh_mode_get(void);
[[nodiscard]] DPP_STATUS dpp_data_buff_print(const uint8_t *buff, uint32_t size);
[[nodiscard]] DPP_STATUS dpp_dtb_data_print(const uint8_t *p_data, uint32_t len);
}

#endif /* DPP_DTB_TABLE_H */
