// What the X server shows on its screen, read back with Xlib (kept out of other files: Xlib's
// macros clash with ordinary names).
#pragma once

#include <cstdint>

namespace test::x_screen {

bool Open();  // false when there is no X display
void Close();
int Width();
int Height();
// The colour (0xRRGGBB) at screen pixel (x, y), once the server has done all drawing asked of it.
uint32_t Pixel(int x, int y);

}  // namespace test::x_screen
