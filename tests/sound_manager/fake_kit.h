// fake_kit.h -- a recording stand-in for the kit's sound and resource services, for the sound
// manager's tests. Owns the call log and the answers the tests set.
//
// Every kit call is logged in order as "NAME(arguments)"; a sample block is logged by the name
// of the element it was loaded from. The speaker calls the manager makes are logged too, as
// "TONE(hz)" and "OFF()" (the fake takes the manager's speaker seam, SND_SPEAKER), and still
// reach the headless host's mixer.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

struct FakeKit {
  std::vector<std::string> calls;

  int16_t startresource = 0;  // STARTRESOURCE's answer
  int16_t dspreset = 0;       // DSPRESET's answer: -1 for no card
  int16_t playvocblock = 0;   // PLAYVOCBLOCK's answer
  // VOCPLAYING's answers: the scripted ones first, one per call, then vocplaying for ever.
  std::deque<int16_t> vocplaying_script;
  int16_t vocplaying = 0;
  // Elements LOADONESHOT cannot load; every other name loads as a small block.
  std::set<std::string> missing;

  // Back to the defaults (the log emptied); blocks already handed out keep their names.
  void clear();
  // The block LOADONESHOT last handed out for that element, or null.
  const uint8_t* block_of(const std::string& element) const;
};

FakeKit& FAKE_KIT();
