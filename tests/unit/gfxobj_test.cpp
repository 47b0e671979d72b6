// gfxobj_test.cpp -- screen objects: frames, text boxes, the prompt's keys, texts and pictures.
// Owns nothing; keys go to the type-ahead buffer from a retrace hook, one when it is empty.
//
// Drawings are checked against the whole of video memory: the expected picture is drawn with
// the primitives at the coordinates the layout calls for, on the same background.
#include "gfxobj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "headless.h"
#include "host.h"
#include "pc.h"
#include "planar.h"
#include "resource.h"
#include "vga.h"

namespace {

// A background in which neighbouring pixels and rows differ, so a misplaced copy shows.
uint8_t BACKGROUND(uint32_t index) { return static_cast<uint8_t>(index * 7 + index / 320 + 3); }

void FILL_BACKGROUND() {
  uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) vram[i] = BACKGROUND(i);
}

std::vector<uint8_t> SNAPSHOT() { return {HOST_VRAM(), HOST_VRAM() + HOST_VRAM_SIZE}; }

// Equal, or the first differing pixel as page and (x, y).
::testing::AssertionResult SAME_PICTURE(const std::vector<uint8_t>& expected) {
  const uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
    if (vram[i] == expected[i]) continue;
    const uint32_t address = i / 4, in_page = address % 16000;
    return ::testing::AssertionFailure()
           << "page " << address / 16000 << " pixel (" << (in_page % 80) * 4 + i % 4 << ", "
           << in_page / 80 << ") is " << int{vram[i]} << ", expected " << int{expected[i]};
  }
  return ::testing::AssertionSuccess();
}

// ---- Keys, handed to HOST_GETCH one at a time ----

// Key words (ASCII in the low byte, scan code in the high byte) still to be typed.
std::vector<uint16_t> KEYS;
size_t NEXT_KEY = 0;
// Virtual time at which each key was put in the buffer.
std::vector<uint64_t> FILED_AT;

// At each retrace, an empty buffer gets the next key.
void FEED_KEY(uint64_t) {
  if (pc::key_waiting() || NEXT_KEY >= KEYS.size()) return;
  pc::file_key(KEYS[NEXT_KEY++]);
  FILED_AT.push_back(HEADLESS_NOW_NS());
}

// Keys are read as soon as they are filed, so one frame passes from one to the next, plus one
// for each beep: a beep lasts 20 ms, longer than a frame (14.3 ms) and shorter than two, and
// the reader then waits for the retrace after.
int BEEPS() {
  int beeps = 0;
  for (size_t i = 1; i < FILED_AT.size(); ++i) {
    const uint64_t frames = ((FILED_AT[i] - FILED_AT[i - 1]) * 70 + 500'000'000) / 1'000'000'000;
    beeps += static_cast<int>(frames) - 1;
  }
  return beeps;
}

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, BACKSPACE = 0x0E08;
// Extended keys: ASCII 0, the scan code in the high byte.
constexpr uint16_t UP = 0x4800, F1 = 0x3B00;

std::vector<uint16_t> TYPED(const std::string& letters) { return {letters.begin(), letters.end()}; }

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SETBIOS8X8FONT();
    while (pc::key_waiting()) pc::read_char();
    KEYS.clear();
    NEXT_KEY = 0;
    FILED_AT.clear();
    HEADLESS_SET_RETRACE_HOOK(FEED_KEY);
    FILL_BACKGROUND();
  }
  void TearDown() override { HEADLESS_SET_RETRACE_HOOK(nullptr); }
};

// ---- box ----

struct Rect {
  int x0, y0, x1, y1, color;
};

struct BoxCase {
  uint8_t frame_style;
  std::vector<Rect> rects;  // drawn in this order
};

std::vector<Rect> BEVEL() {
  std::vector<Rect> rects;
  for (int i = 0; i < 8; ++i) rects.push_back({20 + i, 30 + i, 60 - i, 54 - i, 200 + i});
  rects.push_back({28, 38, 52, 46, 5});
  return rects;
}

TEST_F(GfxTest, BoxDrawsEachFrameStyle) {
  const BoxCase cases[] = {
      {0, {{20, 30, 60, 54, 5}}},
      {1, BEVEL()},
      {2, {{22, 32, 60, 54, 200}, {20, 30, 58, 52, 5}}},
      {3, {{20, 30, 60, 54, 200}, {21, 31, 59, 53, 5}}},
      {4, {}},
      {255, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE("frame_style " + std::to_string(c.frame_style));
    FILL_BACKGROUND();
    for (const Rect& r : c.rects)
      FILLRECTANGLEX(r.x0, r.y0, r.x1, r.y1, 16000, static_cast<uint8_t>(r.color));
    const std::vector<uint8_t> expected = SNAPSHOT();
    FILL_BACKGROUND();
    box b;
    b.x = 20, b.y = 30, b.width = 40, b.height = 24, b.page = 1;
    b.color = 5, b.frame_color = 200, b.frame_style = c.frame_style;
    b.init();
    EXPECT_TRUE(SAME_PICTURE(expected));
  }
}

TEST_F(GfxTest, ConstructorsSetTheDefaults) {
  const box b;
  EXPECT_EQ(b.color, 1);
  EXPECT_EQ(b.frame_color, 7);
  EXPECT_EQ(b.frame_style, 2);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.page, 0);
  const prompt_box p;  // a text box in every setting
  EXPECT_EQ(p.color, 1);
  EXPECT_EQ(p.frame_style, 2);
  EXPECT_EQ(p.text_color, 32);
  EXPECT_EQ(p.text_color2, 31);
  EXPECT_EQ(p.text_style, 1);
  EXPECT_EQ(p.key_cue, 13);
  EXPECT_EQ(p.justify, 0);
  EXPECT_EQ(p.underbits, nullptr);
}

// ---- text_box ----

struct TextBoxCase {
  const char* what;
  uint8_t frame_style, text_style, justify, page;
  int16_t x_in, y_in;
  int16_t x, y, width, height;  // as init sizes and places the box
  int tx, ty;                   // the text's top-left pixel
  bool shadow;                  // a drop shadow in text_color2, at (tx + 1, ty + 1) or
  int shadow_x;                 // at (shadow_x, ty + 1)
};

TEST_F(GfxTest, TextBoxSizesPlacesAndWaitsForAKey) {
  // "Hello": 5 characters, 10 x 5 + 2 = 52 pixels before the frame's share.
  const TextBoxCase cases[] = {
      {"defaults: centred, drop shadow", 2, 1, 0, 0, 0, 0, 134, 93, 52, 15, 142, 96, true, 143},
      {"bevel, plain text, left", 1, 0, 1, 0, 10, 20, 10, 20, 68, 30, 20, 31, false, 0},
      {"frame, shaded 2, centred", 3, 2, 0, 3, 0, 0, 134, 93, 52, 15, 144, 96, true, 145},
      {"plain, left, y 0 kept", 0, 1, 1, 1, 5, 0, 5, 0, 52, 15, 9, 3, true, 10},
  };
  for (const TextBoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    const uint16_t base = static_cast<uint16_t>(c.page * 16000);
    FILL_BACKGROUND();
    box frame;
    frame.x = c.x, frame.y = c.y, frame.width = c.width, frame.height = c.height;
    frame.page = c.page, frame.frame_style = c.frame_style, frame.frame_color = 200;
    frame.init();
    if (c.shadow) GPRINT(c.shadow_x, c.ty + 1, base, 31, "Hello", 0);
    GPRINT(c.tx, c.ty, base, 32, "Hello", c.text_style);
    const std::vector<uint8_t> expected = SNAPSHOT();

    FILL_BACKGROUND();
    const std::vector<uint8_t> background = SNAPSHOT();
    KEYS = {'q'};
    NEXT_KEY = 0;
    {
      text_box t;
      t.frame_style = c.frame_style, t.text_style = c.text_style, t.justify = c.justify;
      t.page = c.page, t.frame_color = 200, t.x = c.x_in, t.y = c.y_in;
      t.init("Hello");
      EXPECT_EQ(NEXT_KEY, 1u);
      EXPECT_FALSE(pc::key_waiting());  // the key was taken
      EXPECT_EQ(t.x, c.x);
      EXPECT_EQ(t.y, c.y);
      EXPECT_EQ(t.width, c.width);
      EXPECT_EQ(t.height, c.height);
      EXPECT_TRUE(SAME_PICTURE(expected));
    }
    EXPECT_TRUE(SAME_PICTURE(background));  // and destroying it put everything back
  }
}

TEST_F(GfxTest, TextBoxOfStyleFourDrawsNothingButStillSizes) {
  const std::vector<uint8_t> background = SNAPSHOT();
  KEYS = {ENTER};
  text_box t;
  t.frame_style = 4;
  t.init("Hello");
  EXPECT_EQ(t.width, 52);
  EXPECT_EQ(t.height, 15);
  EXPECT_EQ(t.x, 134);
  EXPECT_TRUE(SAME_PICTURE(background));
}

// ---- prompt_box ----

constexpr char CAPTION[] = "Your in the top 10!";  // 19 characters

TEST_F(GfxTest, PromptBoxLayoutOfTheNameEntry) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    const char* field;  // shown in the field at the end
    int cursor_x;
  };
  const Case cases[] = {
      {"at once", {ENTER}, "", 126},
      {"after typing", std::vector<uint16_t>{BACKSPACE} + TYPED("ab") + std::vector{ENTER}, "ab",
       142},
      {"an extended key moves nothing",
       TYPED("a") + std::vector{UP} + TYPED("b") + std::vector{ENTER}, "ab", 142},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILL_BACKGROUND();
    FILLRECTANGLEX(66, 86, 256, 116, 0, 7);  // the shadow
    FILLRECTANGLEX(64, 84, 254, 114, 0, 1);  // the box
    GPRINT(87, 88, 0, 31, CAPTION, 0);
    GPRINT(86, 87, 0, 32, CAPTION, 1);
    FILLRECTANGLEX(124, 99, 196, 111, 0, 0);  // the field
    GPRINT(126, 102, 0, 32, c.field, 1);
    GPRINT(c.cursor_x, 102, 0, 32, "_", 1);
    const std::vector<uint8_t> expected = SNAPSHOT();

    FILL_BACKGROUND();
    KEYS = c.keys;
    NEXT_KEY = 0;
    prompt_box p;
    unsigned char* typed = p.init(CAPTION, 8);
    EXPECT_STREQ(reinterpret_cast<char*>(typed), c.field);
    delete[] typed;
    EXPECT_EQ(p.width, 192);
    EXPECT_EQ(p.height, 32);
    EXPECT_EQ(p.x, 64);
    EXPECT_EQ(p.y, 84);
    EXPECT_TRUE(SAME_PICTURE(expected));
  }
}

TEST_F(GfxTest, PromptBoxEditsTheLine) {
  struct Case {
    const char* what;
    unsigned char max_len;
    std::vector<uint16_t> keys;
    std::string result;  // the codes returned, before the terminating 0
    int beeps;
    size_t keys_read;
  };
  const std::vector<uint16_t> enter{ENTER}, esc{ESC}, bs{BACKSPACE}, up{UP}, f1{F1};
  const Case cases[] = {
      {"nine letters keep eight", 8, TYPED("abcdefghi") + enter, "abcdefgh", 1, 10},
      {"backspace on an empty field", 8, bs + TYPED("x") + enter, "x", 1, 3},
      {"backspace deletes the last", 8, TYPED("ab") + bs + TYPED("c") + enter, "ac", 0, 5},
      {"backspace at full length beeps and deletes", 2, TYPED("ab") + bs + enter, "a", 1, 4},
      {"escape after typing", 8, TYPED("ab") + esc + TYPED("c") + enter, "", 0, 3},
      {"escape at once", 8, esc, "", 0, 1},
      {"enter at once", 8, enter, "", 0, 1},
      {"an extended key is ignored", 8, TYPED("a") + up + TYPED("b") + enter, "ab", 0, 4},
      {"an extended key at full length does not beep", 1, TYPED("a") + up + enter, "a", 0, 3},
      {"a held function key types nothing", 8, f1 + f1 + f1 + TYPED("c") + enter, "c", 0, 5},
      {"no room at all", 0, TYPED("a") + bs + enter, "", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KEYS = c.keys;
    NEXT_KEY = 0;
    FILED_AT.clear();
    prompt_box p;
    unsigned char* typed = p.init(CAPTION, c.max_len);
    EXPECT_EQ(std::string(typed, typed + c.result.size() + 1), c.result + '\0');
    EXPECT_EQ(BEEPS(), c.beeps);
    EXPECT_EQ(NEXT_KEY, c.keys_read);
    delete[] typed;
  }
}

TEST_F(GfxTest, DestroyedPromptBoxRestoresWhatItCovered) {
  const std::vector<uint8_t> background = SNAPSHOT();
  KEYS = TYPED("ab") + std::vector<uint16_t>{ENTER};
  prompt_box* p = new prompt_box;
  p->page = 1;
  p->x = 30, p->y = 50;  // not centred: the box covers (30, 50) .. (221, 81)
  delete[] p->init(CAPTION, 8);
  FILLRECTANGLEX(0, 0, 320, 200, 16000, 99);  // the page drawn over meanwhile
  delete p;

  std::vector<uint8_t> expected = background;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint32_t at = 4 * (16000 + y * 80 + x / 4) + x % 4;
      const bool covered = x >= 30 && x < 30 + 192 && y >= 50 && y < 50 + 32;
      if (!covered) expected[at] = 99;
    }
  EXPECT_TRUE(SAME_PICTURE(expected));
}

// ---- TEXT_XY and ERASE_TEXT ----

TEST_F(GfxTest, TextXYDrawsAShadowedStringOnTheChosenPages) {
  struct Case {
    uint8_t page_in;
    std::vector<int> pages;
  };
  const Case cases[] = {{0, {0}}, {3, {3}}, {99, {0, 1}}, {4, {}}, {98, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("page_in " + std::to_string(c.page_in));
    FILL_BACKGROUND();
    for (int p : c.pages) {
      GPRINT(101, 61, PAGE_OFFSETS[p], 31, "No Bonus!!", 0);  // one pixel right and down
      GPRINT(100, 60, PAGE_OFFSETS[p], 112, "No Bonus!!", 1);
    }
    const std::vector<uint8_t> expected = SNAPSHOT();
    FILL_BACKGROUND();
    TEXT_XY(100, 60, "No Bonus!!", 112, 31, 1, c.page_in);
    EXPECT_TRUE(SAME_PICTURE(expected));
  }
}

TEST_F(GfxTest, EraseTextCopiesTheBackgroundToBothDisplayPages) {
  // Pages 0 and 1 hold 50 everywhere; page 2 keeps its pattern.
  FILLRECTANGLEX(0, 0, 320, 400, 0, 50);
  std::vector<uint8_t> expected = SNAPSHOT();
  const uint8_t* vram = HOST_VRAM();
  for (int page = 0; page < 2; ++page)
    for (int y = 20; y < 30; ++y)
      for (int x = 10; x < 38; ++x) {  // 9 x 3 + 1 = 28 columns, 10 rows
        const uint32_t offset = 4 * (y * 80 + x / 4) + x % 4;
        expected[4 * 16000 * page + offset] = vram[4 * 32000 + offset];
      }
  ERASE_TEXT(10, 20, "abc");
  EXPECT_TRUE(SAME_PICTURE(expected));
}

// ---- text ----

TEST_F(GfxTest, TextIsCentredAndDrawnOnce) {
  GPRINT(147, 96, 32000, 40, "abc", 1);  // x = 160 - 27 / 2
  const std::vector<uint8_t> expected = SNAPSHOT();
  FILL_BACKGROUND();
  text t("abc");
  EXPECT_EQ(t.x, 147);
  EXPECT_EQ(t.y, 96);
  EXPECT_EQ(t.page, 0);
  EXPECT_EQ(t.color, 1);
  EXPECT_EQ(t.style, 0);
  t.page = 2, t.color = 40, t.style = 1;
  t.init();
  EXPECT_EQ(t.the_string, nullptr);
  EXPECT_TRUE(SAME_PICTURE(expected));
}

// ---- pic ----

// A 3 x 1 picture: a run of two pixels in colour 5, then one in colour 0 (not written); palette
// entry 5 is (252, 128, 7).
std::vector<uint8_t> TINY_PCX() {
  std::vector<uint8_t> pcx(128, 0);
  pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
  pcx[8] = 2;   // xmax
  pcx[66] = 3;  // bytes per line
  for (uint8_t b : {0xC2, 0x05, 0x00}) pcx.push_back(b);
  pcx.push_back(12);
  std::vector<uint8_t> palette(768, 0);
  palette[15] = 252, palette[16] = 128, palette[17] = 7;
  pcx.insert(pcx.end(), palette.begin(), palette.end());
  return pcx;
}

// Red of DAC entry 5 at each retrace.
std::vector<uint8_t> RED5_AT_RETRACE;
void RECORD_RED5(uint64_t) {
  uint8_t dac[768];
  HOST_GET_DAC(dac);
  RED5_AT_RETRACE.push_back(dac[15]);
}

TEST_F(GfxTest, PicDrawsOnItsPageAndLoadsThePaletteAfterAFrame) {
  GAME_DISPLAY = new VGADisplay();  // as start-up makes it; the reset frees it
  const ContainerFile container({{"OTHER.PCX", {1, 2, 3}}, {"PIC_TEST.PCX", TINY_PCX()}});
  for (uint8_t set_pal : {0, 1}) {
    SCOPED_TRACE("set_pal " + std::to_string(set_pal));
    ASSERT_EQ(STARTRESOURCE(container.path.c_str()), 0);
    FILL_BACKGROUND();
    std::vector<uint8_t> expected = SNAPSHOT();
    expected[4 * 32000 + 0] = 5;  // pixels (0, 0) and (1, 0) of page 2
    expected[4 * 32000 + 1] = 5;
    const uint8_t black[768] = {};
    HOST_SET_DAC(black);
    RED5_AT_RETRACE.clear();
    HEADLESS_SET_RETRACE_HOOK(RECORD_RED5);
    const uint64_t retraces = HOST_RETRACE_COUNT();

    pic* picture = new pic("pic_test.pcx");
    EXPECT_EQ(picture->size, TINY_PCX().size());
    EXPECT_EQ(picture->page, 0);
    picture->page = 2;
    picture->init(set_pal);
    EXPECT_EQ(picture->pcx_file, nullptr);
    delete picture;

    EXPECT_TRUE(SAME_PICTURE(expected));
    EXPECT_EQ(PALETTE[15], 63);
    EXPECT_EQ(PALETTE[16], 32);
    EXPECT_EQ(PALETTE[17], 1);
    uint8_t dac[768];
    HOST_GET_DAC(dac);
    if (set_pal) {
      EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 1);
      EXPECT_EQ(RED5_AT_RETRACE, std::vector<uint8_t>{0});  // loaded once that frame began
      EXPECT_EQ(std::vector<uint8_t>(dac, dac + 768), std::vector<uint8_t>(PALETTE, PALETTE + 768));
    } else {
      EXPECT_EQ(HOST_RETRACE_COUNT(), retraces);
      EXPECT_EQ(std::vector<uint8_t>(dac, dac + 768), std::vector<uint8_t>(768, 0));
    }
    CLOSEWORX();
  }
}

TEST_F(GfxTest, PicSizeIsSixteenBitsAndUnreadBytesAreZero) {
  struct Case {
    const char* what;
    size_t data_size;
    uint32_t claimed_size;  // 0: the data's own size
    uint16_t size;
    size_t bytes_from_file;
  };
  const Case cases[] = {
      {"whole element", 900, 0, 900, 900},
      {"claims more than the file holds", 10, 300, 300, 10},
      {"larger than 65,535 bytes", 65536 + 10, 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> data(c.data_size);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 250 + 1);
    const ContainerFile container({{"BIG.PCX", data, c.claimed_size}});
    ASSERT_EQ(STARTRESOURCE(container.path.c_str()), 0);
    {
      // A freed block of the same size full of non-zero bytes, likely handed out again.
      uint8_t* junk = new uint8_t[c.size];
      std::memset(junk, 0xAA, c.size);
      delete[] junk;
    }
    const pic picture("big.pcx");
    ASSERT_EQ(picture.size, c.size);
    std::vector<uint8_t> want(data.begin(), data.begin() + c.bytes_from_file);
    want.resize(c.size, 0);
    EXPECT_EQ(std::vector<uint8_t>(picture.pcx_file, picture.pcx_file + c.size), want);
    EXPECT_STREQ(reinterpret_cast<const char*>(picture.file_name), "big.pcx");
    CLOSEWORX();
  }
}

TEST(GfxDeathTest, MissingPictureEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ContainerFile container({{"OTHER.PCX", {1, 2, 3}}});
  for (bool open_file : {true, false}) {
    SCOPED_TRACE(open_file ? "not in the file" : "no resource file");
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          CLOSEWORX();
          if (open_file) STARTRESOURCE(container.path.c_str());
          pic picture("pic_none.pcx");
        },
        ::testing::ExitedWithCode(1), "(^|\n)Can't open pic file!\n$");
  }
}

}  // namespace
