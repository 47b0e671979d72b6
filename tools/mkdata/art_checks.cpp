// art_checks.cpp -- checks the views of a data build against the rules the game's art must keep.
// Owns the game's loop lists (what it loads, what can meet, what is made fast together) and its
// list of play pictures with the balls and the cycle of each.
#include "art_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "art/palette.h"
#include "container_writer.h"

namespace {

// Judges the views and pictures of one build and returns an art_report, in which errors are broken
// rules and notes are figures and lists for information. CHECK_ART makes a checker, whose
// constructor indexes the views by lower-case name; run() then goes through the checks, which read
// that index and the name tables at the top and append to one shared report. The order of the
// checks settles only the order of the messages. A loop or picture that is absent is passed over
// by the check that wants it, so a partial build can be checked, and the loops still absent are
// listed at the end.
constexpr size_t LOOP_NAME_MAX = 14;

const std::vector<std::string> TIBBO_FAST = {"kidshoot.l", "crouchl.l", "crouchr.l", "runr.l",
                                             "runl.l"};
const std::vector<std::string> POWER_UPS = {"pu_stop.l",  "pu_5000.l",  "pu_tnt.l",   "pu_cross.l",
                                            "pu_bomb.l",  "pu_snot.l",  "pu_multi.l", "pu_shld.l",
                                            "pu_diam1.l", "pu_diam2.l", "pu_diam4.l"};
const std::vector<std::string> DIGITS = {"0.l", "1.l", "2.l", "3.l", "4.l",
                                         "5.l", "6.l", "7.l", "8.l", "9.l"};
const std::vector<std::string> FLYING_SCORES = {"200.l",  "400.l",  "600.l",  "800.l",
                                                "1200.l", "1600.l", "2500.l", "5000.l"};
const std::vector<std::string> BOSS = {"bs2_bod.l", "bs2_ra.l", "bs2_la.l"};

// The ball sets: the rounds use clr0 and green; yel and gr2 are checked when present.
struct ball_set {
  const char* colour;
  // When false, the set stays out of GAME_LOOPS, so its absence is not noted, and CHECK_CACHE adds
  // it up only if at least one of its loops is present.
  bool used_by_rounds;
};
constexpr std::array<ball_set, 4> BALL_SETS = {
    {{"clr0", true}, {"green", true}, {"yel", false}, {"gr2", false}}};
constexpr std::array<const char*, 4> BALL_SIZES = {"lb_", "mb_", "sb_", "tb_"};

std::vector<std::string> BALL_LOOPS(const char* colour) {
  // One name for each size prefix: "clr0" gives lb_clr0.l, mb_clr0.l, sb_clr0.l and tb_clr0.l.
  std::vector<std::string> names;
  names.reserve(BALL_SIZES.size());
  for (const char* size : BALL_SIZES)
    names.push_back(std::string(size).append(colour).append(".l"));
  return names;
}

// The loops made fast by every round, boss round included, in the game's order.
std::vector<std::string> COMMON_FAST() {
  // The names must be in lower case, as must those of the other tables, because find() compares
  // them exactly with lower-cased keys. The list comes to 1 + 5 + 6 + 10 + 8 + 11 = 41 loops.
  std::vector<std::string> names = {"pod.l"};
  names.insert(names.end(), TIBBO_FAST.begin(), TIBBO_FAST.end());
  for (const char* n : {"exp.l", "shld.l", "shot.l", "snot.l", "hit.l", "fb.l"}) names.push_back(n);
  names.insert(names.end(), DIGITS.begin(), DIGITS.end());
  names.insert(names.end(), FLYING_SCORES.begin(), FLYING_SCORES.end());
  names.insert(names.end(), POWER_UPS.begin(), POWER_UPS.end());
  return names;
}

// Every loop the game loads (the unused ball sets are not among them).
std::vector<std::string> GAME_LOOPS() {
  // The 41 common loops, two ball sets of 4, the 3 boss loops and the last two make 54.
  // NOTE_MISSING_AND_UNKNOWN reports as missing whatever in this list the build lacks.
  std::vector<std::string> names = COMMON_FAST();
  for (const ball_set& set : BALL_SETS) {
    if (!set.used_by_rounds) continue;
    for (const std::string& n : BALL_LOOPS(set.colour)) names.push_back(n);
  }
  names.insert(names.end(), BOSS.begin(), BOSS.end());
  names.push_back("blu_exp.l");
  names.push_back("hooray.l");
  return names;
}

bool STARTS_WITH(const std::string& s, const std::string& prefix) {
  // A string shorter than the prefix is compared whole and comes out unequal, so no length test is
  // needed here.
  return s.compare(0, prefix.size(), prefix) == 0;
}
bool ENDS_WITH(const std::string& s, const std::string& suffix) {
  // The length test must come first: without it the unsigned subtraction would wrap for a short
  // string and compare would throw.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool IS_BALL(const std::string& name) {
  // The colour is not looked at, so a ball of a set outside BALL_SETS, say lb_red.l, counts too.
  // The name must already be in lower case.
  if (!ENDS_WITH(name, ".l")) return false;
  for (const char* size : BALL_SIZES) {
    if (STARTS_WITH(name, size)) return true;
  }
  return false;
}
bool IS_POWER_UP(const std::string& name) {
  // Goes by the pattern, not by the POWER_UPS table, so a new pu_ loop falls under the collision
  // and height rules before it is added there.
  return STARTS_WITH(name, "pu_") && ENDS_WITH(name, ".l");
}

// The loops whose sprites can meet one another on the field.
bool CAN_MEET(const std::string& name) {
  // Digits and flying scores are left out, so CHECK_COLLISIONS puts no demand on their colours.
  // Balls and power-ups are matched by pattern below and need no entry here.
  static const std::set<std::string> named = {
      "kidshoot.l", "runr.l",    "runl.l",   "crouchl.l", "crouchr.l", "hooray.l",
      "shot.l",     "snot.l",    "pod.l",    "fb.l",      "exp.l",     "hit.l",
      "shld.l",     "bs2_bod.l", "bs2_ra.l", "bs2_la.l",  "blu_exp.l"};
  return named.count(name) || IS_BALL(name) || IS_POWER_UP(name);
}

bool IS_GAME_LOOP(const std::string& name) {
  // Built once, on the first call. Every ball set is added, the ones the rounds don't use as well,
  // so that their loops have their colours checked and are not reported as unknown. The sets
  // already in GAME_LOOPS come in twice, and the std::set drops the repeats.
  static const std::set<std::string> loops = [] {
    std::vector<std::string> all = GAME_LOOPS();
    for (const ball_set& set : BALL_SETS) {
      for (const std::string& n : BALL_LOOPS(set.colour)) all.push_back(n);
    }
    return std::set<std::string>(all.begin(), all.end());
  }();
  return loops.count(name) > 0;
}

// The pictures shown under the status bar of pic_frm.pcx: the rounds' and the boss's.
bool IS_PLAY_PICTURE(const std::string& name) {
  // These are the same eight names as in PLAY_PICTURES. A new play picture has to go into both:
  // this set drives the palette check, the table the contrast check.
  static const std::set<std::string> names = {"pic_dung.pcx", "pic_grd1.pcx", "pic_grd2.pcx",
                                              "pic_grd3.pcx", "pic_gat1.pcx", "pic_gat2.pcx",
                                              "pic_gat3.pcx", "pic_bs2.pcx"};
  return names.count(name) > 0;
}

// The play pictures with the ball set that flies over them and the palette range they cycle
// (end exclusive; none: 0, 0), from the game's round table; the boss picture has no balls.
struct play_picture {
  const char* picture;
  const char* balls;  // the ball colour, or nullptr
  // 160, 176 means entries 160 to 175, sixteen of them; 176, 185 means 176 to 184, nine of them.
  int cycle_start, cycle_end;
};
constexpr std::array<play_picture, 8> PLAY_PICTURES = {{{"pic_dung.pcx", "green", 160, 176},
                                                        {"pic_grd1.pcx", "green", 160, 176},
                                                        {"pic_grd2.pcx", "clr0", 176, 185},
                                                        {"pic_grd3.pcx", "clr0", 176, 185},
                                                        {"pic_gat1.pcx", "clr0", 176, 185},
                                                        {"pic_gat2.pcx", "clr0", 176, 185},
                                                        {"pic_gat3.pcx", "clr0", 176, 185},
                                                        {"pic_bs2.pcx", nullptr, 0, 0}}};

// The play field above the status bar, where balls fly.
constexpr int FIELD_W = 320, FIELD_H = 155;
constexpr int BALL_STEP = 2;  // placements tried, every second pixel each way

std::string LOWER(std::string s) {
  // Changes ASCII letters only and ignores the locale, so names compare alike on every machine.
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string JOINED(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  // The separator goes before each part but the first, so an empty list gives an empty string and
  // one part stands alone.
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// The views of the build by lower-case name (the game's lookup ignores case).
using view_map = std::map<std::string, const art_view*>;

// Meant for a single run: the report is a member that is never cleared, so a second run() would
// append every message again. The build and the context are held by reference and must outlive the
// checker.
class checker {
 public:
  checker(const art_build& build, const std::string& context)
      : views(build.views), pictures(build.pictures), context(context) {
    // If two names differ only in case, emplace keeps the first, and checks that go through find()
    // see that one alone; checks that loop over views see both. The map points into the build's
    // vector, which must not change while the checker lives.
    for (const art_view& v : views) by_name.emplace(LOWER(v.name), &v);
  }

  art_report run() {
    CHECK_NAMES();
    CHECK_COLOURS();
    CHECK_COLLISIONS();
    CHECK_CACHE();
    CHECK_SIZES();
    CHECK_PICTURES();
    CHECK_CONTRAST();
    NOTE_MISSING_AND_UNKNOWN();
    return report;
  }

 private:
  // Expects a name already in lower case and returns nullptr when the build has no such view;
  // callers take that as "nothing to check".
  const art_view* find(const std::string& name) const {
    const auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
  }

  template <class element>
  void error(const element& e, const std::string& what) {
    // Works for views and pictures alike, as both have where and name. The message reads "where:
    // name: what", and an empty where drops out along with its colon.
    report.errors.push_back((e.where.empty() ? "" : e.where + ": ") + LOWER(e.name) + ": " + what);
  }

  void CHECK_NAMES() {
    for (const art_view& v : views) {
      // The element limit is tested first, so a name that breaks both limits gets one error, the
      // graver one. Both lengths include the extension: kidshoot.l counts as 10.
      if (v.name.size() > ELEMENT_NAME_MAX) {
        error(v, "the name has " + std::to_string(v.name.size()) +
                     " characters; element names have at most " + std::to_string(ELEMENT_NAME_MAX) +
                     ", the extension included");
      } else if (v.name.size() > LOOP_NAME_MAX) {
        error(v, "loop names have at most " + std::to_string(LOOP_NAME_MAX) + " characters");
      }
    }
  }

  void CHECK_COLOURS() {
    for (const art_view& v : views) {
      if (!IS_GAME_LOOP(LOWER(v.name))) continue;
      // The lambda lets one return leave both the cel loop and the pixel loop, so a view with many
      // wrong pixels gives one error and the next view is still checked.
      [&] {
        for (size_t c = 0; c < v.cels.size(); ++c) {
          const IndexedImage& cel = v.cels[c];
          for (size_t i = 0; i < cel.pixels.size(); ++i) {
            if (pal::SPRITE_COLOUR(cel.pixels[i])) continue;
            // Pixels are stored row by row, so in a cel 16 wide, i = 37 is reported as pixel (5,
            // 2).
            error(v, "cel " + std::to_string(c) + ", pixel (" +
                         std::to_string(static_cast<int>(i) % cel.width) + ", " +
                         std::to_string(static_cast<int>(i) / cel.width) + ") is index " +
                         std::to_string(cel.pixels[i]) +
                         "; sprite cels use only 64 to 127 (and 0, transparent)");
            return;
          }
        }
      }();
    }
  }

  void CHECK_COLLISIONS() {
    // Each colour with the first loop and cel that uses it.
    struct first_use {
      const art_view* view;
      size_t cel;
    };
    std::map<int, first_use> used;
    for (const art_view& v : views) {
      if (!CAN_MEET(LOWER(v.name))) continue;
      for (size_t c = 0; c < v.cels.size(); ++c) {
        for (uint8_t p : v.cels[c].pixels) {
          // Index 0 is transparent and takes no part. emplace keeps the first use of a colour,
          // which is the one the message names.
          if (p) used.emplace(p, first_use{&v, c});
        }
      }
    }
    for (auto a = used.begin(); a != used.end(); ++a) {
      for (auto b = std::next(a); b != used.end(); ++b) {
        // Two colours pass when their indices have a bit in common. All of 64 to 127 contain the
        // bit 64, so any two of them pass; 64 and 32 share none and fail. A failing pair therefore
        // has at least one colour outside 64 to 127.
        if (a->first & b->first) continue;
        auto use = [](int colour, const first_use& u) {
          return std::to_string(colour) + " by " + LOWER(u.view->name) + " cel " +
                 std::to_string(u.cel);
        };
        // The error is filed under the view of the higher index, while the text names the users of
        // both.
        error(*b->second.view,
              "colours " + std::to_string(a->first) + " and " + std::to_string(b->first) +
                  " share no bit, so sprites in them never touch: " + use(a->first, a->second) +
                  ", " + use(b->first, b->second));
        // One stray colour can clash with dozens of others, so the check ends at the first pair.
        return;
      }
    }
  }

  // The cache a list takes with the loops present, and those loops by cost.
  int cache_of(const std::vector<std::string>& names,
               std::vector<std::pair<int, std::string>>* by_cost) const {
    int total = 0;
    for (const std::string& n : names) {
      const art_view* v = find(n);
      // An absent loop costs nothing, so the total of a partial build is a lower bound and can
      // still grow past the limit as loops are added.
      if (!v) continue;
      const int cost = CEL_CACHE_COST(v->cels);
      total += cost;
      // The cost comes first in the pair so that sorting orders by cost and not by name.
      if (by_cost) by_cost->push_back({cost, n});
    }
    return total;
  }

  void CHECK_CACHE() {
    const std::vector<std::string> common = COMMON_FAST();
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (const ball_set& set : BALL_SETS) {
      std::vector<std::string> balls = BALL_LOOPS(set.colour);
      const bool present = std::any_of(balls.begin(), balls.end(),
                                       [&](const std::string& n) { return find(n) != nullptr; });
      // Sets used by the rounds are added up even with none of their balls present, so their
      // figure always appears in the note.
      if (!present && !set.used_by_rounds) continue;
      // Each list stands for what is made fast at one time and is held against the whole cache by
      // itself: 41 common loops with 4 balls, or with the 3 boss loops. The lists are never summed
      // together.
      std::vector<std::string> list = common;
      list.insert(list.end(), balls.begin(), balls.end());
      lists.push_back({std::string("common + ") + set.colour + " balls", list});
    }
    std::vector<std::string> boss = common;
    boss.insert(boss.end(), BOSS.begin(), BOSS.end());
    lists.push_back({"common + boss", boss});

    std::vector<std::string> totals;
    for (const auto& [label, names] : lists) {
      std::vector<std::pair<int, std::string>> by_cost;
      const int total = cache_of(names, &by_cost);
      // Recorded before the limit test, so the note shows every list, whether it fits or not. A
      // total equal to the limit fits.
      totals.push_back(label + " " + WITH_COMMAS(total) + " of " + WITH_COMMAS(CEL_CACHE_SIZE));
      if (total <= CEL_CACHE_SIZE) continue;
      // Dearest first, so the message names the up to four loops where shrinking gains the most.
      std::sort(by_cost.begin(), by_cost.end(), std::greater<>());
      std::vector<std::string> largest;
      for (size_t i = 0; i < by_cost.size() && i < 4; ++i) {
        largest.push_back(by_cost[i].second + " " + WITH_COMMAS(by_cost[i].first));
      }
      // The error concerns a whole list and no single element, so it bypasses error() and takes
      // the context as its prefix.
      report.errors.push_back((context.empty() ? "" : context + ": ") + "cel cache: " + label +
                              " need " + WITH_COMMAS(total) + " addresses, " +
                              WITH_COMMAS(total - CEL_CACHE_SIZE) + " more than the " +
                              WITH_COMMAS(CEL_CACHE_SIZE) +
                              " from 48,000 to 65,535; largest: " + JOINED(largest, ", "));
    }
    report.notes.push_back("cel cache: " + JOINED(totals, "; "));
  }

  void CHECK_SIZES() {
    auto cel_text = [](size_t c, const IndexedImage& cel) {
      return "cel " + std::to_string(c) + " is " + std::to_string(cel.width) + " x " +
             std::to_string(cel.height);
    };
    for (const std::string& n : DIGITS) {
      const art_view* v = find(n);
      if (!v) continue;
      for (size_t c = 0; c < v->cels.size(); ++c) {
        const IndexedImage& cel = v->cels[c];
        // The break limits each digit to one error. A cel 0 of 4 x 12 is reported for its height,
        // and the width rule below comes up only once that is put right.
        if (cel.width > 8 || cel.height > 11) {
          error(*v, cel_text(c, cel) +
                        "; digits are at most 8 wide (they stand 8 apart) and 11 "
                        "high (the score band)");
          break;
        }
        // Only cel 0 has a least width; later cels may be narrower.
        if (c == 0 && cel.width < 5) {
          error(*v, cel_text(c, cel) +
                        "; a digit's cel 0 is at least 5 wide (the score is "
                        "copied from its cached rows read 8 pixels apart)");
          break;
        }
      }
    }
    for (const char* n : {"pu_stop.l", "pu_shld.l"}) {
      const art_view* v = find(n);
      // The test for no cels protects the access to cels[0] below.
      if (!v || v->cels.empty()) continue;
      const IndexedImage& cel = v->cels[0];
      if (cel.width < 16 || cel.height < 8) {
        error(*v, cel_text(0, cel) + "; the status-bar icon copies 16 x 8 pixels of cel 0");
      }
    }
    for (const art_view& v : views) {
      if (!IS_POWER_UP(LOWER(v.name))) continue;
      for (size_t c = 0; c < v.cels.size(); ++c) {
        if (v.cels[c].height > 10) {
          error(v, cel_text(c, v.cels[c]) +
                       "; power-ups are at most 10 high (the instructions stack them 10 apart)");
          break;
        }
      }
    }
    struct min_width {
      const char* name;
      int width;
      const char* why;
    };
    // With the body's left edge at 0, a body 24 wide covers 0 to 23 and the right arm starts at
    // 24, directly beside it; at 23 wide, column 22 would be the last and a gap would show at 23.
    // The left arm starts at -12, so 12 columns take it to -1. Every cel is measured, since a
    // single narrow one would open the gap.
    for (const min_width& rule :
         {min_width{"bs2_bod.l", 24,
                    "the boss body is at least 24 wide, so that the right arm, 24 pixels right "
                    "of its left edge, starts at or inside its right edge"},
          min_width{"bs2_la.l", 12,
                    "the left arm is at least 12 wide, so that, 12 pixels left of the body, it "
                    "reaches the body's left edge"}}) {
      const art_view* v = find(rule.name);
      if (!v) continue;
      for (size_t c = 0; c < v->cels.size(); ++c) {
        if (v->cels[c].width < rule.width) {
          error(*v, cel_text(c, v->cels[c]) + "; " + rule.why);
          break;
        }
      }
    }
    for (const char* n : {"bs2_ra.l", "bs2_la.l"}) {
      const art_view* v = find(n);
      // An arm with no cels at all fails here too, though the width rule above has nothing to
      // measure in it.
      if (v && v->cels.size() < 2) {
        error(*v, "an arm has at least 2 cels: it throws a fireball when it shows cel 1");
      }
    }
  }

  void CHECK_PICTURES() {
    const art_picture* frame = nullptr;
    for (const art_picture& p : pictures) {
      if (p.bytes > 65535) {
        error(p, "the PCX element has " + WITH_COMMAS(static_cast<long>(p.bytes)) +
                     " bytes; the game reads at most 65,535 (fewer colours of 192 and above, "
                     "or longer runs of one colour, make it smaller)");
      }
      if (LOWER(p.name) == "pic_frm.pcx") frame = &p;
    }
    // Without the frame there is no status bar to compare with. The size test above has already
    // covered all pictures by this point.
    if (!frame) return;
    // The indices the status bar uses.
    std::set<int> bar;
    const IndexedImage& image = frame->picture.image;
    // Row 155 is the first below the play field, the same number as FIELD_H; the two must change
    // together. A frame of 155 rows or fewer leaves the set empty, and every palette passes.
    for (int y = 155; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x)
        bar.insert(image.pixels[static_cast<size_t>(y) * image.width + x]);
    }
    for (const art_picture& p : pictures) {
      if (!IS_PLAY_PICTURE(LOWER(p.name))) continue;
      for (int index : bar) {
        // Three palette bytes belong to each index, so index 200 compares bytes 600 to 602. Only
        // indices the bar really uses are compared; the rest of each palette is free to differ.
        const size_t at = static_cast<size_t>(index) * 3;
        if (std::equal(&p.picture.palette[at], &p.picture.palette[at] + 3,
                       &frame->picture.palette[at])) {
          continue;
        }
        error(p, "palette entry " + std::to_string(index) +
                     " differs from pic_frm.pcx's, whose status bar uses it and is shown through "
                     "this picture's palette");
        // One error for each picture, for the lowest differing index, since the set is in
        // ascending order.
        break;
      }
    }
  }

  const art_picture* picture(const std::string& name) const {
    for (const art_picture& p : pictures) {
      if (LOWER(p.name) == name) return &p;
    }
    return nullptr;
  }

  void CHECK_CONTRAST() {
    std::vector<std::string> figures;
    for (const play_picture& play : PLAY_PICTURES) {
      const art_picture* p = picture(play.picture);
      // CHECK_BALL reads pixels all over the field without testing bounds, so a smaller picture
      // must be left out here. Of a larger one, only the top left 320 x 155 counts for the balls.
      if (!p || p->picture.image.width < FIELD_W || p->picture.image.height < FIELD_H) continue;
      // CHECK_TEXT_BAND and CHECK_BALL do two things each: they file an error if the limit is
      // broken and return the figure for the note, so the note also has figures for pictures that
      // pass.
      std::string figure = std::string(play.picture) + " text " + CHECK_TEXT_BAND(*p, play);
      if (play.balls) {
        for (const std::string& n : BALL_LOOPS(play.balls)) {
          const art_view* v = find(n);
          if (v) figure += ", " + n.substr(0, 2) + " " + CHECK_BALL(*p, play, *v);
        }
      }
      figures.push_back(figure);
    }
    if (!figures.empty()) report.notes.push_back("contrast: " + JOINED(figures, "; "));
  }

  // The worst share of the ball's pixels lost in the background, over every placement of each
  // cel on the field, as a figure with its place ("42% at (0, 38)"); an error over
  // pal::BALL_LOST_MAX.
  std::string CHECK_BALL(const art_picture& p, const play_picture& play, const art_view& v) {
    const GamePalette& palette = p.picture.palette;
    const IndexedImage& field = p.picture.image;
    // lost[a * 256 + b]: 1 when ball colour a over background index b cannot be told apart.
    std::vector<uint8_t> lost(256 * 256, 2);
    // Answers are remembered because the same pairs recur constantly: a 48 x 40 cel has 137 x 58 =
    // 7,946 placements of 1,920 pixels, over 15 million questions, but there are at most 65,536
    // pairs. The value 2 means not yet worked out. The table holds for one palette and one cycle
    // range, so it must not outlive this call.
    auto is_lost = [&](int a, int b) {
      uint8_t& l = lost[size_t(a) * 256 + b];
      if (l == 2) l = SHOWN_DISTANCE(palette, a, b, play.cycle_start, play.cycle_end) < pal::APART;
      return l == 1;
    };
    double worst = 0;
    int worst_x = 0, worst_y = 0;
    for (const IndexedImage& cel : v.cels) {
      int opaque = 0;
      for (uint8_t c : cel.pixels) opaque += c != 0;
      // A wholly transparent cel has no pixels to lose, and would make the share below a division
      // by zero.
      if (!opaque) continue;
      // Only placements wholly inside the field are tried, which also keeps the pixel index in
      // range. A cel larger than the field gets no placement and adds nothing to the worst share.
      for (int y = 0; y + cel.height <= FIELD_H; y += BALL_STEP)
        for (int x = 0; x + cel.width <= FIELD_W; x += BALL_STEP) {
          int count = 0;
          for (int j = 0; j < cel.height; ++j)
            for (int i = 0; i < cel.width; ++i) {
              const uint8_t c = cel.pixels[size_t(j) * cel.width + i];
              if (c && is_lost(c, field.pixels[size_t(y + j) * field.width + x + i])) ++count;
            }
          // Transparent pixels count on neither side: 30 lost of 120 opaque gives 0.25, however
          // large the cel's rectangle is.
          const double share = double(count) / opaque;
          // Strictly greater, so the first of equal placements is reported; with nothing lost the
          // figure stays "0% at (0, 0)".
          if (share > worst) worst = share, worst_x = x, worst_y = y;
        }
    }
    const std::string at = "(" + std::to_string(worst_x) + ", " + std::to_string(worst_y) + ")";
    const std::string percent = std::to_string(std::lround(worst * 100)) + "%";
    // The unrounded share is compared, so one just over the limit is an error even when its
    // rounded percentage equals the limit.
    if (worst > pal::BALL_LOST_MAX) {
      // Filed under the picture, with the ball named in the text, because the same ball may pass
      // over other pictures.
      error(p, LOWER(v.name) + ": " + percent + " of its pixels at " + at + " are nearer than " +
                   std::to_string(int(pal::APART)) +
                   " to the pixels under them; a ball keeps at most " +
                   std::to_string(std::lround(pal::BALL_LOST_MAX * 100)) +
                   "% so lost wherever it flies, so that it stands out");
    }
    return percent + " at " + at;
  }

  // The least distance between a text colour and a pixel of the round texts' band; an error
  // below pal::APART. Returns it as a figure.
  std::string CHECK_TEXT_BAND(const art_picture& p, const play_picture& play) {
    const IndexedImage& image = p.picture.image;
    double least = 1e9;
    int at_x = 0, at_y = 0;
    // The upper bounds are exclusive. The band must lie inside the image, as the pixel index is
    // not tested here.
    for (int y = pal::TEXT_BAND_Y0; y < pal::TEXT_BAND_Y1; ++y)
      for (int x = pal::TEXT_BAND_X0; x < pal::TEXT_BAND_X1; ++x) {
        const uint8_t b = image.pixels[size_t(y) * image.width + x];
        for (uint8_t text : pal::TEXT_COLOURS) {
          const double d =
              SHOWN_DISTANCE(p.picture.palette, text, b, play.cycle_start, play.cycle_end);
          if (d < least) least = d, at_x = x, at_y = y;
        }
      }
    // Cut off, not rounded, so that a distance just under the limit is not shown as having reached
    // it: 47.9 reads 47.
    std::string figure = std::to_string(int(least));
    if (least < pal::APART) {
      error(p, "the pixel at (" + std::to_string(at_x) + ", " + std::to_string(at_y) +
                   ") of the round texts' band is only " + figure +
                   " from a text colour; the band keeps at least " +
                   std::to_string(int(pal::APART)) + " from them, so that the texts read");
    }
    return figure;
  }

  void NOTE_MISSING_AND_UNKNOWN() {
    std::vector<std::string> missing;
    // A note and not an error, so that a build with loops still to come can pass.
    for (const std::string& n : GAME_LOOPS()) {
      if (!find(n)) missing.push_back(n);
    }
    if (!missing.empty()) report.notes.push_back("not checked yet: " + JOINED(missing, ", "));
    std::vector<std::string> unknown;
    for (const art_view& v : views) {
      if (!IS_GAME_LOOP(LOWER(v.name))) unknown.push_back(LOWER(v.name));
    }
    if (!unknown.empty()) {
      report.notes.push_back("views the game does not know: " + JOINED(unknown, ", "));
    }
  }

  const std::vector<art_view>& views;
  const std::vector<art_picture>& pictures;
  const std::string& context;
  view_map by_name;
  art_report report;
};

}  // namespace

int CEL_CACHE_COST(const std::vector<IndexedImage>& cels) {
  // Each cel is counted four times, once for each shift a of 0 to 3 pixels, its width plus the
  // shift rounded up to whole groups of four. A 16 x 8 cel takes 4 + 5 + 5 + 5 = 19 addresses a
  // row, 152 in all; in general (width + 3) x height. The division must come before the
  // multiplication, or the rounding would not apply to each row.
  int total = 0;
  for (const IndexedImage& cel : cels) {
    for (int a = 0; a < 4; ++a) total += (cel.width + a + 3) / 4 * cel.height;
  }
  return total;
}

std::string WITH_COMMAS(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right, so positions further left stay valid after an insertion: 1234567 becomes
  // 1234,567 and then 1,234,567. The index is signed because a number of one or two digits makes
  // it negative, and i > 0 prevents a leading comma in 123. The sign is added last so that it does
  // not count as a digit.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, 1, ',');
  return (value < 0 ? "-" : "") + digits;
}

art_report CHECK_ART(const art_build& build, const std::string& context) {
  // The checker lives only for this expression, so its references to build and context stay valid,
  // and the report is returned by value.
  return checker(build, context).run();
}
