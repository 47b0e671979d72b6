// actor_fixture.h -- a test fixture for actors and the cast: small views in a resource file, the
// game's preload table holding them, and pages painted with known colours.
// Owns the container; the preload table it makes is the game's, freed by the reset before the
// next test.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actor.h"
#include "container_fixture.h"
#include "host.h"
#include "loop.h"
#include "planar.h"
#include "resource.h"
#include "vga.h"

// One cel of a view: its width, height and pixels row by row.
struct ViewCel {
  uint8_t wide, high;
  std::vector<uint8_t> pixels;
};

// A cel of one colour.
inline ViewCel SOLID(uint8_t wide, uint8_t high, uint8_t colour) {
  return {wide, high, std::vector<uint8_t>(static_cast<size_t>(wide) * high, colour)};
}

// A view element: max_cel, then each cel's width, height and pixels.
inline std::vector<uint8_t> VIEW_BYTES(const std::vector<ViewCel>& cels) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(cels.size())};
  for (const ViewCel& c : cels) {
    bytes.push_back(c.wide);
    bytes.push_back(c.high);
    bytes.insert(bytes.end(), c.pixels.begin(), c.pixels.end());
  }
  return bytes;
}

// A loop to be loaded: its lower-case name, its cels, and whether it goes into the cel cache.
struct ViewLoop {
  std::string name;
  std::vector<ViewCel> cels;
  unsigned char is_fast = 0;
};

class ActorFixture : public ::testing::Test {
 protected:
  static constexpr uint8_t BACKGROUND = 0x40;  // page 2, the clean background
  static constexpr uint8_t STALE = 0x41;       // pages 0 and 1 before anything is drawn

  // The test starts from a fresh process's state (test_main.cpp); the preload table is made as
  // start-up makes it, and the reset before the next test frees it.
  void SetUp() override {
    std::memset(HOST_VRAM(), STALE, HOST_VRAM_SIZE);
    FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[2], BACKGROUND);
    DOWNLOAD_POS = 48000;
    THE_PRELOADS = new preloads();
  }

  // Makes these loops the resource file's views and loads them into the preload table.
  void Load(const std::vector<ViewLoop>& loops) {
    std::vector<FixtureElement> elements;
    for (const ViewLoop& l : loops) {
      std::string stored = l.name;
      for (char& c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      elements.push_back({stored, VIEW_BYTES(l.cels)});
    }
    container_ = std::make_unique<ContainerFile>(elements);
    ASSERT_EQ(STARTRESOURCE(container_->path.c_str()), 0);
    for (const ViewLoop& l : loops) THE_PRELOADS->add(l.name.c_str(), l.is_fast);
  }

  // init with the loop name (a writable copy), then placement at pixel (px, py).
  static void Start(actor& a, const char* name, int px, int py, int x_step = 0, int y_step = 0) {
    std::string copy = name;
    a.init(x_step, y_step, 0, reinterpret_cast<unsigned char*>(copy.data()), 2, 0);
    a.put_at_mapxy(static_cast<unsigned>(px), static_cast<unsigned>(py), 1);
  }

  // The colour index of pixel (x, y) on display page p.
  static uint8_t PIXEL(int p, int x, int y) {
    return static_cast<uint8_t>(
        READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(y), PAGE_OFFSETS[p]));
  }

  std::unique_ptr<ContainerFile> container_;
};
