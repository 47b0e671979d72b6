#!/usr/bin/env python3
"""compare_report.py -- the table of bench/compare.sh: reads its measurements (one line each:
run, program, figure, value) and prints every figure's median and [min-max] range for the bare
loop, Zandoro and Chocolate Doom, Zandoro's ratio to the bare loop, the goal and whether it is
met. Runs whose screenshot did not show play are left out of the play figures and listed.
Owns nothing but its output."""

import argparse
import statistics
import sys
from collections import defaultdict

PROGRAMS = ("bare", "zandoro", "doom")
# Which check of play covers which figures of Zandoro in the same run.
PLAY_CHECKS = {
    "play_seen": ("cpu_play", "fps_play", "sd_play", "max_play", "hwm_mb", "cpu_pause", "fps_pause",
                  "sd_pause", "max_pause"),
    "pause_seen": ("cpu_pause", "fps_pause", "sd_pause", "max_pause"),
    "load_play_seen": ("cpu_load", "fps_load", "sd_load", "max_load"),
    "soak_play_seen": ("cpu_soak", "fps_soak", "sd_soak", "max_soak", "soak_underruns"),
}


def read(path):
    values = defaultdict(list)  # (program, figure) -> [(run, value)]
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 4:
                sys.exit(f"compare_report: {path}:{number}: not run, program, figure, value")
            run, program, figure, value = parts
            values[(program, figure)].append((run, value))
    return values


def leave_out_unseen_play(values):
    """Drops Zandoro's play figures of the runs whose screenshot showed no play; returns notes."""
    notes = []
    for check, figures in PLAY_CHECKS.items():
        for run, seen in values.get(("zandoro", check), []):
            if seen == "yes":
                continue
            what = "the pause" if check == "pause_seen" else "play"
            notes.append(f"run {run}: the screenshots did not show {what} ({check}: {seen}); "
                         f"its {', '.join(figures)} are not counted")
            for figure in figures:
                key = ("zandoro", figure)
                values[key] = [(r, v) for r, v in values.get(key, []) if r != run]
    return notes


def numbers(values, program, figure):
    out = []
    for _, v in values.get((program, figure), []):
        try:
            out.append(float(v))
        except ValueError:
            pass
    return out


def texts(values, program, figure):
    return [v for _, v in values.get((program, figure), []) if not is_number(v)]


def is_number(v):
    try:
        float(v)
        return True
    except ValueError:
        return False


def fmt(x, digits):
    return f"{x:,.{digits}f}"


def cell(values, program, figure, digits, have):
    if not have:
        return "not installed"
    xs = numbers(values, program, figure)
    if not xs:
        other = texts(values, program, figure)
        return other[0] if other else "-"
    median = statistics.median(xs)
    if len(xs) == 1:
        return fmt(median, digits)
    return f"{fmt(median, digits)} [{fmt(min(xs), digits)}–{fmt(max(xs), digits)}]"


def median_of(values, program, figure):
    xs = numbers(values, program, figure)
    return statistics.median(xs) if xs else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("results")
    ap.add_argument("--runs", type=int, default=0)
    ap.add_argument("--seconds", type=int, default=0)
    ap.add_argument("--soak-minutes", type=int, default=0)
    ap.add_argument("--load", type=int, default=0)
    ap.add_argument("--doom", default="")
    args = ap.parse_args()

    values = read(args.results)
    notes = leave_out_unseen_play(values)
    have_doom = bool(args.doom)
    rows = []

    def row(label, figure, digits, goal="", met=None, bare=None, programs=PROGRAMS, ratio=True):
        """A row: bare names the bare loop's figure to hold Zandoro's against (default the same)."""
        bare = bare or figure
        cells = []
        for p in PROGRAMS:
            if p not in programs:
                cells.append("")
            elif p == "bare":
                cells.append(cell(values, p, bare, digits, True))
            else:
                cells.append(cell(values, p, figure, digits, have_doom or p != "doom"))
        z, b = median_of(values, "zandoro", figure), median_of(values, "bare", bare)
        r = f"{z / b:.2f}" if ratio and z is not None and b else ""
        verdict = "" if met is None else ("n/a" if z is None else ("yes" if met(z, b) else "no"))
        rows.append([label, *cells, r, goal, verdict])

    every = lambda figure, test: (lambda z, b: all(test(x) for x in numbers(values, "zandoro", figure)))
    at_70 = lambda x: abs(x - 70) < 0.05
    with_bare = lambda f: (lambda z, b: b is not None and f(z, b))

    row("CPU per wall second, in play (Zandoro with sound; Doom's demos)", "cpu_play", 3,
        "≤ 0.8 × bare", with_bare(lambda z, b: z <= 0.8 * b))
    row("CPU per wall second, Zandoro on the title loop", "cpu_title", 3, bare="cpu_play",
        programs=("bare", "zandoro"))
    row("CPU per wall second, Zandoro in the pause", "cpu_pause", 3, bare="cpu_play",
        programs=("bare", "zandoro"))
    row("Start to first window map (ms)", "map_ms", 1, "≤ bare + 20 ms",
        with_bare(lambda z, b: z <= b + 20))
    row("Forked processes at start", "forks", 0, "", ratio=False)
    row("Forked processes at start, besides SDL's dbus-launch", "forks_own", 0, "0",
        every("forks_own", lambda x: x == 0), ratio=False)
    row("Peak resident memory of the tree (MB)", "hwm_mb", 1)
    d = median_of(values, "doom", "hwm_mb")
    z = median_of(values, "zandoro", "hwm_mb")
    rows.append(["Zandoro's peak memory / Chocolate Doom's", "", "", "",
                 f"{z / d:.2f}" if z and d else ("not installed" if not have_doom else "-"),
                 "≤ 0.5", ("yes" if z / d <= 0.5 else "no") if z and d else "n/a"])
    states = (("title", "on the title loop"), ("play", "in play"), ("pause", "in the pause"))
    for state, name in states:
        row(f"Frames a second, {name}", f"fps_{state}", 2, "70.0 every run",
            every(f"fps_{state}", at_70), bare="fps_play",
            programs=PROGRAMS if state == "play" else ("bare", "zandoro"))
    for state, name in states:
        row(f"Interval standard deviation (ms), {name}", f"sd_{state}", 3, "≤ bare + 0.3",
            with_bare(lambda z, b: z <= b + 0.3), bare="sd_play",
            programs=PROGRAMS if state == "play" else ("bare", "zandoro"))
    row("Longest interval (ms), in play", "max_play", 1, bare="max_play")
    load = f"beside stress-ng --cpu {args.load}"
    row(f"Frames a second, in play {load}", "fps_load", 2, "70.0 every run",
        every("fps_load", at_70), programs=("bare", "zandoro"))
    row(f"Interval standard deviation (ms), in play {load}", "sd_load", 3, "≤ bare",
        with_bare(lambda z, b: z <= b), programs=("bare", "zandoro"))
    row(f"Longest interval (ms), in play {load}", "max_load", 1, programs=("bare", "zandoro"))
    if args.soak_minutes:
        soak = f"{args.soak_minutes} min soak {load}"
        row(f"Frames a second, {soak}", "fps_soak", 2, "70.0", every("fps_soak", at_70),
            bare="fps_load", programs=("bare", "zandoro"))
        row(f"Interval standard deviation (ms), {soak}", "sd_soak", 3, "≤ bare",
            with_bare(lambda z, b: z <= b), bare="sd_load", programs=("bare", "zandoro"))
        row(f"Audio underruns, {soak}", "soak_underruns", 0,
            "0 (in 10 min)" if args.soak_minutes >= 10 else f"0 (10 min; {args.soak_minutes} run)",
            every("soak_underruns", lambda x: x == 0), programs=("zandoro",), ratio=False)
    row(f"Audio underruns in each {args.seconds} s run", "run_underruns", 0, "",
        programs=("zandoro",), ratio=False)
    row("Audio buffer (frames)", "audio_buffer", 0, "≤ 1,024",
        every("audio_buffer", lambda x: x <= 1024), programs=("zandoro",), ratio=False)
    row("Key to picture (ms), median (Zandoro: its host's key echo)", "lat_median", 2,
        "≤ 14.29", lambda z, b: z <= 1000 / 70, programs=("bare", "zandoro"))
    row("Key to picture (ms), 90th percentile", "lat_p90", 2, "≤ 21.43",
        lambda z, b: z <= 1.5 * 1000 / 70, programs=("bare", "zandoro"))
    row("Headless retraces a second, play with a card", "headless_card", 0, "≥ 20,000",
        lambda z, b: z >= 20000, programs=("zandoro",), ratio=False)
    row("Headless retraces a second, with --audio", "headless_audio", 0, "≥ 700",
        lambda z, b: z >= 700, programs=("zandoro",), ratio=False)
    row("Headless retraces a second, --no-sound-card", "headless_nocard", 0, "",
        programs=("zandoro",), ratio=False)

    header = ["figure", "bare", "Zandoro", "Chocolate Doom", "Zandoro / bare", "goal", "met"]
    print(f"\n{args.runs} runs of {args.seconds} s each; medians [min–max]"
          + (f"; Chocolate Doom with {args.doom}" if have_doom else "") + "\n")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    seen = [v for c in PLAY_CHECKS for _, v in values.get(("zandoro", c), [])]
    print(f"\nplay (or the pause) shown in the screenshots: {seen.count('yes')} of {len(seen)} checks")
    for p in PROGRAMS:
        forked = sorted({v for _, v in values.get((p, "forked_programs"), []) if v != "-"})
        if forked:
            print(f"{p}: the processes forked at start ran {', '.join(forked)}")
    for note in notes:
        print(note)


if __name__ == "__main__":
    main()
