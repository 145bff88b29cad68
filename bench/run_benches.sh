#!/bin/sh
# All DTB benchmarks in one run, medians of five repetitions, on the release
# build (cmake --preset release && cmake --build --preset release --target
# bench_hash bench_direct bench_dtb bench_mac).  Usage: bench/run_benches.sh [build dir]
set -e
dir=${1:-build/release}
for b in bench_hash bench_direct bench_dtb bench_mac; do
    "$dir/$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_filter=-Counted 2>&1 |
        grep -E '^(Run on|BM_.*_median)'
done
