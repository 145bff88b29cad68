/*
 * Kernel-log tracing.  Every record reads "[crvx_np][<trace function>][<line>] <text>";
 * the text brings its own line breaks.  Messages are formatted into fixed
 * stack buffers, never allocated, so a trace is safe on any path.
 */
#include "vexa_common.h"

extern "C" {
uint32_t g_vexa_print_en = 1;
uint32_t g_vexa_print_level = VEXA_TRACE_LEVEL_ERROR;
uint32_t g_vexa_malloc_num = 0;
uint32_t g_vexa_malloc_size = 0;
uint32_t g_vexa_byte_swap_en = 1;
uint32_t g_vexa_comm_channel_max = 4;
}

namespace {

/* The longest record header: tag, the longest trace function name and a line number. */
constexpr uint32_t VEXA_TRACE_RECORD_HDR_MAX = 64;

/* A level above ALL silences everything, as level NONE does.  The two
 * switches change from the command shell while other callers trace. */
inline bool vexa_trace_on(uint32_t min_level)
{
    uint32_t level = __atomic_load_n(&g_vexa_print_level, __ATOMIC_RELAXED);

    return level >= min_level && level <= VEXA_TRACE_LEVEL_ALL;
}

/*
 * A bounded text being built: what does not fit is dropped, the length it
 * would have had is counted (as vsnprintf counts it).
 */
struct VexaTextOut {
    char *buf;
    uint32_t size;   /* bytes of buf, the terminator included; at least 1 */
    uint32_t len;    /* characters produced so far */

    void put(char c)
    {
        if (len + 1 < size) {
            buf[len] = c;
        }
        len++;
    }
    /* eight bytes a step: without vector registers a memcpy of unknown
     * length becomes a string instruction, slow to start for short runs */
    void put_n(const char *p, uint32_t n)
    {
        uint32_t room = len + 1 < size ? size - 1 - len : 0;
        uint32_t k = n < room ? n : room;
        char *d = buf + len;
        uint32_t i = 0;
        for (; i + 8 <= k; i += 8) {
            uint64_t w;
            __builtin_memcpy(&w, p + i, sizeof(w));
            __builtin_memcpy(d + i, &w, sizeof(w));
        }
        for (; i < k; i++) {
            d[i] = p[i];
        }
        len += n;
    }
    void pad(char c, uint32_t n)
    {
        for (uint32_t i = 0; i < n; i++) {
            put(c);
        }
    }
    void finish() { buf[len < size ? len : size - 1] = '\0'; }
};

/* The digits of v in base 10 or 16, most significant first, into the tail of tmp; the first digit's position. */
uint32_t vexa_fmt_digits(char (&tmp)[24], uint64_t v, uint32_t base, bool upper)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    uint32_t at = sizeof(tmp);
    /* constant divisors: no division instruction in the loop */
    if (base == 16) {
        do {
            tmp[--at] = digits[v & 0xF];
            v >>= 4;
        } while (v != 0);
        return at;
    }
    while (v > UINT32_MAX) {
        tmp[--at] = digits[v % 10];
        v /= 10;
    }
    uint32_t w = static_cast<uint32_t>(v);
    do {
        tmp[--at] = digits[w % 10];
        w /= 10;
    } while (w != 0);
    return at;
}

/*
 * The conversions the module's own messages use, formatted as vsnprintf
 * formats them: flags '-' and '0', a decimal width, the lengths hh h l ll z
 * and the conversions d i u x X c s %.  Anything else (a precision, '*',
 * other flags or conversions, a null string) makes it give up and return
 * false, having consumed nothing the caller still needs: the caller then
 * formats the message with vsnprintf from its own copy of the arguments.
 */
__attribute__((format(printf, 3, 0))) bool vexa_fmt_fast(char *buf, uint32_t size, const char *fmt, va_list ap)
{
    VexaTextOut out = {buf, size, 0};
    const char *p = fmt;
    while (*p != '\0') {
        if (*p != '%') {
            const char *q = p;
            while (*q != '\0' && *q != '%') {
                q++;
            }
            out.put_n(p, static_cast<uint32_t>(q - p));
            p = q;
            continue;
        }
        p++;
        bool left = false;
        bool zero = false;
        for (;; p++) {
            if (*p == '-') {
                left = true;
            } else if (*p == '0') {
                zero = true;
            } else {
                break;
            }
        }
        uint32_t width = 0;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + static_cast<uint32_t>(*p - '0');
            if (width > VEXA_COMM_TRACE_BUF_SIZE) {
                return false;
            }
            p++;
        }
        /* length: 0 none, 1 hh, 2 h, 3 l, 4 ll, 5 z */
        int length = 0;
        if (p[0] == 'h' && p[1] == 'h') {
            length = 1;
            p += 2;
        } else if (p[0] == 'h') {
            length = 2;
            p++;
        } else if (p[0] == 'l' && p[1] == 'l') {
            length = 4;
            p += 2;
        } else if (p[0] == 'l') {
            length = 3;
            p++;
        } else if (p[0] == 'z') {
            length = 5;
            p++;
        }
        char conv = *p++;
        if (left) {
            zero = false;
        }
        char tmp[24];
        const char *body = nullptr;
        uint32_t body_len = 0;
        bool negative = false;
        switch (conv) {
        case '%':
            if (left || zero || width != 0 || length != 0) {
                return false;
            }
            out.put('%');
            continue;
        case 'c': {
            if (zero || length != 0) {
                return false;
            }
            tmp[0] = static_cast<char>(va_arg(ap, int));
            body = tmp;
            body_len = 1;
            break;
        }
        case 's': {
            if (zero || length != 0) {
                return false;
            }
            body = va_arg(ap, const char *);
            if (body == nullptr) {
                return false;
            }
            body_len = static_cast<uint32_t>(__builtin_strlen(body));
            break;
        }
        case 'd':
        case 'i': {
            int64_t v = 0;
            switch (length) {
            case 0: v = va_arg(ap, int); break;
            case 1: v = static_cast<signed char>(va_arg(ap, int)); break;
            case 2: v = static_cast<short>(va_arg(ap, int)); break;
            case 3: v = va_arg(ap, long); break;
            case 4: v = va_arg(ap, long long); break;
            default: v = static_cast<int64_t>(va_arg(ap, size_t)); break;
            }
            negative = v < 0;
            uint64_t mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            uint32_t at = vexa_fmt_digits(tmp, mag, 10, false);
            body = tmp + at;
            body_len = sizeof(tmp) - at;
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint64_t v = 0;
            switch (length) {
            case 0: v = va_arg(ap, unsigned int); break;
            case 1: v = static_cast<unsigned char>(va_arg(ap, unsigned int)); break;
            case 2: v = static_cast<unsigned short>(va_arg(ap, unsigned int)); break;
            case 3: v = va_arg(ap, unsigned long); break;
            case 4: v = va_arg(ap, unsigned long long); break;
            default: v = va_arg(ap, size_t); break;
            }
            uint32_t at = vexa_fmt_digits(tmp, v, conv == 'u' ? 10 : 16, conv == 'X');
            body = tmp + at;
            body_len = sizeof(tmp) - at;
            break;
        }
        default:
            return false;
        }
        uint32_t total = body_len + (negative ? 1u : 0u);
        uint32_t fill = width > total ? width - total : 0;
        if (!left && !zero) {
            out.pad(' ', fill);
        }
        if (negative) {
            out.put('-');
        }
        if (zero) {
            out.pad('0', fill);
        }
        out.put_n(body, body_len);
        if (left) {
            out.pad(' ', fill);
        }
    }
    out.finish();
    return true;
}

/* The record's head "[tag][fn][line] " (at most VEXA_TRACE_RECORD_HDR_MAX - 1
 * characters kept); its length. */
uint32_t vexa_trace_head(char *record, const char *fn, int line)
{
    VexaTextOut out = {record, VEXA_TRACE_RECORD_HDR_MAX, 0};
    out.put_n("[" VEXA_COMM_MODULE_TAG "][", sizeof("[" VEXA_COMM_MODULE_TAG "][") - 1);
    out.put_n(fn, static_cast<uint32_t>(__builtin_strlen(fn)));
    out.put_n("][", 2);
    char tmp[24];
    uint32_t at = vexa_fmt_digits(tmp, static_cast<uint64_t>(line < 0 ? -static_cast<int64_t>(line) : line), 10,
                                  false);
    if (line < 0) {
        out.put('-');
    }
    out.put_n(tmp + at, static_cast<uint32_t>(sizeof(tmp) - at));
    out.put_n("] ", 2);
    out.finish();
    return out.len < VEXA_TRACE_RECORD_HDR_MAX ? out.len : VEXA_TRACE_RECORD_HDR_MAX - 1;
}

/* Kept out of line so that its buffer is not added to the caller's frame.
 * The record is "[tag][fn][line] text". */
__attribute__((noinline)) void vexa_trace_emit(int kern_level, const char *fn, int line, const char *text)
{
    char record[VEXA_COMM_TRACE_BUF_SIZE + VEXA_TRACE_RECORD_HDR_MAX];

    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    uint32_t head = vexa_trace_head(record, fn, line);
    VexaTextOut out = {record + head, static_cast<uint32_t>(sizeof(record)) - head, 0};
    out.put_n(text, static_cast<uint32_t>(__builtin_strlen(text)));
    out.finish();
    vxp_printk(kern_level, record);
}

/*
 * Device form: "Dev_id[<dev>]_<TAG>" in text, then at most 479 characters of
 * the message behind it, the whole kept within the 512-byte record text.
 */
__attribute__((noinline, format(printf, 4, 0))) void vexa_trace_dev_text(char *text, uint32_t dev_id,
                                                                         const char *tag, const char *fmt,
                                                                         va_list ap)
{
    char msg[VEXA_COMM_TRACE_DEV_MSG_SIZE];

    text[0] = '\0';
    msg[0] = '\0';
    (void)ic_comm_snprintf_s(text, VEXA_COMM_TRACE_BUF_SIZE, VEXA_COMM_TRACE_BUF_SIZE, "Dev_id[%u]_%s", dev_id,
                             tag);
    (void)ic_comm_vsnprintf_s(msg, sizeof(msg), sizeof(msg), fmt, ap);
    (void)ic_comm_strncat_s(text, VEXA_COMM_TRACE_BUF_SIZE, msg, VEXA_COMM_TRACE_BUF_SIZE - 1);
}

__attribute__((format(printf, 2, 0))) void vexa_trace_text(char *text, const char *fmt, va_list ap)
{
    text[0] = '\0';
    if (fmt != nullptr) {
        va_list fast;
        va_copy(fast, ap);
        bool done = vexa_fmt_fast(text, VEXA_COMM_TRACE_BUF_SIZE, fmt, fast);
        va_end(fast);
        if (done) {
            return;
        }
        text[0] = '\0';
    }
    (void)ic_comm_vsnprintf_s(text, VEXA_COMM_TRACE_BUF_SIZE, VEXA_COMM_TRACE_BUF_SIZE, fmt, ap);
}

/* The plain forms: the message formatted straight behind the record's head
 * (the same 512-byte text a separate buffer would hold). */
__attribute__((noinline, format(printf, 4, 0))) void vexa_trace_vemit(int kern_level, const char *fn, int line,
                                                                      const char *fmt, va_list ap)
{
    char record[VEXA_COMM_TRACE_BUF_SIZE + VEXA_TRACE_RECORD_HDR_MAX];

    uint32_t head = vexa_trace_head(record, fn, line);
    vexa_trace_text(record + head, fmt, ap);
    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    vxp_printk(kern_level, record);
}

} // namespace

/*
 * Each trace function emits from its own line: the record names the trace
 * function and that line, which is how the log tells the forms apart.
 */
#define VEXA_TRACE_BODY(min_level, kern_level)            \
    va_list ap;                                            \
    if (!vexa_trace_on(min_level)) {                       \
        return;                                            \
    }                                                      \
    va_start(ap, fmt);                                     \
    vexa_trace_vemit(kern_level, __func__, __LINE__, fmt, ap); \
    va_end(ap)

#define VEXA_TRACE_DEV_BODY(min_level, tag)                \
    char text[VEXA_COMM_TRACE_BUF_SIZE];                   \
    va_list ap;                                            \
    if (!vexa_trace_on(min_level)) {                       \
        return;                                            \
    }                                                      \
    va_start(ap, fmt);                                     \
    vexa_trace_dev_text(text, dev_id, tag, fmt, ap);       \
    va_end(ap)

extern "C" {

void VEXA_COMM_PRINT(const char *fmt, ...)
{
    va_list ap;

    va_start(ap, fmt);
    vexa_trace_vemit(VXP_LOGLEVEL_INFO, __func__, __LINE__, fmt, ap);
    va_end(ap);
}

void VEXA_COMM_TRACE_ERROR(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ERROR, VXP_LOGLEVEL_ERR);
}

void VEXA_COMM_TRACE_NOTICE(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_NOTICE, VXP_LOGLEVEL_INFO);
}

void VEXA_COMM_TRACE_INFO(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_INFO, VXP_LOGLEVEL_INFO);
}

void VEXA_COMM_TRACE_DEBUG(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_DEBUG, VXP_LOGLEVEL_DEBUG);
}

void VEXA_COMM_TRACE_ALL(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ALL, VXP_LOGLEVEL_DEBUG);
}

void VEXA_COMM_TRACE_DEV_ERROR(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_ERROR, "ERROR: ");
    vexa_trace_emit(VXP_LOGLEVEL_ERR, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_DEV_NOTICE(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_NOTICE, "NOTICE: ");
    vexa_trace_emit(VXP_LOGLEVEL_INFO, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_DEV_INFO(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_INFO, "INFO: ");
    vexa_trace_emit(VXP_LOGLEVEL_INFO, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_DEV_DEBUG(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_DEBUG, "DEBUG: ");
    vexa_trace_emit(VXP_LOGLEVEL_DEBUG, __func__, __LINE__, text);
}

/* The ALL prefix has no blank after the colon. */
void VEXA_COMM_TRACE_DEV_ALL(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_ALL, "ALL:");
    vexa_trace_emit(VXP_LOGLEVEL_DEBUG, __func__, __LINE__, text);
}

void vexa_comm_set_print_en(uint32_t enable)
{
    __atomic_store_n(&g_vexa_print_en, enable, __ATOMIC_RELAXED);
}

uint32_t vexa_comm_get_print_en(void)
{
    return __atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED);
}

void vexa_comm_set_print_level(uint32_t debug_level)
{
    __atomic_store_n(&g_vexa_print_level, debug_level, __ATOMIC_RELAXED);
}

uint32_t vexa_comm_get_print_level(void)
{
    return __atomic_load_n(&g_vexa_print_level, __ATOMIC_RELAXED);
}

void vexa_comm_set_channel_max(uint32_t channel_max)
{
    g_vexa_comm_channel_max = channel_max;
}

uint32_t vexa_comm_get_channel_max(void)
{
    return g_vexa_comm_channel_max;
}

void VEXA_COMM_DBGCNT32_PRINT(const char *name, uint32_t value)
{
    char val[50];

    if (ic_comm_snprintf_s(val, sizeof(val), sizeof(val), "0x%08x", value) < 0) {
        return;
    }
    VEXA_COMM_PRINT("%-50s  : %18s\n", name, val);
}

void VEXA_COMM_DBGCNT64_PRINT(const char *name, uint64_t value)
{
    char val[50];

    if (ic_comm_snprintf_s(val, sizeof(val), sizeof(val), "0x%016llx", static_cast<unsigned long long>(value)) < 0) {
        return;
    }
    VEXA_COMM_PRINT("%-50s  : %18s\n", name, val);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void VEXA_COMM_DBGCNT32_PAR_PRINT(const char *name, uint32_t parm, uint32_t value)
{
    char full_name[50];
    char val[18];

    if (ic_comm_snprintf_s(full_name, sizeof(full_name), sizeof(full_name), name, parm) < 0) {
        return;
    }
    if (ic_comm_snprintf_s(val, sizeof(val), sizeof(val), "0x%08x", value) < 0) {
        return;
    }
    VEXA_COMM_PRINT("%-50s  : %18s\n", full_name, val);
}
#pragma GCC diagnostic pop

} // extern "C"
