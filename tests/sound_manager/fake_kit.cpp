// fake_kit.cpp -- a recording stand-in for the kit's sound and resource services, for the sound
// manager's tests. Owns the call log, the answers the tests set and the names of handed-out blocks.
//
// It defines every function of the kit's sound and resource headers that the engine's sound
// manager and these tests call, so the linker never takes the real ones from the toolkit library
// (they would clash with these); the resets and file-call tables of those headers, for tests
// that run the real kit, are left out.
#include "fake_kit.h"

#include <string>
#include <utility>

#include "../../toolkit/resource.h"
#include "host.h"
#include "kit_sound.h"
#include "sound.h"

namespace {

// Blocks LOADONESHOT handed out and FREEONESHOT has not freed, with their element names.
std::vector<std::pair<const uint8_t*, std::string>>& HANDED_OUT() {
  static std::vector<std::pair<const uint8_t*, std::string>> blocks;
  return blocks;
}

std::string NAME_OF(const void* block) {
  const auto& blocks = HANDED_OUT();
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->first == block) return it->second;
  return "?";
}

void LOG(const std::string& call) { FAKE_KIT().calls.push_back(call); }

std::string ARGS(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) {
    if (!text.empty()) text += ',';
    text += std::to_string(v);
  }
  return text;
}

}  // namespace

FakeKit& FAKE_KIT() {
  static FakeKit kit;
  return kit;
}

void FakeKit::clear() { *this = FakeKit(); }

const uint8_t* FakeKit::block_of(const std::string& element) const {
  const auto& blocks = HANDED_OUT();
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->second == element) return it->first;
  return nullptr;
}

// ---- Speaker (the manager's seam) ----

namespace {

void LOGGED_TONE(unsigned hz) {
  LOG("TONE(" + std::to_string(hz) + ")");
  HOST_SPEAKER_TONE(hz);
}

void LOGGED_OFF() {
  LOG("OFF()");
  HOST_SPEAKER_OFF();
}

// In place before any test runs.
[[maybe_unused]] const bool SPEAKER_LOGGED = (SND_SPEAKER = {LOGGED_TONE, LOGGED_OFF}, true);

}  // namespace

// ---- Resource services ----

int16_t STARTWORX() {
  LOG("STARTWORX()");
  return 0;
}

int16_t STARTRESOURCE(const char* name) {
  LOG("STARTRESOURCE(" + std::string(name) + ")");
  return FAKE_KIT().startresource;
}

int32_t OPENELEMENT(const char* name) {
  LOG("OPENELEMENT(" + std::string(name) + ")");
  return -1;
}

uint16_t ELEMENTREAD(void*, uint16_t count) {
  LOG("ELEMENTREAD(" + ARGS({count}) + ")");
  return 0;
}

uint8_t* LOADONESHOT(const char* name, uint32_t* loaded) {
  LOG("LOADONESHOT(" + std::string(name) + ")");
  if (loaded) *loaded = 0;
  if (FAKE_KIT().missing.count(name)) return nullptr;
  uint8_t* block = new uint8_t[4]{1, 2, 3, 4};
  if (loaded) *loaded = 4;
  HANDED_OUT().emplace_back(block, name);
  return block;
}

uint32_t ONESHOT_SIZE(const void* block) { return NAME_OF(block) == "?" ? 0 : 4; }

void FREEONESHOT(const uint8_t* block) {
  LOG("FREEONESHOT(" + NAME_OF(block) + ")");
  auto& blocks = HANDED_OUT();
  for (auto it = blocks.begin(); it != blocks.end(); ++it)
    if (it->first == block) {
      blocks.erase(it);
      delete[] block;
      return;
    }
}

void CLOSEWORX() { LOG("CLOSEWORX()"); }

// ---- Sound services ----

int16_t ADLIBDETECT() {
  LOG("ADLIBDETECT()");
  return 1;
}

int16_t DSPRESET() {
  LOG("DSPRESET()");
  return FAKE_KIT().dspreset;
}

void KIT_SERVICE_2E() { LOG("KIT_SERVICE_2E()"); }

int16_t LOADIBKFILE(const char* name) {
  LOG("LOADIBKFILE(" + std::string(name) + ")");
  return 0;
}

void SETFMVOLUME(uint8_t left, uint8_t right) { LOG("SETFMVOLUME(" + ARGS({left, right}) + ")"); }

void SETVOCVOLUME(uint8_t left, uint8_t right) { LOG("SETVOCVOLUME(" + ARGS({left, right}) + ")"); }

int16_t PLAYVOCBLOCK(const uint8_t* block, uint8_t volume) {
  LOG("PLAYVOCBLOCK(" + NAME_OF(block) + "," + ARGS({volume}) + ")");
  return FAKE_KIT().playvocblock;
}

int16_t PLAYVOCBLOCK(const uint8_t* block, uint32_t size, uint8_t volume) {
  LOG("PLAYVOCBLOCK(" + NAME_OF(block) + "," + ARGS({size, volume}) + ")");
  return FAKE_KIT().playvocblock;
}

int16_t PLAYVOCFILE(const char* name, uint8_t volume) {
  LOG("PLAYVOCFILE(" + std::string(name) + "," + ARGS({volume}) + ")");
  return 0;
}

int16_t VOCPLAYING() {
  LOG("VOCPLAYING()");
  FakeKit& kit = FAKE_KIT();
  if (kit.vocplaying_script.empty()) return kit.vocplaying;
  const int16_t answer = kit.vocplaying_script.front();
  kit.vocplaying_script.pop_front();
  return answer;
}

void STOPVOC() { LOG("STOPVOC()"); }

void GONOTE(uint8_t channel, uint8_t note, uint8_t velocity) {
  LOG("GONOTE(" + ARGS({channel, note, velocity}) + ")");
}

void STOPNOTE(uint8_t channel, uint8_t note) { LOG("STOPNOTE(" + ARGS({channel, note}) + ")"); }

void DSPCLOSE() { LOG("DSPCLOSE()"); }
