#!/usr/bin/env python3
"""Every call the module's public headers declare has a definition with C
linkage in the module's libraries, and the headers declare the whole
exported API.

    api_check.py --cc CC --include DIR --header NAME... --archives LIB...
                 [--calls FILE] [--pending FILE] [--expect-missing NAME,...]

The headers are compiled as C (as a C caller sees them) and every function
they declare is looked for among the global text symbols of the archives
(nm).  A declared call with no definition, or with
only a C++-linkage one (a mangled name), is missing.  --calls names the
calls the API must hold (one name a line); those the headers do not
declare are missing too, and each of them must take DPP_PF_INFO_T * first.

--pending names calls known to be missing, one a line: the name, then the
reason.  When every missing call is pending the check is skipped (exit 77)
with the names and reasons; a missing call that is not pending fails it
(exit 1).  A pending call that is no longer missing is reported, so that
its line can go.  --expect-missing (for the check's own fixture) passes
exactly when the missing calls are the ones named.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

SKIP = 77


def declarations(cc, include, header):
    """(name, parameter types) of every function declared by the header or
    by a header of the include directory that it includes, as the C
    compiler lists them (-aux-info): wrapped prototypes, comments and
    macros need no parsing here."""
    with tempfile.TemporaryDirectory() as tmp:
        aux = os.path.join(tmp, "aux")
        path = os.path.join(include, header)
        out = subprocess.run([cc, "-fsyntax-only", "-aux-info", aux, "-x", "c", "-I", include, path],
                             capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit("compiling %s as C failed:\n%s" % (path, out.stderr))
        with open(aux) as f:
            lines = f.read().splitlines()
    found = []
    prefix = include.rstrip("/") + "/"
    for line in lines:
        # "/* FILE:LINE:NC */ extern TYPE NAME (ARGS);"
        m = re.match(r"^/\* (\S+):\d+:\w+ \*/ *extern [^(]*?\b([A-Za-z_]\w*) \((.*)\);", line)
        if m and m.group(1).startswith(prefix):
            found.append((m.group(2), m.group(3).strip()))
    return found


def defined_symbols(archives):
    """C-linkage global text symbols, and the demangled names of C++ ones."""
    out = subprocess.run(["nm", "-g", "--defined-only", "--format=posix"] + archives, capture_output=True,
                         text=True)
    if out.returncode != 0:
        sys.exit("nm failed:\n%s" % out.stderr)
    c_names, mangled = set(), []
    for line in out.stdout.splitlines():
        f = line.split()
        if len(f) < 2 or f[0].endswith(":") or f[1] not in ("T", "W"):
            continue
        if f[0].startswith("_Z"):
            mangled.append(f[0])
        else:
            c_names.add(f[0])
    cpp_names = set()
    if mangled:
        dm = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True, text=True)
        for d in dm.stdout.splitlines():
            cpp_names.add(d.split("(")[0].split("::")[-1])
    return c_names, cpp_names


def read_list(path):
    """name -> rest of the line, comments and blank lines skipped."""
    items = {}
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, _, rest = line.partition(" ")
                items[name] = rest.strip()
    return items


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cc", required=True)
    ap.add_argument("--include", required=True)
    ap.add_argument("--header", action="append", required=True)
    ap.add_argument("--archives", nargs="+", required=True)
    ap.add_argument("--calls")
    ap.add_argument("--pending")
    ap.add_argument("--expect-missing")
    a = ap.parse_args()

    declared = {}
    for h in a.header:
        for name, params in declarations(a.cc, os.path.abspath(a.include), h):
            declared.setdefault(name, params)
    c_names, cpp_names = defined_symbols(a.archives)

    missing = {}   # name -> why
    for name in sorted(declared):
        if name not in c_names:
            missing[name] = ("defined with C++ linkage only" if name in cpp_names else "declared, not defined")
    calls = read_list(a.calls) if a.calls else {}
    wrong_first = []
    for name in sorted(calls):
        if name not in declared:
            missing.setdefault(name, "not declared in the public headers")
        elif not re.match(r"^DPP_PF_INFO_T\s*\*", declared[name]):
            wrong_first.append(name)
    pending = read_list(a.pending) if a.pending else {}

    print("public headers declare %d calls; %d of them defined with C linkage" %
          (len(declared), len([n for n in declared if n in c_names])))
    if calls:
        print("exported API: %d calls, %d declared" % (len(calls), len([n for n in calls if n in declared])))
    for name in wrong_first:
        print("FIRST ARGUMENT: %s(%s) does not take DPP_PF_INFO_T * first" % (name, declared[name]))
    unexpected = [n for n in missing if n not in pending]
    for name in unexpected:
        print("MISSING: %s (%s)" % (name, missing[name]))
    for name in sorted(n for n in pending if n not in missing):
        print("note: %s is no longer missing; its line in the pending list can go" % name)

    failed = bool(unexpected or wrong_first)
    if a.expect_missing is not None:
        want = set(n for n in a.expect_missing.split(",") if n)
        if set(missing) == want and not wrong_first:
            print("exactly the expected calls reported missing")
            return 0
        print("expected missing: %s; reported: %s" % (sorted(want), sorted(missing)))
        return 1
    if failed:
        return 1
    waiting = [n for n in missing if n in pending]
    if waiting:
        print("SKIPPED: %d exported calls are still missing, each waiting for the work that builds it:" %
              len(waiting))
        for name in waiting:
            print("  %s (%s): %s" % (name, missing[name], pending[name]))
        return SKIP
    print("every exported call is declared and defined with C linkage")
    return 0


if __name__ == "__main__":
    sys.exit(main())
