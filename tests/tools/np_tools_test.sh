#!/usr/bin/env bash
# np-host and np-cmd end to end:
#   np-cmd against a served np-host: replies, exit statuses 0 and 1, the
#   command's records in the host's kernel log; 2 for a usage error; 3 with
#   no host behind the socket, and with a socket nobody answers on;
#   np-host reading lines from a pipe: output, exit status, clean unload.
# usage: np_tools_test.sh NP_HOST NP_CMD WORK_DIR
set -uo pipefail
host=$1 cmd=$2 work=$3
mkdir -p "$work"
sock=$work/np_tools_test.sock
log=$work/np_tools_test.host.log
fails=0
hostpid=

fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
cleanup() { [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null; rm -f "$sock"; }
trap cleanup EXIT

# expect STATUS OUTPUT-PATTERN -- np-cmd args...
expect() {
    local want=$1 pattern=$2; shift 3
    local out rc
    out=$("$cmd" "$@" 2>&1); rc=$?
    [ "$rc" -eq "$want" ] || fail "np-cmd $* exited $rc, expected $want: $out"
    [ -z "$pattern" ] || grep -qE -- "$pattern" <<<"$out" || fail "np-cmd $* printed '$out', expected /$pattern/"
}

# ---- no host yet: 3; usage errors: 2
rm -f "$sock"
expect 3 "no np-host serves" -- --socket "$sock" --timeout 2 dpp_cmd_help
expect 2 "usage" -- --socket "$sock"
expect 2 "usage" -- --bogus dpp_cmd_help
expect 2 "usage" -- --timeout 0 dpp_cmd_help
expect 2 "at most 255" -- --socket "$sock" "$(printf 'x%.0s' $(seq 300))"

# a socket file with nobody reading it: no answer in time, 3
python3 - "$sock" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM); s.bind(sys.argv[1]); time.sleep(6)
PY
silent=$!
for _ in $(seq 50); do [ -S "$sock" ] && break; sleep 0.1; done
expect 3 "no answer" -- --socket "$sock" --timeout 1 dpp_cmd_help
kill "$silent" 2>/dev/null; wait "$silent" 2>/dev/null; rm -f "$sock"

# ---- a served host
"$host" --serve --socket "$sock" --slots 1 --pfs 2 </dev/null >"$log" 2>&1 &
hostpid=$!
for _ in $(seq 100); do grep -q "serving" "$log" && break; sleep 0.1; done
grep -q "serving $sock" "$log" || fail "np-host did not start serving: $(cat "$log")"

expect 0 "^success$" -- --socket "$sock" dpp_cmd_help
expect 0 "^success$" -- --socket "$sock" vexa_comm_set_print_level 2
expect 0 "^success$" -- --socket "$sock" diag_dpp_vport_register_info_prt
# a message id with no handler is refused: a failure reply
expect 1 "^failure" -- --socket "$sock" --id 7 dpp_cmd_help

kill -INT "$hostpid"; wait "$hostpid"; hrc=$?; hostpid=
[ "$hrc" -eq 0 ] || fail "served np-host exited $hrc: $(tail -5 "$log")"
# the help rows reached the host's kernel log, each once
for row in dpp_cmd_help vexa_comm_set_print_level diag_dpp_sdt_tbl_prt; do
    n=$(grep -cE "^<[0-9]>.*$row +\| " "$log")
    [ "$n" -eq 1 ] || fail "help row $row appears $n times in the host log"
done
grep -q "dpp_netlink_dispach_msg\|id 7 invalid\|ptr invalid" "$log" || fail "refused message id not logged"
grep -q "not freed\|violation" "$log" && fail "served np-host leaked: $(grep 'not freed\|violation' "$log")"

# ---- lines from a pipe
out=$(printf '%s\n' "# a comment" "" "vexa_comm_set_print_level 2" "help diag_dpp_sdt_tbl_prt" \
      "dpp_cmd_help" | "$host" --socket "$sock" --log-level 7 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "piped np-host exited $rc: $out"
grep -q "^diag_dpp_sdt_tbl_prt sdt_no$" <<<"$out" || fail "help NAME did not show the row's arguments: $out"
grep -q "np-host: reply success: vexa_comm_set_print_level 2" <<<"$out" || fail "piped line not run: $out"
grep -qE "^<[0-9]>.*dpp_cmd_help +\| none" <<<"$out" || fail "piped help output missing: $out"
grep -q "PFs unregistered" <<<"$out" || fail "piped np-host did not unload: $out"
[ -e "$sock" ] && fail "socket file left behind after the piped run"

# --log-level 3: errors and worse only, the help rows (level 6) not shown
out=$(printf 'dpp_cmd_help\nno_such_command 1\n' | "$host" --log-level 3 --socket "$sock" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "piped np-host --log-level 3 exited $rc: $out"
grep -qE "^<[4-7]>" <<<"$out" && fail "--log-level 3 showed records above level 3: $out"
{ grep -qE "^<3>" <<<"$out" && grep -q "FUNCTION : dpp_cmd_exec" <<<"$out"; } || fail "--log-level 3 hid the error record of an unknown command: $out"

# a failing line makes the exit status 1; the unload is still clean
out=$(printf 'help no_such_command\ndpp_cmd_help\n' | "$host" -q --socket "$sock" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "piped np-host with a failing line exited $rc: $out"
grep -q "not freed\|violation" <<<"$out" && fail "piped np-host leaked: $out"

# a line that is too long is refused, not cut
out=$(printf '%s\n' "dpp_cmd_help $(printf '1 %.0s' $(seq 200))" | "$host" -q --socket "$sock" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "piped np-host with a long line exited $rc: $out"

# empty input: load, unload, 0
"$host" -q --socket "$sock" </dev/null >/dev/null 2>&1 || fail "np-host with empty input failed"

if [ "$fails" -ne 0 ]; then
    echo "$fails checks failed"
    exit 1
fi
echo "all checks passed"
