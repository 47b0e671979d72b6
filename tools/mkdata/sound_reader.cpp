// sound_reader.cpp -- libsndfile in, 8-bit unsigned mono out: mix-down, rounding and clamping.
// Owns the open sound file while it is read.
#include "sound_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct file_closer {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// One mono value (full scale -1 to 1) as an 8-bit unsigned sample.
uint8_t PCM8_OF(double value) {
  if (std::isnan(value)) return 128;
  // Rounded as an offset from 128, so that halves go away from the middle on both sides.
  const double offset = std::round(128.0 * std::clamp(value, -2.0, 2.0));
  return static_cast<uint8_t>(std::clamp(128.0 + offset, 0.0, 255.0));
}

}  // namespace

PcmSound READ_SOUND_FILE(const std::string& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, file_closer> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    if (std::FILE* plain = std::fopen(path.c_str(), "rb")) {
      std::fclose(plain);
    } else {
      throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    throw std::runtime_error(path + ": not a sound file that can be read (" + sf_strerror(nullptr) +
                             ")");
  }
  if (info.channels < 1) throw std::runtime_error(path + ": the file has no channels");
  if (info.samplerate < static_cast<int>(VOC_MIN_RATE) ||
      info.samplerate > static_cast<int>(VOC_MAX_RATE)) {
    throw std::runtime_error(path + ": the sound is at " + std::to_string(info.samplerate) +
                             " Hz; samples keep their own rate (4000 to 44100 Hz, best 11025 or "
                             "22050) and the builder does not resample: convert the file first");
  }
  // Float and double files are read as they are, past full scale too, and clamped here.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_FALSE);

  PcmSound sound;
  sound.rate = static_cast<uint32_t>(info.samplerate);
  const size_t channels = static_cast<size_t>(info.channels);
  constexpr sf_count_t CHUNK = 4096;
  std::vector<double> frames(static_cast<size_t>(CHUNK) * channels);
  for (;;) {
    const sf_count_t got = sf_readf_double(file.get(), frames.data(), CHUNK);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      double sum = 0;
      for (size_t c = 0; c < channels; ++c) sum += frames[static_cast<size_t>(f) * channels + c];
      sound.samples.push_back(PCM8_OF(sum / static_cast<double>(channels)));
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    throw std::runtime_error(path + ": cannot read the sound (" + sf_strerror(file.get()) + ")");
  }
  return sound;
}
