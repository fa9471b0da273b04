/*
 * Holds one X connection in a file-wide pointer and reads the size and single pixels of the
 * default screen through it; Open comes first, and without a connection each read gives 0.
 */
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test::x_screen {
namespace {
Display* gDisplay = nullptr;
}

bool Open() {
  if (!gDisplay) gDisplay = XOpenDisplay(nullptr);
  return gDisplay != nullptr;
}
void Close() {
  if (gDisplay) XCloseDisplay(gDisplay);
  gDisplay = nullptr;
}
int Width() { return gDisplay ? DisplayWidth(gDisplay, DefaultScreen(gDisplay)) : 0; }
int Height() { return gDisplay ? DisplayHeight(gDisplay, DefaultScreen(gDisplay)) : 0; }

uint32_t Pixel(int x, int y) {
  if (!gDisplay) return 0;
  XSync(gDisplay, False);
  XImage* image = XGetImage(gDisplay, DefaultRootWindow(gDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffffu;
  // XGetImage allocated this, and the caller has to free it.
  XDestroyImage(image);
  return p;
}

}  // namespace test::x_screen
