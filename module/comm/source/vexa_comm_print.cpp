/*
 * Kernel-log tracing.  Every record reads "[crvx_np][<trace function>][<line>] <text>";
 * the text brings its own line breaks.  Messages are formatted into fixed
 * stack buffers, never allocated, so a trace is safe on any path.
 */
#include "vexa_common.h"
#include "vexa_comm_print_fixed.h"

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
 * A record's head "[tag][fn][line] ", at most VEXA_TRACE_RECORD_HDR_MAX - 1
 * characters kept.  It depends on nothing but the trace function and its
 * line, so each trace function builds its head once, at compile time, and
 * a record starts with a fixed-size copy of it.
 */
struct VexaTraceHead {
    char text[VEXA_TRACE_RECORD_HDR_MAX];
    uint32_t len;
};

consteval VexaTraceHead vexa_trace_head_of(const char *fn, int line)
{
    VexaTraceHead h = {};
    uint32_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < VEXA_TRACE_RECORD_HDR_MAX) {
            h.text[n++] = c;
        }
    };
    for (const char *p = "[" VEXA_COMM_MODULE_TAG "]["; *p != '\0'; p++) {
        put(*p);
    }
    for (; *fn != '\0'; fn++) {
        put(*fn);
    }
    put(']');
    put('[');
    if (line < 0) {
        put('-');
    }
    int64_t mag = line < 0 ? -static_cast<int64_t>(line) : line;
    char digits[24] = {};
    uint32_t nd = 0;
    do {
        digits[nd++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    while (nd != 0) {
        put(digits[--nd]);
    }
    put(']');
    put(' ');
    h.len = n;
    return h;
}

/* VEXA_COMM_PRINT's head, shared with the records of pre-formatted text. */
constexpr VexaTraceHead k_print_head = vexa_trace_head_of("VEXA_COMM_PRINT", 369);
static_assert(k_print_head.len == sizeof("[crvx_np][VEXA_COMM_PRINT][369] ") - 1);

/*
 * The text being built into buf[0 .. size - 1], the terminator included:
 * what does not fit is dropped, which leaves the prefix a vsnprintf into
 * the same buffer keeps.  lim is where the terminator goes when the text
 * is full; every write below checks its room against it once for the
 * whole piece, not per character.
 */
struct VexaTextOut {
    char *d;     /* next character */
    char *lim;   /* buf + size - 1 */

    uint32_t room() const { return static_cast<uint32_t>(lim - d); }

    /* eight bytes a step: without vector registers a memcpy of unknown
     * length becomes a string instruction, slow to start for short runs */
    void put_n(const char *p, uint32_t n)
    {
        uint32_t r = room();
        uint32_t k = n < r ? n : r;
        uint32_t i = 0;
        for (; i + 8 <= k; i += 8) {
            uint64_t w;
            __builtin_memcpy(&w, p + i, sizeof(w));
            __builtin_memcpy(d + i, &w, sizeof(w));
        }
        for (; i < k; i++) {
            d[i] = p[i];
        }
        d += k;
    }
    void pad(char c, uint32_t n)
    {
        uint32_t r = room();
        uint32_t k = n < r ? n : r;
        for (uint32_t i = 0; i < k; i++) {
            d[i] = c;
        }
        d += k;
    }
    void finish() { *d = '\0'; }
};

constexpr char k_digits_lower[] = "0123456789abcdef";
constexpr char k_digits_upper[] = "0123456789ABCDEF";

/* The number of hexadecimal digits of v (one for 0). */
inline uint32_t vexa_fmt_hex_len(uint64_t v)
{
    return v == 0 ? 1u : (67u - static_cast<uint32_t>(__builtin_clzll(v))) / 4u;
}

/* The number of decimal digits of v (one for 0). */
inline uint32_t vexa_fmt_dec_len(uint64_t v)
{
    uint32_t n = 1;
    while (v >= 10000) {
        v /= 10000;
        n += 4;
    }
    if (v >= 10) {
        n++;
    }
    if (v >= 100) {
        n++;
    }
    if (v >= 1000) {
        n++;
    }
    return n;
}

/* The n digits of v, most significant first, at dst. */
inline void vexa_fmt_put_hex(char *dst, uint64_t v, uint32_t n, const char *digits)
{
    for (uint32_t i = n; i != 0; i--) {
        dst[i - 1] = digits[v & 0xF];
        v >>= 4;
    }
}

inline void vexa_fmt_put_dec(char *dst, uint64_t v, uint32_t n)
{
    uint32_t i = n;
    /* the division by a constant is a multiplication */
    while (v > UINT32_MAX) {
        dst[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    uint32_t w = static_cast<uint32_t>(v);
    while (i != 0) {
        dst[--i] = static_cast<char>('0' + w % 10);
        w /= 10;
    }
}

/* The longest number a conversion gives: 20 decimal digits and a sign. */
constexpr uint32_t VEXA_FMT_NUM_MAX = 21;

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
    VexaTextOut out = {buf, buf + size - 1};
    const char *p = fmt;
    for (;;) {
        /* the literal run up to the next conversion */
        const char *q = p;
        while (*q != '\0' && *q != '%') {
            q++;
        }
        out.put_n(p, static_cast<uint32_t>(q - p));
        p = q;
        if (*p == '\0') {
            break;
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
        if (*p == 'h' || *p == 'l' || *p == 'z') {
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
            } else {
                length = 5;
                p++;
            }
        }
        char conv = *p++;
        if (left) {
            zero = false;
        }
        char tmp[4];
        const char *body = nullptr;
        uint32_t body_len = 0;
        uint64_t num = 0;
        bool negative = false;
        const char *digits = nullptr;   /* hexadecimal digits, or null for decimal */
        switch (conv) {
        case '%':
            if (left || zero || width != 0 || length != 0) {
                return false;
            }
            out.put_n("%", 1);
            continue;
        case 'c':
            if (zero || length != 0) {
                return false;
            }
            tmp[0] = static_cast<char>(va_arg(ap, int));
            body = tmp;
            body_len = 1;
            break;
        case 's':
            if (zero || length != 0) {
                return false;
            }
            body = va_arg(ap, const char *);
            if (body == nullptr) {
                return false;
            }
            body_len = static_cast<uint32_t>(__builtin_strlen(body));
            break;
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
            num = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
            switch (length) {
            case 0: num = va_arg(ap, unsigned int); break;
            case 1: num = static_cast<unsigned char>(va_arg(ap, unsigned int)); break;
            case 2: num = static_cast<unsigned short>(va_arg(ap, unsigned int)); break;
            case 3: num = va_arg(ap, unsigned long); break;
            case 4: num = va_arg(ap, unsigned long long); break;
            default: num = va_arg(ap, size_t); break;
            }
            if (conv != 'u') {
                digits = conv == 'x' ? k_digits_lower : k_digits_upper;
            }
            break;
        default:
            return false;
        }
        if (body == nullptr) {
            /* a number: its digits go straight to the text */
            uint32_t nd = digits != nullptr ? vexa_fmt_hex_len(num) : vexa_fmt_dec_len(num);
            uint32_t total = nd + (negative ? 1u : 0u);
            uint32_t fill = width > total ? width - total : 0;
            if (fill + total <= out.room()) {
                char *d = out.d;
                if (!left && !zero) {
                    for (uint32_t i = 0; i < fill; i++) {
                        *d++ = ' ';
                    }
                }
                if (negative) {
                    *d++ = '-';
                }
                if (zero) {
                    for (uint32_t i = 0; i < fill; i++) {
                        *d++ = '0';
                    }
                }
                if (digits != nullptr) {
                    vexa_fmt_put_hex(d, num, nd, digits);
                } else {
                    vexa_fmt_put_dec(d, num, nd);
                }
                d += nd;
                if (left) {
                    for (uint32_t i = 0; i < fill; i++) {
                        *d++ = ' ';
                    }
                }
                out.d = d;
                continue;
            }
            /* near the end of the text: built aside, then cut */
            char num_text[VEXA_FMT_NUM_MAX + 1];
            uint32_t at = 0;
            if (negative) {
                num_text[at++] = '-';
            }
            if (digits != nullptr) {
                vexa_fmt_put_hex(num_text + at, num, nd, digits);
            } else {
                vexa_fmt_put_dec(num_text + at, num, nd);
            }
            if (!left && !zero) {
                out.pad(' ', fill);
            }
            if (negative) {
                out.put_n("-", 1);
            }
            if (zero) {
                out.pad('0', fill);
            }
            out.put_n(num_text + at, nd);
            if (left) {
                out.pad(' ', fill);
            }
            continue;
        }
        uint32_t fill = width > body_len ? width - body_len : 0;
        if (!left) {
            out.pad(' ', fill);
        }
        out.put_n(body, body_len);
        if (left) {
            out.pad(' ', fill);
        }
    }
    out.finish();
    return true;
}

/* Kept out of line so that its buffer is not added to the caller's frame.
 * The record is "[tag][fn][line] text". */
__attribute__((noinline)) void vexa_trace_emit(int kern_level, const VexaTraceHead &head, const char *text)
{
    char record[VEXA_COMM_TRACE_BUF_SIZE + VEXA_TRACE_RECORD_HDR_MAX];

    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    __builtin_memcpy(record, head.text, sizeof(head.text));
    VexaTextOut out = {record + head.len, record + sizeof(record) - 1};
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
__attribute__((noinline, format(printf, 3, 0))) void vexa_trace_vemit(int kern_level, const VexaTraceHead &head,
                                                                      const char *fmt, va_list ap)
{
    char record[VEXA_COMM_TRACE_BUF_SIZE + VEXA_TRACE_RECORD_HDR_MAX];

    __builtin_memcpy(record, head.text, sizeof(head.text));
    vexa_trace_text(record + head.len, fmt, ap);
    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    vxp_printk(kern_level, record);
}

} // namespace

/*
 * Each trace function names itself and a line of its own in its records,
 * which is how the log tells the forms apart.  The lines are those the
 * records have always carried (readers of the log match on them), fixed
 * here rather than taken from where the code happens to sit.
 */
#define VEXA_TRACE_HEAD(line) \
    static constexpr VexaTraceHead k_head = vexa_trace_head_of(__func__, line)

#define VEXA_TRACE_BODY(min_level, kern_level, line) \
    VEXA_TRACE_HEAD(line);                          \
    va_list ap;                                     \
    if (!vexa_trace_on(min_level)) {                \
        return;                                     \
    }                                               \
    va_start(ap, fmt);                              \
    vexa_trace_vemit(kern_level, k_head, fmt, ap);  \
    va_end(ap)

#define VEXA_TRACE_DEV_BODY(min_level, kern_level, tag, line) \
    VEXA_TRACE_HEAD(line);                                   \
    char text[VEXA_COMM_TRACE_BUF_SIZE];                     \
    va_list ap;                                              \
    if (!vexa_trace_on(min_level)) {                         \
        return;                                              \
    }                                                        \
    va_start(ap, fmt);                                       \
    vexa_trace_dev_text(text, dev_id, tag, fmt, ap);         \
    va_end(ap);                                              \
    vexa_trace_emit(kern_level, k_head, text)

extern "C" {

void VEXA_COMM_PRINT(const char *fmt, ...)
{
    va_list ap;

    va_start(ap, fmt);
    vexa_trace_vemit(VXP_LOGLEVEL_INFO, k_print_head, fmt, ap);
    va_end(ap);
}

/* The fixed-format lines build VEXA_COMM_PRINT's record in place: its head
 * first, then their text behind it. */
uint32_t vexa_comm_print_head(char *p_record)
{
    static_assert(sizeof(k_print_head.text) == VEXA_COMM_PRINT_HEAD_MAX);
    __builtin_memcpy(p_record, k_print_head.text, sizeof(k_print_head.text));
    return k_print_head.len;
}

void vexa_comm_print_record(const char *p_record)
{
    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    vxp_printk(VXP_LOGLEVEL_INFO, p_record);
}

void VEXA_COMM_TRACE_ERROR(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ERROR, VXP_LOGLEVEL_ERR, 375);
}

void VEXA_COMM_TRACE_NOTICE(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_NOTICE, VXP_LOGLEVEL_INFO, 380);
}

void VEXA_COMM_TRACE_INFO(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_INFO, VXP_LOGLEVEL_INFO, 385);
}

void VEXA_COMM_TRACE_DEBUG(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_DEBUG, VXP_LOGLEVEL_DEBUG, 390);
}

void VEXA_COMM_TRACE_ALL(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ALL, VXP_LOGLEVEL_DEBUG, 395);
}

void VEXA_COMM_TRACE_DEV_ERROR(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_ERROR, VXP_LOGLEVEL_ERR, "ERROR: ", 401);
}

void VEXA_COMM_TRACE_DEV_NOTICE(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_NOTICE, VXP_LOGLEVEL_INFO, "NOTICE: ", 407);
}

void VEXA_COMM_TRACE_DEV_INFO(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_INFO, VXP_LOGLEVEL_INFO, "INFO: ", 413);
}

void VEXA_COMM_TRACE_DEV_DEBUG(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_DEBUG, VXP_LOGLEVEL_DEBUG, "DEBUG: ", 419);
}

/* The ALL prefix has no blank after the colon. */
void VEXA_COMM_TRACE_DEV_ALL(uint32_t dev_id, const char *fmt, ...)
{
    VEXA_TRACE_DEV_BODY(VEXA_TRACE_LEVEL_ALL, VXP_LOGLEVEL_DEBUG, "ALL:", 426);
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
