#!/usr/bin/env python3
"""golden_trace.py -- runs one golden-trace case of the headless game and compares its trace.

A case is a folder holding:
  args           options for zandoro-headless, one line (e.g. "--frames 600 --no-sound-card")
  keys.txt       the key script (optional)
  expected.jsonl the expected excerpts: one JSON object a line, each with "retrace" and any keys
                 of the trace line of that retrace. Values compare exactly, except that an
                 object compares only the keys it names and "cast" may be given as a list of
                 such partial objects (matched in order, same length). Two derived keys:
                 "ego" (the first cast entry of type 2, or null) and "cast_types" (the
                 types of the cast in order).

Usage: golden_trace.py HEADLESS RUN_DIR CASE_DIR           compare; status 1 on a difference
       golden_trace.py --update HEADLESS RUN_DIR CASE_DIR  rewrite expected.jsonl's values from
                                                           a new run (same retraces and keys)
The run happens in a fresh copy of RUN_DIR, so files it writes (high.scr) start from nothing.
"""
import json
import os
import shlex
import shutil
import subprocess
import sys

from run_dir import fresh_run_dir


def run_case(headless, run_dir, case_dir):
    work = fresh_run_dir(run_dir, "zandoro-golden-")
    try:
        trace = os.path.join(work, "trace.jsonl")
        with open(os.path.join(case_dir, "args")) as f:
            args = shlex.split(f.read())
        cmd = [headless, "--dir", work, "--trace", trace] + args
        # Absolute: the program changes into the run copy (--dir) before it reads the script.
        keys = os.path.abspath(os.path.join(case_dir, "keys.txt"))
        if os.path.exists(keys):
            cmd += ["--keys", keys]
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
        if done.returncode != 0:
            sys.stderr.write(done.stderr.decode(errors="replace"))
            raise SystemExit("zandoro-headless ended with status %d" % done.returncode)
        lines = {}
        with open(trace) as f:
            for line in f:
                obj = json.loads(line)
                lines[obj["retrace"]] = obj
        return lines, done.stdout.decode(errors="replace")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def derived(line, key):
    if key == "ego":
        return next((a for a in line["cast"] if a["type"] == 2), None)
    if key == "cast_types":
        return [a["type"] for a in line["cast"]]
    if key == "stdout":
        return None
    return line.get(key, "<missing>")


def matches(expected, actual):
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(
            k in actual and matches(v, actual[k]) for k, v in expected.items())
    if isinstance(expected, list):
        return (isinstance(actual, list) and len(expected) == len(actual)
                and all(matches(e, a) for e, a in zip(expected, actual)))
    return expected == actual


def refreshed(expected, actual):
    """The actual value cut to the shape of the expected one."""
    if isinstance(expected, dict) and isinstance(actual, dict):
        return {k: refreshed(v, actual.get(k)) for k, v in expected.items()}
    if isinstance(expected, list) and isinstance(actual, list) and expected and \
            all(isinstance(e, dict) for e in expected):
        shape = expected[0]
        return [refreshed(shape, a) for a in actual]
    return actual


def main():
    argv = sys.argv[1:]
    update = argv[:1] == ["--update"]
    if update:
        argv = argv[1:]
    if len(argv) != 3:
        raise SystemExit(__doc__)
    headless, run_dir, case_dir = argv
    lines, stdout = run_case(headless, run_dir, case_dir)
    path = os.path.join(case_dir, "expected.jsonl")
    with open(path) as f:
        wanted = [json.loads(l) for l in f if l.strip()]
    out, failures = [], 0
    for want in sorted(wanted, key=lambda w: w["retrace"]):
        r = want["retrace"]
        line = lines.get(r)
        new = {"retrace": r}
        for key, value in want.items():
            if key == "retrace":
                continue
            if key == "stdout_has":
                actual = value if value in stdout else stdout.strip()[-200:]
            elif line is None:
                actual = "<no trace line>"
            else:
                actual = derived(line, key)
            new[key] = refreshed(value, actual)
            if not update and not matches(value, actual):
                failures += 1
                if failures == 1:
                    print("first difference at retrace %d, key %s" % (r, key))
                print("  retrace %d %s: expected %s" % (r, key, json.dumps(value)))
                print("  retrace %d %s: actual   %s" % (r, key, json.dumps(actual)))
        out.append(new)
    if update:
        with open(path, "w") as f:
            for o in out:
                f.write(json.dumps(o, separators=(", ", ": ")) + "\n")
        print("updated", path)
        return
    if failures:
        raise SystemExit(1)
    print("%s: %d excerpts match" % (os.path.basename(case_dir.rstrip("/")), len(wanted)))


if __name__ == "__main__":
    main()
