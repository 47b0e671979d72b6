// recording_fuzz.cpp -- fuzzes the recording reader: the input is a recording's text, parsed as a
// recording and as a plain key script; a recording read is replayed clock reading by clock
// reading, one more than it holds at the end (the mismatch's exit is survived).
// Owns nothing; the mismatch lines go to stderr.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "key_script.h"
#include "recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptedKey> events;
  std::string error;
  PARSE_KEY_SCRIPT(text, events, error);
  Recording recording;
  if (!PARSE_RECORDING(text, "1.0", recording, error)) return 0;
  FUZZ_GUARDED([&] {
    RecordedClock clock;
    clock.start("recording_fuzz", "input", recording.readings);
    for (const RecordedReading& r : recording.readings)
      r.is_date ? (void)clock.date(r.retrace) : (void)clock.time(r.retrace);
    clock.time(recording.end);
  });
  return 0;
}
