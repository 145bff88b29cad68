#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, in each preset named
# (default: the plain build, the AddressSanitizer+UBSan build and "guest":
# corvane10e_np.ko built for Debian's kernel and tested in a QEMU guest,
# skipped with a message where its packages cannot be installed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan guest)
for p in "${presets[@]}"; do
  if [ "$p" = guest ]; then
    echo "=== kernel module in a QEMU guest ==="
    bash scripts/kernel_guest_test.sh --optional
    continue
  fi
  echo "=== preset $p ==="
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p"
  ctest --preset "$p"
done
