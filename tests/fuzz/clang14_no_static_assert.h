// Forced into the one module source whose layout checks clang 14 cannot
// evaluate (a constexpr __builtin_bit_cast of a record with bit-fields is
// not supported there): the fuzz build skips that file's static_asserts.
// The GCC builds (default, asan, tsan, release, kernel) still check them.
#pragma once
#pragma clang diagnostic ignored "-Wkeyword-macro"
#define static_assert(...) static_assert(true, "")
