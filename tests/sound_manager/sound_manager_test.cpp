// sound_manager_test.cpp -- tests of the sound manager against the recording fake of the kit:
// priorities, the pitch rules of both outputs, samples, reset, close and the fatal messages.
// Owns nothing beyond its fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fake_kit.h"
#include "headless.h"
#include "host.h"
#include "mixer.h"
#include "sound.h"
#include "utils.h"

namespace {

using Calls = std::vector<std::string>;

// The entries of a log that start with one of the prefixes.
Calls ONLY(const Calls& calls, const std::vector<std::string>& prefixes) {
  Calls kept;
  for (const std::string& call : calls)
    for (const std::string& prefix : prefixes)
      if (call.rfind(prefix, 0) == 0) {
        kept.push_back(call);
        break;
      }
  return kept;
}

class SoundManagerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // A fatal exit outside a death test must not end the run as if it had passed.
    HEADLESS_SET_EXIT_TRAP([](int status) {
      std::fprintf(stderr, "unexpected program exit (status %d)\n", status);
      std::abort();
    });
    FAKE_KIT().clear();
    SOUND_ON = 1;
    STATIC_SND_PLAYING = 0;
    CARD_PRESENT = 0;
  }
  void TearDown() override {
    delete manager_;
    HEADLESS_SET_RETRACE_HOOK(nullptr);
    HEADLESS_SET_EXIT_TRAP(nullptr);
  }

  // A manager with or without a card, its start-up calls and text dropped.
  snd_manager& make(bool card) {
    FAKE_KIT().dspreset = card ? 0 : -1;
    ::testing::internal::CaptureStdout();
    manager_ = new snd_manager("data.znd");
    ::testing::internal::GetCapturedStdout();
    FAKE_KIT().calls.clear();
    return *manager_;
  }

  snd* sound(const std::string& name) const {
    for (uint8_t i = 0; i < manager_->size; ++i)
      if (name == manager_->all_sounds[i]->name) return manager_->all_sounds[i];
    return nullptr;
  }

  // The log since the last call, emptied.
  Calls take() {
    Calls calls = FAKE_KIT().calls;
    FAKE_KIT().calls.clear();
    return calls;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) manager_->doit();
  }

  // What the speaker sounds after each retrace while body runs: its frequency, 0 while off.
  static std::vector<double> speaker_heard(const std::function<void()>& body) {
    static std::vector<double> heard;
    heard.clear();
    HEADLESS_SET_RETRACE_HOOK([](uint64_t) {
      const Mixer& mixer = HEADLESS_MIXER();
      heard.push_back(mixer.speaker_on() ? mixer.speaker_hz() : 0.0);
    });
    body();
    HEADLESS_SET_RETRACE_HOOK(nullptr);
    return heard;
  }

  snd_manager* manager_ = nullptr;
};

// ---- Construction ----

TEST_F(SoundManagerTest, StartsTheKitAndSetsUpACardWhenOneAnswers) {
  const Calls start = {"STARTWORX()", "STARTRESOURCE(data.znd)", "ADLIBDETECT()", "DSPRESET()"};
  const Calls card_setup = {"KIT_SERVICE_2E()", "LOADIBKFILE(default.ibk)", "SETFMVOLUME(15,15)",
                            "SETVOCVOLUME(15,15)"};
  Calls with_card = start;
  with_card.insert(with_card.end(), card_setup.begin(), card_setup.end());
  Calls without_file = with_card;
  without_file.erase(without_file.begin() + 1);
  const struct {
    int16_t dspreset;
    const char* file;
    Calls calls;
    int16_t card;
    std::string printed;
  } cases[] = {
      {0, "data.znd", with_card, 1, "SoundBlaster detected..\n"},
      {7, "data.znd", with_card, 1, "SoundBlaster detected..\n"},  // any answer but -1
      {-1, "data.znd", start, 0, ""},
      {0, nullptr, without_file, 1, "SoundBlaster detected..\n"},
  };
  for (const auto& c : cases) {
    FAKE_KIT().clear();
    FAKE_KIT().dspreset = c.dspreset;
    snd stale("stale", 3, 100, 5, 1, nullptr, 100);
    CUR_SOUND = CUR_VOC = &stale;
    ::testing::internal::CaptureStdout();
    snd_manager m(c.file);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(FAKE_KIT().calls, c.calls) << "DSPRESET " << c.dspreset;
    EXPECT_EQ(CARD_PRESENT, c.card);
    EXPECT_EQ(m.card_status, c.card);
    EXPECT_EQ(m.size, 0);
    EXPECT_EQ(m.voc_size, 0);
    EXPECT_EQ(CUR_SOUND, nullptr);
    EXPECT_EQ(CUR_VOC, nullptr);
    for (uint8_t active : m.active_sounds) EXPECT_EQ(active, 0);
  }
}

TEST_F(SoundManagerTest, DefiningTakesTheStartPitchOfTheOutputInUse) {
  const struct {
    bool card;
    int16_t pc_note, adlib_note;
    const char* voc_form;
    int16_t note;
    uint8_t is_voc;
  } cases[] = {
      {false, 400, 0, "bounc", 400, 0},  // no sample without a card
      {false, -5, 300, nullptr, -5, 0},  // the speaker pitch is not clamped
      {true, 400, 0, "bounc", 40, 1},    // card pitches clamp to 40..210
      {true, 400, 250, nullptr, 210, 0}, {true, 400, 150, nullptr, 150, 0},
      {true, 400, 40, nullptr, 40, 0},   {true, 400, 210, nullptr, 210, 0},
  };
  for (const auto& c : cases) {
    delete manager_;
    snd_manager& m = make(c.card);
    m.define_sound("a_long_sound_name", 3, c.pc_note, 9, 4, c.voc_form, c.adlib_note);
    const snd& s = *m.all_sounds[0];
    SCOPED_TRACE(testing::Message()
                 << "card " << c.card << ", pc " << c.pc_note << ", adlib " << c.adlib_note);
    EXPECT_STREQ(s.name, "a_long_sound_n");  // 14 characters kept
    EXPECT_EQ(s.note, c.note);
    EXPECT_EQ(s.last_note, c.note);
    EXPECT_EQ(s.start_note, c.note);
    EXPECT_EQ(s.is_voc, c.is_voc);
    EXPECT_EQ(s.pc_note, c.pc_note);
    EXPECT_EQ(s.adlib_note, c.adlib_note);
    EXPECT_EQ(s.pos, 0);
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.type, 3);
    EXPECT_EQ(s.length, 9);
    EXPECT_EQ(s.priority, 4);
    EXPECT_EQ(m.active_sounds[0], 0);
  }
  EXPECT_TRUE(take().empty());
}

TEST_F(SoundManagerTest, LoadsSamplesByElementNameWithOrWithoutACard) {
  for (bool card : {false, true}) {
    delete manager_;
    snd_manager& m = make(card);
    static const char* const names[] = {"boom2", "dunt!"};
    for (const char* name : names) m.add_voc(name);
    EXPECT_EQ(take(), (Calls{"LOADONESHOT(boom2.voc)", "LOADONESHOT(dunt!.voc)"}));
    ASSERT_EQ(m.voc_size, 2);
    EXPECT_EQ(m.all_voc[1].voc_name, names[1]);  // the caller's string, not a copy
    EXPECT_EQ(m.all_voc[1].voc_file, FAKE_KIT().block_of("dunt!.voc"));
  }
}

TEST_F(SoundManagerTest, HoldsTwentySoundsAndTwentySamplesUntilStorageIsReset) {
  snd_manager& m = make(true);
  for (int i = 0; i < 20; ++i) {
    // Appended: gcc 12 warns falsely (-Wrestrict) on "s" + std::to_string(i) when optimising.
    m.define_sound(std::string("s").append(std::to_string(i)).c_str(), 3, 100, 5, 1, nullptr, 100);
    m.add_voc("v");
  }
  EXPECT_EQ(m.size, 20);
  EXPECT_EQ(m.voc_size, 20);
  m.play_sound("s19");
  EXPECT_EQ(CUR_SOUND, m.all_sounds[19]);
  take();
  m.reset_storage();
  EXPECT_EQ(take(), Calls(20, "FREEONESHOT(v.voc)"));  // through the kit, which forgets them
  EXPECT_EQ(m.size, 0);
  EXPECT_EQ(m.voc_size, 0);
  EXPECT_EQ(CUR_SOUND, nullptr);
  EXPECT_EQ(m.sound_playing(nullptr), 0);
  m.define_sound("again", 3, 100, 5, 1, nullptr, 100);  // room again
  EXPECT_EQ(m.size, 1);
}

// ---- Fatal messages ----

TEST_F(SoundManagerTest, FailuresEndTheProgramWithTheirMessage) {
  const struct {
    const char* message;
    std::function<void(SoundManagerTest&)> run;
  } cases[] = {
      {"Error opening resource file!",
       [](SoundManagerTest&) {
         FAKE_KIT().startresource = -1;
         snd_manager m("data.znd");
       }},
      {"Sounds all full!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(false);
         for (int i = 0; i < 21; ++i) m.define_sound("s", 3, 100, 5, 1, nullptr, 0);
       }},
      {"Too many vocs loaded!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(false);
         for (int i = 0; i < 21; ++i) m.add_voc("v");
       }},
      {"VOC not found!",
       [](SoundManagerTest& t) {
         FAKE_KIT().missing.insert("ghost.voc");
         t.make(false).add_voc("ghost");
       }},
      {"Sound not found!", [](SoundManagerTest& t) { t.make(false).play_sound("nothing"); }},
      {"Sound not found!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(true);
         m.define_sound("Thing", 3, 100, 5, 1, nullptr, 100);
         m.play_now("thing");  // names are case-sensitive
       }},
      {"Voc not loaded!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(true);
         m.define_sound("s", 3, 100, 5, 1, "ghost", 100);
         m.play_sound("s");
       }},
      {"Voc not loaded!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(true);
         m.define_sound("s", 3, 100, 5, 1, "ghost", 100);
         m.play_now("s");
       }},
      {"VOC doesn't exist!", [](SoundManagerTest& t) { t.make(true).play_voc("ghost"); }},
      {"Error playing VOC block!",
       [](SoundManagerTest& t) {
         snd_manager& m = t.make(true);
         m.add_voc("riff1");
         FAKE_KIT().playvocblock = -1;
         m.play_voc("riff1");
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          HEADLESS_SET_EXIT_TRAP(nullptr);
          c.run(*this);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

// ---- Pitch rules ----

// The pitches sounded frame by frame from a start pitch: Hz on the speaker, MIDI notes (the
// pitch halved) on the card. Each sequence is followed by the sound's end in frame length + 1.
TEST_F(SoundManagerTest, PitchRulesStepOncePerFrameAfterSounding) {
  const struct {
    bool card;
    uint8_t type;
    int16_t start;
    uint8_t length;
    std::vector<unsigned> sounded;
  } cases[] = {
      // Rule 0 turns at pos = length / 2: holds there, then climbs.
      {false, 0, 400, 6, {400, 380, 360, 360, 380, 400}},
      {false, 0, 400, 5, {400, 380, 380, 400, 420}},
      {true, 0, 100, 6, {50, 48, 46, 46, 48, 50}},
      {false, 1, 200, 3, {200, 240, 280}},
      {true, 1, 100, 3, {50, 51, 52}},
      {false, 2, 500, 3, {500, 460, 420}},
      {true, 2, 100, 3, {50, 49, 48}},
      {false, 3, 300, 3, {300, 300, 300}},
      {true, 3, 100, 3, {50, 50, 50}},
      // Rule 4 subtracts the pitch shifted right: 1/32 on the speaker, 1/16 on the card; a
      // negative pitch shifts toward minus infinity (-100 >> 5 is -4, not -3).
      {false, 4, 1000, 4, {1000, 969, 939, 910}},
      {false, 4, -100, 3, {65436, 65440, 65443}},
      {true, 4, 200, 4, {100, 94, 88, 83}},
      {false, 5, 100, 3, {100, 90, 80}},
      {true, 5, 100, 3, {50, 49, 49}},
      // Rules 7 and 8 pick by pos mod 4 (pos counted after the step).
      {false, 7, 50, 5, {50, 500, 1200, 2000, 100}},
      {true, 7, 100, 5, {50, 35, 45, 50, 25}},
      {false, 8, 75, 5, {75, 1200, 1800, 2200, 500}},
      {true, 8, 100, 5, {50, 75, 90, 100, 60}},
      {false, 9, 300, 2, {300, 300}},  // unknown rules keep the pitch
      {true, 255, 120, 2, {60, 60}},
      // The card's pitch stays within 40..210 (MIDI 20..105).
      {true, 1, 208, 3, {104, 105, 105}},
      {true, 2, 42, 3, {21, 20, 20}},
      {true, 1, 250, 2, {105, 105}},
      {true, 2, 0, 2, {20, 20}},
  };
  for (const auto& c : cases) {
    delete manager_;
    snd_manager& m = make(c.card);
    m.define_sound("s", c.type, c.card ? 0 : c.start, c.length, 1, nullptr, c.card ? c.start : 0);
    m.play_sound("s");
    frames(c.length + 1);
    const Calls calls = take();
    SCOPED_TRACE(testing::Message() << (c.card ? "card" : "speaker") << ", type " << int(c.type)
                                    << ", start " << c.start);
    Calls expected;
    for (unsigned pitch : c.sounded)
      expected.push_back((c.card ? "GONOTE(1," : "TONE(") + std::to_string(pitch) +
                         (c.card ? ",127)" : ")"));
    EXPECT_EQ(ONLY(calls, {c.card ? "GONOTE" : "TONE"}), expected);
    // The end: the speaker goes off, or the card's last note is released.
    EXPECT_EQ(calls.back(), c.card ? "STOPNOTE(1," + std::to_string(c.sounded.back()) + ")"
                                   : std::string("OFF()"));
    EXPECT_EQ(m.sound_playing("s"), 0);
    EXPECT_EQ(CUR_SOUND, nullptr);
  }
}

TEST_F(SoundManagerTest, CardNotesAreReleasedBeforeTheNextOne) {
  snd_manager& m = make(true);
  m.define_sound("s", 1, 0, 2, 1, nullptr, 100);
  m.play_sound("s");
  frames(3);
  EXPECT_EQ(take(), (Calls{"STOPNOTE(1,50)", "GONOTE(1,50,127)", "STOPNOTE(1,50)",
                           "GONOTE(1,51,127)", "STOPNOTE(1,51)"}));
  EXPECT_EQ(sound("s")->note, 100);  // rewound on the way out
  EXPECT_EQ(sound("s")->pos, 0);
}

// Rule 6 draws from the library generator: RANDOM(300) Hz, or RANDOM(200) + 20 clamped.
TEST_F(SoundManagerTest, RandomRuleDrawsFromTheGenerator) {
  for (bool card : {false, true}) {
    delete manager_;
    snd_manager& m = make(card);
    m.define_sound("s", 6, 200, 40, 1, nullptr, 100);
    LIB_SRAND(4242);
    std::vector<unsigned> expected = {card ? 50u : 200u};
    for (int i = 1; i < 40; ++i) {
      const int draw = card ? RANDOM(200) + 20 : RANDOM(300);
      expected.push_back(card ? std::clamp(draw, 40, 210) / 2 : draw);
    }
    LIB_SRAND(4242);
    m.play_sound("s");
    frames(40);
    std::vector<unsigned> sounded;
    for (const std::string& call : ONLY(take(), {card ? "GONOTE(1," : "TONE("})) {
      const unsigned pitch = std::stoul(call.substr(card ? 9 : 5));
      EXPECT_LE(pitch, card ? 105u : 299u);
      EXPECT_GE(pitch, card ? 20u : 0u);
      sounded.push_back(pitch);
    }
    EXPECT_EQ(sounded, expected) << (card ? "card" : "speaker");
  }
}

// A falling speaker pitch reaches 0 Hz in frame 51, which leaves the tone as it was, and then
// goes below 0, which the tone takes as unsigned: -40 is 65,496 Hz. play_now lasts length + 1
// frames.
TEST_F(SoundManagerTest, SpeakerTakesThePitchAsUnsignedSixteenBits) {
  snd_manager& m = make(false);
  m.define_sound("sweep_down", 2, 2000, 60, 15, nullptr, 210);
  const uint64_t retraces = HOST_RETRACE_COUNT();
  const std::vector<double> heard = speaker_heard([&] { m.play_now("sweep_down"); });
  EXPECT_EQ(HOST_RETRACE_COUNT() - retraces, 61u);

  const Calls tones = ONLY(take(), {"TONE", "OFF"});
  ASSERT_EQ(tones.size(), 61u);
  EXPECT_EQ(tones[0], "TONE(2000)");
  EXPECT_EQ(tones[49], "TONE(40)");
  EXPECT_EQ(tones[50], "TONE(0)");
  EXPECT_EQ(tones[51], "TONE(65496)");
  EXPECT_EQ(tones[59], "TONE(65176)");
  EXPECT_EQ(tones[60], "OFF()");

  ASSERT_EQ(heard.size(), 61u);
  EXPECT_NEAR(heard[49], 40.0, 0.01);
  EXPECT_NEAR(heard[50], 40.0, 0.01);  // 0 Hz keeps the tone
  EXPECT_GT(heard[51], 65000.0);
  EXPECT_EQ(heard[60], 0.0);
  EXPECT_EQ(m.sound_playing(nullptr), 0);
}

// ---- Priorities ----

// Steps: a name is play_sound(name), "|" one frame, "?name" notes whether the sound is active.
TEST_F(SoundManagerTest, PrioritiesDecideWhichSoundIsHeard) {
  const struct {
    const char* what;
    std::vector<std::string> steps;
    Calls heard;
  } cases[] = {
      {"a higher one keeps the speaker; the lower steps silently and takes over where it got to",
       {"high", "low", "|", "|", "|", "|", "|", "|"},
       {"TONE(900)", "TONE(900)", "TONE(900)", "OFF()", "TONE(100)", "TONE(100)", "OFF()"}},
      {"a lower one that ends while silent is never heard and leaves the speaker alone",
       {"high", "short", "|", "|", "|", "|", "|", "?short"},
       {"TONE(900)", "TONE(900)", "TONE(900)", "OFF()", "short:0"}},
      {"priority 0 never takes over although it is still active",
       {"high", "zero", "|", "|", "|", "|", "?zero", "|", "|", "|", "?zero"},
       {"TONE(900)", "TONE(900)", "TONE(900)", "OFF()", "zero:1", "zero:0"}},
      {"equal priority: the newer wins and the older steps on silently",
       {"high", "|", "rival", "|", "|", "?high", "|", "?high", "|"},
       {"TONE(900)", "OFF()", "TONE(700)", "TONE(700)", "high:1", "TONE(700)", "high:0", "OFF()"}},
      {"a lower request does not disturb a higher one",
       {"high", "|", "low", "|"},
       {"TONE(900)", "TONE(900)"}},
      {"a higher request stops the current one",
       {"low", "|", "high", "|"},
       {"TONE(100)", "OFF()", "TONE(900)"}},
      {"among equals the one defined first takes over, sounding in the frame the other ends",
       {"top", "rival", "high", "|", "|", "|", "|"},
       {"TONE(1500)", "OFF()", "TONE(900)", "TONE(900)", "OFF()", "OFF()"}},
      {"requesting the current sound restarts it",
       {"rise", "|", "|", "rise", "|", "|", "|", "|"},
       {"TONE(200)", "TONE(240)", "TONE(200)", "TONE(240)", "TONE(280)", "OFF()"}},
  };
  for (const auto& c : cases) {
    delete manager_;
    snd_manager& m = make(false);
    m.define_sound("high", 3, 900, 3, 5, nullptr, 0);
    m.define_sound("low", 3, 100, 5, 1, nullptr, 0);
    m.define_sound("short", 3, 300, 2, 1, nullptr, 0);
    m.define_sound("zero", 3, 500, 6, 0, nullptr, 0);
    m.define_sound("rival", 3, 700, 3, 5, nullptr, 0);
    m.define_sound("top", 3, 1500, 1, 9, nullptr, 0);
    m.define_sound("rise", 1, 200, 3, 3, nullptr, 0);
    for (const std::string& step : c.steps) {
      if (step == "|") {
        m.doit();
      } else if (step[0] == '?') {
        const std::string name = step.substr(1);
        FAKE_KIT().calls.push_back(name + ":" + std::to_string(m.sound_playing(name.c_str())));
      } else {
        m.play_sound(step.c_str());
      }
    }
    EXPECT_EQ(take(), c.heard) << c.what;
  }
}

// The speaker after each frame (Hz, 0 when off): a sound that ends while another is heard, or
// that is cut off and takes over again, leaves no silent frame. The first sound is defined
// before the second, so it is stepped first in each frame.
TEST_F(SoundManagerTest, TheSpeakerHasNoSilentFrameWhileASoundIsHeard) {
  const struct {
    const char* what;
    uint8_t first_type, first_length, first_priority;
    uint8_t second_length, second_priority;
    int frames_before_second;
    std::vector<long> heard;
  } cases[] = {
      // The lower second ends in frame 4 while the first is heard.
      {"lower ends", 3, 6, 5, 3, 1, 0, {300, 300, 300, 300, 300, 300, 0}},
      // The first, cut off by the higher second, steps silently from 340 Hz on and takes over
      // in the frame the second ends, at its own pitch of that frame.
      {"take-over", 1, 8, 1, 2, 5, 1, {300, 1000, 1000, 420, 460, 500, 540, 580, 0}},
  };
  for (const auto& c : cases) {
    delete manager_;
    snd_manager& m = make(false);
    m.define_sound("first", c.first_type, 300, c.first_length, c.first_priority, nullptr, 0);
    m.define_sound("second", 3, 1000, c.second_length, c.second_priority, nullptr, 0);
    const std::vector<double> heard = speaker_heard([&] {
      m.play_sound("first");
      for (int frame = 0; frame < static_cast<int>(c.heard.size()); ++frame) {
        if (frame == c.frames_before_second) m.play_sound("second");
        m.doit();
        HOST_WAIT_RETRACE();
      }
    });
    std::vector<long> rounded;
    for (double hz : heard) rounded.push_back(std::lround(hz));
    EXPECT_EQ(rounded, c.heard) << c.what;
  }
}

// play_now ends with its sound, and its caller may wait without stepping the sounds: a sound
// taking over there (first, stepped before second) sounds at the next step, not through the wait.
TEST_F(SoundManagerTest, ASoundTakingOverAtTheEndOfPlayNowSoundsAtTheNextStep) {
  snd_manager& m = make(false);
  m.define_sound("first", 3, 300, 40, 1, nullptr, 0);
  m.define_sound("second", 3, 1000, 2, 5, nullptr, 0);
  m.play_sound("first");
  m.doit();
  const std::vector<double> heard = speaker_heard([&] {
    m.play_now("second");
    PAUSE(2, 0);
    m.doit();
    HOST_WAIT_RETRACE();
  });
  std::vector<long> rounded;
  for (double hz : heard) rounded.push_back(std::lround(hz));
  EXPECT_EQ(rounded, (std::vector<long>{1000, 1000, 0, 0, 0, 300}));
  EXPECT_EQ(CUR_SOUND, sound("first"));
}

// ---- Samples ----

class SampleTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    snd_manager& m = make(true);
    for (const char* name : {"bounc", "boom2", "riff1"}) m.add_voc(name);
    m.define_sound("bounce", 0, 400, 10, 2, "bounc", 0);
    m.define_sound("explosion", 6, 200, 60, 15, "boom2", 0);
    m.define_sound("jump", 1, 200, 8, 5, nullptr, 120);
    m.define_sound("blip", 3, 100, 2, 9, nullptr, 100);
    take();
  }
};

TEST_F(SampleTest, ASampleSoundPlaysBesideANoteSoundUntilItsSampleEnds) {
  manager_->play_sound("bounce");
  EXPECT_EQ(take(), (Calls{"PLAYVOCBLOCK(bounc.voc,127)"}));
  EXPECT_EQ(CUR_VOC, sound("bounce"));
  EXPECT_EQ(sound("bounce")->voc_playing, 1);
  EXPECT_EQ(CUR_SOUND, nullptr);
  manager_->play_sound("jump");
  EXPECT_EQ(CUR_SOUND, sound("jump"));

  FAKE_KIT().vocplaying = 1;
  frames(2);
  EXPECT_EQ(take(), (Calls{"VOCPLAYING()", "STOPNOTE(1,60)", "GONOTE(1,60,127)", "VOCPLAYING()",
                           "STOPNOTE(1,60)", "GONOTE(1,61,127)"}));
  EXPECT_EQ(sound("bounce")->pos, 0);  // a sample sound does not count frames
  EXPECT_EQ(manager_->sound_playing("bounce"), 1);

  FAKE_KIT().vocplaying = 0;
  frames(1);
  EXPECT_EQ(manager_->sound_playing("bounce"), 0);
  EXPECT_EQ(CUR_VOC, nullptr);
  EXPECT_EQ(CUR_SOUND, sound("jump"));
}

TEST_F(SampleTest, ASampleOfHigherPriorityKeepsTheCardAndACutOffOneLeavesNextFrame) {
  FAKE_KIT().vocplaying = 1;
  manager_->play_sound("explosion");
  manager_->play_sound("bounce");  // lower: not even left active
  EXPECT_EQ(take(), (Calls{"PLAYVOCBLOCK(boom2.voc,127)"}));
  EXPECT_EQ(manager_->sound_playing("bounce"), 0);
  EXPECT_EQ(CUR_VOC, sound("explosion"));

  manager_->reset();
  manager_->play_sound("bounce");
  manager_->play_sound("explosion");  // higher: cuts the other off
  EXPECT_EQ(ONLY(take(), {"PLAYVOCBLOCK"}),
            (Calls{"PLAYVOCBLOCK(bounc.voc,127)", "PLAYVOCBLOCK(boom2.voc,127)"}));
  EXPECT_EQ(sound("bounce")->done, 1);
  EXPECT_EQ(manager_->sound_playing("bounce"), 1);
  frames(1);
  EXPECT_EQ(manager_->sound_playing("bounce"), 0);
  EXPECT_EQ(manager_->sound_playing("explosion"), 1);
  EXPECT_EQ(CUR_VOC, sound("explosion"));
  take();

  manager_->play_sound("explosion");  // the same one again restarts its sample
  EXPECT_EQ(take(), (Calls{"PLAYVOCBLOCK(boom2.voc,127)"}));
  EXPECT_EQ(sound("explosion")->done, 0);
}

TEST_F(SampleTest, PlaySoundIsIgnoredWhileAPlayVocSamplePlays) {
  manager_->play_voc("riff1");
  EXPECT_EQ(take(), (Calls{"PLAYVOCBLOCK(riff1.voc,127)"}));
  EXPECT_EQ(STATIC_SND_PLAYING, 1);
  manager_->play_sound("jump");
  EXPECT_EQ(manager_->sound_playing(nullptr), 0);
  EXPECT_EQ(CUR_SOUND, nullptr);

  FAKE_KIT().vocplaying = 1;
  frames(1);
  EXPECT_EQ(STATIC_SND_PLAYING, 1);
  FAKE_KIT().vocplaying = 0;
  frames(1);
  EXPECT_EQ(STATIC_SND_PLAYING, 0);
  manager_->play_sound("jump");
  EXPECT_EQ(manager_->sound_playing("jump"), 1);
}

TEST_F(SampleTest, PlayVocNeedsTheCardAndTheSwitch) {
  for (int case_index = 0; case_index < 2; ++case_index) {
    SOUND_ON = case_index == 0 ? 0 : 1;
    CARD_PRESENT = case_index == 0 ? 1 : 0;
    manager_->play_voc("riff1");
    manager_->play_voc("ghost");  // not even looked up
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(STATIC_SND_PLAYING, 0);
  }
}

TEST_F(SampleTest, PlayNowOfASampleSoundLastsUntilTheSampleEnds) {
  FAKE_KIT().vocplaying_script = {1, 1, 0};
  const uint64_t retraces = HOST_RETRACE_COUNT();
  manager_->play_now("bounce");
  EXPECT_EQ(HOST_RETRACE_COUNT() - retraces, 3u);
  EXPECT_EQ(take(),
            (Calls{"PLAYVOCBLOCK(bounc.voc,127)", "VOCPLAYING()", "VOCPLAYING()", "VOCPLAYING()"}));
  EXPECT_EQ(CUR_VOC, nullptr);
  EXPECT_EQ(CUR_SOUND, nullptr);
}

// play_now does not stop the current sound: its last FM note (MIDI 60 after one frame, 66 after
// seven) sounds on until that sound's own note-off, when it sounds again or ends; meanwhile
// blip (MIDI 50, two frames) plays on channel 2 so as not to replace it. A sound taking over at
// the end of play_now sounds at the next step.
TEST_F(SampleTest, PlayNowLeavesTheCurrentNoteSoundingUntilItsOwnNoteOff) {
  const struct {
    const char* what;
    int jump_frames;
    bool restart;  // jump requested again just before play_now
    Calls play_now, next_frame;
  } cases[] = {
      // jump stepped on silently and takes over: its first note-off is the one it owed.
      {"jump outlasts blip",
       1,
       false,
       {"STOPNOTE(2,50)", "GONOTE(2,50,127)", "STOPNOTE(2,50)", "GONOTE(2,50,127)",
        "STOPNOTE(2,50)"},
       {"STOPNOTE(1,60)", "GONOTE(1,64,127)"}},
      {"jump ends while blip plays",
       7,
       false,
       {"STOPNOTE(2,50)", "GONOTE(2,50,127)", "STOPNOTE(1,66)", "STOPNOTE(2,50)",
        "GONOTE(2,50,127)", "STOPNOTE(2,50)"},
       {}},
      // Rewound, jump's note-off would name its start (60), not the 61 it left: blip's first
      // note replaces that on channel 1 instead.
      {"jump restarted",
       2,
       true,
       {"STOPNOTE(1,50)", "GONOTE(1,50,127)", "STOPNOTE(1,50)", "GONOTE(1,50,127)",
        "STOPNOTE(1,50)"},
       {"STOPNOTE(1,60)", "GONOTE(1,63,127)"}},
  };
  for (const auto& c : cases) {
    manager_->reset();
    manager_->play_sound("jump");
    frames(c.jump_frames);
    if (c.restart) manager_->play_sound("jump");
    take();
    manager_->play_now("blip");
    EXPECT_EQ(take(), c.play_now) << c.what;
    EXPECT_EQ(sound("blip")->channel, 1) << c.what;
    frames(1);
    EXPECT_EQ(take(), c.next_frame) << c.what;
  }
}

TEST_F(SampleTest, VocPlayingAsksTheKitOnlyWithACard) {
  FAKE_KIT().vocplaying = 3;
  EXPECT_EQ(manager_->voc_playing(), 1);
  FAKE_KIT().vocplaying = 0;
  EXPECT_EQ(manager_->voc_playing(), 0);
  EXPECT_EQ(take().size(), 2u);
  CARD_PRESENT = 0;
  FAKE_KIT().vocplaying = 1;
  EXPECT_EQ(manager_->voc_playing(), 0);
  EXPECT_TRUE(take().empty());
}

TEST_F(SampleTest, PlayVocFileWaitsForTheEndOfTheSample) {
  FAKE_KIT().vocplaying_script = {1, 1, 0};
  manager_->play_voc_file("riff2.voc");
  EXPECT_EQ(take(),
            (Calls{"PLAYVOCFILE(riff2.voc,127)", "VOCPLAYING()", "VOCPLAYING()", "VOCPLAYING()"}));
  CARD_PRESENT = 0;
  manager_->play_voc_file("riff2.voc");
  EXPECT_TRUE(take().empty());
}

// ---- The switch, reset, close ----

TEST_F(SampleTest, WithSoundOffNothingStartsAndNothingSteps) {
  manager_->play_sound("jump");
  frames(1);
  take();
  SOUND_ON = 0;
  const uint64_t retraces = HOST_RETRACE_COUNT();
  manager_->play_sound("blip");
  manager_->play_now("blip");
  manager_->play_voc("riff1");
  frames(3);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(manager_->sound_playing("blip"), 0);
  EXPECT_EQ(sound("jump")->pos, 1);
  EXPECT_EQ(CUR_SOUND, sound("jump"));
}

TEST_F(SampleTest, ResetSilencesBothCurrentSoundsButNotAPlayVocSample) {
  manager_->play_sound("jump");
  frames(2);
  manager_->play_sound("bounce");
  manager_->play_voc("riff1");
  take();
  FAKE_KIT().vocplaying = 1;
  manager_->reset();
  EXPECT_EQ(take(), (Calls{"OFF()", "STOPNOTE(1,61)", "VOCPLAYING()", "STOPVOC()"}));
  EXPECT_EQ(manager_->sound_playing(nullptr), 0);
  EXPECT_EQ(CUR_SOUND, nullptr);
  EXPECT_EQ(CUR_VOC, nullptr);
  EXPECT_EQ(STATIC_SND_PLAYING, 1);
  const snd& jump = *sound("jump");
  EXPECT_EQ(jump.pos, 0);
  EXPECT_EQ(jump.note, 120);
  EXPECT_EQ(jump.last_note, 122);  // only note and pos go back

  // A sample that already ended is not stopped again.
  STATIC_SND_PLAYING = 0;
  manager_->play_sound("bounce");
  take();
  FAKE_KIT().vocplaying = 0;
  manager_->reset();
  EXPECT_EQ(take(), (Calls{"OFF()", "VOCPLAYING()"}));
}

TEST_F(SoundManagerTest, CloseResetsThenReleasesTheCardOnlyIfOneWasFound) {
  for (bool card : {false, true}) {
    delete manager_;
    snd_manager& m = make(card);
    m.define_sound("s", 3, 300, 5, 1, nullptr, 100);
    m.play_sound("s");
    m.doit();
    take();
    m.close();
    EXPECT_EQ(take(), card ? (Calls{"OFF()", "STOPNOTE(1,50)", "DSPCLOSE()", "CLOSEWORX()"})
                           : (Calls{"OFF()", "OFF()", "CLOSEWORX()"}));
  }
}

TEST_F(SampleTest, SoundPlayingAnswersForOneNameOrAny) {
  EXPECT_EQ(manager_->sound_playing(nullptr), 0);
  manager_->play_sound("blip");
  EXPECT_EQ(manager_->sound_playing(nullptr), 1);
  EXPECT_EQ(manager_->sound_playing("blip"), 1);
  EXPECT_EQ(manager_->sound_playing("jump"), 0);
  EXPECT_EQ(manager_->sound_playing("nothing"), 0);  // no fatal here
}

TEST_F(SampleTest, ForcingTheOutputSwitchesPitchesAndSamples) {
  manager_->force_pc_sound();
  EXPECT_EQ(CARD_PRESENT, 0);
  EXPECT_EQ(manager_->card_status, 1);
  EXPECT_EQ(sound("bounce")->is_voc, 0);
  EXPECT_EQ(sound("jump")->note, 200);
  EXPECT_EQ(sound("jump")->start_note, 200);
  manager_->play_sound("bounce");  // now a note sound on the speaker
  frames(1);
  EXPECT_EQ(take(), (Calls{"TONE(400)"}));

  manager_->reset();
  take();
  manager_->force_sb_sound();
  EXPECT_EQ(CARD_PRESENT, 1);
  EXPECT_EQ(sound("bounce")->is_voc, 1);
  EXPECT_EQ(sound("jump")->is_voc, 0);
  EXPECT_EQ(sound("jump")->note, 120);
  EXPECT_EQ(sound("bounce")->note, 40);
  manager_->force_sb_sound();  // already on the card: nothing
  EXPECT_EQ(CARD_PRESENT, 1);

  // On a machine where no card was found neither switch does anything.
  manager_->force_pc_sound();
  manager_->card_status = 0;
  manager_->force_sb_sound();
  EXPECT_EQ(CARD_PRESENT, 0);
  manager_->force_pc_sound();
  EXPECT_EQ(manager_->card_status, 0);
  EXPECT_TRUE(take().empty());
}

}  // namespace
