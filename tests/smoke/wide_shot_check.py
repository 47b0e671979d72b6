#!/usr/bin/env python3
"""wide_shot_check.py RAW.png WIDE.png -- whether a screenshot's 4:3 file is its 320 x 200 file
scaled sharp-bilinear to 1280 x 960, worked out here on its own: across, each game pixel four
copies; down, each output row covers 5/24 of a game row, a row straddling two game rows the blend
of the two by the share of the second, in 1/256 rounded, each channel rounded to nearest.
Reads the pixels through ImageMagick (convert ... rgb:-). Exit status 0 when they match."""
import subprocess
import sys


def pixels(path, w, h):
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    if len(data) != w * h * 3:
        sys.exit(f"{path}: not {w} x {h}")
    return data


raw = pixels(sys.argv[1], 320, 200)
wide = pixels(sys.argv[2], 1280, 960)
expected = bytearray(1280 * 960 * 3)
for i in range(960):
    first = i * 200 // 960  # the game row under the start of output row i
    end = (i + 1) * 200  # the row's end, in 1/960 of a game row
    boundary = end // 960
    if boundary > first and end % 960:
        weight = round((end - boundary * 960) * 256 / 200)
        a = raw[first * 960:(first + 1) * 960]
        b = raw[boundary * 960:(boundary + 1) * 960]
        row = bytes((x * (256 - weight) + y * weight + 128) // 256 for x, y in zip(a, b))
    else:
        row = raw[first * 960:(first + 1) * 960]
    wide_row = bytearray()
    for x in range(320):
        wide_row += row[3 * x:3 * x + 3] * 4
    expected[i * 3840:(i + 1) * 3840] = wide_row
bad = sum(1 for n in range(0, len(expected), 3) if expected[n:n + 3] != wide[n:n + 3])
if bad:
    sys.exit(f"{sys.argv[2]}: {bad} pixels differ from {sys.argv[1]} scaled")
print("4:3 file is the picture scaled")
