#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, in each preset named
# (default: the plain build and the AddressSanitizer+UBSan build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan)
for p in "${presets[@]}"; do
  echo "=== preset $p ==="
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p"
  ctest --preset "$p"
done
