// Screen: the size of what the game draws into, in pixels. The render system keeps
// it equal to the window's drawable size; headless it stays at the size last set
// (1280 x 720 unless told), so cameras compute the same aspect with or without a window.
#pragma once

namespace engine {

namespace Screen {
int width();
int height();
float aspect();                       // width / height (1 when height is 0)
void SetSize(int width, int height);  // non-positive sizes are ignored
}  // namespace Screen

}  // namespace engine
