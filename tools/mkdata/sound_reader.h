// sound_reader.h -- reads a sound file (WAV, or any other that libsndfile reads) as the 8-bit
// unsigned mono samples of a VOC element. Owns nothing; the sound is returned to the caller.
//
// Channels are mixed down to mono by their mean. Each value x (full scale -1 to 1, as libsndfile
// gives it: a 16-bit s is s / 32768) becomes 128 + 128 x rounded to the nearest, halves away
// from 128, and clamped to 0..255: silence is 128, an 8-bit file keeps its bytes, a 16-bit s
// becomes 128 + s / 256 rounded (a full-scale sine spans 0 to 255, its top clipped by less
// than a step), and a float file past full scale is clipped. The file keeps its rate: 11,025
// or 22,050 Hz, or another rate from 4,000 to 44,100 Hz (which the VOC writer then checks
// against the rates a card can play). The builder does not resample: a file at another rate is
// refused with a message saying so. Errors are std::runtime_error naming the file.
#pragma once

#include <string>

#include "voc_writer.h"

// The samples of the sound file at path, at its own rate.
PcmSound READ_SOUND_FILE(const std::string& path);
