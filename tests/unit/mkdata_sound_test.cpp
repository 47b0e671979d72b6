// mkdata_sound_test.cpp -- the data builder's sound elements: the VOC writer, the sound file
// reader, the instrument text and IBK writer, their sheet lines, and round trips through the
// kit's own VOC parser and IBK reader. Owns the temporary folders and files it makes.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "contact_sheet.h"
#include "data_build.h"
#include "ibk.h"
#include "ibk_writer.h"
#include "instrument_text.h"
#include "manifest.h"
#include "resource.h"
#include "sound/synth.h"
#include "sound_reader.h"
#include "temp_dir.h"
#include "voc.h"
#include "voc_writer.h"

namespace fs = std::filesystem;

namespace {

// Runs f and returns the message of the std::runtime_error it throws, or "" when it returns
// normally, so comparing with "" checks that an input is accepted. An exception of another kind is
// not caught here and fails the test that called.
std::string ERROR_OF(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The 26 bytes in front of the first block: 19 characters and 0x1A, then three little-endian
// words, which are the offset of the first block (26), the version 0x010A and its check value. The
// sum 0xFEF5 + 0x1234 is 0x11129, cut to 16 bits.
std::vector<uint8_t> HEADER() {
  const char* signature = "Creative Voice File\x1A";
  std::vector<uint8_t> h(signature, signature + 20);
  // One by one: gcc 12 at -O3 takes an insert at the end for a write past it (-Warray-bounds).
  for (uint8_t b : {26, 0, 0x0A, 0x01, 0x29, 0x11}) h.push_back(b);  // ~0x010A + 0x1234 = 0x1129
  return h;
}

// Takes a by value and appends to that copy, so the caller's vector stays as it was and calls can
// be nested to build an expected file piece by piece.
std::vector<uint8_t> CAT(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Writes a sound file through libsndfile: frames of interleaved values, doubles in [-1, 1] or
// 16-bit integers (which libsndfile narrows to 8 bits exactly, as s >> 8).
template <typename T>
void WRITE_SOUND(const std::string& path, int format, int rate, int channels,
                 const std::vector<T>& values) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // A failed ASSERT returns from this helper only, which is why it must return void; the calling
  // test carries on and fails later on the file it cannot read.
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  // With clipping off, libsndfile does not limit doubles that it converts to integers, so values
  // for integer formats must lie in [-1, 1]. The 1.5 and -1.5 used below go into a float file,
  // which stores them as they are.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_FALSE);
  // A frame holds one value for each channel: 14 values in stereo are 7 frames. The division drops
  // a remainder, so the number of values must be a multiple of channels.
  const sf_count_t frames = static_cast<sf_count_t>(values.size()) / channels;
  // The branch is chosen at compile time because the two write calls take different pointer types;
  // T must be double or short.
  if constexpr (std::is_same_v<T, double>) {
    EXPECT_EQ(sf_writef_double(f, values.data(), frames), frames);
  } else {
    EXPECT_EQ(sf_writef_short(f, values.data(), frames), frames);
  }
  // Closing completes the header and flushes the data, so it has to happen before a test reads the
  // file back.
  sf_close(f);
}

// Unsigned 8-bit values as the 16-bit samples that narrow to them.
std::vector<short> U8_AS_SHORTS(const std::vector<int>& bytes) {
  // Examples: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512. Shifted right by 8 these are
  // -128, 0 and 127, and adding 128 gives the bytes back.
  std::vector<short> out;
  for (int v : bytes) out.push_back(static_cast<short>((v - 128) * 256));
  return out;
}

// ---- The VOC writer ----

TEST(MkdataVoc, HeaderSoundBlockAndTerminator) {
  // 8,000 Hz: time constant 256 - 125 = 131, exact.
  EXPECT_EQ(WRITE_VOC("a.voc", {8000, {128, 0, 255}}),
            CAT(HEADER(), {1, 5, 0, 0, 131, 0, 128, 0, 255, 0}));
  // Rates of the game's samples: nearest time constants.
  EXPECT_EQ(VOC_TIME_CONSTANT(11025), 165);  // 1,000,000 / 11,025 = 90.7
  EXPECT_EQ(VOC_TIME_CONSTANT(22050), 211);  // 45.35
  // Byte 30 is the time constant: 26 bytes of header, then the block's type byte and its three
  // length bytes.
  EXPECT_EQ(WRITE_VOC("a.voc", {22050, {7}})[30], 211);

  // The largest sample: its element is 65,535 bytes, the length field 2 + 65,502.
  const std::vector<uint8_t> big = WRITE_VOC("a.voc", {11025, std::vector<uint8_t>(65502, 9)});
  // 26 header bytes, 4 for the block's type and length, 2 for time constant and pack, 65,502
  // samples and the terminator add up to 65,535.
  ASSERT_EQ(big.size(), 65535u);
  EXPECT_EQ(std::vector<uint8_t>(big.begin() + 26, big.begin() + 30),
            (std::vector<uint8_t>{1, 0xE0, 0xFF, 0}));  // 65,504 = 0xFFE0
  EXPECT_EQ(big.back(), 0);
}

// The last argument of VOC_FILE_BYTES limits the value of a block's length field, which leaves out
// the type and length bytes themselves. A continuation block (type 2) holds samples alone, so the
// first block has room for two fewer. With a limit of 9, the 2 extra bytes and 7 samples just fit.
TEST(MkdataVoc, SamplesPastTheBlockLimitGoIntoContinuationBlocks) {
  const std::vector<uint8_t> seven = {1, 2, 3, 4, 5, 6, 7};
  // Blocks of at most 4 bytes: 2 samples after the time constant and pack, then 4, then 1.
  EXPECT_EQ(VOC_FILE_BYTES(165, seven, 4), CAT(HEADER(), {1, 4, 0, 0, 165, 0, 1, 2,  //
                                                          2, 4, 0, 0, 3,   4, 5, 6,  //
                                                          2, 1, 0, 0, 7,             //
                                                          0}));
  // Exactly full: no continuation.
  EXPECT_EQ(VOC_FILE_BYTES(165, seven, 9),
            CAT(HEADER(), CAT({1, 9, 0, 0, 165, 0}, CAT(seven, {0}))));
}

TEST(MkdataVoc, RefusesWhatTheGameCannotPlay) {
  // One sample is enough for the rate cases, and it keeps them clear of the empty and too-long
  // errors.
  const std::vector<uint8_t> one = {128};
  const std::vector<std::pair<PcmSound, std::string>> cases = {
      {{11025, {}}, "voc a.voc: the sound has no samples"},
      {{3999, one}, "voc a.voc: the rate is 3999 Hz; samples are 4000 to 44100 Hz"},
      {{44101, one}, "voc a.voc: the rate is 44101 Hz"},
      {{44100, one},
       "voc a.voc: a card plays 44100 Hz at 43478 Hz (time constant 233), 1.4 % off; resample the "
       "sound"},
      {{30000, one}, "voc a.voc: a card plays 30000 Hz at 30303 Hz (time constant 223), 1.0 % off"},
      {{11025, std::vector<uint8_t>(65503, 1)},
       "voc a.voc: 65503 samples make a 65536-byte element; the game loads at most 65535 bytes, "
       "65502 samples"},
  };
  for (const auto& [sound, message] : cases) {
    // The expected text names the case, since several cases share the same one-sample sound.
    SCOPED_TRACE(message);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&sound = sound] { WRITE_VOC("a.voc", sound); });
    // rfind with position 0 matches at the start only, so a case may give just the beginning of a
    // long message.
    EXPECT_EQ(got.rfind(message, 0), 0u) << got;
  }
  // These rates must pass. 4000 is the lower bound itself, and 40000 is exact at time constant
  // 231. 22050 is the furthest off: it plays at 22222 Hz, about 0.8 %, while the refused 30000
  // above is 1.0 % off.
  for (uint32_t rate : {4000u, 11025u, 22050u, 40000u}) {
    EXPECT_EQ(ERROR_OF([&] { WRITE_VOC("a.voc", {rate, one}); }), "") << rate;
  }
}

// Has a decoder from outside the project read the file, so that a mistake shared by our writer and
// the kit's parser would still show.
TEST(MkdataVoc, SoxReadsOurSamplesAtTheirRate) {
  TempDir dir;
  std::vector<uint8_t> samples;
  // i * 13 alone repeats every 256 samples; adding i / 256 shifts each repeat by one, so a lost or
  // doubled stretch of 256 samples changes the data.
  for (int i = 0; i < 3000; ++i) samples.push_back(static_cast<uint8_t>(i * 13 + i / 256));
  const std::vector<uint8_t> voc = WRITE_VOC("a.voc", {22050, samples});
  // The stream is a temporary: it is flushed and closed at the end of this statement, before sox
  // opens the file.
  std::ofstream(dir.file("a.voc"), std::ios::binary)
      .write(reinterpret_cast<const char*>(voc.data()), static_cast<std::streamsize>(voc.size()));
  const std::string raw = dir.file("a.raw"), rate = dir.file("rate");
  // The commands are joined with &&, so the result is 0 only if both succeed. "-t u8" writes bare
  // unsigned bytes, which can be compared with the samples directly.
  ASSERT_EQ(std::system(("sox " + dir.file("a.voc") + " -t u8 " + raw + " && sox --i -r " +
                         dir.file("a.voc") + " > " + rate)
                            .c_str()),
            0)
      << "sox is needed";
  std::ifstream in(raw, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), samples);
  std::string played;
  // Reading with >> leaves off the line end after the rate, and keeping it as text makes the
  // comparison exact.
  std::ifstream(rate) >> played;
  EXPECT_EQ(played, "22222.2");  // 1,000,000 / (256 - 211)
}

// ---- The sound file reader ----

TEST(MkdataSoundFile, SixteenBitSineBecomesEightBitsAroundTheMiddle) {
  TempDir dir;
  // One second of a full-scale 16-bit 441 Hz sine at 22,050 Hz: 50 samples a period.
  constexpr int RATE = 22050;
  std::vector<short> sine;
  for (int i = 0; i < RATE; ++i)
    sine.push_back(static_cast<short>(std::lround(32767 * std::sin(2 * M_PI * i / 50))));
  WRITE_SOUND(dir.file("sine.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, RATE, 1, sine);
  const PcmSound sound = READ_SOUND_FILE(dir.file("sine.wav"));
  EXPECT_EQ(sound.rate, 22050u);
  ASSERT_EQ(sound.samples.size(), 22050u);
  const auto [low, high] = std::minmax_element(sound.samples.begin(), sound.samples.end());
  // The crest lies between samples 12 and 13, where the sine is 0.998: 32702 / 256 = 127.7 rounds
  // to 128, and 128 + 128 = 256 must be clamped to 255. The trough has no such trouble, since 128
  // - 128 is 0.
  EXPECT_LE(*low, 1);
  EXPECT_EQ(*high, 255);
  EXPECT_EQ(sound.samples[0], 128);   // zero crossing
  EXPECT_EQ(sound.samples[25], 128);  // half a period on
  EXPECT_GT(sound.samples[12], 250);  // near the crest
  EXPECT_LT(sound.samples[37], 6);    // near the trough
  // The second holds 441 whole periods, so the sine itself averages to the middle. The clamped
  // crests, two samples in 50, lower the mean by about 0.04, well inside the tolerance.
  double sum = 0;
  for (uint8_t v : sound.samples) sum += v;
  EXPECT_NEAR(sum / sound.samples.size(), 128.0, 0.5);
}

TEST(MkdataSoundFile, MixesDownRoundsAndClamps) {
  TempDir dir;
  // Stereo 16-bit at 11,025 Hz: left and right averaged (s / 256 rounded, halves away from 128).
  WRITE_SOUND<short>(dir.file("st.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 2,
                     {16384, -16384,   // cancel: silence
                      16384, 16384,    // 128 + 64
                      -32768, -32768,  // the lowest 16-bit value: 0
                      128, 0,          // mean 64: a quarter step, 128
                      384, 0,          // 192: three quarters, up
                      -128, -128,      // half a step down: away from the middle
                      128, 128});      // half a step up
  // The fourth frame fixes the order of the steps: the channels are averaged first and rounded
  // afterwards. Rounding 128 and 0 separately would give 1 and 0, whose mean of a half rounds up
  // to 129 instead of 128.
  EXPECT_EQ(READ_SOUND_FILE(dir.file("st.wav")).samples,
            (std::vector<uint8_t>{128, 192, 0, 128, 129, 127, 129}));
  // A float file past full scale is clipped, not wrapped.
  WRITE_SOUND<double>(dir.file("f.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1,
                      {1.5, -1.5, 0.25});
  // 1.5 is 128 + 192 = 320, held at 255 where wrapping would give 64; -1.5 is -64, held at 0; 0.25
  // is 128 + 32 = 160.
  EXPECT_EQ(READ_SOUND_FILE(dir.file("f.wav")).samples, (std::vector<uint8_t>{255, 0, 160}));
  // An 8-bit unsigned file keeps its bytes; libsndfile reads other containers alike.
  WRITE_SOUND(dir.file("u8.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1,
              U8_AS_SHORTS({0, 1, 127, 128, 129, 254, 255}));
  // The bytes next to both ends and to the middle are the ones that an error of one step in the
  // rounding or the offset would change.
  EXPECT_EQ(READ_SOUND_FILE(dir.file("u8.wav")).samples,
            (std::vector<uint8_t>{0, 1, 127, 128, 129, 254, 255}));
  WRITE_SOUND<double>(dir.file("s.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16000, 1, {0.5});
  const PcmSound aiff = READ_SOUND_FILE(dir.file("s.aiff"));
  EXPECT_EQ(aiff.rate, 16000u);
  // 0.5 of full scale is 64 steps above the middle, 128 + 64 = 192, the same as a WAV file would
  // give.
  EXPECT_EQ(aiff.samples, (std::vector<uint8_t>{192}));
}

// The reader accepts the range of rates that the VOC writer names in its own error, so 48000 and
// 3000 fall just outside on either side. Each file holds one silent frame, since the rate alone
// has to cause the refusal.
TEST(MkdataSoundFile, RefusesRatesItWouldHaveToResampleAndOtherFiles) {
  TempDir dir;
  WRITE_SOUND<double>(dir.file("48k.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, {0});
  WRITE_SOUND<double>(dir.file("3k.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000, 1, {0});
  WRITE_TEXT(dir.file("text.wav"), "not a sound at all");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"48k.wav",
       "48k.wav: the sound is at 48000 Hz; samples keep their own rate (4000 to 44100 Hz, best "
       "11025 or 22050) and the builder does not resample: convert the file first"},
      {"3k.wav", "3k.wav: the sound is at 3000 Hz"},
      {"text.wav", "text.wav: not a sound file that can be read"},
      {"missing.wav", "cannot open " + dir.file("missing.wav") + ": No such file"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&, &file = file] { READ_SOUND_FILE(dir.file(file)); });
    // The message is searched for anywhere in the text, because the folder's path comes before the
    // file name in what the reader reports.
    EXPECT_NE(got.find(message), std::string::npos) << got;
  }
}

// ---- The instrument text and the IBK writer ----

constexpr const char* TWO_INSTRUMENTS =
    "# two voices\r\n"
    "instrument 5 beep   # a slot in the middle\r\n"
    "  feedback_connection=0x0B\r\n"
    "  carrier wave=3 sustain_release=0x74 attack_decay=0xF2 level=0 char=0x01\r\n"
    "  modulator char=0x21 level=0x8F attack_decay=0xF4 sustain_release=0x56 wave=1\r\n"
    "\n"
    "instrument 0x7F lastone\n"
    "modulator char=1 level=2 attack_decay=3 sustain_release=4 wave=0\n"
    "carrier char=255 level=254 attack_decay=253 sustain_release=252 wave=2\n"
    "feedback_connection=15\n";

// The text mixes what the parser has to take: \r\n and \n line ends, a comment after a slot line,
// decimal and hexadecimal numbers, and keys and lines in differing orders. Slot 127 is the last
// one, and its instrument is ended by the end of the text.
TEST(MkdataInstruments, TextGivesSlotsNamesAndRegisters) {
  const IbkSlots slots = PARSE_INSTRUMENT_TEXT(TWO_INSTRUMENTS, "bank.txt");
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].has_value(), i == 5 || i == 127);
  // Stops the test here if a slot is empty, because the -> below needs an optional that holds a
  // value.
  ASSERT_TRUE(slots[5] && slots[127]);
  EXPECT_EQ(slots[5]->name, "beep");
  // The bytes alternate modulator and carrier for char, level, attack_decay, sustain_release and
  // wave, with feedback_connection in byte 10. The list gives 11 values; the array fills the other
  // five with 0.
  EXPECT_EQ(IBK_INSTRUMENT_BYTES(slots[5]->voice),
            (std::array<uint8_t, 16>{0x21, 0x01, 0x8F, 0x00, 0xF4, 0xF2, 0x56, 0x74, 1, 3, 0x0B}));
  EXPECT_EQ(slots[127]->name, "lastone");
  EXPECT_EQ(IBK_INSTRUMENT_BYTES(slots[127]->voice),
            (std::array<uint8_t, 16>{1, 255, 2, 254, 3, 253, 4, 252, 0, 2, 15}));
}

TEST(MkdataInstruments, BankLayout) {
  const IbkSlots slots = PARSE_INSTRUMENT_TEXT(TWO_INSTRUMENTS, "bank.txt");
  const std::vector<uint8_t> bank = WRITE_IBK("default.ibk", slots);
  // 4 bytes of signature, 128 records of 16 bytes and 128 names of 9 bytes: 4 + 2048 + 1152 =
  // 3204. The names therefore start at 2052.
  ASSERT_EQ(bank.size(), 3204u);
  EXPECT_EQ(std::string(bank.begin(), bank.begin() + 4), "IBK\x1A");
  auto record = [&](int slot) {
    return std::vector<uint8_t>(bank.begin() + 4 + slot * 16, bank.begin() + 4 + slot * 16 + 16);
  };
  auto name = [&](int slot) {
    return std::vector<uint8_t>(bank.begin() + 2052 + slot * 9, bank.begin() + 2052 + slot * 9 + 9);
  };
  EXPECT_EQ(record(5), (std::vector<uint8_t>{0x21, 0x01, 0x8F, 0x00, 0xF4, 0xF2, 0x56, 0x74, 1, 3,
                                             0x0B, 0, 0, 0, 0, 0}));
  // A name field is 9 bytes padded with zeros, so the longest name allowed, 8 characters, still
  // ends in a zero.
  EXPECT_EQ(name(5), (std::vector<uint8_t>{'b', 'e', 'e', 'p', 0, 0, 0, 0, 0}));
  EXPECT_EQ(name(127), (std::vector<uint8_t>{'l', 'a', 's', 't', 'o', 'n', 'e', 0, 0}));
  // Slots not given hold the kit's default voice, unnamed.
  const auto fallback = IBK_INSTRUMENT_BYTES(FM_DEFAULT_INSTRUMENT);
  // Slot 0 is the first, 4 and 6 enclose the given slot 5, and 126 lies before 127, so a record or
  // name written out of place would show in one of them.
  for (int slot : {0, 4, 6, 126}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(record(slot), std::vector<uint8_t>(fallback.begin(), fallback.end()));
    EXPECT_EQ(name(slot), std::vector<uint8_t>(9, 0));
  }
  // These slots are filled in directly, without the text parser and its check of the name's
  // length, so it is the writer's own check that must refuse the ninth character.
  IbkSlots long_name;
  long_name[3] = IbkInstrument{"ninechars", FM_DEFAULT_INSTRUMENT};
  EXPECT_EQ(
      ERROR_OF([&] { WRITE_IBK("default.ibk", long_name); }),
      "ibk default.ibk: instrument 3 is named \"ninechars\", 9 characters; names have at most "
      "8");
}

TEST(MkdataInstruments, ErrorsGiveFileAndLine) {
  // A complete set of operator keys, with the leading space and the line end, to put after
  // "modulator" or "carrier".
  const std::string op = " char=1 level=2 attack_decay=3 sustain_release=4 wave=0\n";
  const std::string whole =
      "instrument 1 a\nmodulator" + op + "carrier" + op + "feedback_connection=0\n";
  // Each text goes wrong in one way, and the message gives the place: a missing line is reported
  // at its instrument's own line, while a repeated or malformed one is reported where it stands.
  // An instrument is found incomplete both when the next one starts and when the text ends.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# nothing\n", "b.txt: the file gives no instrument"},
      {"\nmodulator" + op, "b.txt:2: a modulator line before the first \"instrument\" line"},
      {"instrument 1\n", "b.txt:1: expected \"instrument SLOT NAME\""},
      {"instrument 128 x\n", "b.txt:1: \"128\" is not a slot (0 to 127)"},
      {"instrument one x\n", "b.txt:1: \"one\" is not a slot"},
      {"instrument 1 ninechars\n",
       "b.txt:1: the name \"ninechars\" has 9 characters; names have "
       "1 to 8"},
      {whole + "instrument 1 b\n", "b.txt:5: slot 1 is given already, at line 1"},
      {"instrument 1 a\ncarrier" + op + "feedback_connection=0\n",
       "b.txt:1: instrument 1 has no modulator line"},
      {"instrument 1 a\nmodulator" + op + "feedback_connection=0\ninstrument 2 b\n",
       "b.txt:1: instrument 1 has no carrier line"},
      {"instrument 1 a\nmodulator" + op + "carrier" + op,
       "b.txt:1: instrument 1 has no feedback_connection line"},
      {"instrument 1 a\nmodulator" + op + "modulator" + op,
       "b.txt:3: a second modulator line for instrument 1; the first is at line 2"},
      {"instrument 1 a\nmodulator char=1 level=2 attack_decay=3 sustain_release=4\n",
       "b.txt:2: the modulator line lacks wave=VALUE"},
      {"instrument 1 a\ncarrier char=1 char=2\n", "b.txt:2: char is given twice"},
      {"instrument 1 a\ncarrier lvl=2\n",
       "b.txt:2: unknown key \"lvl\"; an operator's keys are char, level, attack_decay, "
       "sustain_release and wave"},
      {"instrument 1 a\ncarrier level\n", "b.txt:2: \"level\" is not KEY=VALUE"},
      {"instrument 1 a\ncarrier level=0x100\n",
       "b.txt:2: level=0x100: level is a number from 0 to 255"},
      {"instrument 1 a\ncarrier wave=4\n", "b.txt:2: wave=4: wave is a number from 0 to 3"},
      {"instrument 1 a\nfeedback_connection=16\n",
       "b.txt:2: feedback_connection=16: feedback_connection is a number from 0 to 15"},
      {"instrument 1 a\nfeedback_connection=1 x\n",
       "b.txt:2: expected \"feedback_connection=VALUE\" alone"},
      {"instrument 1 a\nfeedback = 6\n",
       "b.txt:2: expected \"instrument SLOT NAME\", \"modulator ...\", \"carrier ...\" or "
       "\"feedback_connection=VALUE\", found \"feedback\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&text = text] { PARSE_INSTRUMENT_TEXT(text, "b.txt"); });
    EXPECT_EQ(got.rfind(message, 0), 0u) << got;
  }
  // The unaltered instrument must parse, which shows that the repeated-slot case above fails for
  // the line added to it.
  EXPECT_EQ(ERROR_OF([&] { PARSE_INSTRUMENT_TEXT(whole, "b.txt"); }), "");
}

// ---- The sheet's lines ----

TEST(MkdataSoundSheet, ListsNameKindSizeAndASamplesRateAndLength) {
  // The name is padded to 14 columns and the kind to 6, while the size is not padded. 11,058 bytes
  // are 11,025 samples and 33 bytes of header, block fields and terminator.
  EXPECT_EQ(SHEET_FILE_LINE({"GAMEOVER.VOC", "voc", 11058, SHEET_SAMPLE_DETAIL(11025, 11025)}),
            "GAMEOVER.VOC  voc   11058 bytes  11025 Hz, 1.00 s");
  EXPECT_EQ(SHEET_FILE_LINE({"DUNT!.VOC", "voc", 3000, SHEET_SAMPLE_DETAIL(22050, 5733)}),
            "DUNT!.VOC     voc   3000 bytes  22050 Hz, 0.26 s");
  // An empty detail adds nothing after "bytes", not even the two separating spaces.
  EXPECT_EQ(SHEET_FILE_LINE({"X", "copy", 7, ""}), "X             copy  7 bytes");
}

// ---- Round trips through the kit ----

TEST(MkdataSoundRoundTrip, TheKitReadsBackWhatTheWritersMade) {
  // The VOC parser: one segment of our samples at the rate of the time constant.
  std::vector<uint8_t> samples;
  for (int i = 0; i < 5000; ++i) samples.push_back(static_cast<uint8_t>(i * 7));
  const std::vector<uint8_t> voc = WRITE_VOC("a.voc", {11025, samples});
  std::vector<HOST_PCM_SEGMENT> segments;
  ASSERT_TRUE(VOC_PARSE(voc.data(), static_cast<uint32_t>(voc.size()), segments));
  ASSERT_EQ(segments.size(), 1u);
  // The parser knows only the time constant, so 11,025 Hz comes back as 1,000,000 / 91 = 10,989,
  // with the fraction dropped.
  EXPECT_EQ(segments[0].rate, 10989u);  // 1,000,000 / (256 - 165)
  EXPECT_EQ(std::vector<uint8_t>(segments[0].data, segments[0].data + segments[0].length), samples);
  // Continuation blocks come back as further segments at the same rate.
  const std::vector<uint8_t> split = VOC_FILE_BYTES(131, samples, 1000);
  // segments still holds the entry of the first parse, at 10,989 Hz, so the checks below also
  // require VOC_PARSE to replace the contents of the vector and not to add to them. The limit of
  // 1000 gives 998 samples in the first block, four blocks of 1000 and a last one of 2.
  ASSERT_TRUE(VOC_PARSE(split.data(), static_cast<uint32_t>(split.size()), segments));
  std::vector<uint8_t> joined;
  for (const HOST_PCM_SEGMENT& s : segments) {
    EXPECT_EQ(s.rate, 8000u);
    joined.insert(joined.end(), s.data, s.data + s.length);
  }
  EXPECT_EQ(joined, samples);

  // The IBK reader: every slot as given, or the default voice.
  const IbkSlots slots = PARSE_INSTRUMENT_TEXT(TWO_INSTRUMENTS, "bank.txt");
  const std::vector<uint8_t> bank = WRITE_IBK("default.ibk", slots);
  FM_INSTRUMENT read[IBK_INSTRUMENTS] = {};
  ASSERT_TRUE(IBK_PARSE(bank.data(), static_cast<uint32_t>(bank.size()), read));
  for (uint32_t i = 0; i < IBK_INSTRUMENTS; ++i) {
    SCOPED_TRACE(i);
    // Comparing the 16 bytes of each voice covers all its registers at once, and slots left out of
    // the text must come back as the default voice that the writer put there.
    EXPECT_EQ(IBK_INSTRUMENT_BYTES(read[i]),
              IBK_INSTRUMENT_BYTES(slots[i] ? slots[i]->voice : FM_DEFAULT_INSTRUMENT));
  }
}

// Follows one sample and one bank the whole way: source files, manifest, BUILD_DATA, container,
// the kit's loader and its parsers. STARTRESOURCE has to open the container before LOADONESHOT,
// each loaded element is given back with FREEONESHOT, and CLOSEWORX ends the session before the
// failing build is given the same output path.
TEST(MkdataSoundRoundTrip, ManifestToContainerThroughTheKit) {
  TempDir dir;
  std::vector<int> ramp;
  for (int i = 0; i < 300; ++i) ramp.push_back(i % 256);
  WRITE_SOUND(dir.file("drum.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, U8_AS_SHORTS(ramp));
  WRITE_TEXT(dir.file("bank.txt"), TWO_INSTRUMENTS);
  WRITE_TEXT(dir.file("data.manifest"),
             "voc drum.voc drum.wav   # a sample\nibk default.ibk bank.txt\n");
  // Parses the same two lines from memory to check their kinds, apart from the build, which reads
  // the manifest file itself.
  const std::vector<manifest_entry> entries =
      PARSE_MANIFEST("voc drum.voc drum.wav\nibk default.ibk bank.txt\n", "m", "");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, element_kind::voc);
  EXPECT_EQ(entries[1].kind, element_kind::ibk);

  const std::string out = dir.file("data.znd");
  ASSERT_EQ(BUILD_DATA(dir.file("data.manifest"), out, dir.file("sheet.png")), 2u);
  EXPECT_TRUE(fs::exists(dir.file("sheet.png")));
  ASSERT_EQ(STARTRESOURCE(out.c_str()), 0);
  uint32_t size = 0;
  // The manifest spells this name in lower case and the request is in upper case, so the lookup
  // must not depend on case.
  uint8_t* voc = LOADONESHOT("DRUM.VOC", &size);
  ASSERT_NE(voc, nullptr);
  std::vector<HOST_PCM_SEGMENT> segments;
  EXPECT_TRUE(VOC_PARSE(voc, size, segments));
  ASSERT_EQ(segments.size(), 1u);
  // The length must be right before the loop below reads 300 bytes through the segment's data.
  ASSERT_EQ(segments[0].length, 300u);
  // The ramp as the builder levels it: an effect, brought down to its loudness.
  const PcmSound levelled = LEVEL_SOUND("drum.voc", READ_SOUND_FILE(dir.file("drum.wav")));
  ASSERT_EQ(levelled.samples.size(), 300u);
  EXPECT_NEAR(SOUND_WINDOW_DB(levelled.samples, 11025), SOUND_EFFECT_WINDOW_DBFS, 0.25);
  // The expected bytes come from the reader and LEVEL_SOUND, the steps the builder takes before it
  // writes the VOC, and must match exactly; the ramp as it was recorded would not.
  for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(segments[0].data[i], levelled.samples[i]) << i;
  FREEONESHOT(voc);
  uint8_t* bank = LOADONESHOT("default.ibk", &size);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(size, IBK_SIZE);
  FM_INSTRUMENT read[IBK_INSTRUMENTS] = {};
  EXPECT_TRUE(IBK_PARSE(bank, size, read));
  // Spot checks on slot 5, "beep": its modulator's level and its feedback_connection come from
  // different lines of the text.
  EXPECT_EQ(read[5].modulator.level, 0x8F);
  EXPECT_EQ(read[5].feedback_connection, 0x0B);
  FREEONESHOT(bank);
  CLOSEWORX();

  // A sample the builder refuses names the manifest line and the element.
  WRITE_SOUND<double>(dir.file("loud.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, {0});
  WRITE_TEXT(dir.file("bad.manifest"), "\nvoc loud.voc loud.wav\n");
  const std::string got = ERROR_OF([&] { BUILD_DATA(dir.file("bad.manifest"), out, ""); });
  EXPECT_EQ(got.rfind(dir.file("bad.manifest") + ":2: voc loud.voc: a card plays 44100 Hz", 0), 0u)
      << got;
}

}  // namespace
