// image_writers.h -- PNG pictures and streamed WAV audio, for the headless host's captures and
// the data builder's sheets and icons.
// Owns the open WAV file while a recording runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes a width x height picture of 0xAARRGGBB pixels as an 8-bit RGB PNG; false on failure.
bool WRITE_PNG(const std::string& path, const uint32_t* argb, int width, int height);

// A 16-bit mono PCM WAV file written as the samples come; the sizes in its header are put right
// by finish() (and by the destructor).
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& path, int sample_rate);
  bool is_open() const { return file != nullptr; }
  void write(const int16_t* samples, size_t count);
  void finish();

 private:
  std::FILE* file = nullptr;
  uint32_t data_bytes = 0;
};
