// synth.h -- the levels that every sampled sound of data.znd is made to, and how they are measured.
// Owns those targets; the generators themselves are in synth.cpp (found through art/registry.h).
//
// All twelve samples, drawn by code or spoken (assets/sounds/make_voices.sh), are 8-bit
// unsigned mono with the peak at -1 dBFS (within half a dB; 128 +- 114) so that none clips, and
// the RMS over the whole sample between -21 and -11 dBFS: effects, jingles and voices all about
// as loud as each other (speech, its energy in the middle of the band, sits at the lower end and
// still sounds as loud). Short blips (a quarter second at most) may be louder, up to -7 dBFS RMS.
// Full scale is 128 steps either side of silence (128), as the sound reader maps it.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr double SOUND_PEAK_DBFS = -1.0;
inline constexpr double SOUND_PEAK_TOLERANCE_DB = 0.5;
inline constexpr double SOUND_RMS_MIN_DBFS = -21.0;
inline constexpr double SOUND_RMS_MAX_DBFS = -11.0;
inline constexpr double SOUND_BLIP_RMS_MAX_DBFS = -7.0;
inline constexpr double SOUND_BLIP_SECONDS = 0.25;

// The peak and the RMS of 8-bit unsigned samples, in dB of full scale.
double SOUND_PEAK_DB(const std::vector<uint8_t>& samples);
double SOUND_RMS_DB(const std::vector<uint8_t>& samples);
