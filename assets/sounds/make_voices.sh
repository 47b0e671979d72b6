#!/bin/sh
# make_voices.sh -- speaks the game's voice samples with espeak-ng and cuts them with sox.
# Owns assets/sounds/{gameover,hoohoo,homer,dispic}.wav, which are committed so that the build
# needs neither tool; run it again (from anywhere) only to remake them.
#
# Each voice: espeak-ng with its own voice and variant (-v, a cartoon cast: a deep announcer, a
# squeaky whoop, a croaking grumble, a spluttering rant), pitch (-p, 0 to 99) and speed (-s, words
# a minute), then sox: silence trimmed from both ends (below 1 %) and the cut ends faded (5 ms in,
# 30 ms out, so that they do not click), 22,050 Hz mono 16-bit (espeak-ng's own rate, which keeps
# the hiss of s, sp and k that 11,025 Hz cut off; resampled before the level is set, should a
# build of espeak-ng speak at another, so the peak stays where it is put), a compressor to bring
# the speech up to the effects' loudness, and the peak set to -1 dBFS, the raw level every sample
# starts from (mkdata then sets each by its loudness, tools/mkdata/sound/synth.h). No dither (-D):
# each run makes the same files. Keep each voice short: the game waits for a death voice to end
# before the next life.
set -eu
cd "$(dirname "$0")"
command -v espeak-ng >/dev/null || { echo "make_voices.sh: espeak-ng is needed" >&2; exit 1; }
command -v sox >/dev/null || { echo "make_voices.sh: sox is needed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# voice NAME TEXT ESPEAK-FLAGS... : speaks TEXT into NAME.wav.
voice() {
  name=$1 text=$2
  shift 2
  espeak-ng "$@" -w "$tmp/$name.raw.wav" "$text"
  sox -D "$tmp/$name.raw.wav" "$tmp/$name.cut.wav" \
    silence 1 0.01 1% reverse silence 1 0.01 1% reverse channels 1 rate 22050
  sox -D "$tmp/$name.cut.wav" -b 16 "$tmp/$name.wav" fade h 0.005 -0 0.03 \
    compand 0.003,0.08 6:-70,-70,-45,-18,0,-3 -3 norm -1
  mv "$tmp/$name.wav" "$name.wav"  # whole or not at all: the build reads these
}

voice gameover "Game over."   -v en-us+m7    -p 10 -s 120  # a deep, full announcer
voice hoohoo   "Hoo hoo!"     -v en+f4       -p 90 -s 180  # a squeaky high whoop
voice homer    "Doh!"         -v en-us+croak -p 25 -s 140  # a wobbly grumble, "d'oh"
voice dispic   "Despicable!"  -v en-us+Mario -p 45 -s 150  # a spluttering rant, crisp s
