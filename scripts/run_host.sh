#!/usr/bin/env bash
# Installs what is missing, builds, and runs np-host (the module loaded on an
# emulated adapter) with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target np-host
exec ./build/default/np-host "$@"
