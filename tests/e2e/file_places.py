#!/usr/bin/env python3
"""file_places.py -- where the window game finds its data and keeps its high scores, and how it
ends when it cannot go on: run as a player runs it, from folders of its own, with no display
(the game reads its data and its table before it opens the window, then ends with "cannot open
the display" and status 1, which every case also checks).

Usage: file_places.py ZANDORO RUN_DIR
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

GAME, RUN_DIR = sys.argv[1], sys.argv[2]
TABLE = bytes(range(220))  # a high.scr of our own, to see it taken over
results = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    results.append(bool(ok))


def run(program, cwd, env_extra=None, args=(), drop=(), as_user=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZANDORO_DATA",
                        "XDG_DATA_HOME") + tuple(drop)}
    env["SDL_AUDIODRIVER"] = "dummy"
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    env.update(env_extra or {})
    cmd = [program] + list(args)
    if as_user:
        cmd = ["setpriv", "--reuid=" + as_user, "--regid=" + as_user, "--clear-groups"] + cmd
    done = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def data_folder(root, name="data"):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    for f in ("data.znd", "scripts.znd"):
        shutil.copy(os.path.join(RUN_DIR, f), folder)
    return folder


def lone_game(root):
    """The game alone in a folder of its own, so that its own folder holds no data."""
    folder = os.path.join(root, "bin")
    os.makedirs(folder)
    shutil.copy(GAME, folder)
    return os.path.join(folder, os.path.basename(GAME))


def ended_at_the_display(status, out):
    return status == 1 and "cannot open the display" in out


with tempfile.TemporaryDirectory() as root:
    game = lone_game(root)
    empty = os.path.join(root, "empty")
    os.makedirs(empty)
    home = os.path.join(root, "home")
    os.makedirs(home)
    data = data_folder(root)

    # Where the data is found, each way in turn; the table goes to the player's data folder.
    for what, args, env in [
        ("--data DIR", ["--data", data], {}),
        ("--data=DIR", ["--data=" + data], {}),
        ("ZANDORO_DATA", [], {"ZANDORO_DATA": data}),
    ]:
        xdg = tempfile.mkdtemp(dir=root)
        status, out = run(game, empty, {**env, "HOME": home, "XDG_DATA_HOME": xdg}, args)
        scores = os.path.join(xdg, "zandoro", "high.scr")
        check(what + " finds the data and ends at the display", ended_at_the_display(status, out), out)
        made = os.path.exists(scores)
        check(what + " writes the table under XDG_DATA_HOME",
              made and os.path.getsize(scores) == 220, str(os.listdir(xdg)))
        mode = stat.S_IMODE(os.stat(os.path.dirname(scores)).st_mode) if made else None
        check(what + " makes the folder 0700", mode == 0o700, str(mode))
    check("nothing is written into the data folder", sorted(os.listdir(data)) ==
          ["data.znd", "scripts.znd"], str(os.listdir(data)))

    # The installed layout, found from the game's own folder wherever the tree is.
    prefix = os.path.join(root, "prefix")
    os.makedirs(os.path.join(prefix, "games"))
    shutil.copy(GAME, os.path.join(prefix, "games"))
    shutil.copytree(data, os.path.join(prefix, "share", "games", "zandoro"))
    moved = os.path.join(root, "moved")
    shutil.move(prefix, moved)
    status, out = run(os.path.join(moved, "games", os.path.basename(GAME)), empty, {"HOME": home})
    check("the installed data folder, in a moved tree", ended_at_the_display(status, out), out)
    check("without XDG_DATA_HOME the table is in ~/.local/share/zandoro",
          os.path.exists(os.path.join(home, ".local", "share", "zandoro", "high.scr")),
          str(os.listdir(home)))

    # The game's own folder, then the current folder.
    beside = os.path.join(root, "beside")
    shutil.copytree(data, beside)
    shutil.copy(GAME, beside)
    status, out = run(os.path.join(beside, os.path.basename(GAME)), empty, {"HOME": home})
    check("data beside the game", ended_at_the_display(status, out), out)
    status, out = run(game, data, {"HOME": home})
    check("data in the current folder", ended_at_the_display(status, out), out)
    status, out = run(game, empty, {"HOME": home}, ["--help"])
    check("--help names the data folder and the table", status == 0 and "Data folder:  (none found)"
          in out and os.path.join(home, ".local/share/zandoro/high.scr") in out, out)
    status, out = run(game, empty, {}, ["-V"])
    check("-V prints the version", status == 0 and out.strip() == "zandoro 1.0", out)

    # --scores, and a table kept beside the data taken over (once: the player's own stays).
    own = os.path.join(root, "own", "scores.bin")
    status, out = run(game, empty, {"HOME": home}, ["--data", data, "--scores", own])
    check("--scores FILE", ended_at_the_display(status, out) and os.path.getsize(own) == 220, out)
    kept = data_folder(root, "kept")
    with open(os.path.join(kept, "high.scr"), "wb") as f:
        f.write(TABLE)
    xdg = tempfile.mkdtemp(dir=root)
    player = os.path.join(xdg, "zandoro", "high.scr")
    run(game, empty, {"HOME": home, "XDG_DATA_HOME": xdg}, ["--data", kept])
    with open(player, "rb") as f:
        check("an earlier table beside the data is taken over", f.read() == TABLE)
    with open(player, "r+b") as f:
        f.write(b"Mine")  # the player's own table from now on
    run(game, empty, {"HOME": home, "XDG_DATA_HOME": xdg}, ["--data", kept])
    with open(player, "rb") as f:
        check("the player's own table is not taken over again", f.read(4) == b"Mine")
    status, out = run(game, data, {}, drop=("HOME",))
    check("no home folder: the table in the current folder", ended_at_the_display(status, out)
          and "no home folder" in out and os.path.exists(os.path.join(data, "high.scr")), out)
    os.remove(os.path.join(data, "high.scr"))

    # Fatal ends: each its message and a non-zero status.
    status, out = run(game, empty, {"HOME": home})
    check("no data anywhere", status == 1 and "cannot find data.znd; looked in:" in out
          and "--data DIR or ZANDORO_DATA" in out, out)
    hollow = os.path.join(root, "hollow")
    os.makedirs(hollow)
    open(os.path.join(hollow, "data.znd"), "wb").close()
    status, out = run(game, empty, {"HOME": home}, ["--data", hollow])
    check("an empty data.znd", status == 1 and "Error opening resource file!" in out, out)
    closed = data_folder(root, "closed")
    os.chmod(closed, 0)
    if os.getuid() == 0:  # root reads any folder: the player here is nobody
        os.chmod(root, 0o755)
        status, out = run(game, "/", {"HOME": "/nonexistent"}, ["--data", closed], as_user="65534")
    else:
        status, out = run(game, empty, {"HOME": home}, ["--data", closed])
    check("an unreadable data folder", status == 1 and "cannot find data.znd" in out, out)
    os.chmod(closed, 0o755)

print("%d passed, %d failed" % (results.count(True), results.count(False)))
sys.exit(0 if all(results) else 1)
