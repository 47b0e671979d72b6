// script_test.cpp -- tests of the demonstration scripts: playback into the key table, recording
// from it, the speaker signals and the file scripts.znd. Owns nothing beyond its fixtures.
#include "script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio_probe.h"
#include "headless.h"
#include "host.h"
#include "key.h"
#include "temp_dir.h"

namespace {

// The codes index GR_KEYS. P has a second role: the recorder writes it as the key of a pause
// entry.
constexpr uint8_t ESC = 0x01, P = 0x19, CTRL = 0x1D, SPACE = 0x39, LEFT = 0x4B, RIGHT = 0x4D;
constexpr uint64_t MS = 1000000;

// Returns a copy by value, so a test can hold one state of the whole table and compare later
// frames against it.
std::array<uint8_t, 128> KEYS_NOW() {
  std::array<uint8_t, 128> keys;
  std::memcpy(keys.data(), GR_KEYS, sizeof GR_KEYS);
  return keys;
}

// The keys down, in order.
std::vector<int> DOWN() {
  std::vector<int> down;
  for (int code = 0; code < 128; ++code)
    if (GR_KEYS[code]) down.push_back(code);
  return down;
}

// Virtual milliseconds that f takes.
template <class F>
uint64_t MS_TAKEN(F f) {
  // Measures on the headless clock, not the wall clock, so the tests can demand exact durations.
  // The division truncates: 0 means less than one millisecond passed.
  const uint64_t start = HEADLESS_NOW_NS();
  f();
  return (HEADLESS_NOW_NS() - start) / MS;
}

// Runs in a directory for its lifetime, then back where it was.
class InDir {
 public:
  // The old directory is captured in the initialiser, before the change, or there would be nothing
  // to return to. Declare an InDir after its TempDir: destruction runs in reverse, so the process
  // leaves the directory before the TempDir's destructor runs.
  explicit InDir(const std::string& path) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDir() { std::filesystem::current_path(old); }

 private:
  std::filesystem::path old;
};

// The file image of scripts, written independently of the module: little-endian fields.
std::string FILE_IMAGE(const script (&scripts)[7][75]) {
  // Four bytes an entry, key before cycles, script after script: 7 * 75 * 4 = 2100 bytes. Each
  // field becomes unsigned before it is split, so a negative value is shifted without sign bits;
  // -16000 is 0xC180 and gives 80 C1.
  std::string bytes;
  for (const auto& one : scripts) {
    for (const script& entry : one) {
      for (int16_t field : {entry.key, entry.cycles}) {
        bytes.push_back(static_cast<char>(static_cast<uint16_t>(field) & 0xFF));
        bytes.push_back(static_cast<char>(static_cast<uint16_t>(field) >> 8));
      }
    }
  }
  return bytes;
}

// Binary mode keeps every byte as stored. A file that cannot be opened yields an empty string, not
// an error.
std::string READ_FILE(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SAME_ENTRY(const script& a, const script& b) { return a.key == b.key && a.cycles == b.cycles; }

class ScriptTest : public ::testing::Test {
 protected:
  // The module's state is global and outlives each test, so scripts and flags are reset here.
  // GR_KEYS is not: PLAY_SCRIPT empties it, and FRAME rewrites it.
  void SetUp() override {
    std::memset(DEMO_SCRIPTS, 0, sizeof DEMO_SCRIPTS);
    STOP_SCRIPT();
    RECORDING_A_PAUSE = 0;
    LAST_KEY_RECORDED = 0;
  }
  // Several recording tests end with recording still on; stopping here keeps it from running into
  // whatever comes next.
  void TearDown() override { STOP_SCRIPT(); }

  // One frame of script level with exactly the given keys down on the keyboard.
  static void FRAME(unsigned char level, std::initializer_list<uint8_t> down) {
    // Clearing the table first releases the keys of the frame before. That would also wipe a key
    // pressed by playback, so playback tests call SCRIPT_DOIT directly wherever a scripted key
    // matters.
    std::memset(GR_KEYS, 0, sizeof GR_KEYS);
    for (uint8_t code : down) GR_KEYS[code] = 1;
    SCRIPT_DOIT(level);
  }
  static void FRAMES(int n, unsigned char level, std::initializer_list<uint8_t> down) {
    for (int i = 0; i < n; ++i) FRAME(level, down);
  }
  // Checks all 75 entries, not just the listed ones: everything behind the list must be {0, 0}, so
  // leftovers of an earlier recording fail too.
  static void EXPECT_SCRIPT_STARTS(unsigned char level, std::vector<script> entries) {
    for (size_t i = 0; i < 75; ++i) {
      const script want = i < entries.size() ? entries[i] : script{0, 0};
      const script got = DEMO_SCRIPTS[level][i];
      EXPECT_TRUE(SAME_ENTRY(got, want)) << "entry " << i << ": (" << got.key << ", " << got.cycles
                                         << "), want (" << want.key << ", " << want.cycles << ")";
    }
  }
};

// ---- Playback -------------------------------------------------------------------------------

TEST_F(ScriptTest, PlaybackHoldsEachKeyForItsCyclesAndReleasesItInTheNextFrame) {
  DEMO_SCRIPTS[4][0] = {LEFT, 3};
  DEMO_SCRIPTS[4][1] = {P, 1};
  // A key held before the start, to show that PLAY_SCRIPT empties the table.
  GR_KEYS[SPACE] = 1;
  PLAY_SCRIPT();
  EXPECT_TRUE(DOWN().empty());
  // An entry takes its cycles plus one frame for the release: {LEFT, 3} fills frames 1 to 4 and
  // {P, 1} frames 5 and 6. An empty entry takes one frame and presses nothing.
  const std::vector<int> want[] = {{LEFT}, {LEFT}, {LEFT}, {}, {P}, {}, {}};
  for (int frame = 0; frame < 7; ++frame) {
    SCRIPT_DOIT(4);
    EXPECT_EQ(DOWN(), want[frame]) << "frame " << frame + 1;
  }
  EXPECT_EQ(SCRIPT_INDEX, 3);  // the empty entry 2 took frame 7
  EXPECT_EQ(SCRIPT_PLAYING, 1);
}

TEST_F(ScriptTest, PlaybackEndsAfterEntry74WithNoKeyDown) {
  // Only the last entry is filled, so playback must walk over entries 0 to 73 first. The two
  // cycles then hold Right for two frames, and the third both releases it and ends the script.
  DEMO_SCRIPTS[3][74] = {RIGHT, 2};
  PLAY_SCRIPT();
  FRAMES(74, 3, {});  // one frame for each empty entry
  EXPECT_EQ(SCRIPT_INDEX, 74);
  SCRIPT_DOIT(3);
  SCRIPT_DOIT(3);
  EXPECT_EQ(DOWN(), std::vector<int>{RIGHT});
  SCRIPT_DOIT(3);
  EXPECT_EQ(SCRIPT_PLAYING, 0);
  EXPECT_TRUE(DOWN().empty());
  SCRIPT_DOIT(3);  // the game goes on without the script
  EXPECT_TRUE(DOWN().empty());
  // The index stays one past the last entry, and further frames do not move it.
  EXPECT_EQ(SCRIPT_INDEX, 75);
  EXPECT_EQ(SCRIPT_CYCLE_COUNT, 0);
}

TEST_F(ScriptTest, KeyOutsideTheTablePressesAndReleasesNothingButTakesItsFrames) {
  // 0xCB and -1 would reach Left and 0x7F if masked to seven bits.
  for (int16_t key :
       {int16_t{128}, int16_t{0xCB}, int16_t{-1}, int16_t{SHRT_MAX}, int16_t{SHRT_MIN}}) {
    DEMO_SCRIPTS[0][0] = {key, 2};
    DEMO_SCRIPTS[0][1] = {SPACE, 1};
    PLAY_SCRIPT();
    // Set after PLAY_SCRIPT, which would have cleared them. These two are the keys a masked code
    // would hit: 0xCB & 0x7F is 0x4B, Left.
    GR_KEYS[LEFT] = 1;  // held on the real keyboard
    GR_KEYS[0x7F] = 1;
    const auto held = KEYS_NOW();
    for (int frame = 0; frame < 3; ++frame) {
      SCRIPT_DOIT(0);
      // Comparing the whole table catches a stray press or release at any code. The entry still
      // uses three frames, two cycles and a release, so Space goes down in the fourth.
      EXPECT_EQ(KEYS_NOW(), held) << "key " << key << ", frame " << frame + 1;
    }
    EXPECT_EQ(SCRIPT_INDEX, 1) << key;
    SCRIPT_DOIT(0);
    EXPECT_EQ(GR_KEYS[SPACE], 1) << key;
  }
}

TEST_F(ScriptTest, ScriptNumberAboveSixDoesNothing) {
  // Script 6 has content, so a number clamped to 6 instead of refused would press Left and show
  // up.
  DEMO_SCRIPTS[6][0] = {LEFT, 5};
  PLAY_SCRIPT();
  for (unsigned char level : {7, 8, 255}) {
    SCRIPT_DOIT(level);
    EXPECT_TRUE(DOWN().empty()) << int{level};
    EXPECT_EQ(SCRIPT_CYCLE_COUNT, 0) << int{level};
    // No virtual time passes, so the start signal is not sounded either, and the refused recording
    // leaves playback switched on.
    EXPECT_EQ(MS_TAKEN([&] { RECORD_SCRIPT(level); }), 0u) << int{level};
    EXPECT_EQ(SCRIPT_RECORDING, 0) << int{level};
    EXPECT_EQ(SCRIPT_PLAYING, 1) << int{level};
  }
  SCRIPT_DOIT(6);
  EXPECT_EQ(DOWN(), std::vector<int>{LEFT});
}

// ---- Recording ------------------------------------------------------------------------------

TEST_F(ScriptTest, RecordingStartsAnEmptyScriptWithItsSignal) {
  // Old content in every entry proves that RECORD_SCRIPT erases the script. The last entry of
  // script 1 lies directly before it in memory and shows whether the erasing reaches too far.
  for (script& entry : DEMO_SCRIPTS[2]) entry = {SPACE, 7};
  DEMO_SCRIPTS[1][74] = {LEFT, 1};
  PLAY_SCRIPT();
  EXPECT_EQ(MS_TAKEN([] { RECORD_SCRIPT(2); }), 1500u);
  EXPECT_EQ(SCRIPT_RECORDING, 1);
  EXPECT_EQ(SCRIPT_PLAYING, 0);
  // One before the first entry: the first recorded frame, key or pause, advances the index to 0 as
  // it opens an entry.
  EXPECT_EQ(SCRIPT_INDEX, -1);
  EXPECT_SCRIPT_STARTS(2, {});
  EXPECT_TRUE(SAME_ENTRY(DEMO_SCRIPTS[1][74], {LEFT, 1}));
}

TEST_F(ScriptTest, RecordingHoldsOneKeyAtATimeAndFillsGapsWithPauses) {
  struct Case {
    const char* what;
    void (*frames)();
    std::vector<script> entries;
  };
  const Case cases[] = {
      {"Space held 10 frames, then 3 without a key",
       [] {
         // The frame that opens an entry stores 0 cycles and each later one adds 1, so 10 frames
         // give 9 and the 3 empty ones give {P, 2}.
         FRAMES(10, 2, {SPACE});
         FRAMES(3, 2, {});
       },
       {{SPACE, 9}, {P, 2}}},
      {"Space pressed while Left is held",
       [] {
         // The recorded key stays current until it is released. Left counts through the two shared
         // frames, 3 + 2 frames giving 4, and Space only opens its entry once Left is up.
         FRAMES(3, 2, {LEFT});
         FRAMES(2, 2, {LEFT, SPACE});
         FRAMES(2, 2, {SPACE});
         FRAME(2, {});
       },
       {{LEFT, 4}, {SPACE, 1}, {P, 0}}},
      {"three keys in one frame",
       [] {
         // Of several new keys the lowest code is taken: Ctrl is 0x1D, Space 0x39 and Right 0x4D.
         FRAMES(2, 2, {RIGHT, SPACE, CTRL});
       },
       {{CTRL, 1}}},
      {"a pause first, then P held (it lengthens the pause)",
       [] {
         // A held P has the same code as a pause, so no new entry opens: five frames in a row make
         // {P, 4}.
         FRAMES(2, 2, {});
         FRAMES(2, 2, {P});
         FRAME(2, {});
       },
       {{P, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again while the previous case is still recording is allowed and empties the script
    // for the next case.
    RECORD_SCRIPT(2);
    c.frames();
    EXPECT_SCRIPT_STARTS(2, c.entries);
    EXPECT_EQ(SCRIPT_RECORDING, 1);
  }
}

TEST_F(ScriptTest, EscEndsRecordingOnlyOnceTheRecordedKeyIsUp) {
  struct Case {
    const char* what;
    void (*frames)();  // the last frame is the one Esc takes effect in
    std::vector<script> entries;
  };
  const Case cases[] = {
      {"Esc after Space", [] { FRAMES(3, 1, {SPACE}); }, {{SPACE, 2}}},
      {"Esc while Left is held",
       [] {
         // Left counts on while both keys are down, 2 + 3 frames giving 4. Only the Esc frame
         // after this, with Left up, ends the recording.
         FRAMES(2, 1, {LEFT});
         FRAMES(3, 1, {LEFT, ESC});
         EXPECT_EQ(SCRIPT_RECORDING, 1);
       },
       {{LEFT, 4}}},
      {"Esc in a pause (its frame still counts)", [] { FRAMES(2, 1, {}); }, {{P, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECORD_SCRIPT(1);
    c.frames();
    // The 1500 ms are the stop signal, sounded within the very frame that ends the recording.
    EXPECT_EQ(MS_TAKEN([] { FRAME(1, {ESC}); }), 1500u);
    EXPECT_EQ(SCRIPT_RECORDING, 0);
    EXPECT_SCRIPT_STARTS(1, c.entries);
    FRAMES(2, 1, {SPACE});  // nothing runs any more
    EXPECT_SCRIPT_STARTS(1, c.entries);
  }
}

TEST_F(ScriptTest, FullScriptRecordsNothingMoreAndSignalsEveryFrame) {
  DEMO_SCRIPTS[6][0] = {0x11, 0x22};  // right behind script 5
  RECORD_SCRIPT(5);
  // Changing between Space and no key in every frame opens a new entry each time, so 75 frames
  // fill entries 0 to 74 with 0 cycles each. Frame 74 is even, so the script ends on Space and the
  // next empty frame needs an entry 75.
  for (int frame = 0; frame < 75; ++frame) {
    if (frame % 2) {
      FRAME(5, {});
    } else {
      FRAME(5, {SPACE});
    }
  }
  EXPECT_EQ(SCRIPT_INDEX, 74);
  FRAME(5, {});  // a pause would start past the end
  EXPECT_EQ(SCRIPT_INDEX, 75);
  for (const uint8_t key : {LEFT, ESC}) {
    // Every frame on a full script costs the 500 ms signal, whatever key is down, and the index
    // does not move on.
    EXPECT_EQ(MS_TAKEN([&] { FRAME(5, {key}); }), 500u);
    EXPECT_EQ(SCRIPT_INDEX, 75);
    EXPECT_EQ(SCRIPT_RECORDING, 1);  // Esc does not end it; only STOP_SCRIPT does
  }
  for (int i = 0; i < 75; ++i) {
    const script want = i % 2 ? script{P, 0} : script{SPACE, 0};
    EXPECT_TRUE(SAME_ENTRY(DEMO_SCRIPTS[5][i], want)) << "entry " << i;
  }
  EXPECT_TRUE(SAME_ENTRY(DEMO_SCRIPTS[6][0], {0x11, 0x22}));
  STOP_SCRIPT();
  EXPECT_EQ(MS_TAKEN([] { FRAME(5, {LEFT}); }), 0u);
}

// The four signals in the order start, full, stop, save, rendered by a fresh headless host in a
// child process; the speaker's frequency is counted from the sound.
TEST_F(ScriptTest, SignalsSoundTheirFrequencies) {
  TempDir dir;
  const std::string wav = dir.file("signals.wav");
  auto child = [&] {
    HEADLESS_MIXER();  // what played before stays out of the file
    std::string args[] = {"script_test", "--audio", wav};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data()};
    HOST_START(3, argv, "script_test", "1");
    // SAVE_ALL_SCRIPTS writes to the current directory, so the child moves into the temporary one
    // first.
    InDir in(dir.path);
    RECORD_SCRIPT(0);
    // Puts the index past the end by hand, so that a single frame gives the full signal without
    // recording 75 entries.
    SCRIPT_INDEX = 75;
    SCRIPT_DOIT(0);
    STOP_RECORDING();
    SAVE_ALL_SCRIPTS();
    HOST_DELAY_MS(100);
    HOST_EXIT(0);
  };
  // The child runs in a process of its own, so its changes to the module's state do not come back;
  // only the sound file does.
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  const std::string bytes = READ_FILE(wav);
  ASSERT_GT(bytes.size(), 44u);
  // The samples are 16 bits wide and follow the 44-byte WAV header.
  std::vector<int16_t> s((bytes.size() - 44) / 2);
  std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
  // The signals last 1500 + 500 + 1500 + 1500 ms, and the final delay adds 100.
  ASSERT_EQ(s.size(), audio_probe::at(5100));
  struct Signal {
    int from_ms, to_ms, hz;
  };
  for (const Signal& signal : {Signal{0, 1500, 400}, Signal{1500, 2000, 100},
                               Signal{2000, 3500, 1200}, Signal{3500, 5000, 2500}}) {
    // Leaves out 100 ms at both ends, so the change from one tone to the next is not counted. For
    // 400 Hz that leaves 1300 ms, or 520 rising crossings.
    const int crossings = audio_probe::rising_crossings(s, audio_probe::at(signal.from_ms + 100),
                                                        audio_probe::at(signal.to_ms - 100));
    const int want = signal.hz * (signal.to_ms - signal.from_ms - 200) / 1000;
    EXPECT_NEAR(crossings, want, 2) << signal.hz << " Hz";
  }
  EXPECT_EQ(audio_probe::peak(s, audio_probe::at(5010)), 0);
}

// ---- The file -------------------------------------------------------------------------------

TEST_F(ScriptTest, SaveWritesLittleEndianEntriesAndLoadReadsThemBack) {
  TempDir dir;
  InDir in(dir.path);
  script written[7][75];
  for (int s = 0; s < 7; ++s) {
    for (int e = 0; e < 75; ++e) {
      // n runs from 0 to 524, so the keys go from -16000 to 15964: all different, of both signs
      // and within int16_t. An entry saved or loaded in the wrong place therefore cannot match.
      const int n = s * 75 + e;
      written[s][e] = {static_cast<int16_t>(n * 61 - 16000),
                       static_cast<int16_t>(0x0102 * (n % 7) - n)};
      DEMO_SCRIPTS[s][e] = written[s][e];
    }
  }
  const std::string image = FILE_IMAGE(written);
  // Checks the helper itself against a value worked out by hand, before the module is compared
  // with it.
  EXPECT_EQ(static_cast<unsigned char>(image[0]), 0x80);  // -16000 = 0xC180
  EXPECT_EQ(static_cast<unsigned char>(image[1]), 0xC1);

  // A new file: created with read and write permission less the umask.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MS_TAKEN(SAVE_ALL_SCRIPTS), 1500u);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(READ_FILE("scripts.znd"), image);
  // umask can only be read by setting it, so it is put back at once. With a mask of 022 the file
  // must have mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat("scripts.znd", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  std::memset(DEMO_SCRIPTS, 0, sizeof DEMO_SCRIPTS);
  LOAD_ALL_SCRIPTS();
  for (int s = 0; s < 7; ++s)
    for (int e = 0; e < 75; ++e)
      EXPECT_TRUE(SAME_ENTRY(DEMO_SCRIPTS[s][e], written[s][e])) << s << ", " << e;

  // A longer file is overwritten in place, not cut.
  const std::string tail(100, '\xEE');
  // The first 2100 bytes are exactly the size of the scripts and must all be replaced; the 100
  // behind them must survive.
  WRITE_TEXT("scripts.znd", std::string(2100, '\x55') + tail);
  SAVE_ALL_SCRIPTS();
  EXPECT_EQ(READ_FILE("scripts.znd"), image + tail);
}

TEST_F(ScriptTest, ShortFileFillsOnlyTheFirstScripts) {
  TempDir dir;
  InDir in(dir.path);
  // Script 0, two entries of script 1, and the low byte of the next key.
  std::string bytes;
  // 75 * 4 = 300 bytes for script 0, 8 for two entries and 1 odd byte make 309.
  for (int i = 0; i < 309; ++i) bytes.push_back(static_cast<char>(i * 7 + 1));
  WRITE_TEXT("scripts.znd", bytes);
  ::testing::internal::CaptureStderr();
  LOAD_ALL_SCRIPTS();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  script want[7][75] = {};
  // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended and spoiling the
  // high half of the field.
  auto byte = [&](int i) { return static_cast<uint8_t>(bytes[static_cast<size_t>(i)]); };
  auto field = [&](int i) { return static_cast<int16_t>(byte(i) | byte(i + 1) << 8); };
  for (int e = 0; e < 77; ++e) want[e / 75][e % 75] = {field(4 * e), field(4 * e + 2)};
  // Only the low byte is in the file; the high byte keeps the 0 from SetUp. Byte 308 is (308 * 7 +
  // 1) & 0xFF = 109, so the key is 109.
  want[1][2].key = byte(308);
  for (int s = 0; s < 7; ++s)
    for (int e = 0; e < 75; ++e)
      EXPECT_TRUE(SAME_ENTRY(DEMO_SCRIPTS[s][e], want[s][e])) << s << ", " << e;

  WRITE_TEXT("scripts.znd", "");  // changes nothing
  LOAD_ALL_SCRIPTS();
  EXPECT_EQ(FILE_IMAGE(DEMO_SCRIPTS), FILE_IMAGE(want));
}

TEST_F(ScriptTest, FileErrorsAreReportedAndTheOperationSkipped) {
  TempDir dir;
  InDir in(dir.path);
  // One filled entry, so a failed load that cleared the table would be noticed.
  DEMO_SCRIPTS[2][3] = {SPACE, 4};
  const std::string image = FILE_IMAGE(DEMO_SCRIPTS);

  ::testing::internal::CaptureStderr();
  LOAD_ALL_SCRIPTS();  // missing
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("Error: ") + std::strerror(ENOENT) + "\n");
  EXPECT_EQ(FILE_IMAGE(DEMO_SCRIPTS), image);

  std::filesystem::create_directory("scripts.znd");  // cannot be opened for writing
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MS_TAKEN(SAVE_ALL_SCRIPTS), 1500u);  // the signal all the same
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string("Error: ") + std::strerror(EISDIR) + "\n");
  // Frees the name for the link below.
  std::filesystem::remove("scripts.znd");

  // The device does not exist on every system, so this part runs only where it can be written to.
  // The link is needed because the module writes to a fixed file name.
  if (access("/dev/full", W_OK) == 0) {  // opens, but every write fails
    std::filesystem::create_symlink("/dev/full", "scripts.znd");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MS_TAKEN(SAVE_ALL_SCRIPTS), 1500u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Error: ") + std::strerror(ENOSPC) + "\n");
  }
}

}  // namespace
