// mockup.cpp -- mkmockup DATA.znd OUTDIR: screens composed from data.znd as the game composes
// them, one PNG per round picture and the title, to judge the art where it will be seen.
// Owns nothing beyond the run; the screens are drawn with the game's own readers and routines.
//
// Every picture and loop is read back from the container with the game's readers (the resource
// file, pic, preloads) onto the headless machine's video memory and drawn with the game's
// drawing routines, so a mock-up shows what the game would show:
// - a round: pic_frm.pcx on page 2, the round's picture on page 1 and its play field (rows 0
//   to 154) copied onto page 2, as a round starts; page 2 copied to page 0; then, in the cast's
//   order, a shot in flight, Tibbo standing on the floor (kidshoot.l cel 0, his left edge at
//   the middle of the screen, his feet on row 155), one ball of each size of the round's ball
//   set, a power-up falling; the score and the high score drawn from the digits' cached copies
//   at x 174 - 8k on rows 165 and 180, the players count at (37, 174), the stop and shield icons
//   in their wells at (190, 166) and (190, 182).
// - the boss round (pic_bs2.pcx): the same frame, Tibbo, the body at (160, 20) with the right
//   arm 24 pixels right of it and the left arm 12 pixels left, and a fireball thrown.
// - the title (pic_titl.pcx) on its own.
// Shown through the last picture's palette at 4:3, 960 x 720, scaled as the window scales the
// picture (picture_scaler.h: each game pixel 3 wide and 3.6 tall, hard pixels with at most one
// blended row between two), so a ball is as round as in the game, as OUTDIR/PICNAME.png
// (pic_dung.png ...). A missing picture gives no mock-up (an old one of that name is removed);
// a missing loop is left out of the screens. Exit status 0, or 1 with "mkmockup: ..." when the
// container cannot be read, a PNG cannot be written or the game's readers stop.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfxobj.h"
#include "headless.h"
#include "image_writers.h"
#include "loop.h"
#include "picture_scaler.h"
#include "planar.h"
#include "resource.h"
#include "vga.h"

namespace {

// The mock-ups' size: the 320 x 200 screen at 4:3, three times the width.
constexpr int OUT_W = 960, OUT_H = 720;
constexpr int FLOOR_ROW = 155;  // the floor line, 310 half-pixels

struct round_screen {
  const char* picture;
  const char* balls;     // the ball set's colour, or null for the boss round
  const char* power_up;  // the one shown falling
};
const std::array<round_screen, 8> ROUND_SCREENS = {{
    {"pic_dung.pcx", "green", "pu_diam1.l"},
    {"pic_grd1.pcx", "green", "pu_stop.l"},
    {"pic_grd2.pcx", "clr0", "pu_tnt.l"},
    {"pic_grd3.pcx", "clr0", "pu_cross.l"},
    {"pic_gat1.pcx", "clr0", "pu_shld.l"},
    {"pic_gat2.pcx", "clr0", "pu_multi.l"},
    {"pic_gat3.pcx", "clr0", "pu_bomb.l"},
    {"pic_bs2.pcx", nullptr, "pu_5000.l"},
}};

const char* const FAST_LOOPS[] = {"0.l", "1.l", "2.l", "3.l", "4.l",       "5.l",
                                  "6.l", "7.l", "8.l", "9.l", "pu_stop.l", "pu_shld.l"};

[[noreturn]] void EXIT_TRAP(int status) {
  throw std::runtime_error("the game's readers stopped the program (status " +
                           std::to_string(status) + ")");
}

bool PRESENT(const char* name) { return OPENELEMENT(name) >= 0; }

// The loop, loaded once (fast for the digits and the status icons, as the game has them), or
// null when the container does not hold it.
const loop* LOOP(const std::string& name) {
  if (const loop* l = THE_PRELOADS->find(name.c_str())) return l;
  if (!PRESENT(name.c_str())) return nullptr;
  bool fast = false;
  for (const char* f : FAST_LOOPS) fast = fast || name == f;
  THE_PRELOADS->add(name.c_str(), fast ? 1 : 0);
  return THE_PRELOADS->find(name.c_str());
}

// Cel c of the loop (or its last cel), or null.
const MaskedImage* CEL(const std::string& name, int c = 0) {
  const loop* l = LOOP(name);
  if (!l || l->max_cel == 0) return nullptr;
  return l->cels[c < l->max_cel ? c : l->max_cel - 1];
}

// A cel drawn as an actor draws it from system memory, its top-left at (x, y) of page 0.
void DRAW(const MaskedImage* cel, int x, int y) {
  if (!cel) return;
  COPYSYSTEMTOSCREENMASKEDX(0, 0, cel->wide, cel->high, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), cel->sprite_data, PAGE_OFFSETS[0], cel->wide,
                            320);
}

// A number as the score display draws it on page 0: the band restored from page 2, then each
// digit copied unmasked from its alignment-0 cached copy, rows 8 pixels wide.
void DRAW_NUMBER(unsigned long value, int y0, int y1) {
  const std::string text = std::to_string(value);
  const int n = static_cast<int>(text.size());
  COPYSCREENTOSCREENX(static_cast<int16_t>(174 - 9 * n), static_cast<int16_t>(y0), 174,
                      static_cast<int16_t>(y1), static_cast<int16_t>(174 - 9 * n),
                      static_cast<int16_t>(y0), PAGE_OFFSETS[2], PAGE_OFFSETS[0], 320, 320);
  for (int k = 1; k <= n; ++k) {
    const loop* digit = LOOP(std::string(1, text[n - k]) + ".l");
    if (!digit || !digit->is_fast || digit->max_cel == 0) continue;
    const FastMaskedImage* image = digit->fast_cels[0];
    COPYSCREENTOSCREENX(0, 0, image->wide, image->high, static_cast<int16_t>(174 - 8 * k),
                        static_cast<int16_t>(y0), image->Alignments[0]->ImagePtr, PAGE_OFFSETS[0],
                        8, 320);
  }
}

// A status-bar icon: 16 x 8 pixels of the loop's cached cel 0, masked, on page 0.
void DRAW_ICON(const char* name, int x, int y) {
  const loop* l = LOOP(name);
  if (!l || !l->is_fast || l->max_cel == 0) return;
  COPYSCREENTOSCREENMASKEDX(0, 0, 16, 8, static_cast<int16_t>(x), static_cast<int16_t>(y),
                            l->fast_cels[0], PAGE_OFFSETS[0], 320);
}

// A picture element drawn on a page, its palette into PALETTE, as the game's pic objects do.
void SHOW(const char* name, uint8_t page_number) {
  pic picture(name);
  picture.page = page_number;
  picture.init(0);
}

void CLEAR_PAGE(int page_number) { FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[page_number], 0); }

// Page 0 through PALETTE, scaled to OUT_W x OUT_H, as a PNG.
void WRITE_SCREEN(const std::string& path) {
  std::vector<uint32_t> picture(static_cast<size_t>(320) * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t* rgb = &PALETTE[READPIXELX(static_cast<int16_t>(x), y, 0) * 3];
      uint32_t pixel = 0xFF000000;
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = rgb[k] & 63;
        pixel |= (v << 2 | v >> 4) << (16 - 8 * k);
      }
      picture[static_cast<size_t>(y) * 320 + x] = pixel;
    }
  }
  PictureScaler scaler;
  scaler.set_size(OUT_W, OUT_H);
  std::vector<uint32_t> argb(static_cast<size_t>(OUT_W) * OUT_H);
  scaler.scale(picture.data(), argb.data(), OUT_W * sizeof(uint32_t));
  if (!WRITE_PNG(path, argb.data(), OUT_W, OUT_H)) {
    throw std::runtime_error("cannot write " + path);
  }
}

// Page 2: the frame with the round's play field; then page 0 a copy of it.
void LAY_BACKGROUND(const char* picture) {
  CLEAR_PAGE(1);
  CLEAR_PAGE(2);
  if (PRESENT("pic_frm.pcx")) SHOW("pic_frm.pcx", 2);
  SHOW(picture, 1);
  COPYSCREENTOSCREENX(0, 0, 320, FLOOR_ROW, 0, 0, PAGE_OFFSETS[1], PAGE_OFFSETS[2], 320, 320);
  COPYSCREENTOSCREENX(0, 0, 320, 200, 0, 0, PAGE_OFFSETS[2], PAGE_OFFSETS[0], 320, 320);
}

// Tibbo standing in the middle, with a shot in flight above him when shooting.
void DRAW_TIBBO(bool shooting) {
  const MaskedImage* tibbo = CEL("kidshoot.l");
  const int x = 160, height = tibbo ? tibbo->high : 0;
  if (shooting && tibbo) {
    const MaskedImage* shot = CEL("shot.l");
    if (shot) DRAW(shot, x + tibbo->wide / 2, FLOOR_ROW - height - shot->high - 30);
  }
  DRAW(tibbo, x, FLOOR_ROW - height);
}

void DRAW_STATUS_BAR() {
  DRAW_NUMBER(12340, 165, 176);
  DRAW_NUMBER(50000, 180, 191);
  TEXT_XY(37, 174, "2", 16, 31, 1, 0);
  DRAW_ICON("pu_stop.l", 190, 166);
  DRAW_ICON("pu_shld.l", 190, 182);
}

void COMPOSE_ROUND(const round_screen& screen) {
  LAY_BACKGROUND(screen.picture);
  DRAW_TIBBO(true);
  const std::string balls = screen.balls;
  struct placed {
    const char* size;
    int x, y;
  };
  for (const placed& b : {placed{"lb_", 36, 30}, placed{"mb_", 96, 64}, placed{"sb_", 232, 44},
                          placed{"tb_", 276, 96}}) {
    DRAW(CEL(b.size + balls + ".l"), b.x, b.y);
  }
  DRAW(CEL(screen.power_up), 120, 112);
  DRAW_STATUS_BAR();
}

void COMPOSE_BOSS(const round_screen& screen) {
  LAY_BACKGROUND(screen.picture);
  DRAW_TIBBO(false);
  const int x = 160, y = 20;
  const MaskedImage* body = CEL("bs2_bod.l");
  DRAW(body, x, y);
  DRAW(CEL("bs2_ra.l", 1), x + 24, y);
  DRAW(CEL("bs2_la.l", 1), x - 12, y);
  DRAW(CEL("fb.l"), x - 15, y + 50);
  if (body) DRAW(CEL(screen.power_up), x + body->wide / 2, y + body->high + 30);
  DRAW_STATUS_BAR();
}

void RUN(const std::string& data, const std::string& out_dir) {
  HEADLESS_SET_EXIT_TRAP(EXIT_TRAP);
  if (STARTRESOURCE(data.c_str()) != 0) throw std::runtime_error("cannot open " + data);
  std::filesystem::create_directories(out_dir);
  SET320X200MODE();
  SETBIOS8X8FONT();
  THE_PRELOADS = new preloads;
  // The cel cache as a round leaves it: page 3 filled with colour 1, then the fast loops.
  DOWNLOAD_POS = 48000;
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[3], 1);
  for (const char* name : FAST_LOOPS) LOOP(name);

  int written = 0;
  auto output = [&](const char* picture) {
    std::string base = picture;
    return (std::filesystem::path(out_dir) / (base.substr(0, base.rfind('.')) + ".png")).string();
  };
  for (const round_screen& screen : ROUND_SCREENS) {
    const std::string path = output(screen.picture);
    if (!PRESENT(screen.picture)) {
      std::filesystem::remove(path);
      continue;
    }
    if (screen.balls) {
      COMPOSE_ROUND(screen);
    } else {
      COMPOSE_BOSS(screen);
    }
    WRITE_SCREEN(path);
    ++written;
  }
  const std::string title = output("pic_titl.pcx");
  if (PRESENT("pic_titl.pcx")) {
    CLEAR_PAGE(0);
    SHOW("pic_titl.pcx", 0);
    WRITE_SCREEN(title);
    ++written;
  } else {
    std::filesystem::remove(title);
  }
  std::printf("mkmockup: %d mock-up%s in %s\n", written, written == 1 ? "" : "s", out_dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkmockup DATA.znd OUTDIR\n");
    return 2;
  }
  try {
    RUN(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkmockup: %s\n", e.what());
    return 1;
  }
  return 0;
}
