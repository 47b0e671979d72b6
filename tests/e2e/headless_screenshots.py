#!/usr/bin/env python3
"""headless_screenshots.py -- the headless game's scripted PrintScreen: the two files of a
screenshot in the folder the environment gives (a table of cases), named by the virtual date and
time, never over an earlier pair, the raw one the --shot picture of that retrace byte for byte;
a folder that cannot be made, or a disk full half-way, is one line on stderr, leaves no file and
the run goes on; the key reaches no program and ends no pause (the trace is the one of the same
run without it).

Usage: headless_screenshots.py ZANDORO_HEADLESS RUN_DIR
"""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

from run_dir import fresh_run_dir

GAME, RUN_DIR = sys.argv[1], sys.argv[2]
STEM = "zandoro-2000-01-01-12-00-01"  # retrace 100 of a run started at 12:00:00.000
results = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + str(detail)))
    results.append(bool(ok))


def file_size_limit(size):
    """A full disk, as the program sees it: no file grows past size bytes (writes fail with
    EFBIG; the signal that would end the program is ignored)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))


def run(work, keys, env, args=(), limit=None):
    with open(os.path.join(work, "keys.txt"), "w") as f:
        f.write(keys)
    clean = {k: v for k, v in os.environ.items()
             if k not in ("XDG_PICTURES_DIR", "XDG_DATA_HOME", "HOME")}
    clean.update(env)
    frames = [] if "--frames" in args else ["--frames", "200"]
    done = subprocess.run([GAME, "--dir", work, "--keys", "keys.txt"] + frames + list(args),
                          env=clean, capture_output=True, text=True, timeout=60,
                          preexec_fn=(lambda: file_size_limit(limit)) if limit else None)
    return done.returncode, done.stderr


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


with tempfile.TemporaryDirectory() as root:
    work = fresh_run_dir(RUN_DIR, "zandoro-shots-")
    home = os.path.join(root, "home")
    pictures = os.path.join(root, "pictures")
    data_home = os.path.join(root, "data")
    pair = [STEM + "-4x3.png", STEM + ".png"]
    # Where the pair goes, by the environment.
    for what, env, folder in [
        ("XDG_PICTURES_DIR set", {"XDG_PICTURES_DIR": pictures, "XDG_DATA_HOME": data_home,
                                  "HOME": home}, os.path.join(pictures, "zandoro")),
        ("XDG_PICTURES_DIR unset", {"XDG_DATA_HOME": data_home, "HOME": home},
         os.path.join(data_home, "zandoro", "screenshots")),
        ("XDG_PICTURES_DIR relative", {"XDG_PICTURES_DIR": "pictures", "XDG_DATA_HOME": data_home,
                                       "HOME": home},
         os.path.join(data_home, "zandoro", "screenshots")),
        ("only HOME", {"XDG_DATA_HOME": "data", "HOME": home},
         os.path.join(home, ".local", "share", "zandoro", "screenshots")),
    ]:
        for f in (pictures, data_home, home):
            shutil.rmtree(f, ignore_errors=True)
        status, err = run(work, "100 down PrintScreen\n", env, ["--shot", "100:shot.png"])
        found = listing(folder)
        check(what + ": the pair in " + folder, status == 0 and found == pair, (status, found, err))
        if found == pair:
            raw, wide = (os.path.join(folder, n) for n in (pair[1], pair[0]))
            with open(raw, "rb") as a, open(os.path.join(work, "shot.png"), "rb") as b:
                check(what + ": the raw file is the --shot picture", a.read() == b.read())
            check(what + ": sizes 320 x 200 and 1280 x 960",
                  png_size(raw) == (320, 200) and png_size(wide) == (1280, 960))
            check(what + ": one line names both", err.count("screenshot saved to " + raw +
                                                            " and " + wide + "\n") == 1, err)
        check(what + ": nothing in the current folder's pictures/",
              not os.path.exists(os.path.join(work, "pictures")))

    # Two in one second, then a run over the same folder: -2, -3, nothing overwritten, no
    # temporary file left.
    env = {"XDG_PICTURES_DIR": pictures, "HOME": home}
    shutil.rmtree(pictures, ignore_errors=True)
    run(work, "100 down PrintScreen\n101 down PrintScreen\n", env)
    first = os.path.join(pictures, "zandoro", STEM + ".png")
    before = open(first, "rb").read()
    run(work, "100 down PrintScreen\n", env)
    expected = sorted(n for s in ("", "-2", "-3") for n in (STEM + s + ".png", STEM + s + "-4x3.png"))
    check("shots of one second: -2, -3 and no temporary file",
          listing(os.path.join(pictures, "zandoro")) == expected,
          listing(os.path.join(pictures, "zandoro")))
    check("the first pair is not overwritten", open(first, "rb").read() == before)

    # A folder that cannot be made (a file stands in the way): one line, the run goes on.
    blocker = os.path.join(root, "blocker")
    open(blocker, "w").close()
    status, err = run(work, "100 down PrintScreen\n", {"XDG_PICTURES_DIR": blocker, "HOME": home})
    lines = [l for l in err.splitlines() if "screenshot" in l]
    check("an unwritable folder: one line and the run ends as asked",
          status == 0 and len(lines) == 1 and "cannot save the screenshot in " + blocker in lines[0],
          (status, err))

    # The disk full half-way (the 320 x 200 file fits, the 4:3 one does not): one line, the run
    # goes on, and neither file nor a temporary one is left.
    shutil.rmtree(pictures, ignore_errors=True)
    status, err = run(work, "100 down PrintScreen\n", env, limit=20000)
    check("a full disk: one line, the run ends as asked, nothing left",
          status == 0 and err.count("cannot save the screenshot") == 1 and
          listing(os.path.join(pictures, "zandoro")) == [], (status, err))

    # The key reaches no program and ends no pause (in a round, where the balls move on as soon
    # as the pause ends): the trace is that of the run without it.
    traces = []
    for extra in ("", "410 down PrintScreen\n"):
        script = ("10 down F1\n11 up F1\n400 down Pause\n" + extra +
                  "450 down Shift\n451 up Shift\n")
        run(work, script, env, ["--trace", "trace.jsonl", "--frames", "500"])
        traces.append(open(os.path.join(work, "trace.jsonl")).read())
    check("the trace with PrintScreen in a pause is the trace without it",
          traces[0] == traces[1] and len(traces[0]) > 0)
    shutil.rmtree(work)

print(f"{sum(results)} of {len(results)} checks passed")
sys.exit(0 if all(results) else 1)
