// sdl_screenshot.cpp -- the window game's screenshot key: the picture the window shows (as
// presented at the last retrace, without the pause's look; the display as it stands before the
// window showed one), saved by the routine both hosts share (screenshots.h) and named by the
// local date and time. Owns the thread that writes the last one.
//
// Two PNG files take a few tens of milliseconds to pack, three frames or so: the picture is
// copied at the key and written on a thread of its own, so the game does not stall. One is
// written at a time (a shot waits for the one before it to be done, which keeps their names in
// order), and the program waits for the last one as it ends.
#include <algorithm>
#include <ctime>
#include <thread>
#include <vector>

#include "host_sdl_internal.h"
#include "pc.h"
#include "screenshots.h"

namespace sdl_internal {

namespace {

std::thread WRITER;

}  // namespace

void save_screenshot() {
  std::vector<uint32_t> picture(64000);
  if (const uint32_t* shown = shown_picture()) {
    std::copy(shown, shown + picture.size(), picture.begin());
  } else {
    pc::render_argb(picture.data());
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const screenshots::Moment when{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour,        local.tm_min,     local.tm_sec};
  finish_screenshots();
  WRITER = std::thread(
      [picture = std::move(picture), when] { screenshots::SAVE(picture.data(), when, PROGRAM); });
}

void finish_screenshots() {
  if (WRITER.joinable()) WRITER.join();
}

}  // namespace sdl_internal
