/*
 * VEXA_COMM_PRINT for the busiest lines, whose format is a literal: the
 * format is taken apart when the module is compiled, the text is written by
 * straight code (no format parsing, no per-character bounds checks) and
 * handed to the same record VEXA_COMM_PRINT writes.
 *
 *     VEXA_COMM_PRINT_FIXED("[%s] slot: %u vport: 0x%04x\n", fn, slot, vport);
 *
 * prints exactly what VEXA_COMM_PRINT with the same arguments prints.  It
 * takes the conversions s, u, d, i, x, X and %% with the flags '-' and '0'
 * and a decimal width, for arguments of int size or smaller (and strings);
 * any other format is a compile error, never a different text.  Whenever
 * the text could come out otherwise (a null string, a text that would be
 * cut at 511 characters) the line goes through VEXA_COMM_PRINT itself.
 */
#ifndef VEXA_COMM_PRINT_FIXED_H
#define VEXA_COMM_PRINT_FIXED_H

#include <type_traits>

#include "vexa_comm_print.h"

/* The room VEXA_COMM_PRINT's record head takes (its length is less). */
#define VEXA_COMM_PRINT_HEAD_MAX 64

extern "C" {
/* VEXA_COMM_PRINT's record head written at p_record (VEXA_COMM_PRINT_HEAD_MAX
 * bytes are written); the head's length, where the text starts. */
uint32_t vexa_comm_print_head(char *p_record);
/* The record (head, then a text of at most VEXA_COMM_TRACE_BUF_SIZE - 1
 * characters, terminated) to the log as VEXA_COMM_PRINT writes it. */
void vexa_comm_print_record(const char *p_record);
}

namespace vexa_fixed {

/* A format literal as a template argument. */
template <size_t N>
struct FmtText {
    char s[N];
    consteval FmtText(const char (&f)[N])
    {
        for (size_t i = 0; i < N; i++) {
            s[i] = f[i];
        }
    }
};

constexpr uint32_t FMT_CONV_MAX = 16;
constexpr uint32_t FMT_NUM_MAX = 11;   /* "-2147483648", "4294967295" */

struct FmtConv {
    char conv;        /* s u d x X ('i' is taken as 'd') */
    bool left;
    bool zero;
    uint32_t width;
};

struct FmtLit {
    uint32_t at;      /* into Plan::lits */
    uint32_t len;
};

/* The format taken apart: literal i comes before conversion i, the last
 * literal after the last conversion. */
template <size_t N>
struct Plan {
    bool ok;
    uint32_t nconv;
    FmtConv conv[FMT_CONV_MAX];
    FmtLit lit[FMT_CONV_MAX + 1];
    char lits[N];
    char fmt[N];      /* the format itself, for the full path */
    uint32_t bound;   /* the longest text the literals and numbers can make */
};

template <size_t N>
consteval Plan<N> parse(const FmtText<N> &f)
{
    Plan<N> p = {};
    p.ok = true;
    for (size_t k = 0; k < N; k++) {
        p.fmt[k] = f.s[k];
    }
    uint32_t out = 0;
    uint32_t i = 0;
    p.lit[0].at = 0;
    while (i + 1 < N && f.s[i] != '\0') {
        if (f.s[i] != '%') {
            p.lits[out++] = f.s[i++];
            continue;
        }
        i++;
        if (f.s[i] == '%') {
            p.lits[out++] = '%';
            i++;
            continue;
        }
        FmtConv c = {};
        for (;; i++) {
            if (f.s[i] == '-') {
                c.left = true;
            } else if (f.s[i] == '0') {
                c.zero = true;
            } else {
                break;
            }
        }
        while (f.s[i] >= '0' && f.s[i] <= '9') {
            c.width = c.width * 10 + static_cast<uint32_t>(f.s[i] - '0');
            i++;
        }
        c.conv = f.s[i] == 'i' ? 'd' : f.s[i];
        i++;
        if (c.left) {
            c.zero = false;
        }
        bool known = c.conv == 's' || c.conv == 'u' || c.conv == 'd' || c.conv == 'x' || c.conv == 'X';
        if (!known || (c.conv == 's' && c.zero) || c.width > VEXA_COMM_TRACE_BUF_SIZE || p.nconv == FMT_CONV_MAX) {
            p.ok = false;
            return p;
        }
        p.lit[p.nconv].len = out - p.lit[p.nconv].at;
        p.conv[p.nconv++] = c;
        p.lit[p.nconv].at = out;
        p.bound += c.conv == 's' ? c.width : (c.width > FMT_NUM_MAX ? c.width : FMT_NUM_MAX);
    }
    p.lit[p.nconv].len = out - p.lit[p.nconv].at;
    p.bound += out;
    return p;
}

/* Internal to each object, as everything here: nothing is emitted as a
 * shared (weak) copy, which a kernel module's link would not merge. */
template <FmtText F>
static constexpr Plan<sizeof(F.s)> k_plan = parse(F);

constexpr char k_hex_lower[] = "0123456789abcdef";
constexpr char k_hex_upper[] = "0123456789ABCDEF";

static inline char *put_fill(char *d, char c, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) {
        d[i] = c;
    }
    return d + n;
}

/* One number as vsnprintf writes it with these flags and width. */
template <char CONV, bool LEFT, bool ZERO, uint32_t WIDTH>
static inline char *put_num(char *d, uint32_t bits)
{
    /* zero-filled hex that fits its width ("%02x" of a byte, "%04x"):
     * exactly WIDTH digits, the fill being the leading zero digits */
    if constexpr ((CONV == 'x' || CONV == 'X') && ZERO && WIDTH >= 1 && WIDTH <= 8) {
        if (WIDTH == 8 || (bits >> (4 * (WIDTH % 8))) == 0) {
            const char *digits = CONV == 'x' ? k_hex_lower : k_hex_upper;
            for (uint32_t i = 0; i < WIDTH; i++) {
                d[i] = digits[(bits >> (4 * (WIDTH - 1 - i))) & 0xF];
            }
            return d + WIDTH;
        }
    }
    bool negative = CONV == 'd' && static_cast<int32_t>(bits) < 0;
    uint32_t v = negative ? 0u - bits : bits;
    uint32_t nd = 1;
    if constexpr (CONV == 'x' || CONV == 'X') {
        nd = v == 0 ? 1u : (35u - static_cast<uint32_t>(__builtin_clz(v))) / 4u;
    } else {
        for (uint32_t t = v; t >= 10; t /= 10) {
            nd++;
        }
    }
    uint32_t total = nd + (negative ? 1u : 0u);
    uint32_t fill = WIDTH > total ? WIDTH - total : 0;
    if (!LEFT && !ZERO) {
        d = put_fill(d, ' ', fill);
    }
    if (negative) {
        *d++ = '-';
    }
    if (ZERO) {
        d = put_fill(d, '0', fill);
    }
    if constexpr (CONV == 'x' || CONV == 'X') {
        const char *digits = CONV == 'x' ? k_hex_lower : k_hex_upper;
        for (uint32_t i = nd; i != 0; i--) {
            d[i - 1] = digits[v & 0xF];
            v >>= 4;
        }
    } else {
        for (uint32_t i = nd; i != 0; i--) {
            d[i - 1] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
    }
    d += nd;
    if (LEFT) {
        d = put_fill(d, ' ', fill);
    }
    return d;
}

template <const auto &P, uint32_t I>
static inline char *put_lit(char *d)
{
    constexpr uint32_t len = P.lit[I].len;
    if constexpr (len != 0) {
        __builtin_memcpy(d, P.lits + P.lit[I].at, len);
    }
    return d + len;
}

/* The text from literal I on; false when a string stops the straight path
 * (null, or longer than the record keeps). */
template <const auto &P, uint32_t I>
static inline bool put_from(char *&d, char *)
{
    d = put_lit<P, I>(d);
    return true;
}

template <const auto &P, uint32_t I, typename T, typename... R>
static inline bool put_from(char *&d, char *start, T v, R... rest)
{
    constexpr FmtConv c = P.conv[I];
    d = put_lit<P, I>(d);
    if constexpr (c.conv == 's') {
        static_assert(std::is_same_v<std::decay_t<T>, const char *> || std::is_same_v<std::decay_t<T>, char *>,
                      "%s takes a string");
        if (v == nullptr) {
            return false;
        }
        uint32_t len = static_cast<uint32_t>(__builtin_strlen(v));
        if (len > VEXA_COMM_TRACE_BUF_SIZE - 1 - static_cast<uint32_t>(d - start)) {
            return false;
        }
        uint32_t fill = c.width > len ? c.width - len : 0;
        if (!c.left) {
            d = put_fill(d, ' ', fill);
        }
        __builtin_memcpy(d, v, len);
        d += len;
        if (c.left) {
            d = put_fill(d, ' ', fill);
        }
    } else {
        /* the argument as the variadic call passes it: promoted to int */
        using Promoted = decltype(+v);
        static_assert(std::is_integral_v<Promoted> && sizeof(Promoted) == sizeof(int),
                      "numbers of int size or smaller");
        d = put_num<c.conv, c.left, c.zero, c.width>(d, static_cast<uint32_t>(+v));
    }
    return put_from<P, I + 1>(d, start, rest...);
}

/* The record built in place, head and text; the line goes the full way
 * when the straight path cannot tell it is the same. */
template <FmtText F, typename... A>
[[gnu::noinline]] static void print(A... args)
{
    constexpr const auto &plan = k_plan<F>;
    static_assert(plan.ok, "a conversion the fixed print does not take");
    static_assert(plan.nconv == sizeof...(A), "one argument per conversion");
    static_assert(plan.bound <= VEXA_COMM_TRACE_BUF_SIZE, "a shorter format");
    /* room for the head, a full record's text and, beyond it, everything
     * but the strings (checked one by one): nothing is written out of
     * bounds before the length is known */
    char record[VEXA_COMM_PRINT_HEAD_MAX + VEXA_COMM_TRACE_BUF_SIZE + plan.bound];
    char *text = record + vexa_comm_print_head(record);
    char *d = text;
    bool straight = put_from<plan, 0>(d, text, args...);
    uint32_t len = static_cast<uint32_t>(d - text);
    if (!straight || len > VEXA_COMM_TRACE_BUF_SIZE - 1) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        VEXA_COMM_PRINT(plan.fmt, args...);
#pragma GCC diagnostic pop
        return;
    }
    *d = '\0';
    vexa_comm_print_record(record);
}

} // namespace vexa_fixed

/* A literal format only.  The call in the dead branch lets the compiler
 * check the arguments against the format; they are evaluated once. */
#define VEXA_COMM_PRINT_FIXED(fmt, ...)                               \
    do {                                                              \
        if (false) {                                                  \
            VEXA_COMM_PRINT(fmt __VA_OPT__(, ) __VA_ARGS__);          \
        }                                                             \
        vexa_fixed::print<vexa_fixed::FmtText{fmt}>(__VA_ARGS__);     \
    } while (0)

#endif /* VEXA_COMM_PRINT_FIXED_H */
