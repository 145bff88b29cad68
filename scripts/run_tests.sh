#!/usr/bin/env bash
# Installs what is missing, then, for each preset named (default: all five,
# in this order):
#   default  build everything, run every test;
#   asan     the same with AddressSanitizer + UBSan;
#   tsan     build the test programs that hold threaded suites and run those
#            suites under ThreadSanitizer (a suite that runs several threads
#            has "Threads" in its name);
#   release  build everything at -O3, benchmarks included, and run every
#            test (the benchmarks are run by hand);
#   guest    corvane10e_np.ko built for Debian's kernel and tested in a QEMU
#            guest (scripts/kernel_guest_test.sh), skipped with a message where
#            its packages cannot be installed.  CI runs it from a line of its
#            own in .ci/run, where it may not be skipped, so a CI run of the
#            default list leaves it to that line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan tsan release guest)

# test_<dir> for every tests/<dir> whose sources define a *Threads* suite
threads_targets() {
  grep -lE '^[[:space:]]*TEST(_F|_P)?\([[:space:]]*[A-Za-z0-9_]*Threads[A-Za-z0-9_]*[[:space:]]*,' tests/*/*.cpp |
    xargs -r -n1 dirname | sort -u | xargs -r -n1 basename | sed 's/^/test_/'
}

for p in "${presets[@]}"; do
  if [ "$p" = guest ]; then
    echo "=== kernel module in a QEMU guest ==="
    if [ "${CI:-}" = true ] && [ $# -eq 0 ]; then
      echo "(run by .ci/run on its own line)"
    else
      bash scripts/kernel_guest_test.sh --optional
    fi
    continue
  fi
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
