// present_bench.cpp -- what presenting one frame costs: the palette lookup of the display, the
// texture upload and scaling on SDL's software renderer, and one retrace's work of the SDL host.
// Owns its offscreen surfaces; the host benchmark opens the host's window (under Xvfb: XShm).
//
// All figures are per frame; at 70 Hz a frame has 14,286 us.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host.h"
#include "host_sdl.h"
#include "pc.h"
#include "picture_scaler.h"

namespace {

uint32_t PIXELS[64000];

void fill_display() {
  pc::set_graphics_mode();
  std::mt19937 random(7);
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) pc::vram[i] = static_cast<uint8_t>(random());
}

// The display through the DAC: from start 0 (one run) and from near the end (wrapping).
void BM_RenderArgb(benchmark::State& state) {
  fill_display();
  pc::display_start = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    pc::render_argb(PIXELS);
    benchmark::DoNotOptimize(PIXELS);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderArgb)->Arg(0)->Arg(65000)->Unit(benchmark::kMicrosecond);

// An offscreen software renderer with the output of a window of w x h, its textures in the
// output's pixel format as the host's software path makes them.
struct Offscreen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;
  Offscreen(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    screen =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
  }
  ~Offscreen() {
    SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

// Lookup, upload and one nearest-neighbour copy into a 4:3 output of w x (w * 3 / 4).
void BM_SoftwareNearest(benchmark::State& state) {
  fill_display();
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  Offscreen out(w, h);
  const SDL_Rect shown = {0, 0, w, h};
  for (auto _ : state) {
    pc::render_argb(PIXELS);
    SDL_UpdateTexture(out.screen, nullptr, PIXELS, 320 * 4);
    SDL_RenderCopy(out.renderer, out.screen, nullptr, &shown);
    SDL_RenderFlush(out.renderer);
  }
}
BENCHMARK(BM_SoftwareNearest)->Arg(640)->Arg(960)->Arg(1440)->Unit(benchmark::kMicrosecond);

// The host's way: lookup, upload, nearest into whole multiples, linear into the 4:3 output.
void BM_SoftwarePrescaled(benchmark::State& state) {
  fill_display();
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  Offscreen out(w, h);
  const int fx = (w + 319) / 320, fy = (h + 199) / 200;
  SDL_Texture* scaled = SDL_CreateTexture(out.renderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_TARGET, 320 * fx, 200 * fy);
  SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
  const SDL_Rect shown = {0, 0, w, h};
  for (auto _ : state) {
    pc::render_argb(PIXELS);
    SDL_UpdateTexture(out.screen, nullptr, PIXELS, 320 * 4);
    SDL_SetRenderTarget(out.renderer, scaled);
    SDL_RenderCopy(out.renderer, out.screen, nullptr, nullptr);
    SDL_SetRenderTarget(out.renderer, nullptr);
    SDL_RenderClear(out.renderer);
    SDL_RenderCopy(out.renderer, scaled, nullptr, &shown);
    SDL_RenderFlush(out.renderer);
  }
  SDL_DestroyTexture(scaled);
}
BENCHMARK(BM_SoftwarePrescaled)->Arg(640)->Arg(960)->Arg(1440)->Unit(benchmark::kMicrosecond);

// The scaler of the window's surface: lookup, then sharp-bilinear into a plain buffer of
// w x (w * 3 / 4).
void BM_SharpBilinear(benchmark::State& state) {
  fill_display();
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  PictureScaler scaler;
  scaler.set_size(w, h);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    pc::render_argb(PIXELS);
    scaler.scale(PIXELS, out.data(), static_cast<size_t>(w) * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SharpBilinear)
    ->Arg(960)
    ->Arg(1000)
    ->Arg(1440)
    ->Arg(1920)
    ->Unit(benchmark::kMicrosecond);

// One retrace of the SDL host without its wait: the picture changed (so it is drawn), drawn
// and presented to the host's own window, and the events pumped.
void BM_HostRetraceWork(benchmark::State& state) {
  static bool started = false;
  if (!started) {
    static char name[] = "present_bench";
    static char* argv[] = {name, nullptr};
    HOST_START(1, argv, "present_bench", ZANDORO_VERSION);
    HOST_GRAPHICS_MODE();
    fill_display();
    started = true;
  }
  uint8_t n = 0;
  for (auto _ : state) {
    HOST_VRAM()[0] = ++n;
    sdl_host::present_frame();
    sdl_host::pump_events();
  }
  state.SetLabel(sdl_host::stats().renderer);
}
BENCHMARK(BM_HostRetraceWork)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
