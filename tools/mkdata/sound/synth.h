// synth.h -- the loudness every sampled sound of data.znd is set to, and how it is measured.
// Owns those targets and the levelling; the generators themselves are in synth.cpp (found
// through art/registry.h).
//
// The generators and the spoken voices (assets/sounds/make_voices.sh) come out with the peak at
// -1 dBFS; the builder then sets each sample by its loudness, not its peak: the RMS of its
// loudest 50 ms window is brought to its kind's target. The voices (the speech and the boss's
// laugh) and the jingles are the loudest: -11 dBFS; the effects, heard again and again, sit
// 3 dB below them at -14 dBFS. A sample is made louder or quieter by one gain; where that would
// take a peak over the ceiling of -1 dBFS, the top 2 dB below the ceiling bend softly (tanh) so
// that nothing clips, and the gain is worked out again through that bend. The gain is at most
// +12 dB, so a near-silent file is not blown up into noise. Samples are 8-bit unsigned mono;
// full scale is 128 steps either side of silence (128), as the sound reader maps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voc_writer.h"

inline constexpr double SOUND_PEAK_CEILING_DBFS = -1.0;
inline constexpr double SOUND_VOICE_WINDOW_DBFS = -11.0;   // voices and jingles
inline constexpr double SOUND_EFFECT_WINDOW_DBFS = -14.0;  // every other sample
inline constexpr double SOUND_WINDOW_SECONDS = 0.05;
inline constexpr double SOUND_MAX_GAIN_DB = 12.0;

enum class sound_kind { voice, jingle, effect };

// The kind of the sample element NAME ("gameover.voc"): the four spoken ones and laugh3 are
// voices, riff1 and riff2 jingles, anything else an effect.
sound_kind SOUND_KIND(const std::string& name);
double SOUND_TARGET_DBFS(sound_kind kind);

// The sample set to its kind's loudness, under the peak ceiling; rate and length unchanged.
PcmSound LEVEL_SOUND(const std::string& name, const PcmSound& sound);

// The peak and the RMS of the loudest 50 ms window (the whole sound if it is shorter) of 8-bit
// unsigned samples, in dB of full scale.
double SOUND_PEAK_DB(const std::vector<uint8_t>& samples);
double SOUND_WINDOW_DB(const std::vector<uint8_t>& samples, uint32_t rate);
