/*
 * Register access by catalogue number.
 *
 * dpp_reg_write / dpp_reg_read pack and unpack the per-register record
 * (one uint32_t per field, in field order), address one array element and
 * carry the access either through the PF's BAR (DTB4K rows) or as an agent
 * message to the firmware (every other row).
 */
#ifndef DPP_REG_API_H
#define DPP_REG_API_H

#include "dpp_reg_info.h"

extern "C" {
/* The row of reg_no; null when reg_no is beyond the numbering (after the
 * range line) or names no row of the catalogue. */
const DPP_REG_T *dpp_reg_info_get(uint32_t reg_no);

/* NP address of element (m_offset, n_offset).  Thin form of
 * dpp_reg_addr_calc: on a failure the result is 0, not an address, so
 * callers that cannot rule that out use dpp_reg_addr_calc. */
uint32_t dpp_reg_get_reg_addr(uint32_t reg_no, uint32_t m_offset, uint32_t n_offset);

/* p_data points at the register's record DPP_<NAME>_T. */
[[nodiscard]] DPP_STATUS dpp_reg_write(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset,
                                       const void *p_data);
[[nodiscard]] DPP_STATUS dpp_reg_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset,
                                      void *p_data);

/* Raw 32-bit forms for 4-byte registers, always through the firmware.
 * write32 writes data to every element of the register. */
[[nodiscard]] DPP_STATUS dpp_reg_write32(DPP_DEV_T *dev, uint32_t reg_no, uint32_t data);
[[nodiscard]] DPP_STATUS dpp_reg_read32(DPP_DEV_T *dev, uint32_t reg_no, uint32_t m_offset, uint32_t n_offset,
                                        uint32_t *p_data);

/* Address of addr inside its module's BAR 4K window; unchanged for
 * memories (flags 1), modules without a window and addresses below the
 * window's base. */
uint32_t dpp_reg_addr_convert(uint32_t dev_id, uint32_t reg_module, uint32_t flags, uint32_t addr);
}

/*
 * Address of element (m_offset, n_offset) of reg_no into *p_addr.
 * 0x1205 when reg_no has no row, when an offset lies beyond the
 * register's element count (after the out-of-range line) or when the
 * address would not fit 32 bits; *p_addr is then left alone.
 */
[[nodiscard]] DPP_STATUS dpp_reg_addr_calc(uint32_t reg_no, uint32_t m_offset, uint32_t n_offset,
                                           uint32_t *p_addr);

/*
 * The short road for a one-word register of a BAR window (the DTB queue
 * registers written and read for every element): the row is looked up once
 * and kept, the record is packed into (or unpacked from) its word with
 * shifts, and the word goes through the row's own BAR access as it does on
 * the catalogue path.  The word and the address are those of dpp_reg_write
 * and dpp_reg_read; an access the short road does not take (a row that is
 * not a one-word BAR row, an element beyond the array, a missing argument)
 * goes the catalogue way, with its checks and lines.
 */
[[nodiscard]] DPP_STATUS dpp_reg_bar_write(DPP_DEV_T *dev, uint32_t reg_no, uint32_t n_offset, const void *p_data);
[[nodiscard]] DPP_STATUS dpp_reg_bar_read(DPP_DEV_T *dev, uint32_t reg_no, uint32_t n_offset, void *p_data);

#endif /* DPP_REG_API_H */
