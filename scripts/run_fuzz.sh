#!/usr/bin/env bash
# Builds the fuzz preset (clang 14, libFuzzer, AddressSanitizer + UBSan) and
# runs each fuzz target for a bounded time (NP_FUZZ_SECONDS, default 60)
# from its seed corpus in tests/fuzz/corpus/<target>/ (copied to
# build/fuzz/work/, so the repository's corpus stays as it is).  Fails on
# any crash, sanitizer report, leak, time-out or out-of-memory; the failing
# input and the log stay in build/fuzz/work/<target>/.
#   bash scripts/run_fuzz.sh [TARGET...]     (netlink shell agent by default)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
if ! command -v clang++-14 >/dev/null; then
    echo "installing: clang-14"
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang-14
fi
seconds=${NP_FUZZ_SECONDS:-60}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(netlink shell agent)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
    work=build/fuzz/work/$t
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp tests/fuzz/corpus/"$t"/* "$work/corpus/"
    echo "=== fuzz_$t for ${seconds} s ==="
    rc=0
    (cd "$work" && ../../fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix=./ corpus) >"$work/log" 2>&1 || rc=$?
    grep -E "^(#[0-9]+ +DONE|Done|stat::number_of_executed_units)" "$work/log" | tail -2 || true
    if [ "$rc" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^fuzz: " "$work/log" ||
       ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
        echo "FAIL: fuzz_$t (exit $rc); log and input in $work/" >&2
        grep -E -A20 "ERROR:|runtime error:|^fuzz: " "$work/log" | head -40 >&2 || true
        status=1
    else
        echo "ok: fuzz_$t"
    fi
done
exit $status
