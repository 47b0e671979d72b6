#!/usr/bin/env python3
"""recording.py -- recordings of the headless game: a run written down with --record replays
with --replay to the same trace, retrace for retrace, in a folder without the run's high-score
table (the recording brings it), and recording the replay writes the same file again; a recording that no longer fits the run (another version, a clock reading at another
retrace or one too many, a malformed line) stops the replay with one line on stderr, naming the
line where it can, and a non-zero status.

Usage: recording.py ZANDORO_HEADLESS RUN_DIR
"""
import os
import shutil
import struct
import subprocess
import sys

from run_dir import fresh_run_dir

# A game started, shots fired, Tibbo run left and right, a few letters typed, the clock set.
KEYS = ("5 down F1\n8 up F1\n200 down Space\n203 up Space\n300 down Left\n340 up Left\n"
        "360 down Right\n420 up Right\n500 down Space\n502 up Space\n600 type ab\n")
FRAMES = "1500"
# A table of the player's own: ZED first with 987,654 (name, finished, score, date, time).
TABLE = struct.pack("<9sBIII", b"ZED", 1, 987654, 0, 0) + bytes(22 * 9)


def run(program, run_dir, *args, table=None):
    work = fresh_run_dir(run_dir, "zandoro-recording-")
    try:
        if table:
            open(os.path.join(work, "high.scr"), "wb").write(table)
        done = subprocess.run([program, "--dir", work, *args], capture_output=True, timeout=300)
        trace_path = os.path.join(work, "trace.jsonl")
        trace = open(trace_path, "rb").read() if os.path.exists(trace_path) else b""
        return done.returncode, done.stderr.decode(errors="replace"), trace
    finally:
        shutil.rmtree(work)


def fail(message):
    print("recording: " + message, file=sys.stderr)
    sys.exit(1)


def main():
    program, run_dir = sys.argv[1], sys.argv[2]
    scratch = fresh_run_dir(run_dir, "zandoro-recording-files-")
    try:
        keys = os.path.join(scratch, "keys.txt")
        first = os.path.join(scratch, "first.txt")
        again = os.path.join(scratch, "again.txt")
        open(keys, "w").write(KEYS)
        status, err, trace = run(program, run_dir, "--frames", FRAMES, "--clock", "17:03:41.250",
                                 "--keys", keys, "--record", first, "--trace", "trace.jsonl",
                                 table=TABLE)
        if status != 0 or len(trace.splitlines()) != int(FRAMES) or b'"high":987654' not in trace:
            fail(f"the recorded run: status {status}, {len(trace.splitlines())} lines\n{err}")
        lines = open(first).read().splitlines()
        times = [i for i, line in enumerate(lines) if " time " in line and line[0] != "0"]
        if not times:
            fail("the recorded run read the clock only before its first retrace")

        status, err, replayed = run(program, run_dir, "--replay", first, "--record", again,
                                    "--trace", "trace.jsonl")
        if status != 0:
            fail(f"the replay: status {status}\n{err}")
        if replayed != trace:
            a, b = trace.splitlines(), replayed.splitlines()
            at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            fail(f"the replay's trace differs from retrace {at + 1} ({len(b)} lines, {len(a)} recorded)")
        if open(again).read() != open(first).read():
            fail("recording the replay did not write the same recording")

        # Recordings that stop fitting, each with the line of stderr it must give and its status.
        moved = list(lines)
        number, rest = moved[times[0]].split(" ", 1)
        moved[times[0]] = f"{int(number) + 1} {rest}"
        cases = [
            ("another version", [lines[0].replace("Zandoro 1", "Zandoro 0")] + lines[1:],
             2, ":1: a recording of Zandoro 0"),
            ("a time read at another retrace", moved, 3,
             f"stops matching at retrace {number}: it reads the time where line {times[0] + 1}"),
            ("too many readings", lines[:times[-1]] + lines[times[-1] + 1:], 3,
             "it reads the time more often than recorded"),
            ("too few readings", lines[:-1] + [f"{FRAMES} time 23:59:59.999", lines[-1]], 3,
             f"it ends with 1 of the recorded clock readings not read (line {len(lines)} the"),
            ("a malformed line", lines[:6] + ["12 down Nokey"] + lines[6:], 2,
             ':7: unknown key "Nokey"'),
            ("a line out of order", lines[:-1] + ["1 down A", lines[-1]], 2,
             f":{len(lines)}: retrace 1 is before the line above"),
            ("not a recording", ["5 down A"], 2, ":1: not a recording"),
        ]
        for name, text, want_status, want in cases:
            bad = os.path.join(scratch, "bad.txt")
            open(bad, "w").write("\n".join(text) + "\n")
            status, err, _ = run(program, run_dir, "--replay", bad)
            if status != want_status or len(err.splitlines()) != 1 or want not in err:
                fail(f"{name}: status {status} (want {want_status}), stderr:\n{err}"
                     f"(want one line with \"{want}\")")
        status, err, _ = run(program, run_dir, "--replay", first, "--keys", keys)
        if status == 0 or "no --keys with it" not in err:
            fail(f"--replay with --keys: status {status}\n{err}")
    finally:
        shutil.rmtree(scratch)
    print("recordings replay their runs exactly and refuse what does not fit")


if __name__ == "__main__":
    main()
