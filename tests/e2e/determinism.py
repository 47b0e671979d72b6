#!/usr/bin/env python3
"""determinism.py -- the same runs of the headless game in several build trees, compared byte
for byte.

Every tree builds the same program from the same sources with another compiler, optimiser or
sanitizer; a difference in what they show, play or write is undefined behaviour, an uninitialised
read or a floating-point difference somewhere. Each case runs once in each tree, in a fresh copy
of that tree's run folder, and keeps the whole per-retrace trace, the mixed sound (WAV), the
screenshots, the files the run wrote (high.scr) and its output and status. The data each tree
built (data.znd, scripts.znd) is compared too. The cases:
  boss        a game from the title to round 6, the boss fought to the finale, with the sound card
  demo        the title left alone until demonstrations have played, with the sound card
  demo_clock  the same at another time of day (another round and other pods and power-ups)
  speaker     the boss fight again on a machine without a sound card (the speaker's sound)
  entry       a game lost with a table score, a name typed and saved
Status 1 on any difference, naming the case, the file and the trees; for a trace, the first
retrace that differs.

Usage: determinism.py BUILD_DIR BUILD_DIR [BUILD_DIR ...]
"""
import hashlib
import os
import shlex
import shutil
import subprocess
import sys

from run_dir import fresh_run_dir

HERE = os.path.dirname(os.path.abspath(__file__))
BOSS = os.path.join(HERE, "golden", "boss")
ENTRY_KEYS = "100 down F1\n102 up F1\n800 type Mira\n830 down Enter\n832 up Enter\n"


def boss_args(sound_card):
    """The golden boss case; with the sound card its round starts 10 retraces sooner, so the
    fight's keys (and god mode) come 10 sooner too."""
    with open(os.path.join(BOSS, "args")) as f:
        args = shlex.split(f.read())
    if not sound_card:
        return args + ["--keys", os.path.join(BOSS, "keys.txt"), "--shot", "3000:boss.png"]
    args.remove("--no-sound-card")
    args[args.index("570:god=1")] = "560:god=1"
    return args + ["--keys", os.path.join(HERE, "determinism_boss_keys.txt"),
                   "--shot", "1500:boss.png"]


CASES = {
    "boss": boss_args(True),
    "demo": ["--frames", "4000", "--shot", "1500:demo.png", "--shot", "3900:demo_late.png"],
    "demo_clock": ["--frames", "4000", "--clock", "18:42:53.750", "--shot", "2500:demo.png"],
    "speaker": boss_args(False),
    "entry": ["--frames", "1700", "--poke", "400:score=250000", "--poke", "400:men=0",
              "--keys", "keys.txt", "--shot", "820:name.png", "--shot", "1200:table.png"],
}
# What a case must show besides matching, so that it keeps testing what it is named for.
SHOWS = {
    "boss": ("the finale", lambda out: b'"finished":1' in out["trace.jsonl"]),
    "demo": ("a demonstration", lambda out: b'"demo":1' in out["trace.jsonl"]),
    "demo_clock": ("a demonstration", lambda out: b'"demo":1' in out["trace.jsonl"]),
    "speaker": ("the finale", lambda out: b'"finished":1' in out["trace.jsonl"]),
    "entry": ("Mira saved in high.scr", lambda out: b"Mira" in out.get("high.scr", b"")),
}
DATA_FILES = ["data.znd", "scripts.znd"]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run_case(build, name, args):
    """The case's files in BUILD's tree: {file name: bytes}, with 'status' and 'stdout'."""
    work = fresh_run_dir(os.path.join(build, "run"), "zandoro-determinism-")
    try:
        given = set(os.listdir(work))
        if name == "entry":
            with open(os.path.join(work, "keys.txt"), "w") as f:
                f.write(ENTRY_KEYS)
            given.add("keys.txt")
        headless = os.path.join(build, "tools", "headless", "zandoro-headless")
        cmd = [headless, "--dir", work, "--trace", "trace.jsonl", "--audio", "sound.wav"] + args
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1200)
        outputs = {"status": str(done.returncode).encode(), "stdout": done.stdout}
        for file in sorted(set(os.listdir(work)) - given):
            with open(os.path.join(work, file), "rb") as f:
                outputs[file] = f.read()
        if done.returncode != 0:
            sys.stderr.write(done.stderr.decode(errors="replace"))
        return outputs
    finally:
        shutil.rmtree(work, ignore_errors=True)


def first_trace_difference(a, b):
    for number, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), start=1):
        if x != y:
            return "first at trace line %d" % number
    return "one trace is longer (%d against %d lines)" % (len(a.splitlines()), len(b.splitlines()))


def first_byte_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return "%d against %d bytes, first difference at byte %d" % (len(a), len(b), at)


def compare(name, runs):
    """Problems found between the trees' outputs of one case (the first tree is the reference)."""
    problems = []
    reference_build, reference = runs[0]
    if reference["status"] != b"0":
        problems.append("%s: ended with status %s in %s" % (name, reference["status"].decode(),
                                                          reference_build))
    what, shown = SHOWS[name]
    if not shown(reference):
        problems.append("%s: does not show %s in %s" % (name, what, reference_build))
    for build, outputs in runs[1:]:
        for file in sorted(set(reference) | set(outputs)):
            mine, theirs = reference.get(file), outputs.get(file)
            if mine == theirs:
                continue
            if mine is None or theirs is None:
                problems.append("%s: %s written only in %s" % (
                    name, file, reference_build if theirs is None else build))
                continue
            why = first_trace_difference(mine, theirs) if file == "trace.jsonl" else \
                first_byte_difference(mine, theirs)
            problems.append("%s: %s differs between %s and %s (%s)" % (
                name, file, reference_build, build, why))
    return problems


def main():
    builds = sys.argv[1:]
    if len(builds) < 2:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    problems = []
    for file in DATA_FILES:
        digests = {build: digest(os.path.join(build, "run", file)) for build in builds}
        if len(set(digests.values())) != 1:
            problems.append("%s differs between the trees: %s" % (file, digests))
    for name, args in CASES.items():
        runs = [(build, run_case(build, name, args)) for build in builds]
        found = compare(name, runs)
        problems += found
        outputs = runs[0][1]
        summary = ", ".join("%s %s" % (file, hashlib.sha256(data).hexdigest()[:12])
                            for file, data in sorted(outputs.items()) if file not in ("status",))
        print("%-10s %s: %s" % (name, "DIFFERS" if found else "same in %d trees" % len(builds),
                                summary))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
