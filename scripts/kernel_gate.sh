#!/usr/bin/env bash
# The gate over corvane10e_np.ko: what the kernel module may reference and
# carry.
#
#   kernel_gate.sh --ko KO --platform PLATFORM_O [LIBRARY_OBJ...]
#   kernel_gate.sh --selftest DIR --ko KO --platform PLATFORM_O [LIBRARY_OBJ...]
#
# The library's objects (module/, compiled for the kernel) may reference only
# the allowed C library calls, the platform seam (vxp_*, but never the
# user-space test bed vxp_user_*), the sibling's crvx_bar_chan_sync_msg_send
# and what the compiler emits for kernel builds.  The linked module may
# reference only those C library calls, compiler symbols and the kernel
# symbols that the platform file itself uses.  Neither may carry a section
# the module loader ignores or cannot honour: .init_array, .fini_array,
# .ctors, .dtors, .eh_frame, .gcc_except_table, .tbss, .tdata.
#
# --selftest DIR: DIR holds bad_symbols.o and bad_sections.o (built with the
# library's kernel flags); the gate must pass the real module and refuse
# each bad object, alone among the library's objects and linked into the
# module, naming what it found.
set -uo pipefail

allowed_libc='^(memcpy|memmove|memset|memcmp|strlen|strnlen|strcmp|strncmp|vsnprintf|snprintf)$'
# fentry, stack protector, retpoline/return thunks; sanitizer and coverage
# hooks appear only when the kernel itself is built with them
allowed_compiler='^(__fentry__|__stack_chk_fail|__x86_indirect_thunk_[a-z0-9]+|__x86_indirect_call_thunk_[a-z0-9]+|__x86_indirect_jump_thunk_[a-z0-9]+|__x86_return_thunk|__asan_[a-z0-9_]+|__kasan_[a-z0-9_]+|__ubsan_handle_[a-z0-9_]+|__sanitizer_cov_[a-z0-9_]+|__tsan_[a-z0-9_]+|__kcsan_[a-z0-9_]+|__gcov_[a-z0-9_]+)$'
allowed_seam='^(vxp_[a-z0-9_]+|crvx_bar_chan_sync_msg_send)$'
forbidden_sections='^(\.rela?)?\.(init_array|fini_array|ctors|dtors|eh_frame|gcc_except_table|tbss|tdata)(\..*)?$'

ko=""
platform=""
selftest=""
objs=()
while [ $# -gt 0 ]; do
    case "$1" in
    --ko) ko=$2; shift 2 ;;
    --platform) platform=$2; shift 2 ;;
    --selftest) selftest=$2; shift 2 ;;
    *) objs+=("$1"); shift ;;
    esac
done
if [ -z "$ko" ] || [ -z "$platform" ]; then
    echo "usage: $0 [--selftest DIR] --ko KO --platform PLATFORM_O [LIBRARY_OBJ...]" >&2
    exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

undefined_of() { nm -u --format=posix "$@" 2>/dev/null | awk 'NF>=2 && $2=="U"{print $1}' | LC_ALL=C sort -u; }
defined_of() { nm --defined-only --format=posix "$@" 2>/dev/null | awk 'NF>=2{print $1}' | LC_ALL=C sort -u; }
sections_of() { readelf -SW "$1" 2>/dev/null | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p' | LC_ALL=C sort -u; }

# check_sections FILE...: one line per forbidden section found
check_sections() {
    local f sec
    for f in "$@"; do
        while read -r sec; do
            [[ "$sec" =~ $forbidden_sections ]] && echo "forbidden section $sec in $(basename "$f")"
        done < <(sections_of "$f")
    done
    return 0
}

# check_library OBJ...: the library's objects on their own
check_library() {
    undefined_of "$@" > "$tmp/lib.undef"
    defined_of "$@" > "$tmp/lib.def"
    local sym
    while read -r sym; do
        [ -n "$sym" ] || continue
        if [[ "$sym" =~ ^vxp_user_ ]]; then
            echo "forbidden symbol $sym (the user-space test bed) in the library"
        elif [[ "$sym" =~ $allowed_libc || "$sym" =~ $allowed_compiler || "$sym" =~ $allowed_seam ]]; then
            :
        else
            echo "forbidden symbol $sym ($(echo "$sym" | c++filt)) in the library"
        fi
    done < <(LC_ALL=C comm -23 "$tmp/lib.undef" "$tmp/lib.def")
    check_sections "$@"
}

# check_module KO: the linked module against the platform file's own imports
check_module() {
    local ko=$1 sym
    undefined_of "$platform" > "$tmp/platform.undef"
    while read -r sym; do
        [ -n "$sym" ] || continue
        if [[ "$sym" =~ $allowed_libc || "$sym" =~ $allowed_compiler ]]; then
            :
        elif grep -qxF -- "$sym" "$tmp/platform.undef"; then
            :
        elif [ "$sym" = crvx_bar_chan_sync_msg_send ]; then
            :   # the sibling module's export
        else
            echo "forbidden symbol $sym ($(echo "$sym" | c++filt)) in $(basename "$ko")"
        fi
    done < <(undefined_of "$ko")
    check_sections "$ko"
}

# gate KO OBJ...: prints the findings, returns 1 when there are any
gate() {
    local ko=$1
    shift
    {
        [ $# -eq 0 ] || check_library "$@"
        check_module "$ko"
    } > "$tmp/findings"
    if [ -s "$tmp/findings" ]; then
        cat "$tmp/findings"
        return 1
    fi
    return 0
}

if [ -z "$selftest" ]; then
    if gate "$ko" "${objs[@]}"; then
        echo "kernel gate: $(basename "$ko") clean ($(undefined_of "$ko" | wc -l) imported symbols, ${#objs[@]} library objects)"
        exit 0
    fi
    echo "kernel gate: $(basename "$ko") refused" >&2
    exit 1
fi

# ---- self-test ---------------------------------------------------------------
fail=0
expect_refused() {   # expect_refused WHAT EXPECTED_WORD... -- GATE ARGS...
    local what=$1 word out
    shift
    local words=()
    while [ "$1" != "--" ]; do words+=("$1"); shift; done
    shift
    if out=$(gate "$@"); then
        echo "gate self-test: $what was let through" >&2
        fail=1
        return
    fi
    for word in "${words[@]}"; do
        if ! grep -qF -- "$word" <<< "$out"; then
            echo "gate self-test: $what refused, but $word was not named:" >&2
            echo "$out" >&2
            fail=1
            return
        fi
    done
    echo "gate self-test: $what refused ($(echo "${words[@]}"))"
}

for f in bad_symbols.o bad_sections.o; do
    [ -f "$selftest/$f" ] || { echo "gate self-test: $selftest/$f missing" >&2; exit 1; }
done
if ! gate "$ko" "${objs[@]}" > "$tmp/clean"; then
    echo "gate self-test: the real module is refused:" >&2
    cat "$tmp/clean" >&2
    exit 1
fi
for f in symbols sections; do
    ld -r -o "$tmp/with_bad_$f.ko" "$ko" "$selftest/bad_$f.o" || exit 1
done
expect_refused "library object calling operator new and __udivti3" _Znwm __udivti3 -- \
    "$ko" "${objs[@]}" "$selftest/bad_symbols.o"
expect_refused "library object with .init_array and .tbss" .init_array .tbss -- \
    "$ko" "${objs[@]}" "$selftest/bad_sections.o"
expect_refused "module linked with operator new and __udivti3" _Znwm __udivti3 -- "$tmp/with_bad_symbols.ko"
expect_refused "module linked with .init_array and .tbss" .init_array .tbss -- "$tmp/with_bad_sections.ko"
if [ $fail -ne 0 ]; then
    echo "gate self-test: FAILED" >&2
    exit 1
fi
echo "gate self-test: passed"
