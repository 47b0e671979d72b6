// sdl_host_test.cpp -- the SDL host's game pad and sound card without a window: SDL's virtual
// game pads stand in for real ones (hot-plugged, typing keys, read as the joystick), the dummy
// audio driver for a sound device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host.h"
#include "host_sdl.h"

namespace {

// Shared by the pad tests and never emptied by the host: after_pump clears it before it pumps, and
// a test that looks for bytes sent by some other call has to clear it by hand first.
std::vector<uint8_t> BYTES;  // what the key routine got

void record_key(uint8_t byte) { BYTES.push_back(byte); }

// The bytes delivered by one pump after the change.
std::vector<uint8_t> after_pump() {
  // Bytes left from earlier calls are dropped first, so the copy returned holds what this one pump
  // typed and nothing older.
  BYTES.clear();
  HOST_DELAY_MS(1);
  return BYTES;
}

// SetUp runs before the first test and there is no TearDown, so one started host serves every test
// here. Whatever a test leaves held, attached or playing is still there for the next one, which is
// why the tests release and stop things at their end.
class Host : public ::testing::Environment {
 public:
  void SetUp() override {
    // The drivers have to be chosen before HOST_START, since SDL reads these variables when it
    // initialises. The last argument, 1, replaces a value already set in the environment, so a
    // developer's own choice cannot bring in a real screen or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no OpenGL probe
    // Moves the XDG configuration directory under gtest's temporary directory, so that settings in
    // the user's own one do not alter the results.
    setenv("XDG_CONFIG_HOME", (::testing::TempDir() + "sdl_host_test-no-settings").c_str(), 1);
    // A writable array, because argv takes char* and a string literal does not convert to that in
    // C++.
    char name[] = "sdl_host_test";
    char* argv[] = {name};
    HOST_START(1, argv, "sdl_host_test", "1");
    HOST_SET_KEY_HANDLER(record_key);
  }
};

// A virtual pad with a controller mapping (every button and axis of a game controller), or a
// plain joystick of two axes, two buttons and a hat.
struct VirtualPad {
  // SDL's device index, a position in the current list of joysticks. It can shift when another pad
  // goes, so detach searches by instance id instead of using it.
  int index = -1;
  // Null if attaching or opening failed, and again after detach. The tests assert on it before
  // they set any axis or button.
  SDL_Joystick* joystick = nullptr;
  explicit VirtualPad(bool controller) {
    if (controller) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      // One bit for each button, and below one for each axis: with SDL's six controller axes, (1u
      // << 6) - 1 is 0x3F, bits 0 to 5.
      desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
      desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
      desc.name = "test pad";
      index = SDL_JoystickAttachVirtualEx(&desc);
    } else {
      // With no controller type and no masks, SDL does not take this one for a game controller;
      // the plain joystick test asserts that before it relies on it.
      index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
    }
    if (index >= 0) joystick = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { detach(); }
  // Unplugs the pad. A second call returns at once, so a test may detach in the middle and the
  // destructor can still run.
  void detach() {
    if (!joystick) return;
    // Read before the close, because the handle cannot be asked afterwards. Instance ids are not
    // shared between devices, so the loop below removes this pad alone.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    // Pumps once so that the host notices the loss. If a key was held, its release byte arrives
    // during this call, and BYTES then has it.
    HOST_DELAY_MS(1);
  }
  // This changes the pad's state only. Key bytes follow at the next pump, while HOST_JOYSTICK
  // called straight afterwards already returns the new values.
  void axis(int a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
  void button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
};

using Bytes = std::vector<uint8_t>;

// A stick direction goes down beyond half travel (16384) and comes up only below 3/8 (12288). So
// 20000 types E0 4D, 14000 lies between the two and types nothing, and 10000 types the release E0
// CD, which is 4D with bit 7 set.
TEST(SdlPad, TypesKeysOncePerChangeWithTheSticksHysteresis) {
  VirtualPad pad(true);
  ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
  // This first pump also lets the host find the new pad; a pad at rest must type nothing.
  EXPECT_TRUE(after_pump().empty());
  ASSERT_TRUE(HOST_JOYSTICK().connected);
  struct Step {
    const char* what;
    int axis, button;  // -1 where not used
    int value;
    Bytes bytes;
  };
  // The order matters, as each step starts from the state the one before left. "stick up" comes
  // straight from full down, so a single pump has to release down (E0 D0) before it presses up (E0
  // 48).
  const Step steps[] = {
      {"stick right past half", SDL_CONTROLLER_AXIS_LEFTX, -1, 20000, {0xE0, 0x4D}},
      {"back under half, over 3/8", SDL_CONTROLLER_AXIS_LEFTX, -1, 14000, {}},
      {"under 3/8", SDL_CONTROLLER_AXIS_LEFTX, -1, 10000, {0xE0, 0xCD}},
      {"full left", SDL_CONTROLLER_AXIS_LEFTX, -1, -32768, {0xE0, 0x4B}},
      {"centre", SDL_CONTROLLER_AXIS_LEFTX, -1, 0, {0xE0, 0xCB}},
      {"stick down", SDL_CONTROLLER_AXIS_LEFTY, -1, 32767, {0xE0, 0x50}},
      {"stick up", SDL_CONTROLLER_AXIS_LEFTY, -1, -20000, {0xE0, 0xD0, 0xE0, 0x48}},
      {"stick centre", SDL_CONTROLLER_AXIS_LEFTY, -1, 0, {0xE0, 0xC8}},
      {"d-pad up", -1, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, {0xE0, 0x48}},
      {"d-pad up off", -1, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, {0xE0, 0xC8}},
      {"d-pad left", -1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, {0xE0, 0x4B}},
      {"d-pad left off", -1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {0xE0, 0xCB}},
      {"A", -1, SDL_CONTROLLER_BUTTON_A, 1, {0x39}},
      {"B", -1, SDL_CONTROLLER_BUTTON_B, 1, {0x38}},
      {"A off", -1, SDL_CONTROLLER_BUTTON_A, 0, {0xB9}},
      {"B off", -1, SDL_CONTROLLER_BUTTON_B, 0, {0xB8}},
      {"Start", -1, SDL_CONTROLLER_BUTTON_START, 1, {0x3B}},
      {"Start off", -1, SDL_CONTROLLER_BUTTON_START, 0, {0xBB}},
      {"Back", -1, SDL_CONTROLLER_BUTTON_BACK, 1, {0x01}},
      {"Back off", -1, SDL_CONTROLLER_BUTTON_BACK, 0, {0x81}},
      {"X types nothing", -1, SDL_CONTROLLER_BUTTON_X, 1, {}},
  };
  for (const Step& s : steps) {
    if (s.axis >= 0) pad.axis(s.axis, static_cast<int16_t>(s.value));
    if (s.button >= 0) pad.button(s.button, s.value != 0);
    EXPECT_EQ(after_pump(), s.bytes) << s.what;
    // A second pump with nothing changed must be silent: a held key is sent once, not repeated at
    // each pump.
    EXPECT_TRUE(after_pump().empty()) << s.what << " (again)";
  }
}

TEST(SdlPad, TurningItOffOrLosingThePadReleasesItsKeys) {
  VirtualPad pad(true);
  ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(after_pump(), Bytes({0x39}));
  // Cleared by hand because the next check must see bytes sent by HOST_PAD_AS_KEYS itself, without
  // a pump.
  BYTES.clear();
  HOST_PAD_AS_KEYS(false);
  EXPECT_EQ(BYTES, Bytes({0xB9}));  // at once
  EXPECT_TRUE(after_pump().empty());
  EXPECT_TRUE(HOST_JOYSTICK().button[0]);  // the joystick still reads it
  HOST_PAD_AS_KEYS(true);                  // on again: what is held goes down at once
  EXPECT_EQ(BYTES, Bytes({0x39}));
  BYTES.clear();
  pad.detach();
  // The button was still down when the pad went, so the pump inside detach has to deliver its
  // release, 39 with bit 7 set; otherwise the key would stay down for the game.
  EXPECT_EQ(BYTES, Bytes({0xB9}));
  EXPECT_FALSE(HOST_JOYSTICK().connected);
}

TEST(SdlPad, JoystickReadsStickButtonsAndDpadOfControllerOrPlainJoystick) {
  {
    // The inner scope detaches this pad before the plain one is attached. Were it still connected,
    // the host would go on reading it, being the first.
    VirtualPad pad(true);
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 1234);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -5678);
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    HOST_JOYSTICK_STATE j = HOST_JOYSTICK();
    EXPECT_TRUE(j.connected);
    EXPECT_EQ(j.x, 1234);
    EXPECT_EQ(j.y, -5678);
    EXPECT_FALSE(j.button[0]);
    EXPECT_TRUE(j.button[1]);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    // The d-pad overrides the stick with full deflection: x goes from 1234 to 32767 and y from
    // -5678 to -32768, up being negative.
    j = HOST_JOYSTICK();
    EXPECT_EQ(j.x, 32767);
    EXPECT_EQ(j.y, -32768);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    HOST_DELAY_MS(1);
  }
  VirtualPad plain(false);
  ASSERT_NE(plain.joystick, nullptr) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(plain.index));
  plain.axis(0, -300);
  plain.axis(1, 400);
  plain.button(0, true);
  HOST_JOYSTICK_STATE j = HOST_JOYSTICK();
  EXPECT_TRUE(j.connected);
  EXPECT_EQ(j.x, -300);
  EXPECT_EQ(j.y, 400);
  EXPECT_TRUE(j.button[0]);
  EXPECT_FALSE(j.button[1]);
  // On a plain joystick the hat does the d-pad's work, replacing the axis value 400 with full
  // down.
  SDL_JoystickSetVirtualHat(plain.joystick, 0, SDL_HAT_DOWN);
  EXPECT_EQ(HOST_JOYSTICK().y, 32767);
  plain.button(0, false);
  SDL_JoystickSetVirtualHat(plain.joystick, 0, SDL_HAT_CENTERED);
  BYTES.clear();
  HOST_DELAY_MS(1);
}

TEST(SdlPad, TheFirstConnectedIsReadUntilItGoes) {
  VirtualPad first(true), second(true);
  ASSERT_NE(second.joystick, nullptr) << SDL_GetError();
  second.axis(SDL_CONTROLLER_AXIS_LEFTX, 777);
  EXPECT_EQ(HOST_JOYSTICK().x, 0);
  first.detach();
  // The detach has already pumped, so the second pad is read at once with the value set while it
  // was being ignored.
  EXPECT_EQ(HOST_JOYSTICK().x, 777);
}

TEST(SdlSound, CardWithADeviceAndSamplesTimedOnTheClock) {
  const sdl_host::Stats stats = sdl_host::stats();
  ASSERT_TRUE(stats.audio_open);
  EXPECT_TRUE(HOST_AUDIO_PRESENT());
  EXPECT_EQ(stats.audio_buffer_frames, 1024);
  // The ull suffix keeps the product, about 1.02e12, from overflowing an int. One buffer is
  // 21333333 ns, two are 42666666.
  EXPECT_EQ(stats.audio_latency_ns, 2 * (1024 * 1000000000ull / 48000));  // 42.7 ms
  static const uint8_t silence[11025] = {};
  // 11025 samples at 11025 Hz last one second, so the sample cannot have ended by itself before
  // the check that follows.
  const HOST_PCM_SEGMENT second = {silence, 11025, 11025};
  HOST_DSP_PLAY(&second, 1);
  EXPECT_TRUE(HOST_DSP_PLAYING());
  HOST_DSP_STOP();
  EXPECT_FALSE(HOST_DSP_PLAYING());
  const HOST_PCM_SEGMENT short_one = {silence, 11, 11025};  // 1 ms
  HOST_DSP_PLAY(&short_one, 1);
  // Two milliseconds is far less than one 21 ms buffer, so the end must come from the clock and
  // not from the callback having used up the samples.
  HOST_DELAY_MS(2);
  EXPECT_FALSE(HOST_DSP_PLAYING());
}

TEST(SdlSound, GameCallsSoundWhileTheCallbackRendersOnSdlsThread) {
  // A third of a second of every sound call, one a millisecond, while SDL's audio thread renders
  // a buffer every 21 ms: under ThreadSanitizer (tests/tsan) an unordered access fails it.
  static uint8_t wave[2205];  // 200 ms of a 230 Hz square
  // The level flips every 24 samples, a period of 48: 11025 / 48 is about 230 Hz.
  for (size_t i = 0; i < sizeof wave; ++i) wave[i] = (i / 24) % 2 ? 0 : 255;
  const HOST_PCM_SEGMENT segment = {wave, sizeof wave, 11025};
  const uint8_t voice[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00}, {0x60, 0xF0},
                              {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F}, {0xC0, 0x00}};
  for (const auto& w : voice) HOST_OPL_WRITE(w[0], w[1]);
  for (int ms = 0; ms < 320; ++ms) {
    // Wraps to 0 at ms 256, which keeps the register value in a byte and the tone between 200 and
    // 2680 Hz.
    const auto step = static_cast<uint8_t>(ms);
    switch (ms % 8) {
      case 0:
        HOST_SPEAKER_TONE(200u + 10u * step);
        break;
      case 1:
        HOST_OPL_WRITE(0xA0, step);
        // 0x32 and the 0x12 written in case 5 differ only in bit 5, the OPL's key-on bit: the note
        // starts here and is released there.
        HOST_OPL_WRITE(0xB0, 0x32);
        break;
      case 2:
        HOST_DSP_PLAY(&segment, 1);
        EXPECT_TRUE(HOST_DSP_PLAYING()) << ms;
        break;
      case 3:
        HOST_SET_LEVELS(step % 16, 15 - step % 16);
        break;
      case 4:
        HOST_SPEAKER_OFF();
        break;
      case 5:
        HOST_OPL_WRITE(0xB0, 0x12);
        break;
      case 6:
        // Stops one sample in four, 4 ms after its start. The other times it plays on, so the next
        // HOST_DSP_PLAY replaces a sample that is still sounding.
        if (ms % 32 == 6) {
          HOST_DSP_STOP();
          EXPECT_FALSE(HOST_DSP_PLAYING()) << ms;
        }
        break;
    }
    HOST_DELAY_MS(1);
  }
  // The last sample, started at ms 314, is still playing here. It is stopped and the levels are
  // put back because the host outlives this test.
  HOST_DSP_STOP();
  HOST_SET_LEVELS(15, 15);
  EXPECT_TRUE(sdl_host::stats().audio_open);
}

}  // namespace

// The test program has its own main so that Host is registered before the tests run. gtest takes
// ownership of the environment and deletes it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new Host);
  return RUN_ALL_TESTS();
}
