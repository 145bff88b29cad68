#!/usr/bin/env bash
# Installs what is missing, then, for each preset named (default: all four,
# in this order):
#   default  build everything, run every test;
#   asan     the same with AddressSanitizer + UBSan;
#   tsan     build the test programs that hold threaded suites and run those
#            suites under ThreadSanitizer (a suite that runs several threads
#            has "Threads" in its name);
#   release  build everything at -O3, benchmarks included, and run every
#            test (the benchmarks are run by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan tsan release)

# test_<dir> for every tests/<dir> whose sources define a *Threads* suite
threads_targets() {
  grep -lE '^[[:space:]]*TEST(_F|_P)?\([[:space:]]*[A-Za-z0-9_]*Threads[A-Za-z0-9_]*[[:space:]]*,' tests/*/*.cpp |
    xargs -r -n1 dirname | sort -u | xargs -r -n1 basename | sed 's/^/test_/'
}

for p in "${presets[@]}"; do
  echo "=== preset $p ==="
  cmake --preset "$p" >/dev/null
  case "$p" in
    tsan)
      mapfile -t targets < <(threads_targets)
      if [ ${#targets[@]} -eq 0 ]; then
        echo "no Threads suites found" >&2
        exit 1
      fi
      cmake --build --preset "$p" --target "${targets[@]}"
      ctest --preset "$p" -R Threads --no-tests=error
      ;;
    *)
      cmake --build --preset "$p"
      ctest --preset "$p"
      ;;
  esac
done
