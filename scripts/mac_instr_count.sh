#!/bin/bash
# Instructions per dpp_add_mac / dpp_del_mac through the whole stack (module
# and emulated adapter, synchronous engine), counted by callgrind over 20000
# calls of each, with the functions that cost the most per call.
# Usage: scripts/mac_instr_count.sh [build dir] [functions shown]
set -e
dir=${1:-build/release}
top=${2:-25}
cmake --build "$dir" --target bench_mac >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for op in add del; do
    case $op in
    add) bm=BM_MacAddCounted fn=dpp_add_mac ;;
    del) bm=BM_MacDelCounted fn=dpp_del_mac ;;
    esac
    valgrind --tool=callgrind --toggle-collect=$fn --callgrind-out-file="$out/$op.cg" \
        "$dir/bench_mac" --benchmark_filter="^$bm/" >/dev/null 2>&1
    total=$(callgrind_annotate "$out/$op.cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    echo "$fn: $((total / 20000)) instructions per call"
    callgrind_annotate --inclusive=yes "$out/$op.cg" 2>/dev/null |
        awk -v n=20000 -v top="$top" '/^ *[0-9,]+ \(/ && $0 !~ /PROGRAM TOTALS/ {
            c = $1; gsub(",", "", c); name = $0; sub(/^ *[0-9,]+ \([^)]*\) +/, "", name);
            sub(/ \[.*$/, "", name); sub(/^\?\?\?:/, "", name); if (length(name) > 110) name = substr(name, 1, 110);
            if (shown < top + 12) { printf "  %7d  %s\n", c / n, name; shown++ } }' |
        grep -v -E 'libc_start|below main|benchmark::|BM_Mac|run_adds|0x0000|^ +[0-9]+  main$'
done
