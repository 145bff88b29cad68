#!/usr/bin/env bash
# Formats in module/ must mean the same to the kernel's vsnprintf as to the C
# library's: every conversion in a string literal has to be one of d i u o x X
# (lengths hh h l ll z t allowed) or c s (no length), or %%, with the flags
# - + space # 0, a width and a precision.  The kernel reads %p followed by letters as its own
# extensions, ignores %n, and has no floating point, %j, %L or %m.
#   kernel_format_check.sh DIR...        check the .cpp/.h files below DIR
#   kernel_format_check.sh --self-test   the check refuses each of those
set -uo pipefail

conv='%[-+ #0]*([0-9]+|\*)?(\.([0-9]+|\*)?)?(hh|h|ll|l|L|q|j|z|Z|t)?[A-Za-z%]'
allowed='^%(%|[-+ #0]*([0-9]+|\*)?(\.([0-9]+|\*)?)?((hh|h|ll|l|z|t)?[diouxX]|[cs]))$'

# check FILE...: prints "file:line: conversion in literal" for each refused one
check() {
    grep -HnoE '"([^"\\]|\\.)*"' "$@" 2>/dev/null | while IFS= read -r hit; do
        loc=${hit%%:\"*}
        lit=${hit#"$loc":}
        while IFS= read -r conv; do
            [ -n "$conv" ] || continue
            [[ "$conv" =~ $allowed ]] || echo "$loc: $conv in $lit"
        done < <(grep -oE -- "$conv" <<< "$lit")
    done
}

if [ "${1:-}" = "--self-test" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    printf '%s\n' 'f("%d %5u %-40s | %s %08x %016llx %.32s %zu %%d %*d");' > "$tmp/good.cpp"
    [ -z "$(check "$tmp/good.cpp")" ] || { echo "format self-test: a kernel-safe format refused:"; check "$tmp/good.cpp"; exit 1; }
    for bad in '%p' '%pS' '%n' '%f' '%.2e' '%jd' '%Lf' '%m' '%lc' '%ls'; do
        printf 'f("x %s y");\n' "$bad" > "$tmp/bad.cpp"
        if [ -z "$(check "$tmp/bad.cpp")" ]; then
            echo "format self-test: $bad let through"
            exit 1
        fi
    done
    echo "format self-test: passed"
    exit 0
fi

[ $# -gt 0 ] || { echo "usage: $0 DIR... | --self-test" >&2; exit 2; }
mapfile -t files < <(find "$@" -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
out=$(check "${files[@]}")
if [ -n "$out" ]; then
    echo "$out"
    echo "kernel format check: conversions the kernel's printf reads differently (above)" >&2
    exit 1
fi
echo "kernel format check: ${#files[@]} files, every conversion means the same in the kernel"
