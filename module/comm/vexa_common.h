/*
 * Common helpers: argument and range checks with their fixed log texts,
 * memory with accounting, bounded string helpers, delays, byte swapping and
 * the bit-field routines every hardware layout is built on.
 */
#ifndef VEXA_COMMON_H
#define VEXA_COMMON_H

#include <cstdarg>

#include "vexa_private_top.h"
#include "vexa_comm_libc.h"
#include "vexa_comm_print.h"
#include "vexa_comm_mutex_lock.h"

#define VEXA_COMM_MEM_MAX_SIZE 0xC800000u /* 200 MiB */

extern "C" {
/* ---- range checks ---------------------------------------------------- */
[[nodiscard]] DPP_STATUS vexa_comm_index_check(uint32_t val, uint32_t min, uint32_t max);
[[nodiscard]] DPP_STATUS vexa_comm_dev_index_check(uint32_t dev_id, uint32_t val, uint32_t min, uint32_t max);

/* ---- memory --------------------------------------------------------- */
void *ic_comm_malloc_memory(uint32_t size);
void ic_comm_free_record(void);
[[nodiscard]] DPP_STATUS ic_comm_memcpy(void *dest, const void *src, uint32_t n);
[[nodiscard]] DPP_STATUS ic_comm_memcpy_s(void *dest, uint32_t dest_len, const void *src, uint32_t n);
void ic_comm_memset_s(void *dest, uint32_t dmax, int c, uint32_t n);
int32_t ic_comm_memcmp(const void *str1, const void *str2, uint32_t n);

/* ---- strings -------------------------------------------------------- */
int32_t ic_comm_vsnprintf_s(char *buffer, uint32_t sizeofbuf, uint32_t count, const char *format, va_list ap)
    __attribute__((format(printf, 4, 0)));
int32_t ic_comm_snprintf_s(char *buffer, uint32_t sizeofbuf, uint32_t count, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
char *ic_comm_strncpy_s(char *pcDst, uint32_t dwMaxSize, const char *pcSrc, uint32_t dwCount);
char *ic_comm_strncat_s(char *pcDst, uint32_t dwMaxSize, const char *pcSrc, uint32_t dwCount);
uint32_t ic_comm_strnlen_s(const char *str, uint32_t max);

/* ---- time ------------------------------------------------------------ */
void vexa_comm_udelay(uint32_t microseconds);
void vexa_comm_delay(uint32_t milliseconds);
void vexa_comm_msleep(uint32_t millisecond);

/* ---- byte order ------------------------------------------------------- */
uint32_t vexa_comm_is_big_endian(void);
void vexa_comm_swap(uint8_t *p_uc_data, uint32_t dw_byte_len);

/* ---- bit fields: bit 0 is the most significant bit of byte 0 ----------- */
[[nodiscard]] DPP_STATUS vexa_comm_write_bits(uint8_t *p_base, uint32_t base_size_bit, uint32_t data,
                                              uint32_t start_bit, uint32_t end_bit);
[[nodiscard]] DPP_STATUS vexa_comm_read_bits(const uint8_t *p_base, uint32_t base_size_bit, uint32_t *p_data,
                                             uint32_t start_bit, uint32_t end_bit);
/* _ex forms: msb_start_pos counts from the least significant bit of the
 * last byte upward and names the field's most significant bit. */
[[nodiscard]] DPP_STATUS vexa_comm_write_bits_ex(uint8_t *p_base, uint32_t base_size_bit, uint32_t data,
                                                 uint32_t msb_start_pos, uint32_t len);
[[nodiscard]] DPP_STATUS vexa_comm_read_bits_ex(const uint8_t *p_base, uint32_t base_size_bit, uint32_t *p_data,
                                                uint32_t msb_start_pos, uint32_t len);
}

/* Free a block from ic_comm_malloc_memory and record the free.  Null is
 * accepted and does nothing. */
inline void vexa_comm_free(void *p)
{
    if (p != nullptr) {
        vxp_kfree(p);
        ic_comm_free_record();
    }
}

/*
 * Check helpers.  Each logs the fixed line of its kind (source file, line
 * and the checking function) and returns the status; call sites read
 *     if (p == nullptr) return VEXA_ERR_POINT_NULL();
 *     if (DPP_STATUS rc = VEXA_CHECK_INDEX(v, 0, 63)) return rc;
 *     if (rc != DPP_OK) return VEXA_ERR_CALLEE(rc, "callee_name");
 * so that control flow stays visible.  The DEV forms log through the
 * device trace.
 */
namespace vexa_check {
DPP_STATUS point_null(uint32_t dev_id, bool dev, const char *prefix, const char *file, int line, const char *func);
DPP_STATUS callee(uint32_t dev_id, bool dev, const char *prefix, DPP_STATUS rc, const char *file, int line,
                  const char *func, const char *callee);
DPP_STATUS callee_buf(uint32_t dev_id, bool dev, DPP_STATUS rc, const char *file, int line, const char *func,
                      const char *callee);
DPP_STATUS index(uint32_t dev_id, bool dev, uint32_t val, uint32_t min, uint32_t max, const char *file, int line,
                 const char *func);
DPP_STATUS upper(uint32_t dev_id, bool dev, uint32_t val, uint32_t max, const char *file, int line, const char *func);
DPP_STATUS lower(uint32_t dev_id, bool dev, uint32_t val, uint32_t min, const char *file, int line, const char *func);
DPP_STATUS equal(uint32_t dev_id, bool dev, uint32_t val, uint32_t eq, const char *file, int line, const char *func);
/* the [equal=] line without a test of its own: for values outside an
 * enumerated set, where the caller has already decided */
DPP_STATUS not_equal(uint32_t dev_id, bool dev, uint32_t val, uint32_t eq, const char *file, int line,
                     const char *func);
enum class Op { add, mul, sub };
DPP_STATUS ovf32(uint32_t dev_id, bool dev, const char *prefix, Op op, uint32_t a, uint32_t b, const char *file,
                 int line, const char *func);
DPP_STATUS ovf64(uint32_t dev_id, bool dev, Op op, uint64_t a, uint64_t b, const char *file, int line,
                 const char *func);

/* The passing case inline: the routines above run (and log) only for a
 * value that fails, so a check costs a compare on the paths every table
 * operation takes many times. */
inline DPP_STATUS index_fast(uint32_t dev_id, bool dev, uint32_t val, uint32_t min, uint32_t max, const char *file,
                             int line, const char *func)
{
    if (min <= max && val >= min && val <= max) {
        return DPP_OK;
    }
    return index(dev_id, dev, val, min, max, file, line, func);
}

inline DPP_STATUS upper_fast(uint32_t dev_id, bool dev, uint32_t val, uint32_t max, const char *file, int line,
                             const char *func)
{
    return val <= max ? DPP_OK : upper(dev_id, dev, val, max, file, line, func);
}
} // namespace vexa_check

#define VEXA_ERR_POINT_NULL() vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, __func__)
#define VEXA_DEV_ERR_POINT_NULL(dev_id) vexa_check::point_null((dev_id), true, "VEXA", __FILE__, __LINE__, __func__)
#define ICM_ERR_POINT_NULL() vexa_check::point_null(0, false, "ICM", __FILE__, __LINE__, __func__)

#define VEXA_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee(0, false, "VEXA", (rc), __FILE__, __LINE__, __func__, (callee_name))
#define VEXA_DEV_ERR_CALLEE(dev_id, rc, callee_name) \
    vexa_check::callee((dev_id), true, "VEXA", (rc), __FILE__, __LINE__, __func__, (callee_name))
#define ICM_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee(0, false, "ICM", (rc), __FILE__, __LINE__, __func__, (callee_name))
/* callee failed while the caller owns a temporary buffer (freed by the caller) */
#define VEXAP_ERR_CALLEE(rc, callee_name) \
    vexa_check::callee_buf(0, false, (rc), __FILE__, __LINE__, __func__, (callee_name))
#define VEXAP_DEV_ERR_CALLEE(dev_id, rc, callee_name) \
    vexa_check::callee_buf((dev_id), true, (rc), __FILE__, __LINE__, __func__, (callee_name))

#define VEXA_CHECK_INDEX(val, min, max) \
    vexa_check::index_fast(0, false, (val), (min), (max), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_INDEX(dev_id, val, min, max) \
    vexa_check::index_fast((dev_id), true, (val), (min), (max), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_UPPER(val, max) vexa_check::upper_fast(0, false, (val), (max), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_UPPER(dev_id, val, max) \
    vexa_check::upper_fast((dev_id), true, (val), (max), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_LOWER(val, min) vexa_check::lower(0, false, (val), (min), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_LOWER(dev_id, val, min) \
    vexa_check::lower((dev_id), true, (val), (min), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_EQUAL(val, eq) vexa_check::equal(0, false, (val), (eq), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_EQUAL(dev_id, val, eq) \
    vexa_check::equal((dev_id), true, (val), (eq), __FILE__, __LINE__, __func__)
#define VEXA_ERR_VALUE_EQUAL(val, eq) vexa_check::not_equal(0, false, (val), (eq), __FILE__, __LINE__, __func__)
#define VEXA_DEV_ERR_VALUE_EQUAL(dev_id, val, eq) \
    vexa_check::not_equal((dev_id), true, (val), (eq), __FILE__, __LINE__, __func__)

#define VEXA_CHECK_ADD_OVF(a, b) \
    vexa_check::ovf32(0, false, "", vexa_check::Op::add, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_MUL_OVF(a, b) \
    vexa_check::ovf32(0, false, "", vexa_check::Op::mul, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_SUB_OVF(a, b) \
    vexa_check::ovf32(0, false, "", vexa_check::Op::sub, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_ADD_OVF(dev_id, a, b) \
    vexa_check::ovf32((dev_id), true, "", vexa_check::Op::add, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_MUL_OVF(dev_id, a, b) \
    vexa_check::ovf32((dev_id), true, "", vexa_check::Op::mul, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_SUB_OVF(dev_id, a, b) \
    vexa_check::ovf32((dev_id), true, "", vexa_check::Op::sub, (a), (b), __FILE__, __LINE__, __func__)
#define ICM_CHECK_ADD_OVF(a, b) \
    vexa_check::ovf32(0, false, "ICM ", vexa_check::Op::add, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_CHECK_ADD_OVF64(a, b) \
    vexa_check::ovf64(0, false, vexa_check::Op::add, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_ADD_OVF64(dev_id, a, b) \
    vexa_check::ovf64((dev_id), true, vexa_check::Op::add, (a), (b), __FILE__, __LINE__, __func__)
#define VEXA_DEV_CHECK_SUB_OVF64(dev_id, a, b) \
    vexa_check::ovf64((dev_id), true, vexa_check::Op::sub, (a), (b), __FILE__, __LINE__, __func__)

#endif /* VEXA_COMMON_H */
