#!/usr/bin/env python3
# demo_scripts_check.py -- checks the recorded demonstration scripts (assets/scripts.znd) and the
# copy the build puts into the run directory: 2100 bytes, seven scripts of 75 (key, cycles)
# entries, each the recording of a player who clears its round.
# Usage: demo_scripts_check.py ASSET RUN_COPY
import struct
import sys

ENTRIES, SCRIPTS = 75, 7
LEFT, RIGHT, DOWN, ALT, CTRL, SPACE, PAUSE = 0x4B, 0x4D, 0x50, 0x38, 0x1D, 0x39, 0x19
ALLOWED = {LEFT, RIGHT, DOWN, ALT, CTRL, SPACE, PAUSE}
# Hits that clear each round's opening balls (a ball of size s takes 2^s - 1): a script that
# clears its round fires at least that often.
HITS_TO_CLEAR = [3, 3, 7, 7, 6, 3, 9]
MIN_FRAMES = 300  # a demonstration's play lasts some seconds


def problems(data):
    if len(data) != SCRIPTS * ENTRIES * 4:
        return [f"{len(data)} bytes, not {SCRIPTS * ENTRIES * 4}"]
    found = []
    for r in range(SCRIPTS):
        entries = [struct.unpack_from("<hh", data, (r * ENTRIES + i) * 4) for i in range(ENTRIES)]
        used = len(entries)
        while used > 0 and entries[used - 1] == (0, 0):  # a short recording leaves (0, 0) behind
            used -= 1
        played = entries[:used]
        where = f"script {r}"
        if not played:
            found.append(f"{where}: empty")
            continue
        for i, (key, cycles) in enumerate(played):
            if key not in ALLOWED:
                found.append(f"{where}, entry {i}: key 0x{key:02X} is not a game key")
            if cycles < 0 or (key != PAUSE and cycles == 0):
                found.append(f"{where}, entry {i}: ({key:#04x}, {cycles}) presses nothing")
            if i > 0 and played[i - 1][0] == key:
                found.append(f"{where}, entry {i}: the same key as the entry before")
        if played[0][0] in (SPACE, ALT, CTRL):
            found.append(f"{where}: starts with a press the game may not take (fire or jump)")
        fires = sum(1 for key, _ in played if key == SPACE)
        if fires < HITS_TO_CLEAR[r]:
            found.append(f"{where}: {fires} fire presses, fewer than the {HITS_TO_CLEAR[r]} hits "
                         "its round needs")
        for key, name in ((LEFT, "left"), (RIGHT, "right")):
            if not any(k == key for k, _ in played):
                found.append(f"{where}: Tibbo never runs {name}")
        frames = sum(cycles + 1 for _, cycles in played)
        if frames < MIN_FRAMES:
            found.append(f"{where}: {frames} frames of play, fewer than {MIN_FRAMES}")
    return found


def main():
    asset, copy = sys.argv[1], sys.argv[2]
    with open(asset, "rb") as f:
        data = f.read()
    with open(copy, "rb") as f:
        copied = f.read()
    found = problems(data)
    if copied != data:
        found.append(f"{copy} differs from {asset}")
    for p in found:
        print(p)
    if not found:
        print(f"{asset}: seven scripts, each clearing its round")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
