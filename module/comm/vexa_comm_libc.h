/*
 * The few C library routines the module may call.  The kernel provides
 * each of them with the same prototype, so module code includes this
 * header instead of <cstring>/<cstdio>.  The noexcept matches the C
 * library's own C++ declarations, so this header and <cstring> can meet in
 * one translation unit (the tests).
 */
#ifndef VEXA_COMM_LIBC_H
#define VEXA_COMM_LIBC_H

#include <cstdarg>
#include <cstddef>

extern "C" {
void *memcpy(void *dest, const void *src, size_t n) noexcept;
void *memmove(void *dest, const void *src, size_t n) noexcept;
void *memset(void *s, int c, size_t n) noexcept;
int memcmp(const void *s1, const void *s2, size_t n) noexcept;
size_t strlen(const char *s) noexcept;
size_t strnlen(const char *s, size_t maxlen) noexcept;
int strcmp(const char *s1, const char *s2) noexcept;
int strncmp(const char *s1, const char *s2, size_t n) noexcept;
int vsnprintf(char *buf, size_t size, const char *fmt, va_list ap) noexcept __attribute__((format(printf, 3, 0)));
int snprintf(char *buf, size_t size, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));
}

#endif /* VEXA_COMM_LIBC_H */
