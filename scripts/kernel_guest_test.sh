#!/usr/bin/env bash
# The kernel module in a real kernel: builds corvane10e_np.ko and the
# corvane10e_cmd stand-in against the headers of Debian's linux-image-amd64
# (with objtool, the symbol/section gate and its self-test), checks the
# packaging (modinfo, a DKMS build), boots that kernel under QEMU (TCG) with
# an initramfs holding busybox, both modules and a static netlink client,
# and reads the verdict from the serial console log (see kernel/guest/init
# for the steps and scripts/kernel_guest_check.py for the checks).
#
#   kernel_guest_test.sh [--optional]
#
# --optional: when the packages cannot be installed, say so and exit 0
#   (the plain test command); never under CI=true, where that fails.
# NP_GUEST_BREAK=load|help|warn breaks one expectation inside the guest on
#   purpose (a truncated module, help printed with the log switched off, a
#   kernel warning from the stand-in); the test must then fail.
# NP_GUEST_DKMS=0 skips the DKMS build.
# Work files (build log, initramfs, console log) stay in build/kernel-guest/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

optional=0
[ "${1:-}" = "--optional" ] && optional=1
[ "${CI:-}" = "true" ] && optional=0
brk=${NP_GUEST_BREAK:-}
case "$brk" in ""|load|help|warn) ;; *) echo "NP_GUEST_BREAK: load, help or warn" >&2; exit 2 ;; esac

t_start=$(date +%s.%N)
secs_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f", b - a}'; }

if ! bash scripts/install_kernel_deps.sh; then
    if [ $optional -eq 1 ]; then
        echo "kernel guest test SKIPPED: the kernel, QEMU or busybox packages cannot be installed here"
        exit 0
    fi
    echo "kernel guest test FAILED: the packages it needs could not be installed" >&2
    exit 1
fi
kver=$(bash scripts/install_kernel_deps.sh --kver)
version=$(sed -n 's/^PACKAGE_VERSION="\(.*\)"/\1/p' kernel/dkms.conf)
work=$root/build/kernel-guest
out=$work/out
rm -rf "$work"
mkdir -p "$work"
fail() { echo "kernel guest test FAILED: $*" >&2; exit 1; }

# ---- build: both modules, objtool, gate and its self-test --------------------
echo "=== kernel module build for $kver ==="
t0=$(date +%s.%N)
if ! make -C kernel KVER="$kver" NP_BUILD="$out" -j"$(nproc)" all > "$work/build.log" 2>&1; then
    cat "$work/build.log"
    fail "the kernel build (see above)"
fi
t_build=$(secs_since "$t0")
grep -E 'gate|warning|error' "$work/build.log" || true
if grep -n 'objtool' "$work/build.log" | grep -v 'gate self-test'; then
    fail "objtool reported on the build"
fi
np_ko=$out/np/corvane10e_np.ko
cmd_ko=$out/corvane10e_cmd/corvane10e_cmd.ko

# ---- packaging -----------------------------------------------------------------
field() { modinfo -F "$1" "$2"; }
[ "$(field license "$np_ko")" = "GPL" ] || fail "modinfo licence is not GPL"
[ -n "$(field description "$np_ko")" ] || fail "modinfo has no description"
[ "$(field version "$np_ko")" = "$version" ] || fail "modinfo version is not $version"
[ "$(field depends "$np_ko")" = "corvane10e_cmd" ] || fail "modinfo depends is not corvane10e_cmd"
[ "$(field vermagic "$np_ko" | cut -d' ' -f1)" = "$kver" ] || fail "vermagic is not $kver"
echo "modinfo: licence GPL, version $version, depends corvane10e_cmd, vermagic $kver"

if [ "${NP_GUEST_DKMS:-1}" != 0 ]; then
    echo "=== DKMS build ==="
    # private trees: nothing is registered with the machine's DKMS
    dk=$work/dkms
    make -s -C kernel dkms-source NP_DKMS_SRC="$dk/src/corvane10e_np-$version" > /dev/null
    mkdir -p "$dk/tree" "$dk/install"
    dkms_opts=(--dkmstree "$dk/tree" --sourcetree "$dk/src" --installtree "$dk/install")
    if ! { dkms add "${dkms_opts[@]}" -m corvane10e_np -v "$version" &&
           dkms build "${dkms_opts[@]}" -m corvane10e_np -v "$version" -k "$kver"; } > "$work/dkms.log" 2>&1; then
        cat "$work/dkms.log"
        find "$dk/tree" -name make.log -exec cat {} + 2>/dev/null || true
        fail "dkms build"
    fi
    dkms_ko=$(find "$dk/tree/corvane10e_np/$version/$kver" -name 'corvane10e_np.ko*' | head -n 1)
    [ -n "$dkms_ko" ] || fail "dkms built no corvane10e_np.ko"
    [ "$(field version "$dkms_ko")" = "$version" ] || fail "the DKMS module's version is not $version"
    echo "dkms: built $(basename "$dkms_ko") for $kver"
fi

# ---- the guest -------------------------------------------------------------------
gcc -static -O2 -Wall -Wextra -Werror -o "$work/np-cmd-nl" kernel/guest/np_cmd_nl.c
rootfs=$work/rootfs
mkdir -p "$rootfs"/{bin,lib/np,proc,sys,dev}
cp /bin/busybox "$rootfs/bin/busybox"
cp "$work/np-cmd-nl" "$rootfs/bin/np-cmd-nl"
install -m 0755 kernel/guest/init "$rootfs/init"
cp "$np_ko" "$cmd_ko" "$rootfs/lib/np/"
(cd "$rootfs" && find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip -1) > "$work/initrd.gz"

echo "=== booting $kver under QEMU (${NP_GUEST_ACCEL:-tcg}) ==="
append="console=ttyS0 panic=-1 loglevel=4 log_buf_len=4M"
[ -z "$brk" ] || append="$append np_break=$brk"
t0=$(date +%s.%N)
set +e
timeout 300 qemu-system-x86_64 -machine q35 -accel "${NP_GUEST_ACCEL:-tcg}" -cpu max -smp 2 -m 512 \
    -display none -monitor none -no-reboot -serial "file:$work/console.log" \
    -kernel "/boot/vmlinuz-$kver" -initrd "$work/initrd.gz" -append "$append" < /dev/null
qemu_rc=$?
set -e
t_boot=$(secs_since "$t0")
[ $qemu_rc -eq 0 ] || { tail -n 40 "$work/console.log" || true; fail "QEMU exited with $qemu_rc"; }

grep '^NPTEST step' "$work/console.log" || true
if ! python3 scripts/kernel_guest_check.py "$work/console.log" module/cmd/source/dpp_cmd_shell.cpp --self-test; then
    echo "console log: $work/console.log" >&2
    fail "the guest's log"
fi

ko_size=$(stat -c %s "$np_ko")
strip --strip-debug -o "$work/corvane10e_np.stripped.ko" "$np_ko"
ko_stripped=$(stat -c %s "$work/corvane10e_np.stripped.ko")
echo "kernel build ${t_build} s (-j$(nproc)); corvane10e_np.ko ${ko_size} bytes (${ko_stripped} without debug info);" \
    "guest boot and checks ${t_boot} s; guest test wall time $(secs_since "$t_start") s"
echo "kernel-guest: 1 passed, 0 failed"
