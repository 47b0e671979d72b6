// sdl_x11_watch.cpp -- the window taken away under the program, on X11. Owns the host's X error
// handlers and what they heard.
//
// Another program may destroy the window (XDestroyWindow), or the connection may go (the
// window's client killed with XKillClient, the server ended); Xlib's own handlers would end the
// program at once with status 1, or leave it waiting on the dead connection. The host's handlers
// are set on SDL's display once a window is up: an X error naming the window, or any X error
// once it is gone, means it was destroyed, and is let pass; a lost connection is heard by the IO
// error handler, and the IO error exit handler returns, so that Xlib's further calls on the dead
// connection do nothing. Other X errors go to the handler there was before. The video host then
// shows nothing more and the pump takes it as the close button (sdl_video.cpp, sdl_input.cpp).
// On another video driver nothing is watched.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "host_sdl_internal.h"

namespace sdl_internal {

namespace {

// The window's X11 id (0 when none is watched), what became of it (null while it is there),
// and the X error handler there was before the host's.
Window X11_WINDOW = 0;
const char* LOST = nullptr;
bool CONNECTION_LOST = false;
XErrorHandler EARLIER_X_ERROR_HANDLER = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (LOST || (X11_WINDOW != 0 && error->resourceid == X11_WINDOW)) {
    if (!LOST) LOST = "the window was destroyed by another program";
    return 0;
  }
  return EARLIER_X_ERROR_HANDLER ? EARLIER_X_ERROR_HANDLER(display, error) : 0;
}

int on_x_connection_lost(Display*) {
  LOST = "the connection to the display was lost";
  CONNECTION_LOST = true;
  return 0;
}

void go_on_without_connection(Display*, void*) {}

}  // namespace

void watch_x11_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  X11_WINDOW = info.info.x11.window;
  static bool listening = false;
  if (listening) return;
  listening = true;
  EARLIER_X_ERROR_HANDLER = XSetErrorHandler(on_x_error);
  XSetIOErrorExitHandler(info.info.x11.display, go_on_without_connection, nullptr);
  XSetIOErrorHandler(on_x_connection_lost);
}

void forget_x11_window() { X11_WINDOW = 0; }

const char* window_lost() { return LOST; }

bool display_connection_lost() { return CONNECTION_LOST; }

}  // namespace sdl_internal
