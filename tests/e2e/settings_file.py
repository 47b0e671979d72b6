#!/usr/bin/env python3
"""settings_file.py -- the window game's settings file as a player meets it, on real files, with
no display (the game settles its settings before it opens the window, then ends with "cannot
open the display", which shows it went on to start): options over the file, --save-settings
writing what the run has, bad lines reported with their place and the rest taken, where the
file is, a write that fails keeping the old file, bad option values refused; the headless
program reads no settings file.

Usage: settings_file.py ZANDORO ZANDORO_HEADLESS RUN_DIR
"""
import os
import subprocess
import sys
import tempfile

GAME, HEADLESS, RUN_DIR = sys.argv[1], sys.argv[2], sys.argv[3]
results = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    results.append(bool(ok))


def run(env_extra, args, program=GAME, as_user=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME", "HOME")}
    env.update({"SDL_AUDIODRIVER": "dummy", "ZANDORO_DATA": RUN_DIR,
                "ASAN_OPTIONS": env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})
    env.update(env_extra)
    cmd = [program] + args
    if as_user:
        cmd = ["setpriv", "--reuid=" + as_user, "--regid=" + as_user, "--clear-groups"] + cmd
    done = subprocess.run(cmd, cwd="/", env=env, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def started(status, err):
    return status == 1 and "cannot open the display" in err


def settings_in(path):
    """The file's keys and values, as section.key -> value."""
    values, section = {}, ""
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line[1:-1]
            elif line and not line.startswith("#"):
                key, value = (part.strip() for part in line.split("=", 1))
                values[section + "." + key] = value
    return values


DEFAULTS = {"window.fullscreen": "off", "window.size": "default", "window.scale": "crisp",
            "window.pause_on_focus_loss": "on", "sound.volume": "100", "sound.speaker": "100",
            "sound.fm": "100", "sound.samples": "100", "sound.sound_card": "on"}

with tempfile.TemporaryDirectory() as root:
    os.chmod(root, 0o755)
    home = os.path.join(root, "home")
    xdg = os.path.join(root, "xdg")
    path = os.path.join(xdg, "zandoro", "zandoro.ini")
    env = {"HOME": home, "XDG_CONFIG_HOME": xdg}

    # No file: no word of it; --save-settings makes the folders and writes every setting.
    status, out, err = run(env, ["--save-settings"])
    check("no settings file is no error, and the game starts", started(status, err)
          and "zandoro.ini" not in err, err)
    check("--save-settings writes the defaults", settings_in(path) == DEFAULTS, open(path).read())
    check("--save-settings says where", "settings saved in " + path in out, out)

    # The file, and options over it for this run; --save-settings writes the two together.
    with open(path, "w") as f:
        f.write("[window]\nscale = sharp\nfullscreen = on\nsize = 800x600\n"
                "[sound]\nvolume = 40\nfm = 10\n")
    status, out, err = run(env, ["--scale", "smooth", "--windowed", "--fm-volume=70",
                                 "--no-sound-card", "--save-settings"])
    check("options over the file, and the game starts", started(status, err), err)
    check("the saved file is the file with the options over it", settings_in(path) == {
        **DEFAULTS, "window.scale": "smooth", "window.size": "800x600", "sound.volume": "40",
        "sound.fm": "70", "sound.sound_card": "off"}, open(path).read())
    status, out, err = run(env, ["--fullscreen", "--windowed", "--save-settings"])
    check("the last of two options counts", settings_in(path)["window.fullscreen"] == "off",
          open(path).read())

    # Bad lines: each reported with the file and its line, the lines around it taken.
    with open(path, "w") as f:
        f.write("[window]\nscale = sharp\nzoom = 2\n[sound]\nvolume = 140\nspeaker = 20\n"
                "[extras]\nfm = 3\nsamples\n")
    status, out, err = run(env, ["--save-settings"])
    expected = [path + ":3: unknown key 'zoom' in [window]; ignored",
                path + ":5: bad value '140' for volume; ignored",
                path + ":7: unknown section [extras], and its keys; ignored",
                path + ":9: not 'key = value'; ignored"]
    reported = [line[len("zandoro: "):] for line in err.splitlines() if path + ":" in line]
    check("each bad line is reported on stderr with its place", reported == expected, err)
    check("the good lines are taken, the game starts", started(status, err) and settings_in(path)
          == {**DEFAULTS, "window.scale": "sharp", "sound.speaker": "20"}, open(path).read())

    # Where the file is, as --help names it.
    for what, extra, expected in [
        ("XDG_CONFIG_HOME", env, path),
        ("a relative XDG_CONFIG_HOME", {"HOME": home, "XDG_CONFIG_HOME": "xdg"},
         home + "/.config/zandoro/zandoro.ini"),
        ("an empty XDG_CONFIG_HOME", {"HOME": home, "XDG_CONFIG_HOME": ""},
         home + "/.config/zandoro/zandoro.ini"),
        ("no XDG_CONFIG_HOME", {"HOME": home}, home + "/.config/zandoro/zandoro.ini"),
        ("no home folder", {}, "(no home folder)"),
    ]:
        status, out, err = run(extra, ["--help"])
        check("--help names the settings file: " + what, status == 0 and
              "Settings:     " + expected + "\n" in out, out)
    status, out, err = run({}, ["--save-settings"])
    check("no home folder: not saved, the game starts", started(status, err)
          and "no home folder for the settings; not saved" in err, err)

    # A write that fails (a folder the player may not write in) keeps the old file.
    os.chmod(path, 0o644)
    with open(path) as f:
        old = f.read()
    os.chmod(os.path.dirname(path), 0o555)
    user = "65534" if os.getuid() == 0 else None  # root writes anywhere: the player is nobody
    os.chmod(xdg, 0o755)
    status, out, err = run(env, ["--volume", "5", "--save-settings"], as_user=user)
    with open(path) as f:
        check("a failed write keeps the old file", f.read() == old)
    check("a failed write is reported, the game starts", started(status, err)
          and "settings not saved: cannot write in " + os.path.dirname(path) in err, err)
    check("a failed write leaves no temporary file",
          os.listdir(os.path.dirname(path)) == ["zandoro.ini"], str(os.listdir(os.path.dirname(path))))
    os.chmod(os.path.dirname(path), 0o755)

    # Bad option values end the program as any bad option does.
    for args, message in [
        (["--scale", "huge"], "invalid value for --scale 'huge'"),
        (["--volume", "101"], "invalid value for --volume '101'"),
        (["--samples-volume=-3"], "invalid value for --samples-volume '-3'"),
        (["--window", "0x480"], "invalid value for --window '0x480'"),
        (["--speaker-volume"], "missing value after '--speaker-volume'"),
    ]:
        status, out, err = run(env, args)
        check("refused: " + " ".join(args), status == 2 and message in err, err)

    # The headless program reads no settings file (its bad lines would be reported).
    with open(path, "w") as f:
        f.write("[window]\nbogus\n")
    status, out, err = run(env, ["--frames", "2", "--dir", RUN_DIR], program=HEADLESS)
    check("the headless program reads no settings file", status == 0 and path not in err, err)

print("%d passed, %d failed" % (results.count(True), results.count(False)))
sys.exit(0 if all(results) else 1)
