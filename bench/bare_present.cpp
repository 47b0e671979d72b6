// bare_present.cpp -- bare-present: the plain SDL2 present loop a developer would write for a
// 320 x 200 picture at 70 Hz, the floor that bench/compare.sh holds the game's window host to.
// Owns its window, renderer and texture.
//
// SDL's software renderer on a plain (not accelerated) window framebuffer, the path the window
// host takes on a machine without a GPU; a 320 x 200 streaming texture filled every frame and
// copied (nearest) into the window's 4:3 letterbox, then presented; events polled once a frame;
// frames on an absolute 1/70 s schedule kept with clock_nanosleep. The picture is one colour
// with a block that moves along its top rows each frame; while a key is held the colour is
// another (the latency meter watches it change). SIGTERM or closing the window ends it.
//
// Usage: bare-present [--window WIDTHxHEIGHT] (960x720 by default).
#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr long FRAME_NS = 1000000000L / 70;
// The colours shared with zandoro-key-echo: no key held, a key held, the moving block.
constexpr uint32_t IDLE = 0xFF203060, HELD = 0xFFE0C040, BLOCK = 0xFFFCFCFC;
constexpr int BLOCK_SIZE = 16;

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "bare-present: %s\nusage: bare-present [--window WIDTHxHEIGHT]\n", why);
  std::exit(2);
}

bool parse_size(const char* text, int* w, int* h) {
  char* end = nullptr;
  errno = 0;
  const long width = std::strtol(text, &end, 10);
  if (errno || end == text || *end != 'x') return false;
  const char* rest = end + 1;
  const long height = std::strtol(rest, &end, 10);
  if (errno || end == rest || *end != '\0') return false;
  if (width < 64 || height < 40 || width > 16384 || height > 16384) return false;
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

// The 4:3 letterbox of the output, centred.
SDL_Rect letterbox(int out_w, int out_h) {
  SDL_Rect r{0, 0, out_w, out_h};
  if (out_w * 3 > out_h * 4) {
    r.w = out_h * 4 / 3;
    r.x = (out_w - r.w) / 2;
  } else {
    r.h = out_w * 3 / 4;
    r.y = (out_h - r.h) / 2;
  }
  return r;
}

void draw(uint32_t* pixels, int pitch_words, uint32_t frame, bool key_held) {
  const uint32_t fill = key_held ? HELD : IDLE;
  const int block_x = static_cast<int>(frame % (SCREEN_W - BLOCK_SIZE));
  for (int y = 0; y < SCREEN_H; ++y) {
    uint32_t* row = pixels + y * pitch_words;
    for (int x = 0; x < SCREEN_W; ++x)
      row[x] = (y < BLOCK_SIZE && x >= block_x && x < block_x + BLOCK_SIZE) ? BLOCK : fill;
  }
}

void add_ns(timespec* t, long ns) {
  t->tv_nsec += ns;
  while (t->tv_nsec >= 1000000000L) {
    t->tv_nsec -= 1000000000L;
    ++t->tv_sec;
  }
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
  int window_w = 960, window_h = 720;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      if (i + 1 >= argc) usage("--window needs WIDTHxHEIGHT");
      if (!parse_size(argv[++i], &window_w, &window_h)) usage("bad --window size");
    } else {
      usage("unknown argument");
    }
  }

  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare-present: cannot open the display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare-present", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, window_w, window_h, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer
                             ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H)
                             : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare-present: cannot make the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  int keys_held = 0;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (uint32_t frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
      if (event.type == SDL_KEYDOWN && !event.key.repeat) ++keys_held;
      if (event.type == SDL_KEYUP && keys_held > 0) --keys_held;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        keys_held = 0;
    }

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      draw(static_cast<uint32_t*>(pixels), pitch / 4, frame, keys_held > 0);
      SDL_UnlockTexture(texture);
    }
    int out_w = window_w, out_h = window_h;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect box = letterbox(out_w, out_h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &box);
    SDL_RenderPresent(renderer);

    // The next frame on the absolute schedule; after a stall of more than a frame the schedule
    // starts again from now rather than presenting the missed frames in a burst.
    add_ns(&next, FRAME_NS);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec limit = next;
    add_ns(&limit, FRAME_NS);
    if (before(limit, now)) next = now;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
  }
}
