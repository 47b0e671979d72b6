// credits_test.cpp -- the credits screen as the player sees it: every line's ink, text and
// shadow, read from page 0 while the credits wait for Space, is centred on the 320-pixel page.
// Owns nothing beyond its fixture; the credits are opened with F3 on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "front_end_fixture.h"
#include "znd.h"

namespace {

// Page 0 as last shown with the credits on it (start 0, corner in the bands' colour 159).
std::vector<uint8_t> CREDITS_PAGE;

void RECORD_CREDITS(uint64_t retrace) {
  RECORD_SHOWN(retrace);
  if (HOST_GET_START() != 0 || PIXEL(0, 0, 0) != 159) return;
  CREDITS_PAGE.resize(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) CREDITS_PAGE[y * 320 + x] = PIXEL(x, y, 0);
}

}  // namespace

class CreditsTest : public FrontEndFixture {};

TEST_F(CreditsTest, EveryLineIsCentredOnThePage) {
  CREDITS_PAGE.clear();
  HEADLESS_SET_RETRACE_HOOK(RECORD_CREDITS);
  KEYS("20 down F3\n22 up F3\n200 down Space\n202 up Space");
  START_TITLE_LOOP();
  GAME_DISPLAY->stop_cycling();
  ASSERT_EQ(CREDITS_PAGE.size(), 320u * 200u) << "the credits were never shown";

  struct Line {
    int y;  // the text's top row; its shadow reaches row y + 8
    const char* what;
  };
  const Line lines[] = {{10, "the title"},
                        {20, "who coded it"},
                        {60, "the testers' heading"},
                        {80, "the first tester"},
                        {90, "the second"},
                        {100, "the third"},
                        {110, "the fourth"},
                        {180, "the prompt to continue"}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.what);
    int left = 320, right = -1;
    for (int y = line.y; y <= line.y + 8; ++y) {
      // Column 0 shows the row's band: no line reaches it.
      const uint8_t band = CREDITS_PAGE[y * 320];
      for (int x = 0; x < 320; ++x) {
        if (CREDITS_PAGE[y * 320 + x] == band) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_LE(left, right) << "no ink on rows " << line.y << " to " << line.y + 8;
    // The page's centre is 159.5; the ink's, (left + right) / 2, within a pixel of it.
    EXPECT_LE(std::abs(left + right - 319), 2) << "ink from x " << left << " to " << right;
  }
}
