/*
 * eTCAM: the ternary memory behind the ACL tables.
 *
 * Geometry: 8 blocks of 512 rows; a row is 640 bits, 8 slices of 80 bits
 * (10 bytes).  An entry takes 8, 4, 2 or 1 slices of a row by its key
 * mode, and a write names the slices it touches with an 8-bit mask, one
 * bit per slice.
 *
 * Entries travel in one of two forms.  Data/mask (DM): a mask bit 1 means
 * the key bit is not compared.  X/Y, as the memory holds them: a compared
 * 1 is (X 1, Y 0), a compared 0 is (0, 1), a bit not compared is (0, 0).
 *
 * Row image (80 bytes, byte 0 the row's most significant): image bytes
 * 10 j .. 10 j + 9 belong to slice (mask bit) 7 - j.  An entry's key fills
 * the slices of its mask from the highest bit down, 10 bytes each.
 *
 * This file also holds the register-level access path: the CPU indirect
 * write registers (20 write-data words and two command words) and the
 * block registers.  The module's own tables write through DTB instead.
 */
#ifndef DPP_ETCAM_H
#define DPP_ETCAM_H

#include "dpp_dev.h"

#define DPP_ETCAM_BLOCK_NUM 8u
#define DPP_ETCAM_BLOCK_IDX_MAX 7u
#define DPP_ETCAM_RAM_DEPTH 512u         /* rows per block */
#define DPP_ETCAM_ROW_ADDR_MAX 511u
#define DPP_ETCAM_RAM_NUM 8u             /* slices per row */
#define DPP_ETCAM_SLICE_BYTES 10u        /* 80 bits */
#define DPP_ETCAM_ROW_BYTES 80u          /* 640 bits */
#define DPP_ETCAM_WR_MASK_MAX 0xFFu
#define DPP_ETCAM_VBIT_MAX 0xFFu
#define DPP_ETCAM_FLUSH_MAX 0xFFu
#define DPP_ETCAM_TBL_ID_MAX 7u
#define DPP_ETCAM_BLOCK_BADDR_MAX 0x7Fu  /* idx_base of a block: 7 bits */

/* The register-level path: write-data words, and the almost-full wait. */
#define DPP_ETCAM_CPU_WDAT_NUM 20u            /* 640 bits */
#define DPP_ETCAM_CPU_AFULL_SET_READS 10001u  /* reads that may find the flag set */
#define DPP_ETCAM_CPU_AFULL_RC 1u             /* the wait ran out: the value one */

typedef enum dpp_etcam_key_mode_e : uint32_t {
    DPP_ETCAM_KEY_640b = 0,
    DPP_ETCAM_KEY_320b = 1,
    DPP_ETCAM_KEY_160b = 2,
    DPP_ETCAM_KEY_80b = 3,
    DPP_ETCAM_KEY_INVALID = 4,
} DPP_ETCAM_KEY_MODE_E;

typedef enum dpp_etcam_opr_type_e : uint32_t {
    DPP_ETCAM_OPR_DM = 0,   /* p_data / p_mask hold data and mask */
    DPP_ETCAM_OPR_XY = 1,   /* p_data holds X, p_mask holds Y */
} DPP_ETCAM_OPR_TYPE_E;

/* Key bytes of a mode (data, and again mask): 80, 40, 20, 10. */
constexpr uint32_t dpp_etcam_key_len(uint32_t key_mode)
{
    return DPP_ETCAM_ROW_BYTES >> key_mode;
}

/* Slices an entry of the mode takes: 8, 4, 2, 1. */
constexpr uint32_t dpp_etcam_entry_slices(uint32_t key_mode)
{
    return DPP_ETCAM_RAM_NUM >> key_mode;
}

/* Entries of the mode per row and per block. */
constexpr uint32_t dpp_etcam_entries_per_row(uint32_t key_mode)
{
    return 1u << key_mode;
}

constexpr uint32_t dpp_etcam_entries_per_block(uint32_t key_mode)
{
    return DPP_ETCAM_RAM_DEPTH << key_mode;
}

/* Write mask of slot `slot` of a row in key mode `key_mode`: 0xFF for a
 * 640-bit entry, 0x0F / 0xF0 for the two 320-bit slots, 1 << k for 80-bit
 * slot k. */
constexpr uint32_t dpp_etcam_slot_mask(uint32_t key_mode, uint32_t slot)
{
    return ((1u << dpp_etcam_entry_slices(key_mode)) - 1u) << (slot * dpp_etcam_entry_slices(key_mode));
}

static_assert(dpp_etcam_key_len(DPP_ETCAM_KEY_320b) == 40 && dpp_etcam_key_len(DPP_ETCAM_KEY_80b) == 10);
static_assert(dpp_etcam_slot_mask(DPP_ETCAM_KEY_640b, 0) == 0xFF && dpp_etcam_slot_mask(DPP_ETCAM_KEY_320b, 1) == 0xF0 &&
              dpp_etcam_slot_mask(DPP_ETCAM_KEY_80b, 5) == 0x20);
static_assert(DPP_ETCAM_RAM_NUM * DPP_ETCAM_SLICE_BYTES == DPP_ETCAM_ROW_BYTES);
static_assert(DPP_ETCAM_CPU_WDAT_NUM * 32 == DPP_ETCAM_ROW_BYTES * 8);

/* One entry: key mode and two byte buffers of the mode's key length. */
typedef struct dpp_etcam_entry_t {
    uint32_t mode;      /* DPP_ETCAM_KEY_MODE_E */
    uint8_t *p_data;    /* data (DM) or X */
    uint8_t *p_mask;    /* mask (DM) or Y */
} DPP_ETCAM_ENTRY_T;

extern "C" {
/* ---- data/mask and X/Y -------------------------------------------------------------- */
/* len bytes, at most 80 (0x1205 above); the mode is carried over.
 * X = D & ~M, Y = ~(D | M). */
[[nodiscard]] DPP_STATUS dpp_etcam_dm_to_xy(const DPP_ETCAM_ENTRY_T *p_dm, DPP_ETCAM_ENTRY_T *p_xy, uint32_t len);
/* D = X, M = ~(X | Y): (0, 0) reads back as a bit not compared, with D 0. */
[[nodiscard]] DPP_STATUS dpp_etcam_xy_to_dm(DPP_ETCAM_ENTRY_T *p_dm, const DPP_ETCAM_ENTRY_T *p_xy, uint32_t len);
/* 0 when the DM entry, converted, equals the X/Y entry over the key length
 * of the DM entry's mode; 1 otherwise (also for a null or a mode beyond
 * 80 bits). */
uint32_t dpp_etcam_entry_cmp(const DPP_ETCAM_ENTRY_T *p_entry_dm, const DPP_ETCAM_ENTRY_T *p_entry_xy);

/* ---- row images ----------------------------------------------------------------------- */
/*
 * The 80-byte row image of a write: for each set bit of wr_mask from bit 7
 * down to bit 0, the next 10 bytes of p_src go into that bit's slice;
 * slices of clear bits are 0.  p_src holds 10 bytes per set bit.
 */
[[nodiscard]] DPP_STATUS dpp_etcam_row_image_fill(uint32_t wr_mask, const uint8_t *p_src, uint8_t *p_image);
/* The inverse: the slices of rd_mask, highest bit first, 10 bytes each. */
[[nodiscard]] DPP_STATUS dpp_etcam_row_image_extract(uint32_t rd_mask, const uint8_t *p_image, uint8_t *p_dst);

/* ---- register-level path ----------------------------------------------------------------- */
/*
 * Write one entry through the CPU registers, under the device's eTCAM
 * mutex: X (vbit 0) and then Y (vbit 255), each after the block's
 * almost-full flag reads 0.  opr_type 0 converts the DM entry to X/Y, 1
 * takes it as X/Y.
 */
[[nodiscard]] DPP_STATUS dpp_etcam_entry_add(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask,
                                             uint32_t opr_type, DPP_ETCAM_ENTRY_T *p_entry);
/* Clear the slices of wr_mask the same way: X and Y 0, valid bits off. */
[[nodiscard]] DPP_STATUS dpp_etcam_entry_del(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx, uint32_t wr_mask);
/* Wait for block_idx's almost-full flag to read 0; 1 after 10001 reads
 * that found it set. */
[[nodiscard]] DPP_STATUS dpp_etcam_cpu_afull_check(DPP_DEV_T *dev, uint32_t block_idx);

/* Block registers, read-modify-write under the eTCAM mutex. */
[[nodiscard]] DPP_STATUS dpp_etcam_block_tbl_id_set(DPP_DEV_T *dev, uint32_t block_idx, uint32_t tbl_id);
[[nodiscard]] DPP_STATUS dpp_etcam_block_tbl_id_get(DPP_DEV_T *dev, uint32_t block_idx, uint32_t *p_tbl_id);
[[nodiscard]] DPP_STATUS dpp_etcam_block_baddr_set(DPP_DEV_T *dev, uint32_t block_idx, uint32_t baddr);
[[nodiscard]] DPP_STATUS dpp_etcam_block_baddr_get(DPP_DEV_T *dev, uint32_t block_idx, uint32_t *p_baddr);
}

#endif /* DPP_ETCAM_H */
