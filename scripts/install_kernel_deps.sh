#!/usr/bin/env bash
# Installs the Debian packages the kernel module build and its guest test
# need, when they are missing: Debian's kernel image, the headers of exactly
# that kernel, QEMU, busybox and the build tools.
#   install_kernel_deps.sh          install what is missing
#   install_kernel_deps.sh --kver   print the kernel release of the installed
#                                   linux-image-amd64 (e.g. 6.1.0-58-amd64)
# The build machine's running kernel is not the target: the headers follow
# the image package.
set -euo pipefail

image_kver() {
    # linux-image-amd64 depends on linux-image-<release>
    dpkg-query -W -f='${Depends}\n' linux-image-amd64 2>/dev/null |
        tr ',' '\n' | sed -n 's/^ *linux-image-\([0-9][^ ]*\).*/\1/p' | head -n 1
}

if [ "${1:-}" = "--kver" ]; then
    kver=$(image_kver)
    [ -n "$kver" ] || { echo "linux-image-amd64 is not installed" >&2; exit 1; }
    echo "$kver"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
updated=0
install() {
    local missing=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "installing: ${missing[*]}"
    if [ $updated -eq 0 ]; then
        $SUDO apt-get update -qq
        updated=1
    fi
    $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

install linux-image-amd64 qemu-system-x86 busybox-static cpio gzip kmod make gcc libc6-dev binutils \
    python3 dkms
kver=$(image_kver)
[ -n "$kver" ] || { echo "cannot tell the kernel release of linux-image-amd64" >&2; exit 1; }
install "linux-headers-$kver"
[ -f "/boot/vmlinuz-$kver" ] || { echo "/boot/vmlinuz-$kver is missing" >&2; exit 1; }
[ -f "/lib/modules/$kver/build/Makefile" ] || { echo "no kernel build tree for $kver" >&2; exit 1; }
