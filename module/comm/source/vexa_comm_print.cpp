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

/* Kept out of line so that its buffer is not added to the caller's frame. */
__attribute__((noinline)) void vexa_trace_emit(int kern_level, const char *fn, int line, const char *text)
{
    char record[VEXA_COMM_TRACE_BUF_SIZE + VEXA_TRACE_RECORD_HDR_MAX];

    if (__atomic_load_n(&g_vexa_print_en, __ATOMIC_RELAXED) == 0) {
        return;
    }
    (void)snprintf(record, sizeof(record), "[%s][%s][%d] %s", VEXA_COMM_MODULE_TAG, fn, line, text);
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
    (void)ic_comm_vsnprintf_s(text, VEXA_COMM_TRACE_BUF_SIZE, VEXA_COMM_TRACE_BUF_SIZE, fmt, ap);
}

} // namespace

/*
 * Each trace function emits from its own line: the record names the trace
 * function and that line, which is how the log tells the forms apart.
 */
#define VEXA_TRACE_BODY(min_level)                        \
    char text[VEXA_COMM_TRACE_BUF_SIZE];                   \
    va_list ap;                                            \
    if (!vexa_trace_on(min_level)) {                       \
        return;                                            \
    }                                                      \
    va_start(ap, fmt);                                     \
    vexa_trace_text(text, fmt, ap);                        \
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
    char text[VEXA_COMM_TRACE_BUF_SIZE];
    va_list ap;

    va_start(ap, fmt);
    vexa_trace_text(text, fmt, ap);
    va_end(ap);
    vexa_trace_emit(VXP_LOGLEVEL_INFO, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_ERROR(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ERROR);
    vexa_trace_emit(VXP_LOGLEVEL_ERR, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_NOTICE(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_NOTICE);
    vexa_trace_emit(VXP_LOGLEVEL_INFO, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_INFO(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_INFO);
    vexa_trace_emit(VXP_LOGLEVEL_INFO, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_DEBUG(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_DEBUG);
    vexa_trace_emit(VXP_LOGLEVEL_DEBUG, __func__, __LINE__, text);
}

void VEXA_COMM_TRACE_ALL(const char *fmt, ...)
{
    VEXA_TRACE_BODY(VEXA_TRACE_LEVEL_ALL);
    vexa_trace_emit(VXP_LOGLEVEL_DEBUG, __func__, __LINE__, text);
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
