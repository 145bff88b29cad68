#!/usr/bin/env bash
# Checks that the given objects or archives reference nothing outside what a
# kernel module may use, and carry no section the module loader ignores.
#   freestanding_check.sh [--expect-fail] FILE...
# Exit 0 when the files are clean (or, with --expect-fail, when they are not).
set -u
expect_fail=0
if [ "${1:-}" = "--expect-fail" ]; then expect_fail=1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--expect-fail] FILE..." >&2; exit 2; }

allowed_libc='^(memcpy|memmove|memset|memcmp|strlen|strnlen|strcmp|strncmp|vsnprintf|snprintf)$'
allowed_kernel='^(__fentry__|__stack_chk_fail|__x86_indirect_thunk_.*|__x86_return_thunk|_GLOBAL_OFFSET_TABLE_)$'
# the platform seam: every vxp_ function but the user-space test bed, and the sibling send
allowed_platform='^(vxp_[a-z0-9_]+|crvx_bar_chan_sync_msg_send)$'
forbidden_sections='^\.(init_array|fini_array|ctors|dtors|eh_frame|gcc_except_table|tbss|tdata)'

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
nm -u --format=posix "$@" 2>/dev/null | awk 'NF>=2 && $2=="U"{print $1}' | sort -u > "$tmp/undef"
nm --defined-only --format=posix "$@" 2>/dev/null | awk 'NF>=2{print $1}' | sort -u > "$tmp/def"
comm -23 "$tmp/undef" "$tmp/def" > "$tmp/external"

bad=0
while read -r sym; do
  [ -n "$sym" ] || continue
  if [[ "$sym" =~ ^vxp_user_ ]]; then
    echo "forbidden symbol (test-bed interface): $sym"; bad=1; continue
  fi
  if [[ "$sym" =~ $allowed_libc || "$sym" =~ $allowed_kernel || "$sym" =~ $allowed_platform ]]; then
    continue
  fi
  echo "forbidden symbol: $sym ($(echo "$sym" | c++filt))"; bad=1
done < "$tmp/external"

for f in "$@"; do
  while read -r sec; do
    if [[ "$sec" =~ $forbidden_sections ]]; then
      echo "forbidden section $sec in $f"; bad=1
    fi
  done < <(objdump -h "$f" 2>/dev/null | awk '$1 ~ /^[0-9]+$/ {print $2}' | sort -u)
done

if [ $expect_fail -eq 1 ]; then
  if [ $bad -eq 1 ]; then echo "forbidden use detected, as expected"; exit 0; fi
  echo "expected a forbidden use to be flagged, none was"; exit 1
fi
if [ $bad -eq 0 ]; then echo "freestanding check: clean ($(wc -l < "$tmp/external") external symbols)"; fi
exit $bad
