/*
 * Detects an X11 session without a window manager and moves the window there directly through
 * Xlib. Window asks Unmanaged first and calls Place only when it returns true; builds without X11
 * support always answer false.
 */
#include "engine/render/window_placement.h"

#if defined(LANESPLIT_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::window_placement {

#if defined(LANESPLIT_X11)
namespace {
bool X11Of(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL requires the caller's version in the struct before it fills in the rest.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display != nullptr;
}
}  // namespace

bool Unmanaged(SDL_Window* window) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return false;
  // A running EWMH manager announces itself through this property of the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // Reads at most one item of window type; a missing property or one of another type leaves count
  // at 0.
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &value);
  // Xlib allocates this buffer, and the caller has to free it.
  if (value) XFree(value);
  return status != Success || count == 0;
}

void Place(SDL_Window* window, const SDL_Rect& area) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  // An empty rectangle, such as the saved place of a window that was never fullscreen, is ignored.
  if (!X11Of(window, display, xwindow) || area.w <= 0 || area.h <= 0) return;
  XMoveResizeWindow(display, xwindow, area.x, area.y, unsigned(area.w), unsigned(area.h));
  // Xlib only queues the request; this waits until the server has processed it, so that the pump
  // below can collect the resulting events for SDL.
  XSync(display, False);
  SDL_PumpEvents();
}
#else
bool Unmanaged(SDL_Window*) { return false; }
void Place(SDL_Window*, const SDL_Rect&) {}
#endif

}  // namespace engine::window_placement
