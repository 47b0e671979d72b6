// settings_fuzz.cpp -- fuzzes the settings file's reader: the input is zandoro.ini, read line by
// line; whatever it held, the settings taken stay in their ranges, and the file written for them
// reads back as the same settings with nothing reported. Owns nothing beyond one run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "settings_file.h"

namespace {

void CHECK(bool ok) {
  if (!ok) std::abort();
}

bool percent(int value) { return value >= 0 && value <= 100; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  settings::Settings s;
  std::vector<std::string> problems;
  settings::READ_LINES(in, "zandoro.ini", &s, &problems);
  CHECK(percent(s.volume) && percent(s.speaker) && percent(s.fm) && percent(s.samples));
  CHECK((s.window_w == 0 && s.window_h == 0) ||
        (s.window_w >= 1 && s.window_w <= 16384 && s.window_h >= 1 && s.window_h <= 16384));
  std::istringstream written(settings::TEXT(s));
  settings::Settings again;
  std::vector<std::string> none;
  settings::READ_LINES(written, "written", &again, &none);
  CHECK(again == s && none.empty());
  return 0;
}
