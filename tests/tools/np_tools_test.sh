#!/usr/bin/env bash
# np-host and np-cmd end to end:
#   np-cmd against a served np-host: replies, exit statuses 0 and 1, the
#   command's records in the host's kernel log; 2 for a usage error; 3 with
#   no host behind the socket, and with a socket nobody answers on;
#   np-host reading lines from a pipe: output, exit status, clean unload;
#   one command of each family (vport table, MACs, multicast, broadcast and
#   promiscuous, VLAN, RSS, LAG/uplink/PTP, counters, RDMA, QoS maps,
#   SDT/hash/SMMU0/DTB, channels and registrations) through np-cmd and
#   through a pipe, each with the record it must print, and the pipe's
#   --log-level filter over them.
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


# One command line of each family, after the lines that set up what it
# prints, and an extended regular expression for the record it must log
# (the record's message, after "<level>[crvx_np][routine][line] ").
families=(
    "diag_dpp_vport_table_init 0 0x100"                                     ""
    "diag_dpp_vport_table_set 0 0x100 10 1500"                              ""
    "diag_dpp_vport_table_prt 0 0x100"                                      "^10 mtu = 1500$"
    "diag_dpp_vport_mac_add 0 0x100 0 0x11 0x22 0x33 0x44 0x55"             ""
    "diag_dpp_vport_mac_prt 0 0x100"                                        "^slot: 0 vport: 0x0100 mac: 00:11:22:33:44:55$"
    "diag_dpp_vport_mc_mac_add 0 0x100 1 0 0x5e 0 0 1"                      ""
    "diag_dpp_vport_mc_mac_prt 0 0x100"                                     "^slot: 0 vport: 0x0100 mac: 01:00:5e:00:00:01$"
    "diag_dpp_vport_uc_promisc_table_set 0 0x100 1"                         ""
    "diag_dpp_vport_uc_promisc_table_prt 0 0x100"                           "^pf enable$"
    "diag_dpp_vlan_filter_init 0 0x100"                                     ""
    "diag_dpp_add_vlan_filter 0 0x100 100"                                  ""
    "diag_dpp_vlan_filter_table_prt 0 0x100 0"                              "^vport_bitmap\\[12\\]: 0x08$"
    "diag_dpp_rxfh_set 0 0x100 1 2 3 4 4"                                   ""
    "diag_dpp_rxfh_prt 0 0x100"                                             "^\\[diag_dpp_rxfh_prt\\] qid248: 0x0001 qid249: 0x0002 .* qid255: 0x0004$"
    "diag_dpp_lag_group_create 0 0x100 1"                                   ""
    "diag_dpp_lag_table_prt 0 0x100 1"                                      "^bond_mode = 2$"
    "diag_dpp_stat_mc_packet_rx_cnt_prt 0 0x100 1 0"                        "^\\[diag_dpp_stat_mc_packet_rx_cnt_prt\\] pkt_cnt: 0$"
    "diag_dpp_rdma_trans_item_add 0 0x100 0 0x11 0x22 0x33 0x44 0x66 7"     ""
    "diag_dpp_hash_item_prt 0 90"                                           "^slot:0 sdt:90 vhca_id:0x7 rdma-mac:00:11:22:33:44:66$"
    "diag_dpp_tm_pport_dscp_map_table_set 0 0x100 2 46 5"                   ""
    "diag_dpp_tm_pport_dscp_map_table_prt 0 0x100 2 46"                     "^up = 5$"
    "diag_dpp_sdt_tbl_prt 1"                                                "^eram_mode +: 0x00000003$"
    "diag_dpp_se_smmu0_wr64 0 0x100 0x100 2 0x11111111 0x22222222"          ""
    "diag_dpp_se_smmu0_rd64 0 0x100 0x100 2"                                "^base_addr\\[0x00000100\\] index\\[0x00000002\\] value\\[0x11111111 0x22222222\\] $"
    "diag_dpp_pcie_channel_prt"                                             "^\\|slot:0  vport:0x100  pcie_id:0x101$"
    "diag_dpp_vport_register_info_prt"                                      "^slot: 0 vport: 0x0100 device: 0000:3b:00.1 registered.$"
)
# the messages of a log's records, one per line (a record's message may
# start with a line break: that empty line is dropped)
messages() { sed -E 's/^<[0-7]>\[crvx_np\]\[[A-Z_]+\]\[[0-9]+\] ?//' "$@" | grep -v '^$'; }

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

# every family through np-cmd: a success reply each, and its record logged
for ((i = 0; i < ${#families[@]}; i += 2)); do
    # shellcheck disable=SC2086
    expect 0 "^success$" -- --socket "$sock" ${families[i]}
done

kill -INT "$hostpid"; wait "$hostpid"; hrc=$?; hostpid=
[ "$hrc" -eq 0 ] || fail "served np-host exited $hrc: $(tail -5 "$log")"
# the help rows reached the host's kernel log, each once
for row in dpp_cmd_help vexa_comm_set_print_level diag_dpp_sdt_tbl_prt; do
    n=$(grep -cE "^<[0-9]>.*$row +\| " "$log")
    [ "$n" -eq 1 ] || fail "help row $row appears $n times in the host log"
done
grep -q "dpp_netlink_dispach_msg\|id 7 invalid\|ptr invalid" "$log" || fail "refused message id not logged"
grep -q "not freed\|violation" "$log" && fail "served np-host leaked: $(grep 'not freed\|violation' "$log")"
msgs=$(messages "$log")
for ((i = 0; i < ${#families[@]}; i += 2)); do
    want=${families[i + 1]}
    [ -z "$want" ] || grep -qE -- "$want" <<<"$msgs" || fail "np-cmd ${families[i]}: no record /$want/ in the host log"
done

# ---- lines from a pipe
out=$(printf '%s\n' "# a comment" "" "vexa_comm_set_print_level 2" "help diag_dpp_sdt_tbl_prt" \
      "dpp_cmd_help" | "$host" --socket "$sock" --log-level 7 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "piped np-host exited $rc: $out"
grep -q "^diag_dpp_sdt_tbl_prt sdt_no$" <<<"$out" || fail "help NAME did not show the row's arguments: $out"
grep -q "np-host: reply success: vexa_comm_set_print_level 2" <<<"$out" || fail "piped line not run: $out"
grep -qE "^<[0-9]>.*dpp_cmd_help +\| none" <<<"$out" || fail "piped help output missing: $out"
grep -q "PFs unregistered" <<<"$out" || fail "piped np-host did not unload: $out"
[ -e "$sock" ] && fail "socket file left behind after the piped run"

# every family through a pipe, with --log-level 6: each line's success
# reply and record; the debug records that print level 5 turns on (level
# 7) are not shown, the info records (6) are
lines=("vexa_comm_set_print_level 5")
for ((i = 0; i < ${#families[@]}; i += 2)); do lines+=("${families[i]}"); done
out=$(printf '%s\n' "${lines[@]}" | "$host" --log-level 6 --socket "$sock" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "piped np-host with every family exited $rc: $(tail -20 <<<"$out")"
msgs=$(messages <<<"$out")
for ((i = 0; i < ${#families[@]}; i += 2)); do
    grep -qxF "np-host: reply success: ${families[i]}" <<<"$out" || fail "piped ${families[i]}: no success reply"
    want=${families[i + 1]}
    [ -z "$want" ] || grep -qE -- "$want" <<<"$msgs" || fail "piped ${families[i]}: no record /$want/"
done
grep -qE "^<7>" <<<"$out" && fail "--log-level 6 showed debug records: $(grep -m3 -E '^<7>' <<<"$out")"
grep -qE "^<6>" <<<"$out" || fail "--log-level 6 hid the info records"
# the same lines at the default level do log debug records: the filter hid them
n7=$(printf '%s\n' "${lines[@]}" | "$host" --socket "$sock" 2>&1 | grep -cE "^<7>" || true)
[ "$n7" -gt 0 ] || fail "print level 5 logged no debug record to filter"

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
