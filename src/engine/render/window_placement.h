// Window placement where no window manager runs (a bare X server such as Xvfb): SDL asks the
// manager to make a window fullscreen and reports the display's size at once, but with nobody
// to act on the request the X window keeps its old size and the game draws into a corner.
// There the window is moved and sized by hand.
#pragma once

#include <SDL2/SDL.h>

namespace engine::window_placement {

// True when the window lives on an X server with no window manager that could size it.
bool Unmanaged(SDL_Window* window);
// Moves and sizes the window's X window to `area` (screen coordinates) and waits until the
// server has done it; SDL learns the new size from the events that follow.
void Place(SDL_Window* window, const SDL_Rect& area);

}  // namespace engine::window_placement
