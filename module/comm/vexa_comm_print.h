/*
 * Kernel-log tracing: levels, the print switch and the counter print helpers.
 */
#ifndef VEXA_COMM_PRINT_H
#define VEXA_COMM_PRINT_H

#include "vexa_private_top.h"

#define VEXA_COMM_MODULE_TAG "crvx_np"

/* Trace buffer sizes: one record is at most 511 characters; a device
 * trace keeps at most 479 characters of the message behind its prefix. */
#define VEXA_COMM_TRACE_BUF_SIZE 512
#define VEXA_COMM_TRACE_DEV_MSG_SIZE 480

enum : uint32_t {
    VEXA_TRACE_LEVEL_NONE = 0,
    VEXA_TRACE_LEVEL_ERROR = 1,
    VEXA_TRACE_LEVEL_NOTICE = 2,
    VEXA_TRACE_LEVEL_INFO = 3,
    VEXA_TRACE_LEVEL_DEBUG = 4,
    VEXA_TRACE_LEVEL_ALL = 5,
};

extern "C" {
/* Module-wide switches and counters (no lock; statistics only). */
extern uint32_t g_vexa_print_en;
extern uint32_t g_vexa_print_level;
extern uint32_t g_vexa_malloc_num;
extern uint32_t g_vexa_malloc_size;
extern uint32_t g_vexa_byte_swap_en;
extern uint32_t g_vexa_comm_channel_max;

#define VEXA_PRINTF_FMT(a, b) __attribute__((format(printf, a, b)))

void VEXA_COMM_PRINT(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_ERROR(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_NOTICE(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_INFO(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_DEBUG(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_ALL(const char *fmt, ...) VEXA_PRINTF_FMT(1, 2);
void VEXA_COMM_TRACE_DEV_ERROR(uint32_t dev_id, const char *fmt, ...) VEXA_PRINTF_FMT(2, 3);
void VEXA_COMM_TRACE_DEV_NOTICE(uint32_t dev_id, const char *fmt, ...) VEXA_PRINTF_FMT(2, 3);
void VEXA_COMM_TRACE_DEV_INFO(uint32_t dev_id, const char *fmt, ...) VEXA_PRINTF_FMT(2, 3);
void VEXA_COMM_TRACE_DEV_DEBUG(uint32_t dev_id, const char *fmt, ...) VEXA_PRINTF_FMT(2, 3);
void VEXA_COMM_TRACE_DEV_ALL(uint32_t dev_id, const char *fmt, ...) VEXA_PRINTF_FMT(2, 3);

void vexa_comm_set_print_en(uint32_t enable);
uint32_t vexa_comm_get_print_en(void);
void vexa_comm_set_print_level(uint32_t debug_level);
uint32_t vexa_comm_get_print_level(void);

void vexa_comm_set_channel_max(uint32_t channel_max);
uint32_t vexa_comm_get_channel_max(void);

void VEXA_COMM_DBGCNT32_PRINT(const char *name, uint32_t value);
void VEXA_COMM_DBGCNT64_PRINT(const char *name, uint64_t value);
/* name is a format with one integer conversion, filled with parm */
void VEXA_COMM_DBGCNT32_PAR_PRINT(const char *name, uint32_t parm, uint32_t value);
}

constexpr uint64_t VEXA_COMM_COUNTER64_BUILD(uint32_t hi, uint32_t lo)
{
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

#endif /* VEXA_COMM_PRINT_H */
