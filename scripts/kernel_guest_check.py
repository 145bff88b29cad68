#!/usr/bin/env python3
"""Verdict of the corvane10e_np guest test, read from the serial console log.

    kernel_guest_check.py CONSOLE_LOG SHELL_SOURCE [--self-test]

The guest (kernel/guest/init) prints "NPTEST step NAME rc=N" for every step
and the whole kernel log between "NPTEST dmesg begin" and "NPTEST dmesg end".
The log passes when every step succeeded, the load and unload lines of both
loads are there, every one of the 128 help rows (name and argument text, as
the command table in SHELL_SOURCE has them) was printed once, the line with
13 arguments was refused, and nothing anywhere on the console looks like a
kernel BUG, WARNING, Oops, KASAN/UBSAN report, panic or objtool message.

--self-test: the log must pass, and a copy broken in each of the ways above
must not (so the check itself is shown to catch each fault).
"""
import re
import sys

# the steps of kernel/guest/init, in order
STEPS = ["insmod_cmd", "insmod_np_1", "help", "print_level", "long_line", "concurrent", "rmmod_np_1",
         "insmod_np_2", "print_level_2", "rmmod_np_2", "rmmod_cmd"]
LOADS = 2
LIFECYCLE_LINES = ["[dpp_np_init] start.", "[dpp_np_init] success.",
                   "[dpp_np_exit] start.", "[dpp_np_exit] success."]
OVERSIZE_LINE = "dpp_cmd_exec: err [arg_num:13] oversize."
HELP_ROWS = 128
FAULT = re.compile(r"\b(BUG|WARNING|Oops|KASAN|UBSAN|objtool)\b|Call Trace|Kernel panic"
                   r"|general protection fault|kernel tried to execute")
# "[  12.345678] " before every kernel record printed by dmesg
STAMP = re.compile(r"^\[\s*\d+\.\d+\]\s?")
# the module's record header, "[crvx_np][VEXA_COMM_PRINT][369] "
RECORD = re.compile(r"^\[crvx_np\]\[[A-Za-z0-9_]+\]\[\d+\] ")


def help_rows(shell_source):
    """(name, doc) of every row of the command table, in table order."""
    text = open(shell_source, encoding="utf-8").read()
    rows = re.findall(r'^\s*DPP_CMD_ROW(?:_NA)?\(\s*(\w+)\s*,\s*"([^"]*)"\s*\)', text, re.M)
    if len(rows) != HELP_ROWS:
        raise SystemExit(f"{shell_source}: found {len(rows)} command rows, expected {HELP_ROWS} "
                         "(has the table changed shape?)")
    return rows


def module_records(lines):
    """Text of the module's records in the kernel log section."""
    out = []
    inside = False
    for line in lines:
        if line == "NPTEST dmesg begin":
            inside = True
        elif line == "NPTEST dmesg end":
            inside = False
        elif inside:
            body = STAMP.sub("", line)
            if RECORD.match(body):
                out.append(RECORD.sub("", body).rstrip())
    return out


def check(text, rows):
    """Problems found in the console log text; empty when it passes."""
    problems = []
    lines = text.splitlines()
    if "NPTEST end" not in lines or "NPTEST dmesg end" not in lines:
        problems.append("the guest did not finish its steps (no end marker)")
    for step in STEPS:
        seen = [l for l in lines if l.startswith(f"NPTEST step {step} rc=")]
        if not seen:
            problems.append(f"step {step} was not reached")
        elif seen[-1] != f"NPTEST step {step} rc=0":
            problems.append(f"step {step} failed: {seen[-1]}")

    records = module_records(lines)
    for want in LIFECYCLE_LINES:
        n = records.count(want)
        if n != LOADS:
            problems.append(f'"{want}" logged {n} times, expected {LOADS}')
    printed = [r for r in records if " | " in r]
    wrong = [f"{name} ({printed.count(f'{name:<40} | {doc}')}x)" for name, doc in rows
             if printed.count(f"{name:<40} | {doc}") != 1]
    if wrong:
        shown = ", ".join(wrong[:6]) + (", ..." if len(wrong) > 6 else "")
        problems.append(f"{len(wrong)} of {len(rows)} help rows not printed exactly once: {shown}")
    if len(printed) != len(rows):
        problems.append(f"{len(printed)} help rows printed, expected {len(rows)}")
    if OVERSIZE_LINE not in records:
        problems.append(f'the line with 13 arguments was not refused ("{OVERSIZE_LINE}" missing)')

    for i, line in enumerate(lines, 1):
        if FAULT.search(line):
            problems.append(f"kernel fault on the console, line {i}: {line.strip()}")
    return problems


def self_test(text, rows):
    lines = text.splitlines()
    victim = rows[len(rows) // 2][0]

    def without(pred):
        return "\n".join(l for l in lines if not pred(l)) + "\n"

    def replace(old, new):
        return "\n".join(new if l == old else l for l in lines) + "\n"

    warning = ("[    9.000001] ------------[ cut here ]------------\n"
               "[    9.000002] WARNING: CPU: 1 PID: 77 at mm/slub.c:4321 kfree+0x1/0x2\n"
               "[    9.000003] Call Trace:\n")
    cases = [
        ("a help row missing", without(lambda l: re.search(rf"\] {victim} +\| ", l) is not None), victim),
        ("the load line missing", without(lambda l: l.endswith("[dpp_np_init] success.")), "dpp_np_init"),
        ("the unload line missing", without(lambda l: l.endswith("[dpp_np_exit] start.")), "dpp_np_exit"),
        ("the refusal of the long line missing", without(lambda l: OVERSIZE_LINE in l), "13 arguments"),
        ("the module not loading", replace("NPTEST step insmod_np_1 rc=0", "NPTEST step insmod_np_1 rc=1"),
         "insmod_np_1"),
        ("the guest stopping early", without(lambda l: l.startswith("NPTEST step rmmod_cmd") or l == "NPTEST end"),
         "rmmod_cmd"),
        ("a kernel warning", text.replace("NPTEST dmesg end", warning + "NPTEST dmesg end"), "WARNING"),
    ]
    failed = 0
    for what, broken, word in cases:
        found = check(broken, rows)
        if not found:
            print(f"guest check self-test: {what} was let through", file=sys.stderr)
            failed += 1
        elif not any(word in p for p in found):
            print(f"guest check self-test: {what} refused without naming {word}: {found}", file=sys.stderr)
            failed += 1
    if failed:
        return 1
    print(f"guest check self-test: {len(cases)} broken logs refused")
    return 0


def main(argv):
    if len(argv) < 3 or len(argv) > 4 or (len(argv) == 4 and argv[3] != "--self-test"):
        print(__doc__, file=sys.stderr)
        return 2
    text = open(argv[1], encoding="utf-8", errors="replace").read()
    rows = help_rows(argv[2])
    problems = check(text, rows)
    if problems:
        print(f"guest check: {len(problems)} problem(s) in {argv[1]}:", file=sys.stderr)
        for p in problems[:40]:
            print(f"  {p}", file=sys.stderr)
        if len(problems) > 40:
            print(f"  ... and {len(problems) - 40} more", file=sys.stderr)
        return 1
    print(f"guest check: {len(STEPS)} steps, {LOADS} loads and unloads, {len(rows)} help rows, "
          "long line refused, no kernel fault")
    if len(argv) == 4:
        return self_test(text, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
