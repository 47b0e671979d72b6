#!/usr/bin/env python3
"""front_end.py -- the screens around the games, end to end on the headless game.

Each case is one run of zandoro-headless in a fresh copy of the run folder (no high.scr unless the
case puts one there), with a key script, pokes and a trace; the checks read the trace (display
page and start, game state), the program's output and exit status, the high.scr it wrote and the
screenshots it took.
Where a moment depends on play (a hit, the length of a round's ending) a first run finds it in
the trace and a second run sends its keys from there.

Usage: front_end.py HEADLESS RUN_DIR [--shots DIR]   (--shots keeps every screenshot in DIR)
"""
import collections
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

from run_dir import fresh_run_dir

HEADLESS = RUN_DIR = SHOTS = None
FAILURES = []
CHECKS = 0

DEFAULT_FIRST = b"Vopsin"  # place 1 of a new table
PAGE_BASES = {0: 0, 1: 16000, 2: 32000, 3: 48000}


class Run:
    def __init__(self, name, keys="", pokes=(), frames=1000, shots=(), files=None):
        self.name = name
        work = fresh_run_dir(RUN_DIR, "zandoro-front-")
        try:
            for file_name, data in (files or {}).items():
                with open(os.path.join(work, file_name), "wb") as f:
                    f.write(data)
            with open(os.path.join(work, "keys.txt"), "w") as f:
                f.write(keys)
            cmd = [HEADLESS, "--dir", work, "--frames", str(frames), "--keys",
                   os.path.join(work, "keys.txt"), "--trace", os.path.join(work, "trace.jsonl")]
            for p in pokes:
                cmd += ["--poke", p]
            self.shots = {}
            for retrace, label in shots:
                path = os.path.join(work, "%s_%s.png" % (name, label))
                cmd += ["--shot", "%d:%s" % (retrace, path)]
                self.shots[label] = path
            done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            self.status = done.returncode
            self.stdout = done.stdout.decode(errors="replace")
            self.stderr = done.stderr.decode(errors="replace")
            self.trace = []
            with open(os.path.join(work, "trace.jsonl")) as f:
                for line in f:
                    self.trace.append(json.loads(line))
            self.high = None
            if os.path.exists(os.path.join(work, "high.scr")):
                with open(os.path.join(work, "high.scr"), "rb") as f:
                    self.high = f.read()
            for label, path in list(self.shots.items()):
                if not os.path.exists(path):
                    self.shots[label] = None
                    continue
                with open(path, "rb") as f:
                    self.shots[label] = read_png(f.read())
                if SHOTS:
                    shutil.copy(path, SHOTS)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def at(self, retrace):
        """The trace line of a retrace; past the end of the run, one whose every key is None."""
        if retrace > len(self.trace):
            return collections.defaultdict(lambda: None)
        return self.trace[retrace - 1]

    def first(self, predicate, after=0):
        for line in self.trace:
            if line["retrace"] > after and predicate(line):
                return line["retrace"]
        return None

    def pages(self, start, end):
        """The display pages shown from start to end, repeats and in-between starts dropped."""
        seen = []
        for line in self.trace[start - 1:end]:
            if line["page"] is not None and (not seen or seen[-1] != line["page"]):
                seen.append(line["page"])
        return seen


def read_png(data):
    """An 8-bit RGB PNG as rows of (r, g, b)."""
    pos, width, height, idat = 8, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
            assert body[8:10] == b"\x08\x02", "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        prev = line
    return rows


def check(condition, what, run=None):
    global CHECKS
    CHECKS += 1
    if not condition:
        where = " [%s]" % run.name if run else ""
        FAILURES.append(what + where)
        print("FAIL: " + what + where)


def colours(shot, x0=0, y0=0, x1=320, y1=200):
    return {shot[y][x] for y in range(y0, y1) for x in range(x0, x1)}


def check_shot(run, label, min_colours):
    shot = run.shots.get(label)
    check(shot is not None and len(shot) == 200 and len(shot[0]) == 320,
          "screenshot %s taken" % label, run)
    if shot:
        check(len(colours(shot)) >= min_colours, "screenshot %s shows a picture" % label, run)
    return shot


def ended_well(run):
    check(run.status == 0, "exit status 0 (got %d: %s)" % (run.status, run.stderr.strip()), run)
    check("Thank you for playing Zandoro!" in run.stdout, "the farewell line", run)


def record(high, place):
    r = high[22 * (place - 1):22 * place]
    return r[:9].split(b"\0")[0], r[9], struct.unpack("<I", r[10:14])[0]


# ---- The cases ----

def title_and_screens():
    keys = """
100 down F2
102 up F2
160 down Space
162 up Space
260 down Space
262 up Space
300 down F4
302 up F4
320 down S
322 up S
340 down Space
342 up Space
380 down F3
382 up F3
600 down Space
602 up Space
700 down F2
702 up F2
760 down Esc
762 up Esc
850 down F10
"""
    run = Run("screens", keys, frames=1200,
              shots=[(90, "title"), (150, "instructions_keys"), (250, "instructions_power_ups"),
                     (330, "setup"), (560, "credits")])
    ended_well(run)
    check(run.at(4)["page"] == 3 and run.at(99)["page"] == 3, "the title on page 3", run)
    check(run.at(99)["demo"] == 1 and run.at(99)["sound_on"] == 1, "title: demo set, sound on", run)
    # F2: page 2 scrolls in, Space to page 1, Space back to the title.
    check(run.pages(100, 299) == [3, 2, 1, 3], "instructions 3 -> 2 -> 1 -> 3: %s"
          % run.pages(100, 299), run)
    check(run.at(150)["page"] == 2 and run.at(250)["page"] == 1, "instruction pages shown", run)
    starts = [line["start"] for line in run.trace[100:130]]
    check(all(a >= b for a, b in zip(starts, starts[1:])) and 32000 < max(starts) <= 48000,
          "page 2 comes in by moving the display start down from page 3", run)
    # F4: the set-up on page 0; S flips the sound, Space returns to the title with it.
    check(run.at(310)["page"] == 0 and run.at(310)["sound_on"] == 1, "set-up shown", run)
    check(run.at(330)["sound_on"] == 0, "S flipped the sound", run)
    check(run.at(345)["page"] == 3 and run.at(345)["sound_on"] == 0,
          "back on the title with the sound off", run)
    # F3: the credits after a fade, until Space.
    check(run.pages(380, 599) == [3, 0], "credits on page 0", run)
    check(run.at(610)["page"] == 3, "Space leaves the credits", run)
    # F2 then Esc on the first instruction page: straight back to the title, which stays.
    check(run.at(759)["page"] == 2, "instructions again", run)
    check(run.at(765)["page"] == 3 and run.at(849)["page"] == 3, "Esc returns to the title", run)
    check(850 < len(run.trace) <= 855, "F10 on the title ends the program at once", run)
    for label, n in (("title", 40), ("instructions_keys", 10), ("instructions_power_ups", 10),
                     ("setup", 4), ("credits", 10)):
        check_shot(run, label, n)
    setup = run.shots.get("setup")
    if setup:
        # The set-up: one background colour outside its texts.
        check(setup[100][5] == setup[180][300] == setup[5][5], "set-up background", run)


def idle_demonstration():
    run = Run("demo", "600 down A\n601 up A\n1500 down F10\n", frames=2000,
              shots=[(500, "demonstration")])
    ended_well(run)
    title_lines = [line for line in run.trace[3:426]]
    check(all(line["page"] == 3 for line in title_lines), "the title for 422 frames", run)
    check(run.at(427)["page"] != 3, "then the demonstration", run)
    check(run.at(500)["demo"] == 1 and run.at(500)["sound_on"] == 0, "a silent demonstration", run)
    # A trace line is written as its retrace begins, before the frame reads the keys.
    check(run.at(600)["stop"] == 0 and run.at(601)["stop"] != 0, "a typed key ends it", run)
    back = run.first(lambda l: l["page"] == 3, after=600)
    check(back is not None, "back on the title", run)
    if back:
        check(run.at(back)["sound_on"] == 1, "with the player's sound setting back", run)
        check(back > 600 + 600, "after the table", run)
    check_shot(run, "demonstration", 20)


def demonstration_over_an_empty_table():
    # Every entry of an empty high.scr is 0, so the demonstration's score would make the table.
    run = Run("demo_empty_table", "2900 down F10\n", frames=3000, files={"high.scr": b""})
    ended_well(run)
    stop = run.first(lambda l: l["demo"] == 1 and l["stop"] != 0)
    check(stop is not None and run.at(stop)["score"] > 0, "the demonstration scores and ends", run)
    if stop is None:
        return
    back = run.first(lambda l: l["page"] == 3, after=stop)
    check(run.at(stop + 100)["page"] == 0, "the table after it", run)
    check(back is not None and stop + 600 < back < stop + 800, "then the title, no name asked", run)
    check(run.high == b"", "high.scr as it was", run)


def find_prompt(run, after):
    """The retrace at which the game's end shows page 0 cleared for the name prompt."""
    return run.first(lambda l: l["stop"] != 0 and l["page"] == 0, after=after)


def high_score_entry():
    pokes = ["400:score=250000", "400:men=0"]
    probe = Run("probe", "100 down F1\n102 up F1\n", pokes, frames=5000)
    stop = probe.first(lambda l: l["stop"] != 0, after=400)
    check(stop is not None, "Tibbo was hit with no player left", probe)
    if stop is None:
        return
    prompt = stop + 200  # well after the fade and the game-over sample
    # A cursor key amid the name types nothing.
    keys = ("100 down F1\n102 up F1\n%d type Mi\n%d down Left\n%d up Left\n%d type ra\n"
            "%d down Enter\n%d up Enter\n" % (prompt, prompt + 5, prompt + 6, prompt + 8,
                                               prompt + 20, prompt + 22))
    run = Run("entry", keys, pokes, frames=prompt + 800,
              shots=[(prompt - 1, "prompt"), (prompt + 15, "name_typed"),
                     (prompt + 200, "table")])
    check(run.status == 0, "the run ends well", run)
    check(run.high is not None and len(run.high) == 220, "high.scr written", run)
    if run.high:
        check(record(run.high, 1) == (b"Mira", 0, 250000), "the name at place 1: %s"
              % (record(run.high, 1),), run)
        check(record(run.high, 2)[0] == DEFAULT_FIRST, "the old place 1 moved down", run)
    check(run.at(prompt + 200)["page"] == 0, "the table on page 0", run)
    back = run.first(lambda l: l["page"] == 3, after=prompt)
    check(back is not None and back > prompt + 22 + 600, "the table waits, then the title", run)
    for label in ("prompt", "name_typed", "table"):
        check_shot(run, label, 3)
    typed, before = run.shots.get("name_typed"), run.shots.get("prompt")
    if typed and before:
        check(colours(typed, 124, 99, 196, 111) != colours(before, 124, 99, 196, 111),
              "the typed name shows in the field", run)
        check(typed[50][10] == (0, 0, 0) and typed[92][100] != (0, 0, 0),
              "the box on a cleared page", run)

    # F10 at the name prompt: the program ends and the table stays as it was.
    quit_keys = "100 down F1\n102 up F1\n%d type Jo\n%d down F10\n" % (prompt, prompt + 10)
    run = Run("entry_f10", quit_keys, pokes, frames=prompt + 800)
    ended_well(run)
    check(len(run.trace) <= prompt + 20, "F10 ends it at once", run)
    check(run.high is not None and record(run.high, 1)[0] == DEFAULT_FIRST,
          "no entry saved", run)


def esc_back_to_the_title():
    # Esc held for 6 retraces, an ordinary press, leaves the game: no entry, and the title
    # stays until Esc is pressed anew.
    run = Run("esc", "100 down F1\n102 up F1\n400 down Esc\n406 up Esc\n500 down Esc\n",
              ["390:score=250000"], frames=1000)
    ended_well(run)
    check(run.at(400)["stop"] == 0 and run.at(401)["stop"] != 0, "Esc stops the game", run)
    check(all(line["page"] in (3, None) or line["retrace"] < 406 for line in run.trace[400:499]),
          "straight back to the title", run)
    check(run.at(499)["page"] == 3, "the title", run)
    check(500 < len(run.trace) <= 505, "a fresh Esc on the title ends the program", run)
    check(run.high is not None and record(run.high, 1)[0] == DEFAULT_FIRST, "no entry", run)

    # Esc ends the table after a demonstration and is still held when the title comes.
    run = Run("esc_table", "600 down A\n601 up A\n700 down Esc\n760 up Esc\n900 down Esc\n",
              frames=2000)
    ended_well(run)
    check(run.at(650)["page"] == 0, "the table after the demonstration", run)
    back = run.first(lambda l: l["page"] == 3, after=700)
    check(back is not None and back < 760, "Esc ends the table: the title with Esc held", run)
    check(run.at(899)["page"] == 3, "the title stays", run)
    check(900 < len(run.trace) <= 905, "a fresh Esc on the title ends the program", run)


def sound_choice_outlasts_a_game():
    keys = ("20 down F4\n22 up F4\n40 down S\n42 up S\n60 down Space\n62 up Space\n"
            "100 down F1\n102 up F1\n")
    run = Run("sound_choice", keys, ["400:stop=1"], frames=1400)
    back = run.first(lambda l: l["page"] == 3, after=400)
    check(run.at(300)["sound_on"] == 0, "the game plays with the sound off", run)
    check(back is not None and run.at(back)["sound_on"] == 0,
          "the title after the game keeps the set-up's choice", run)


def quit_from_the_title():
    for key in ("F10", "Esc"):
        run = Run("quit_" + key, "200 down %s\n" % key, frames=1000)
        ended_well(run)
        check(200 < len(run.trace) <= 205, "%s on the title ends the program" % key, run)


def finale():
    pokes = ["400:round=7", "400:boss_round=1", "400:balls=0", "400:score=300000"]
    probe = Run("finale_probe", "100 down F1\n102 up F1\n", pokes, frames=4000)
    scroll = [l["retrace"] for l in probe.trace if l["start"] % 16000 != 0 and l["finished"]]
    check(bool(scroll), "the finale scrolls", probe)
    if not scroll:
        return
    starts = sorted({l["start"] for l in probe.trace if l["start"] % 16000 and l["finished"]})
    check(starts == list(range(80, 16000, 80)), "one row at a time to page 1", probe)
    top = scroll[0] - 120
    end = scroll[-1] + 1
    check(probe.at(top)["page"] == 0 and probe.at(top)["finished"] == 1, "finale on page 0",
          probe)
    check(probe.at(end + 100)["page"] == 1, "page 1 shown whole", probe)
    credits = probe.first(lambda l: l["page"] == 0, after=end)
    check(credits is not None and credits > end + 180, "then the credits", probe)
    if credits is None:
        return
    space = credits + 150
    prompt = space + 100
    keys = ("100 down F1\n102 up F1\n%d down Space\n%d up Space\n%d type Zed\n%d down Enter\n"
            "%d up Enter\n" % (space, space + 2, prompt, prompt + 10, prompt + 12))
    run = Run("finale", keys, pokes, frames=prompt + 300,
              shots=[(top, "top"), ((scroll[0] + scroll[-1]) // 2, "rolling"),
                     (end + 100, "end"), (credits + 100, "credits"), (prompt + 150, "table")])
    check(run.status == 0, "the run ends well", run)
    check(run.high is not None and record(run.high, 1) == (b"Zed", 1, 303000),
          "a finished entry at place 1: %s" % (record(run.high, 1) if run.high else None,), run)
    for label in ("top", "rolling", "end", "credits", "table"):
        check_shot(run, label, 10)
    end_shot = run.shots.get("end")
    if end_shot:
        # Page 1 whole: the background's last 120 rows, then black, not the boss round's frame.
        check(colours(end_shot, 0, 120, 320, 200) == {(0, 0, 0)}, "black below the background",
              run)
        check(len(colours(end_shot, 0, 0, 320, 120)) > 10, "the background above it", run)
    table = run.shots.get("table")
    if table:
        # The completion mark before place 1 (x 50, row 40) is drawn.
        check(len(colours(table, 50, 40, 58, 48)) > 1, "the completion mark at x 50", run)


def main():
    global HEADLESS, RUN_DIR, SHOTS
    args = sys.argv[1:]
    if "--shots" in args:
        i = args.index("--shots")
        SHOTS = args[i + 1]
        del args[i:i + 2]
        os.makedirs(SHOTS, exist_ok=True)
    HEADLESS, RUN_DIR = args
    for case in (title_and_screens, idle_demonstration, demonstration_over_an_empty_table,
                 high_score_entry, esc_back_to_the_title, sound_choice_outlasts_a_game,
                 quit_from_the_title, finale):
        print("case", case.__name__)
        case()
    print("%d passed, %d failed" % (CHECKS - len(FAILURES), len(FAILURES)))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
