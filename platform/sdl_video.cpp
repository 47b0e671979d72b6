// sdl_video.cpp -- the SDL host's display: the window, the choice of its renderer, the picture
// presented, full screen. Owns the window, its renderer or surface, and the pictures shown.
//
// On the software path the picture is handed to the window at every retrace, changed or not (70
// pictures a second on a still screen too), and scaled again only when it changed, the window was
// resized or exposed, or a mode was set. The accelerated path presents only such a picture: the
// GPU keeps showing the last one, and a software OpenGL would spend a core repeating it. It fills
// the 4:3 letterbox, the bars black. The window is high-DPI aware (pixels count, not points), vsync
// is off, and it shows the desktop icon's picture.
//
// Two ways of drawing it. The software path: no SDL renderer; the picture is scaled
// sharp-bilinear (picture_scaler.h: hard pixels, at most one blended pixel between two game
// pixels) straight into the window's own surface, with SDL's framebuffer not accelerated
// (plain XShm on X11), then the letterbox's rows are handed to the window. A window surface
// that is not 32-bit XRGB gets the picture through one conversion blit. The accelerated path:
// SDL's renderer draws the 320 x 200 streaming texture (nearest) into a target texture of the
// smallest whole multiples of 320 and 200 that cover the letterbox, and that with linear
// filtering into the letterbox: the same look on the GPU.
//
// That is the crisp scale, the default. The player may choose two others (settings_file.h): sharp,
// the picture at whole-number factors on each axis (scale_fit.h), centred, the borders black --
// on the software path the same scaler at a whole-number scale (nothing blended), on the
// accelerated path the 320 x 200 texture drawn (nearest) straight into that rectangle; and
// smooth, plain linear filtering into the letterbox -- SDL_SoftStretchLinear into the window's
// surface, or the texture drawn with SDL's linear scale mode. A window smaller than 320 x 200
// has no sharp rectangle and shows the letterbox as the crisp scale does.
//
// The path, chosen once, at the first window (choose_renderer and make_renderer, the only place
// that decides it). --renderer software: the software path. --renderer accelerated: SDL's first
// accelerated renderer. Both override SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION.
// --renderer auto (the default): SDL_RENDER_DRIVER=software, or only SDL_FRAMEBUFFER_ACCELERATION
// set, is the software path (the framebuffer as the environment says); another renderer named
// in SDL_RENDER_DRIVER is used as named; otherwise the window is made for OpenGL (unless the
// machine shows no GPU device at all: then the software path at once) and given the accelerated
// renderer, whose OpenGL renderer name (GL_RENDERER, read in this process with the renderer's
// context current) is looked at before anything is drawn: a software rasterizer (llvmpipe,
// softpipe, "software"), or no OpenGL at all, and the renderer is destroyed and the software
// path taken on the same window, which is never made twice. The software rasterizer stays
// mapped once loaded (DESIGN.md 8). ZANDORO_VIDEO_DEBUG in the environment prints the path
// taken ("renderer software" for the software path) and why on stderr.
//
// With no display server SDL falls through to drivers that show nothing; they are taken only
// when SDL_VIDEODRIVER names them, otherwise the program says "cannot open the display".
//
// While the program is paused (show_paused) the window shows the picture dimmed with "PAUSED"
// over it (pause_overlay.h) and is titled "Zandoro (paused)".
//
// The window taken away (sdl_x11_watch.cpp): once another program destroyed it or the display's
// connection was lost, nothing more is drawn; without a connection the window is dropped without
// a word to SDL, and SDL's video is never shut down (both would wait for the server forever).
#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "host.h"
#include "host_sdl_internal.h"
#include "pause_overlay.h"
#include "pc.h"
#include "picture_scaler.h"
#include "scale_fit.h"
#include "window_icon.h"

namespace sdl_internal {

bool FULLSCREEN = false;
uint64_t PRESENT_COST_NS = 3000000;

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr int SCREEN_PIXELS = SCREEN_W * SCREEN_H;

bool VIDEO_UP = false;  // SDL's video subsystem is initialised
SDL_Window* WINDOW = nullptr;
// The accelerated path's renderer and textures (null on the software path).
SDL_Renderer* RENDERER = nullptr;
SDL_Texture* SCREEN = nullptr;  // 320 x 200, the picture as shown
SDL_Texture* SCALED = nullptr;  // whole multiples of it, filtered into the letterbox
int SCALED_W = 0, SCALED_H = 0;
// The software path's scaler, and the picture scaled for a window surface of another format.
PictureScaler SCALER;
SDL_Surface* CONVERTED = nullptr;
// The window surface drawn last and its size (a new one is drawn whole).
const SDL_Surface* LAST_SURFACE = nullptr;
int LAST_SURFACE_W = 0, LAST_SURFACE_H = 0;
bool DIRTY = true;         // the window needs the picture drawn again even if it did not change
bool PAUSED_LOOK = false;  // the picture is shown dimmed under "PAUSED" (show_paused)
char RENDERER_NAME[32] = "";

// The picture being built and the one on screen (compared to skip unchanged presents).
uint32_t FRAME_BUFFERS[2][SCREEN_PIXELS];
uint32_t* FRAME_NEW = FRAME_BUFFERS[0];
uint32_t* FRAME_SHOWN = FRAME_BUFFERS[1];
// In a pause, the picture under the overlay (what a screenshot takes).
uint32_t PAUSED_PICTURE[SCREEN_PIXELS];

uint64_t FRAMES_PRESENTED = 0;
uint64_t LAST_PRESENT_NS = 0;

// ---- Renderer choice ----

// How the renderer is made. UNDECIDED until the first window; TRY_ACCELERATED (auto, nothing
// named in the environment) until that window's accelerated renderer has been looked at, then
// ACCELERATED or SOFTWARE for the rest of the run.
enum class RendererPath { UNDECIDED, FROM_ENVIRONMENT, TRY_ACCELERATED, ACCELERATED, SOFTWARE };
RendererPath RENDER_PATH = RendererPath::UNDECIDED;
// Why the path is what it is, for ZANDORO_VIDEO_DEBUG.
std::string RENDER_REASON;

bool contains_nocase(const char* text, const char* word) {
  const size_t n = std::strlen(word);
  for (; *text; ++text)
    if (SDL_strncasecmp(text, word, n) == 0) return true;
  return false;
}

bool is_software_rasterizer(const char* gl_renderer) {
  return contains_nocase(gl_renderer, "llvmpipe") || contains_nocase(gl_renderer, "softpipe") ||
         contains_nocase(gl_renderer, "software");
}

// The OpenGL renderer's name (GL_RENDERER) of an OpenGL-based renderer, read with its context
// current; null for a renderer without OpenGL.
const char* gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
    return nullptr;
  }
  SDL_RenderFlush(renderer);  // makes the renderer's context current
  if (!SDL_GL_GetCurrentContext()) return nullptr;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;
  return get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
}

// The picture scaled into the window's own surface, the framebuffer plain (XShm on X11) unless
// the environment names it and the option did not choose this path.
void take_software_path(std::string reason, SDL_HintPriority framebuffer_priority) {
  RENDER_PATH = RendererPath::SOFTWARE;
  RENDER_REASON = std::move(reason);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", framebuffer_priority);
}

// Whether the machine shows a GPU to programs: a render node, or NVIDIA's or WSL's device. With
// none, OpenGL can only be a software rasterizer, which is not loaded then (it would stay mapped).
bool gpu_device_present() {
  for (const char* device : {"/dev/nvidiactl", "/dev/dxg"})
    if (access(device, F_OK) == 0) return true;
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri))
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
  closedir(dri);
  return found;
}

// What can be settled before the first window: the option, else the environment.
void choose_renderer() {
  if (RENDER_PATH != RendererPath::UNDECIDED) return;
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  if (RENDERER_OPTION == RendererOption::SOFTWARE) {
    take_software_path("--renderer software", SDL_HINT_OVERRIDE);
  } else if (RENDERER_OPTION == RendererOption::ACCELERATED) {
    RENDER_PATH = RendererPath::ACCELERATED;
    RENDER_REASON = "--renderer accelerated";
  } else if (driver && SDL_strcasecmp(driver, "software") == 0) {
    take_software_path("as SDL_RENDER_DRIVER names it", SDL_HINT_NORMAL);
  } else if (driver) {
    RENDER_PATH = RendererPath::FROM_ENVIRONMENT;
    RENDER_REASON = "as SDL_RENDER_DRIVER names it";
  } else if (SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION")) {
    take_software_path("the framebuffer as SDL_FRAMEBUFFER_ACCELERATION names it", SDL_HINT_NORMAL);
  } else if (!gpu_device_present()) {
    take_software_path("auto: no GPU device", SDL_HINT_OVERRIDE);
  } else {
    RENDER_PATH = RendererPath::TRY_ACCELERATED;
  }
}

// Whether the window should be made for OpenGL (so that a GL renderer need not remake it).
bool window_wants_gl() {
  if (RENDER_PATH == RendererPath::ACCELERATED || RENDER_PATH == RendererPath::TRY_ACCELERATED) {
    return true;
  }
  if (RENDER_PATH == RendererPath::SOFTWARE) return false;
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && SDL_strncasecmp(driver, "opengl", 6) == 0;
}

// SDL's first accelerated renderer that can be made for the window, in SDL's order, whatever
// SDL_RENDER_DRIVER says.
SDL_Renderer* create_accelerated_renderer() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) {
      continue;
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(WINDOW, i, SDL_RENDERER_ACCELERATED)) {
      return renderer;
    }
  }
  return nullptr;
}

// The window's renderer on the path chosen: null on the software path. On TRY_ACCELERATED: the
// accelerated renderer when its OpenGL is not a software rasterizer, else (before anything is
// drawn) the software path from here on, as also when no renderer can be made.
SDL_Renderer* make_renderer() {
  SDL_Renderer* renderer = nullptr;
  if (RENDER_PATH == RendererPath::TRY_ACCELERATED) {
    if (SDL_GetWindowFlags(WINDOW) & SDL_WINDOW_OPENGL) renderer = create_accelerated_renderer();
    const char* name = renderer ? gl_renderer_name(renderer) : nullptr;
    if (name && !is_software_rasterizer(name)) {
      RENDER_PATH = RendererPath::ACCELERATED;
      RENDER_REASON = "auto";
    } else {
      std::string reason =
          !renderer ? "auto: no accelerated renderer"
          : !name   ? "auto: no OpenGL renderer name"
                    : std::string("auto: OpenGL is \"") + name + "\", a software rasterizer";
      if (renderer) SDL_DestroyRenderer(renderer);
      renderer = nullptr;
      take_software_path(std::move(reason), SDL_HINT_OVERRIDE);
    }
  } else if (RENDER_PATH == RendererPath::ACCELERATED) {
    renderer = create_accelerated_renderer();
  } else if (RENDER_PATH == RendererPath::FROM_ENVIRONMENT) {
    renderer = SDL_CreateRenderer(WINDOW, -1, 0);
  }
  if (!renderer && RENDER_PATH != RendererPath::SOFTWARE) {
    take_software_path(RENDER_REASON + "; no such renderer", SDL_HINT_OVERRIDE);
  }
  if (SDL_getenv("ZANDORO_VIDEO_DEBUG")) {
    SDL_RendererInfo info;
    const char* gl_name = renderer ? gl_renderer_name(renderer) : nullptr;
    const char* path = !renderer                                   ? "software"
                       : SDL_GetRendererInfo(renderer, &info) == 0 ? info.name
                                                                   : "?";
    std::fprintf(stderr, "%s: video: renderer %s (%s%s%s%s)\n", PROGRAM, path,
                 RENDER_REASON.c_str(), gl_name ? "; OpenGL is \"" : "", gl_name ? gl_name : "",
                 gl_name ? "\"" : "");
  }
  return renderer;
}

// ---- Window ----

// 960 x 720, or the largest multiple of 320 x 240 that fits the desktop with a title bar.
void default_window_size(int* w, int* h) {
  constexpr int DECORATION = 40;
  int k = 3;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (k > 1 && (320 * k > usable.w || 240 * k + DECORATION > usable.h)) --k;
  }
  *w = 320 * k;
  *h = 240 * k;
}

void destroy_textures() {
  if (SCALED) SDL_DestroyTexture(SCALED);
  if (SCREEN) SDL_DestroyTexture(SCREEN);
  SCALED = SCREEN = nullptr;
  SCALED_W = SCALED_H = 0;
}

bool create_screen_texture() {
  SCREEN = SDL_CreateTexture(RENDERER, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             SCREEN_W, SCREEN_H);
  if (!SCREEN) return false;
  SDL_SetTextureScaleMode(SCREEN, SETTINGS.scale == settings::Scale::SMOOTH ? SDL_ScaleModeLinear
                                                                            : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(SCREEN, SDL_BLENDMODE_NONE);
  return true;
}

[[noreturn]] void display_failed(const char* what) {
  std::fprintf(stderr, "%s: cannot open the display: %s: %s\n", PROGRAM, what, SDL_GetError());
  HOST_EXIT(1);
}

// SDL's drivers that show nothing: with no display server SDL falls through to them.
bool is_headless_driver(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (driver && std::strcmp(driver, name) == 0) return true;
  return false;
}

void open_window() {
  if (!VIDEO_UP) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) display_failed("no video");
    VIDEO_UP = true;
    // A driver that shows nothing is taken only when the player named it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && is_headless_driver(driver)) {
      std::fprintf(stderr,
                   "%s: cannot open the display (no display server; SDL offered its %s driver)\n",
                   PROGRAM, driver);
      HOST_EXIT(1);
    }
  }
  choose_renderer();
  int w = WINDOW_W, h = WINDOW_H;
  if (w <= 0 || h <= 0) default_window_size(&w, &h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool gl = window_wants_gl();
  WINDOW = SDL_CreateWindow("Zandoro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            flags | (gl ? SDL_WINDOW_OPENGL : 0));
  if (!WINDOW && gl) {
    WINDOW =
        SDL_CreateWindow("Zandoro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  if (!WINDOW) display_failed("no window");
  SDL_SetWindowMinimumSize(WINDOW, 160, 120);
  // The desktop icon's picture, drawn from the game's art at build time.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(ZANDORO_WINDOW_ICON), ZANDORO_WINDOW_ICON_SIZE,
          ZANDORO_WINDOW_ICON_SIZE, 32, ZANDORO_WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(WINDOW, icon);
    SDL_FreeSurface(icon);
  }
  RENDERER = make_renderer();
  SDL_RendererInfo info;
  if (!RENDERER) {
    SDL_strlcpy(RENDERER_NAME, "software", sizeof RENDERER_NAME);
    if (!SDL_GetWindowSurface(WINDOW)) display_failed("no window surface");
  } else {
    if (SDL_GetRendererInfo(RENDERER, &info) == 0) {
      SDL_strlcpy(RENDERER_NAME, info.name, sizeof RENDERER_NAME);
    }
    if (!create_screen_texture()) display_failed("no texture");
  }
  SDL_ShowCursor(FULLSCREEN ? SDL_DISABLE : SDL_ENABLE);
  SDL_StartTextInput();
  watch_x11_window(WINDOW);
  DIRTY = true;
}

// ---- Presenting ----

// The 4:3 rectangle of the output that shows the picture, centred.
SDL_Rect letterbox(int out_w, int out_h) {
  SDL_Rect r;
  if (static_cast<int64_t>(out_w) * 3 > static_cast<int64_t>(out_h) * 4) {
    r.h = out_h;
    r.w = static_cast<int>((static_cast<int64_t>(out_h) * 4 + 1) / 3);
  } else {
    r.w = out_w;
    r.h = static_cast<int>((static_cast<int64_t>(out_w) * 3 + 2) / 4);
  }
  r.w = std::max(1, std::min(r.w, out_w));
  r.h = std::max(1, std::min(r.h, out_h));
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

// Where the picture goes in an output of out_w x out_h: the sharp scale's rectangle of
// whole-number factors, else the letterbox.
SDL_Rect picture_rect(int out_w, int out_h) {
  SharpFit fit{};
  if (SETTINGS.scale == settings::Scale::SHARP && SHARP_FIT(out_w, out_h, &fit)) {
    return {fit.x, fit.y, fit.w, fit.h};
  }
  return letterbox(out_w, out_h);
}

// The picture scaled into rect of target, whose pixels take 0xFFRRGGBB as they are: linear on
// the smooth scale, else through the scaler.
void scale_picture(SDL_Surface* target, const SDL_Rect& rect) {
  if (SETTINGS.scale == settings::Scale::SMOOTH) {
    if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            FRAME_SHOWN, SCREEN_W, SCREEN_H, 32, SCREEN_W * 4, target->format->format)) {
      SDL_SoftStretchLinear(picture, nullptr, target, &rect);
      SDL_FreeSurface(picture);
    }
    return;
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* origin = static_cast<uint8_t*>(target->pixels) +
                 static_cast<size_t>(rect.y) * static_cast<size_t>(target->pitch) +
                 static_cast<size_t>(rect.x) * 4;
  SCALER.scale(FRAME_SHOWN, reinterpret_cast<uint32_t*>(origin),
               static_cast<size_t>(target->pitch));
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

// Whether pixels 0xFFRRGGBB can be written into the surface as they are.
bool takes_argb(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The software path: the picture scaled into the window's surface when it changed (or the
// window needs it all again: then the bars are cleared too), and handed to the window.
void draw_to_surface(bool changed, bool redraw) {
  SDL_Surface* surface = SDL_GetWindowSurface(WINDOW);
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  SDL_Rect shown = picture_rect(surface->w, surface->h);
  if (surface != LAST_SURFACE || surface->w != LAST_SURFACE_W || surface->h != LAST_SURFACE_H) {
    LAST_SURFACE = surface;
    LAST_SURFACE_W = surface->w;
    LAST_SURFACE_H = surface->h;
    redraw = true;
  }
  if (SCALER.width() != shown.w || SCALER.height() != shown.h) {
    SCALER.set_size(shown.w, shown.h);
    redraw = true;
  }
  if (redraw) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (changed || redraw) {
    if (takes_argb(surface)) {
      scale_picture(surface, shown);
    } else {
      if (!CONVERTED || CONVERTED->w != shown.w || CONVERTED->h != shown.h) {
        if (CONVERTED) SDL_FreeSurface(CONVERTED);
        CONVERTED =
            SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!CONVERTED) return;
      }
      scale_picture(CONVERTED, {0, 0, shown.w, shown.h});
      SDL_BlitSurface(CONVERTED, nullptr, surface, &shown);
    }
  }
  if (redraw) {
    SDL_UpdateWindowSurface(WINDOW);
  } else {
    SDL_UpdateWindowSurfaceRects(WINDOW, &shown, 1);
  }
}

// The accelerated path: the texture uploaded, then drawn into the picture's rectangle: on the
// crisp scale through the prescaled target, else as it is (nearest or linear as set).
void draw_with_renderer() {
  SDL_UpdateTexture(SCREEN, nullptr, FRAME_SHOWN, SCREEN_W * 4);
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(RENDERER, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) return;
  const SDL_Rect shown = picture_rect(out_w, out_h);
  const int fx = (shown.w + SCREEN_W - 1) / SCREEN_W, fy = (shown.h + SCREEN_H - 1) / SCREEN_H;
  SDL_Texture* source = SCREEN;
  // Whole multiples on both axes show as they are; otherwise through the prescaled texture.
  if (SETTINGS.scale == settings::Scale::CRISP &&
      (shown.w != fx * SCREEN_W || shown.h != fy * SCREEN_H)) {
    if (!SCALED || SCALED_W != fx * SCREEN_W || SCALED_H != fy * SCREEN_H) {
      if (SCALED) SDL_DestroyTexture(SCALED);
      SCALED = SDL_CreateTexture(RENDERER, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 fx * SCREEN_W, fy * SCREEN_H);
      SCALED_W = SCALED_H = 0;
      if (SCALED) {
        SCALED_W = fx * SCREEN_W;
        SCALED_H = fy * SCREEN_H;
        SDL_SetTextureScaleMode(SCALED, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(SCALED, SDL_BLENDMODE_NONE);
      }
    }
    if (SCALED && SDL_SetRenderTarget(RENDERER, SCALED) == 0) {
      SDL_RenderCopy(RENDERER, SCREEN, nullptr, nullptr);
      SDL_SetRenderTarget(RENDERER, nullptr);
      source = SCALED;
    }
  }
  if (shown.w != out_w || shown.h != out_h) {  // the bars of the letterbox
    SDL_SetRenderDrawColor(RENDERER, 0, 0, 0, 255);
    SDL_RenderClear(RENDERER);
  }
  SDL_RenderCopy(RENDERER, source, nullptr, &shown);
  SDL_RenderPresent(RENDERER);
}

// Hands the picture in FRAME_SHOWN to the window, and keeps the figures of it.
void draw_frame(bool changed, bool redraw) {
  const uint64_t begin = sdl_host::now_ns();
  if (RENDERER) {
    draw_with_renderer();
  } else {
    draw_to_surface(changed, redraw);
  }
  ++FRAMES_PRESENTED;
  LAST_PRESENT_NS = sdl_host::now_ns();
  PRESENT_COST_NS = std::max(LAST_PRESENT_NS - begin, PRESENT_COST_NS - PRESENT_COST_NS / 8);
}

}  // namespace

void present(bool force) {
  if (!WINDOW || window_lost()) return;
  pc::render_argb(FRAME_NEW);
  if (PAUSED_LOOK) {
    std::memcpy(PAUSED_PICTURE, FRAME_NEW, sizeof PAUSED_PICTURE);
    DRAW_PAUSE_OVERLAY(FRAME_NEW);
  }
  const bool redraw = force || DIRTY;
  const bool changed =
      redraw || std::memcmp(FRAME_NEW, FRAME_SHOWN, sizeof(uint32_t) * SCREEN_PIXELS) != 0;
  if (changed) std::swap(FRAME_NEW, FRAME_SHOWN);
  DIRTY = false;
  if (RENDERER && !changed) return;
  draw_frame(changed, redraw);
}

void close_window() {
  if (!WINDOW) return;
  if (display_connection_lost()) {  // SDL would wait for the server: its objects go with the exit
    SCALED = SCREEN = nullptr;
    SCALED_W = SCALED_H = 0;
  } else {
    destroy_textures();
    if (RENDERER) SDL_DestroyRenderer(RENDERER);
    SDL_DestroyWindow(WINDOW);
  }
  if (CONVERTED) SDL_FreeSurface(CONVERTED);
  CONVERTED = nullptr;
  SCALER.set_size(0, 0);
  LAST_SURFACE = nullptr;
  RENDERER = nullptr;
  WINDOW = nullptr;
  forget_x11_window();
  RENDERER_NAME[0] = '\0';
  forget_window_keys();
}

bool close_video() {
  close_window();
  VIDEO_UP = false;
  return !display_connection_lost();
}

void toggle_fullscreen() {
  if (!WINDOW || window_lost()) return;
  FULLSCREEN = !FULLSCREEN;
  SDL_SetWindowFullscreen(WINDOW, FULLSCREEN ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(FULLSCREEN ? SDL_DISABLE : SDL_ENABLE);
  DIRTY = true;
}

void show_paused(bool paused) {
  if (PAUSED_LOOK == paused) return;
  PAUSED_LOOK = paused;
  if (!WINDOW || window_lost()) return;
  SDL_SetWindowTitle(WINDOW, paused ? "Zandoro (paused)" : "Zandoro");
  present(true);
}

const uint32_t* shown_picture() {
  if (!WINDOW || FRAMES_PRESENTED == 0) return nullptr;
  return PAUSED_LOOK ? PAUSED_PICTURE : FRAME_SHOWN;
}

void render_targets_reset() { DIRTY = true; }

void render_device_reset() {
  if (RENDERER) {
    destroy_textures();
    if (!create_screen_texture()) display_failed("no texture");
  }
  DIRTY = true;
}

void video_stats(sdl_host::Stats* stats) {
  stats->frames_presented = FRAMES_PRESENTED;
  stats->last_present_ns = LAST_PRESENT_NS;
  stats->renderer = RENDERER_NAME;
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- What the benchmarks and tools see ----

void sdl_host::present_frame() { present(true); }

// ---- host.h ----

void HOST_GRAPHICS_MODE() {
  pc::set_graphics_mode();
  if (!WINDOW) open_window();
  present(true);
}

void HOST_TEXT_MODE() { close_window(); }
