// mkdata_sound_content_test.cpp -- the twelve sampled sounds of data.znd as the manifest makes
// them: rates, sizes, loudness by kind, clipping, clean ends, the riffs' lengths, the generator
// syntax, and the levelling itself on small fixtures.
// Owns nothing beyond the sounds it renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/registry.h"
#include "manifest.h"
#include "sound/synth.h"
#include "sound_reader.h"
#include "voc_writer.h"

namespace {

struct made_sound {
  std::string name;
  PcmSound sound;
};

// The manifest's samples in its order, each made and levelled as the builder makes it.
std::vector<made_sound> MANIFEST_SOUNDS() {
  const auto manifest =
      std::filesystem::path(__FILE__).parent_path() / "../../assets/data.manifest";
  std::vector<made_sound> sounds;
  for (const manifest_entry& e : READ_MANIFEST(manifest.string())) {
    if (e.kind != element_kind::voc) continue;
    const std::string source = std::filesystem::path(e.source).filename().string();
    sounds.push_back(
        {e.name, LEVEL_SOUND(e.name, source[0] == '@' ? GENERATE_SOUND(source.substr(1))
                                                      : READ_SOUND_FILE(e.source))});
  }
  return sounds;
}

const std::vector<made_sound>& SOUNDS() {
  static const std::vector<made_sound> sounds = MANIFEST_SOUNDS();
  return sounds;
}

double SECONDS(const PcmSound& s) { return static_cast<double>(s.samples.size()) / s.rate; }

}  // namespace

TEST(MkdataSoundContent, TheTwelveSamplesInTheGamesLoadingOrder) {
  std::vector<std::string> names;
  for (const made_sound& s : SOUNDS()) names.push_back(s.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"boom2.voc", "boing.voc", "drum.voc", "gameover.voc",
                                      "riff1.voc", "riff2.voc", "bounc.voc", "dunt!.voc",
                                      "laugh3.voc", "hoohoo.voc", "dispic.voc", "homer.voc"}));
}

TEST(MkdataSoundContent, EachIsPlayableUnclippedAndAtItsKindsLoudness) {
  for (const made_sound& s : SOUNDS()) {
    SCOPED_TRACE(s.name);
    const std::vector<uint8_t>& v = s.sound.samples;
    ASSERT_FALSE(v.empty());
    EXPECT_TRUE(s.sound.rate == 11025 || s.sound.rate == 22050) << s.sound.rate;
    EXPECT_LE(WRITE_VOC(s.name, s.sound).size(), VOC_MAX_ELEMENT);

    const auto rails =
        std::count_if(v.begin(), v.end(), [](uint8_t x) { return x == 0 || x == 255; });
    EXPECT_EQ(rails, 0);
    // Under the ceiling (by less than a step of rounding), the loudest 50 ms at its target.
    EXPECT_LE(SOUND_PEAK_DB(v), SOUND_PEAK_CEILING_DBFS + 0.1);
    EXPECT_NEAR(SOUND_WINDOW_DB(v, s.sound.rate), SOUND_TARGET_DBFS(SOUND_KIND(s.name)), 0.25);

    // Centred on silence, and starting and ending there, so that playing it does not click.
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    EXPECT_NEAR(mean, 128.0, 2.0);
    EXPECT_NEAR(v.front(), 128, 4);
    EXPECT_NEAR(v.back(), 128, 4);
  }
}

TEST(MkdataSoundContent, VoicesAndJinglesAreLouderThanEffects) {
  const std::pair<const char*, sound_kind> table[] = {
      {"gameover.voc", sound_kind::voice}, {"laugh3.voc", sound_kind::voice},
      {"dispic.voc", sound_kind::voice},   {"riff1.voc", sound_kind::jingle},
      {"riff2.voc", sound_kind::jingle},   {"boom2.voc", sound_kind::effect},
      {"dunt!.voc", sound_kind::effect},   {"gameover", sound_kind::voice},
      {"riff3.voc", sound_kind::effect},   {"", sound_kind::effect}};
  for (const auto& [name, kind] : table) EXPECT_EQ(SOUND_KIND(name), kind) << name;
  EXPECT_EQ(SOUND_TARGET_DBFS(sound_kind::voice), SOUND_TARGET_DBFS(sound_kind::jingle));
  EXPECT_GE(SOUND_TARGET_DBFS(sound_kind::voice) - SOUND_TARGET_DBFS(sound_kind::effect), 3.0);
}

// A fixture of count samples at rate: a square of amplitude a (steps from 128), or silence.
PcmSound SQUARE(int a, size_t count, uint32_t rate = 11025) {
  PcmSound s;
  s.rate = rate;
  for (size_t i = 0; i < count; ++i)
    s.samples.push_back(static_cast<uint8_t>(128 + (i / 10 % 2 ? a : -a)));
  return s;
}

TEST(MkdataSoundContent, LevellingKeepsLengthBendsPeaksAndStopsAtSilenceAndNoise) {
  // A full-scale square is already louder than any target: brought down, no bend needed.
  const PcmSound loud = LEVEL_SOUND("boom2.voc", SQUARE(127, 2000));
  EXPECT_EQ(loud.samples.size(), 2000u);
  EXPECT_EQ(loud.rate, 11025u);
  EXPECT_NEAR(SOUND_WINDOW_DB(loud.samples, loud.rate), SOUND_EFFECT_WINDOW_DBFS, 0.25);

  // A short spike on a quiet bed: raising the bed to the voices' level would take the spike far
  // past full scale, so it is bent under the ceiling and the bed still reaches its target.
  PcmSound spiky = SQUARE(20, 4000, 22050);
  for (size_t i = 1000; i < 1010; ++i) spiky.samples[i] = 250;
  const PcmSound bent = LEVEL_SOUND("homer.voc", spiky);
  EXPECT_EQ(bent.samples.size(), 4000u);
  EXPECT_EQ(bent.rate, 22050u);
  EXPECT_LE(SOUND_PEAK_DB(bent.samples), SOUND_PEAK_CEILING_DBFS + 0.1);
  EXPECT_NEAR(SOUND_WINDOW_DB(bent.samples, bent.rate), SOUND_VOICE_WINDOW_DBFS, 0.25);

  // A whisper is raised by the most gain allowed and no more; silence and nothing stay so.
  const PcmSound whisper = LEVEL_SOUND("riff1.voc", SQUARE(2, 1000));
  EXPECT_NEAR(SOUND_PEAK_DB(whisper.samples), SOUND_PEAK_DB(SQUARE(2, 1).samples) + 12, 0.6);
  EXPECT_EQ(LEVEL_SOUND("dispic.voc", SQUARE(0, 500)).samples, SQUARE(0, 500).samples);
  EXPECT_TRUE(LEVEL_SOUND("dispic.voc", PcmSound{11025, {}}).samples.empty());
}

TEST(MkdataSoundContent, LengthsFitWhatEachSoundIsFor) {
  struct expected {
    const char* name;
    double min_s, max_s;
  };
  const expected table[] = {
      {"boom2.voc", 0.6, 1.0},  {"boing.voc", 0.4, 0.8},  {"drum.voc", 0.08, 0.25},
      {"riff1.voc", 1.2, 1.8},  {"riff2.voc", 1.2, 1.8},  {"bounc.voc", 0.08, 0.25},
      {"dunt!.voc", 0.03, 0.1}, {"laugh3.voc", 0.8, 2.0}, {"gameover.voc", 0.5, 2.0},
      {"hoohoo.voc", 0.3, 2.0}, {"dispic.voc", 0.4, 2.0}, {"homer.voc", 0.2, 1.5}};
  for (const expected& e : table) {
    SCOPED_TRACE(e.name);
    const auto found = std::find_if(SOUNDS().begin(), SOUNDS().end(),
                                    [&](const made_sound& s) { return s.name == e.name; });
    ASSERT_NE(found, SOUNDS().end());
    EXPECT_GE(SECONDS(found->sound), e.min_s);
    EXPECT_LE(SECONDS(found->sound), e.max_s);
  }
}

TEST(MkdataSoundContent, GeneratorsAreRepeatableAndTheRiffsDiffer) {
  EXPECT_EQ(GENERATE_SOUND("boom2").samples, GENERATE_SOUND("boom2").samples);  // seeded noise
  EXPECT_NE(GENERATE_SOUND("riff1").samples, GENERATE_SOUND("riff2").samples);
  try {
    GENERATE_SOUND("nothing");
    ADD_FAILURE() << "an unknown generator was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no sound generator \"nothing\"");
  }
}

TEST(MkdataSoundContent, ManifestTakesGeneratorsForSamplesOnly) {
  const auto entries = PARSE_MANIFEST("voc boom2.voc @boom2\n", "m", "/assets");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "@boom2");
  try {
    PARSE_MANIFEST("\nibk default.ibk @bank\n", "m", "/assets");
    ADD_FAILURE() << "a generated bank was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "m:2: only views, pictures and samples are made by generators");
  }
}
