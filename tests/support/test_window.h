// The GL window a test binary draws into: under Xvfb, or SDL's offscreen driver when
// there is no display. Opened once and never closed: closing unloads Mesa's driver,
// whose few kept allocations the leak checker cannot place.
#pragma once

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/render/window.h"

namespace test {

// Driver allocations made in this scope are not leak-checked.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  DriverAllocations() {}
  ~DriverAllocations() {}
#endif
};

// The window of the given size (made on the first call), or nullptr when no GL 3.3 context can be had.
inline engine::Window* TestWindow(int width, int height) {
  static engine::Window* window = [&] {
    DriverAllocations quiet;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    o.vsync = false;
    return engine::Window::Create(o).release();
  }();
  return window;
}

}  // namespace test
