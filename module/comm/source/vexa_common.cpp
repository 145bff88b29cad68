/*
 * Common helpers: the argument checks and their fixed log lines, memory
 * with accounting, bounded string helpers, delays, byte swapping and the
 * bit-field routines.
 */
#include "vexa_common.h"

namespace {

/* Check lines go to the device trace when the caller has a device. */
#define VEXA_CHECK_LOG(dev, dev_id, ...)                       \
    do {                                                       \
        if (dev) {                                             \
            VEXA_COMM_TRACE_DEV_ERROR((dev_id), __VA_ARGS__);  \
        } else {                                               \
            VEXA_COMM_TRACE_ERROR(__VA_ARGS__);                \
        }                                                      \
    } while (0)

/* The val0/val1 line for a check that has already failed. */
void vexa_log_val_pair(const char *lead, uint32_t a, uint32_t b, const char *file, int line, const char *func)
{
    // lead supplies the start of the line: "\n " for the VEXA style, "ICM " for the ICM style.
    VEXA_COMM_TRACE_ERROR("%s%s:%d[Error:VALUE[val0=0x%x] INVALID] [val1=0x%x] ! FUNCTION :%s !\n", lead, file, line,
                          a, b, func);
}

/* Half-open ranges [a, a + a_len) and [b, b + b_len) share a byte. */
bool vexa_regions_overlap(const void *a, uint64_t a_len, const void *b, uint64_t b_len)
{
    // An empty range shares no byte with anything. Example: a = 100 with length 10 and b = 109
    // with length 1 overlap, since 100 < 110 and 109 < 110; with b = 110 they do not.
    uint64_t pa = reinterpret_cast<uintptr_t>(a);
    uint64_t pb = reinterpret_cast<uintptr_t>(b);

    if (a_len == 0 || b_len == 0) {
        return false;
    }
    return pa < pb + b_len && pb < pa + a_len;
}

/* Two copies overlap when their start addresses are closer than n. */
bool vexa_copy_overlap(const void *dest, const void *src, uint32_t n)
{
    // The distance is taken in either direction. Example: dest 1000, src 1004 and n 8 give
    // distance 4 < 8, so the copy is refused; with n 4 it is allowed. An n of 0 never counts as
    // overlap.
    uint64_t pd = reinterpret_cast<uintptr_t>(dest);
    uint64_t ps = reinterpret_cast<uintptr_t>(src);
    uint64_t dist = pd > ps ? pd - ps : ps - pd;

    return dist < n;
}

} // namespace

/* ---- checks -------------------------------------------------------------- */

namespace vexa_check {

DPP_STATUS point_null(uint32_t dev_id, bool dev, const char *prefix, const char *file, int line, const char *func)
{
    VEXA_CHECK_LOG(dev, dev_id, "\n %s %s:%d[Error:POINT NULL] ! FUNCTION : %s!\n", prefix, file, line, func);
    // Logs, then returns VEXA_RC_POINT_NULL.
    return VEXA_RC_POINT_NULL;
}

DPP_STATUS callee(uint32_t dev_id, bool dev, const char *prefix, DPP_STATUS rc, const char *file, int line,
                  const char *func, const char *callee)
{
    VEXA_CHECK_LOG(dev, dev_id, "\n %s  %s:%d [ErrorCode:0x%x] !-- %s Call %s Fail!\n", prefix, file, line, rc, func,
                   callee);
    // The callee's status is logged and passed through unchanged.
    return rc;
}

DPP_STATUS callee_buf(uint32_t dev_id, bool dev, DPP_STATUS rc, const char *file, int line, const char *func,
                      const char *callee)
{
    // Same as callee, but with a fixed "VEXAP" lead instead of a caller prefix.
    VEXA_CHECK_LOG(dev, dev_id, "\n VEXAP  %s:%d [ErrorCode:0x%x], %s Call %s Fail!\n", file, line, rc, func, callee);
    return rc;
}

/* With a device the range routine logs its own finding first. */
DPP_STATUS index(uint32_t dev_id, bool dev, uint32_t val, uint32_t min, uint32_t max, const char *file, int line,
                 const char *func)
{
    DPP_STATUS rc = dev ? vexa_comm_dev_index_check(dev_id, val, min, max) : vexa_comm_index_check(val, min, max);

    if (rc != DPP_OK) {
        VEXA_CHECK_LOG(dev, dev_id, "\n %s:%d[Error:VALUE[0x%x] INVALID] [min=0x%x,max=0x%x] ! FUNCTION :%s !\n", file,
                       line, val, min, max, func);
    }
    // Returns the range routine's status as-is, including VEXA_RC_RANGE_INVALID when max < min.
    return rc;
}

DPP_STATUS upper(uint32_t dev_id, bool dev, uint32_t val, uint32_t max, const char *file, int line, const char *func)
{
    // The bound is inclusive: val equal to max passes.
    if (val <= max) {
        return DPP_OK;
    }
    VEXA_CHECK_LOG(dev, dev_id, "\n %s:%d[Error:VALUE[0x%x] INVALID] [max=0x%x] ! FUNCTION :%s !\n", file, line, val,
                   max, func);
    return VEXA_RC_VALUE_INVALID;
}

DPP_STATUS lower(uint32_t dev_id, bool dev, uint32_t val, uint32_t min, const char *file, int line, const char *func)
{
    // The bound is inclusive: val equal to min passes.
    if (val >= min) {
        return DPP_OK;
    }
    VEXA_CHECK_LOG(dev, dev_id, "\n %s:%d[Error:VALUE[0x%x] INVALID] [min=0x%x] ! FUNCTION :%s !\n", file, line, val,
                   min, func);
    return VEXA_RC_VALUE_INVALID;
}

DPP_STATUS not_equal(uint32_t dev_id, bool dev, uint32_t val, uint32_t eq, const char *file, int line,
                     const char *func)
{
    // Always logs and fails; equal calls it only after a mismatch.
    VEXA_CHECK_LOG(dev, dev_id, "\n %s:%d[Error:VALUE[0x%x] INVALID] [equal=0x%x] ! FUNCTION :%s !\n", file, line,
                   val, eq, func);
    return VEXA_RC_VALUE_INVALID;
}

DPP_STATUS equal(uint32_t dev_id, bool dev, uint32_t val, uint32_t eq, const char *file, int line, const char *func)
{
    if (val == eq) {
        return DPP_OK;
    }
    return not_equal(dev_id, dev, val, eq, file, line, func);
}

/* prefix "" gives the VEXA line, "ICM " the ICM line (which has no leading break). */
DPP_STATUS ovf32(uint32_t dev_id, bool dev, const char *prefix, Op op, uint32_t a, uint32_t b, const char *file,
                 int line, const char *func)
{
    // Widening to 64 bits keeps the add and the multiply from wrapping, since even 0xFFFFFFFF *
    // 0xFFFFFFFF fits in 64 bits.
    uint64_t wide_a = a;
    uint64_t wide_b = b;
    bool bad = false;

    switch (op) {
    case Op::add:
        bad = wide_a + wide_b > UINT32_MAX;
        break;
    case Op::mul:
        bad = wide_a * wide_b > UINT32_MAX;
        break;
    case Op::sub:
        bad = a < b;
        break;
    }
    if (!bad) {
        return DPP_OK;
    }
    // A null prefix is treated like "" and gives the "\n " lead.
    const char *lead = (prefix != nullptr && prefix[0] != '\0') ? prefix : "\n ";
    VEXA_CHECK_LOG(dev, dev_id, "%s%s:%d[Error:VALUE[val0=0x%x] INVALID] [val1=0x%x] ! FUNCTION :%s !\n", lead, file,
                   line, a, b, func);
    return VEXA_RC_VALUE_INVALID;
}

DPP_STATUS ovf64(uint32_t dev_id, bool dev, Op op, uint64_t a, uint64_t b, const char *file, int line,
                 const char *func)
{
    // 64-bit operands cannot be widened, so the compiler builtins report the overflow; the sum or
    // product in out is discarded.
    uint64_t out = 0;
    bool bad = false;

    switch (op) {
    case Op::add:
        bad = __builtin_add_overflow(a, b, &out);
        break;
    case Op::mul:
        bad = __builtin_mul_overflow(a, b, &out);
        break;
    case Op::sub:
        bad = a < b;
        break;
    }
    if (!bad) {
        return DPP_OK;
    }
    VEXA_CHECK_LOG(dev, dev_id, "\n %s:%d[Error:VALUE[val0=0x%016llx] INVALID] [val1=0x%016llx] ! FUNCTION :%s !\n",
                   file, line, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b), func);
    return VEXA_RC_VALUE_INVALID;
}

} // namespace vexa_check

namespace {

/*
 * Callers on several threads allocate at once: each counter changes by one
 * atomic read-modify-write computed by `next` from the value it replaces.
 * Returns the value replaced.
 */
template <typename Next>
uint32_t vexa_comm_counter_update(uint32_t *p_counter, Next next)
{
    // If another thread changed the counter, the failed exchange reloads cur and next is applied
    // again to the fresh value. The weak exchange may also fail spuriously, which the loop
    // absorbs. The value returned is the one next actually replaced.
    uint32_t cur = __atomic_load_n(p_counter, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(p_counter, &cur, next(cur), true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
    return cur;
}

} // namespace

extern "C" {

DPP_STATUS vexa_comm_index_check(uint32_t val, uint32_t min, uint32_t max)
{
    // An inverted range is a caller error, reported as VEXA_RC_RANGE_INVALID.
    if (max < min) {
        return VEXA_RC_RANGE_INVALID;
    }
    // Both bounds are inclusive. Example: with min 1 and max 4, val 0 and val 5 fail and val 4
    // passes. A min of 0 needs no lower test.
    if (val > max || (min != 0 && val < min)) {
        return VEXA_RC_VALUE_INVALID;
    }
    return DPP_OK;
}

// Same rules as vexa_comm_index_check, but each failure is also logged to the device trace.
DPP_STATUS vexa_comm_dev_index_check(uint32_t dev_id, uint32_t val, uint32_t min, uint32_t max)
{
    if (max < min) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id,
                                  "VEXA %s:%d[Error:RANGE INVALID] [val=0x%x,min=0x%x,max=0x%x] ! FUNCTION :%s !\n",
                                  __FILE__, __LINE__, val, min, max, __func__);
        return VEXA_RC_RANGE_INVALID;
    }
    if (val > max || (min != 0 && val < min)) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id,
                                  "VEXA %s:%d[Error:VALUE[0x%x] INVALID] [min=0x%x,max=0x%x] ! FUNCTION :%s !\n",
                                  __FILE__, __LINE__, val, min, max, __func__);
        return VEXA_RC_VALUE_INVALID;
    }
    return DPP_OK;
}

/* ---- memory ---------------------------------------------------------------- */

/*
 * The counters are statistics only: they wrap to 0 with a note instead of
 * failing the allocation.
 */
void *ic_comm_malloc_memory(uint32_t size)
{
    // Requests above VEXA_COMM_MEM_MAX_SIZE are refused before any counter changes.
    if (size > VEXA_COMM_MEM_MAX_SIZE) {
        VEXA_COMM_TRACE_ERROR("malloc size err, size more than 200M \n");
        return nullptr;
    }

    // num is the count before this call, so UINT32_MAX here means it has just wrapped to 0.
    uint32_t num = vexa_comm_counter_update(&g_vexa_malloc_num,
                                            [](uint32_t v) { return v == UINT32_MAX ? 0u : v + 1; });
    if (num == UINT32_MAX) {
        VEXA_COMM_TRACE_ERROR("Note:g_vexap_malloc_num is maxvalue now, reset 0\n");
    }

    // The running size grows by size unless the sum would reach UINT32_MAX, in which case it
    // resets to 0. Example: 0xFFFFFF00 plus 0x100 is 0x100000000, so it becomes 0 and the note is
    // printed.
    uint32_t total = vexa_comm_counter_update(&g_vexa_malloc_size, [size](uint32_t v) {
        return static_cast<uint64_t>(v) + size < UINT32_MAX ? v + size : 0u;
    });
    // This repeats the lambda's test on the value that was actually replaced, so the note matches
    // the reset.
    if (static_cast<uint64_t>(total) + size >= UINT32_MAX) {
        VEXA_COMM_TRACE_INFO("Note:g_vexa_malloc_size[0x%x] and size[0x%x] sum is over maxvalue now, reset 0\n",
                             total, size);
    }

    void *p = vxp_kmalloc(size);
    if (p == nullptr) {
        /* nothing was handed out, so nothing will be freed: keep the live
         * count true, otherwise every failed allocation looks like a leak */
        (void)vexa_comm_counter_update(&g_vexa_malloc_num, [](uint32_t v) { return v != 0 ? v - 1 : 0u; });
    }
    return p;
}

// Only lowers the live count, flooring at 0; the note means the count was already 0 before this
// call.
void ic_comm_free_record(void)
{
    uint32_t num = vexa_comm_counter_update(&g_vexa_malloc_num, [](uint32_t v) { return v != 0 ? v - 1 : 0u; });
    if (num == 0) {
        VEXA_COMM_TRACE_ERROR("Note:g_vexap_malloc_num is zero now\n");
    }
}

DPP_STATUS ic_comm_memcpy(void *dest, const void *src, uint32_t n)
{
    if (dest == nullptr || src == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (n > VEXA_COMM_MEM_MAX_SIZE) {
        return VEXA_RC_SIZE_TOO_BIG;
    }
    // Overlapping buffers are refused with status 1 and nothing is copied.
    if (vexa_copy_overlap(dest, src, n)) {
        return 1;
    }
    memcpy(dest, src, n);
    return DPP_OK;
}

/* Refuses a copy longer than the destination as well. */
DPP_STATUS ic_comm_memcpy_s(void *dest, uint32_t dest_len, const void *src, uint32_t n)
{
    if (dest == nullptr || src == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (n > VEXA_COMM_MEM_MAX_SIZE) {
        return VEXA_RC_SIZE_TOO_BIG;
    }
    // The copy must fit the destination: n must not exceed dest_len.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(n, dest_len)) {
        return rc;
    }
    if (vexa_copy_overlap(dest, src, n)) {
        return VEXA_RC_MEM_OVERLAP;
    }
    memcpy(dest, src, n);
    return DPP_OK;
}

void ic_comm_memset_s(void *dest, uint32_t dmax, int c, uint32_t n)
{
    // Any bad argument, including n 0 or n above dmax, is logged and leaves dest untouched.
    if (dest == nullptr || dmax > VEXA_COMM_MEM_MAX_SIZE || n == 0 || n > dmax) {
        VEXA_COMM_TRACE_ERROR("vexa_memset_s para err:ptr is null or size err.\n");
        return;
    }
    memset(dest, c, n);
}

int32_t ic_comm_memcmp(const void *str1, const void *str2, uint32_t n)
{
    if (str1 == nullptr || str2 == nullptr || n == 0 || n > VEXA_COMM_MEM_MAX_SIZE) {
        VEXA_COMM_TRACE_ERROR("vexa_memcmp para err:ptr is null or size more than 200M.\n");
        // Callers that look only at the sign read this as greater.
        return 0x7FFFFFFF;
    }
    return memcmp(str1, str2, n);
}

/* ---- strings ------------------------------------------------------------------ */

int32_t ic_comm_vsnprintf_s(char *buffer, uint32_t sizeofbuf, uint32_t count, const char *format, va_list ap)
{
    if (buffer == nullptr || format == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return -1;
    }
    if (count == 0) {
        VEXA_COMM_TRACE_ERROR("\n VEXA %s:%d[Error:count err], FUNCTION : %s!\n", __FILE__, __LINE__, __func__);
        return -1;
    }
    // At most min(count, sizeofbuf) bytes are written. The result is vsnprintf's own: the length
    // the full output would have, which can exceed that limit when the output is cut short.
    int32_t rc = vsnprintf(buffer, count < sizeofbuf ? count : sizeofbuf, format, ap);
    if (rc < 0) {
        VEXA_COMM_TRACE_ERROR("\n VEXA %s:%d[Error:vsnprintf err], FUNCTION : %s!\n", __FILE__, __LINE__, __func__);
    }
    return rc;
}

int32_t ic_comm_snprintf_s(char *buffer, uint32_t sizeofbuf, uint32_t count, const char *format, ...)
{
    if (buffer == nullptr || format == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return -1;
    }
    if (count == 0) {
        VEXA_COMM_TRACE_ERROR("\n VEXA %s:%d[Error:count err], FUNCTION : %s!\n", __FILE__, __LINE__, __func__);
        return -1;
    }
    va_list ap;
    va_start(ap, format);
    // Same limit and result as ic_comm_vsnprintf_s.
    int32_t rc = vsnprintf(buffer, count < sizeofbuf ? count : sizeofbuf, format, ap);
    va_end(ap);
    if (rc < 0) {
        VEXA_COMM_TRACE_ERROR("\n VEXA %s:%d[Error:snprintf_s err], FUNCTION : %s!\n", __FILE__, __LINE__, __func__);
    }
    return rc;
}

/*
 * Copy at most dwCount characters (dwCount clamped to dwMaxSize - 1), stop
 * after the source's terminator and zero-fill through position dwCount, so
 * the result is always terminated.
 */
char *ic_comm_strncpy_s(char *pcDst, uint32_t dwMaxSize, const char *pcSrc, uint32_t dwCount)
{
    // A dwMaxSize below 2 leaves no room for a character plus the terminator; rejected calls
    // return pcDst unchanged.
    if (pcDst == nullptr || pcSrc == nullptr || dwMaxSize < 2 || dwMaxSize > VEXA_COMM_MEM_MAX_SIZE ||
        dwCount == 0) {
        return pcDst;
    }
    if (dwCount > dwMaxSize - 1) {
        dwCount = dwMaxSize - 1;
    }
    // Example: dwMaxSize 8, source "abcdef" and dwCount 10. dwCount is clamped to 7, six
    // characters are copied, and bytes 6..7 are zeroed, with 7 the last byte of the buffer.
    uint32_t src_len = static_cast<uint32_t>(strnlen(pcSrc, dwCount));
    // The test spans the dwCount + 1 destination bytes that may be written and the source's
    // characters plus its terminator.
    if (vexa_regions_overlap(pcDst, static_cast<uint64_t>(dwCount) + 1, pcSrc, src_len + 1)) {
        return pcDst;
    }
    memcpy(pcDst, pcSrc, src_len);
    memset(pcDst + src_len, 0, dwCount - src_len + 1);
    return pcDst;
}

// Appends at most dwCount characters after pcDst's terminator, limited by the room left, and
// zero-fills the rest so the result is terminated.
char *ic_comm_strncat_s(char *pcDst, uint32_t dwMaxSize, const char *pcSrc, uint32_t dwCount)
{
    if (pcDst == nullptr || pcSrc == nullptr || dwMaxSize == 0 || dwMaxSize > VEXA_COMM_MEM_MAX_SIZE ||
        dwCount == 0) {
        return pcDst;
    }
    // A length equal to dwMaxSize means no terminator was found within the buffer.
    uint32_t dst_len = static_cast<uint32_t>(strnlen(pcDst, dwMaxSize));
    if (dst_len >= dwMaxSize - 1) {
        /* no terminator, or no room beside it */
        return pcDst;
    }
    // The room excludes the terminator. Example: dwMaxSize 10 with "abc" leaves 6. Appending "xyz"
    // writes bytes 3..5 and zeroes bytes 6..9.
    uint32_t room = dwMaxSize - dst_len - 1;
    if (dwCount > room) {
        dwCount = room;
    }
    char *tail = pcDst + dst_len;
    uint32_t src_len = static_cast<uint32_t>(strnlen(pcSrc, dwCount));
    // The test spans the whole destination, from its start through the last byte that may be
    // written, against the source and its terminator.
    if (vexa_regions_overlap(pcDst, static_cast<uint64_t>(dst_len) + dwCount + 1, pcSrc, src_len + 1)) {
        return pcDst;
    }
    memcpy(tail, pcSrc, src_len);
    memset(tail + src_len, 0, dwCount - src_len + 1);
    return pcDst;
}

uint32_t ic_comm_strnlen_s(const char *str, uint32_t max)
{
    // A null string has length 0.
    if (str == nullptr) {
        return 0;
    }
    return static_cast<uint32_t>(strnlen(str, max));
}

/* ---- time ----------------------------------------------------------------------- */

void vexa_comm_udelay(uint32_t microseconds)
{
    // A zero delay is logged but still passed on.
    if (microseconds == 0) {
        vexa_log_val_pair("\n ", 0, 1, __FILE__, __LINE__, __func__);
    }
    vxp_udelay(microseconds);
}

/* One 1 ms busy wait per count keeps each wait within udelay's range. */
void vexa_comm_delay(uint32_t milliseconds)
{
    // A zero delay is logged and skipped.
    if (milliseconds == 0) {
        vexa_log_val_pair("ICM ", 0, 1, __FILE__, __LINE__, __func__);
        return;
    }
    for (uint32_t i = 0; i < milliseconds; i++) {
        vxp_udelay(1000);
    }
}

void vexa_comm_msleep(uint32_t millisecond)
{
    vxp_msleep(millisecond);
}

/* ---- byte order ------------------------------------------------------------------ */

uint32_t vexa_comm_is_big_endian(void)
{
    // Always reports little-endian.
    return 0;
}

/*
 * Reverse each whole 32-bit word, then the 16-bit half-word that may
 * follow; a last odd byte stays where it is.
 */
void vexa_comm_swap(uint8_t *p_uc_data, uint32_t dw_byte_len)
{
    // With the global switch off, the buffer is left as it is.
    if (g_vexa_byte_swap_en == 0) {
        return;
    }
    if (p_uc_data == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return;
    }

    // Example: a length of 7 reverses bytes 0..3, swaps bytes 4 and 5 because 7 & 2 is set, and
    // leaves byte 6. A length of 5 leaves byte 4 untouched.
    uint32_t words = dw_byte_len / 4;
    uint8_t *p = p_uc_data;
    for (uint32_t i = 0; i < words; i++, p += 4) {
        uint8_t t0 = p[0];
        uint8_t t1 = p[1];
        p[0] = p[3];
        p[1] = p[2];
        p[2] = t1;
        p[3] = t0;
    }
    if ((dw_byte_len & 2) != 0) {
        uint8_t t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

/* ---- bit fields -------------------------------------------------------------------- */

} // extern "C"

namespace {

/*
 * Bit p of a buffer is bit 7 - (p % 8) of byte p / 8.  A field covers, in
 * byte b, positions lo..hi; those hold hi - lo + 1 value bits whose least
 * significant one sits at bit 7 - (hi % 8).
 */
struct vexa_byte_span {
    // The field's bit count within this byte, 1 to 8.
    uint32_t nbits;
    uint32_t shift;
    uint8_t mask;
};

inline vexa_byte_span vexa_span_of(uint32_t byte, uint32_t start_bit, uint32_t end_bit)
{
    // The field is clamped to this byte. Example: a field from bit 5 to bit 12 covers bits 5..7 of
    // byte 0 (nbits 3, shift 0, mask 0x07) and bits 8..12 of byte 1 (nbits 5, shift 3, mask 0xF8).
    uint32_t lo = start_bit > byte * 8 ? start_bit : byte * 8;
    uint32_t hi = end_bit < byte * 8 + 7 ? end_bit : byte * 8 + 7;
    vexa_byte_span s;

    s.nbits = hi - lo + 1;
    s.shift = 7 - (hi % 8);
    s.mask = static_cast<uint8_t>(((1u << s.nbits) - 1) << s.shift);
    return s;
}

// Only a trace note at the ALL level, never a failure. For a size that is not a power of two in
// bytes, the note gives the next power of two; 0 bytes passes the test and prints nothing.
void vexa_bits_size_note(uint32_t base_size_bit)
{
    uint32_t bytes = base_size_bit / 8;

    if ((bytes & (bytes - 1)) != 0) {
        uint64_t up = 1;
        while (up < bytes) {
            up <<= 1;
        }
        VEXA_COMM_TRACE_ALL("\n buffer size[0x%x] is not 2^n: add up to [0x%x]", bytes, static_cast<uint32_t>(up));
    }
}

} // namespace

extern "C" {

DPP_STATUS vexa_comm_write_bits(uint8_t *p_base, uint32_t base_size_bit, uint32_t data, uint32_t start_bit,
                                uint32_t end_bit)
{
    if (p_base == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (base_size_bit % 8 != 0) {
        VEXA_COMM_TRACE_ERROR("\n buffer must be:%d", __LINE__);
        return VEXA_RC_BITS_PARAM;
    }
    if (start_bit > end_bit) {
        VEXA_COMM_TRACE_ERROR("\nend_bit cannot be less than start_bit:%d", __LINE__);
        return VEXA_RC_BITS_PARAM;
    }
    if (end_bit >= base_size_bit) {
        VEXA_COMM_TRACE_ERROR("\nend_bit exceeds the base_size!line:%d,base_size_bit:%d end_bit:%d", __LINE__,
                              base_size_bit, end_bit);
        return VEXA_RC_BITS_PARAM;
    }
    vexa_bits_size_note(base_size_bit);

    // Widths 1 to 32 are accepted; a wider field is refused.
    uint32_t width = end_bit - start_bit + 1;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(width, 1, 32)) {
        return rc;
    }
    /* 64 bits so that a 32-bit field takes the full 0xFFFFFFFF */
    uint64_t limit = (static_cast<uint64_t>(1) << width) - 1;
    if (data > limit) {
        VEXA_COMM_PRINT("\nValue is too big to write in the bit field!:%d,data:%x,len:%x", __LINE__, data,
                        static_cast<uint32_t>(limit));
        return VEXA_RC_BITS_VALUE_TOO_BIG;
    }

    // Bytes are written from the one holding end_bit backwards, so the value's low bits land at
    // end_bit. Example: data 0xAB into bits 5..12 puts its low five bits 0x0B into byte 1 and the
    // remaining 0x5 into byte 0's low three bits.
    uint64_t v = data;
    uint32_t first = start_bit / 8;
    // The loop counts down and breaks on the first byte, so the unsigned index never steps below
    // 0.
    for (uint32_t byte = end_bit / 8;; byte--) {
        vexa_byte_span s = vexa_span_of(byte, start_bit, end_bit);
        p_base[byte] = static_cast<uint8_t>((p_base[byte] & ~s.mask) | ((v << s.shift) & s.mask));
        v >>= s.nbits;
        if (byte == first) {
            break;
        }
    }
    return DPP_OK;
}

DPP_STATUS vexa_comm_read_bits(const uint8_t *p_base, uint32_t base_size_bit, uint32_t *p_data, uint32_t start_bit,
                               uint32_t end_bit)
{
    if (p_base == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (base_size_bit % 8 != 0) {
        VEXA_COMM_TRACE_ERROR("\n buffer must be:%d", __LINE__);
        return VEXA_RC_BITS_PARAM;
    }
    if (start_bit > end_bit) {
        VEXA_COMM_TRACE_ERROR("\nend_bit cannot be less than start_bit:%d", __LINE__);
        return VEXA_RC_BITS_PARAM;
    }
    if (end_bit >= base_size_bit) {
        VEXA_COMM_TRACE_ERROR("\nend_bit exceeds the base_size:%d,end_bit:%d", __LINE__, end_bit);
        return VEXA_RC_BITS_PARAM;
    }
    vexa_bits_size_note(base_size_bit);

    *p_data = 0;
    uint32_t width = end_bit - start_bit + 1;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(width, 1, 32)) {
        return rc;
    }

    uint64_t v = 0;
    // Reads from the first byte forward, shifting in each piece, which mirrors the write order, so
    // a read returns what the matching write stored.
    for (uint32_t byte = start_bit / 8; byte <= end_bit / 8; byte++) {
        vexa_byte_span s = vexa_span_of(byte, start_bit, end_bit);
        v = (v << s.nbits) | ((p_base[byte] & s.mask) >> s.shift);
    }
    *p_data = static_cast<uint32_t>(v);
    return DPP_OK;
}

} // extern "C"

namespace {

/* Argument checks shared by the _ex forms; 0 when the mapping is sound. */
DPP_STATUS vexa_bits_ex_check(uint32_t base_size_bit, uint32_t msb_start_pos, uint32_t len, const char *func)
{
    // Three overflow tests on the values used to compute the bit range: base_size_bit must be at
    // least 1, and neither sum may pass 32 bits.
    if (DPP_STATUS rc = vexa_check::ovf32(0, false, "", vexa_check::Op::sub, base_size_bit, 1, __FILE__, __LINE__,
                                          func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::ovf32(0, false, "", vexa_check::Op::add, base_size_bit - 1, msb_start_pos,
                                          __FILE__, __LINE__, func)) {
        return rc;
    }
    if (DPP_STATUS rc = vexa_check::ovf32(0, false, "", vexa_check::Op::add, base_size_bit - msb_start_pos - 1, len,
                                          __FILE__, __LINE__, func)) {
        return rc;
    }
    /* would give end_bit = -1 */
    if (base_size_bit - msb_start_pos + len == 1) {
        vexa_log_val_pair("\n ", base_size_bit - msb_start_pos + len, 2, __FILE__, __LINE__, func);
        return VEXA_RC_VALUE_INVALID;
    }
    return DPP_OK;
}

} // namespace

extern "C" {

// msb_start_pos counts from the buffer's last bit: start_bit is base_size_bit - 1 - msb_start_pos,
// and end_bit is start_bit + len - 1. Example: base 32, msb_start_pos 15 and len 4 give bits
// 16..19.
DPP_STATUS vexa_comm_write_bits_ex(uint8_t *p_base, uint32_t base_size_bit, uint32_t data, uint32_t msb_start_pos,
                                   uint32_t len)
{
    if (p_base == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = vexa_bits_ex_check(base_size_bit, msb_start_pos, len, __func__)) {
        return rc;
    }
    return vexa_comm_write_bits(p_base, base_size_bit, data, base_size_bit - 1 - msb_start_pos,
                                base_size_bit - msb_start_pos + len - 2);
}

// Uses the same mapping as vexa_comm_write_bits_ex, so both address the same bits for the same
// arguments.
DPP_STATUS vexa_comm_read_bits_ex(const uint8_t *p_base, uint32_t base_size_bit, uint32_t *p_data,
                                  uint32_t msb_start_pos, uint32_t len)
{
    if (p_base == nullptr || p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = vexa_bits_ex_check(base_size_bit, msb_start_pos, len, __func__)) {
        return rc;
    }
    return vexa_comm_read_bits(p_base, base_size_bit, p_data, base_size_bit - 1 - msb_start_pos,
                               base_size_bit - msb_start_pos + len - 2);
}

} // extern "C"
