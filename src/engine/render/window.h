// Window: an SDL2 window with an OpenGL 3.3 core context (functions through libepoxy).
// The app polls its events once a frame; the render system draws into it and swaps.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
  std::string title = "Lanesplit";
  int width = 1280;  // logical size in screen coordinates
  int height = 720;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool resizable = true;
  bool hidden = false;  // for tests and benchmarks
  bool vsync = true;
};

class Window {
 public:
  // Opens a window; nullptr (and a log line saying why) when SDL video or GL 3.3 is unavailable.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending SDL event (resizes update the size) and passes each to `onEvent`.
  // False once the user asked to close the window (or SDL_QUIT arrived).
  bool PollEvents(const std::function<void(const SDL_Event&)>& onEvent = {});
  bool quitRequested() const { return quit_; }

  int width() const;  // screen coordinates
  int height() const;
  void DrawableSize(int& width, int& height) const;  // pixels (differs on high-DPI screens)
  void SetSize(int width, int height);
  void SetTitle(const std::string& title);
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }

  void MakeCurrent();
  void Swap();
  // True when swaps wait for the display (vsync); otherwise the caller must pace its own frames.
  bool vsyncActive() const { return vsync_; }
  // The usable area of the window's display (without task bars), in screen coordinates; false
  // (and both 0) when SDL cannot tell.
  bool UsableDisplaySize(int& width, int& height) const;
  // The display's refresh rate in frames a second, 60 when the display does not say.
  int refreshRate() const;
  SDL_Window* sdlWindow() const { return window_; }
  const std::string& glRenderer() const { return glRenderer_; }  // GL_RENDERER string
  const std::string& glVersion() const { return glVersion_; }

  // Generation of the live GL context, 0 when none: GL objects made under one
  // context are only deleted while that context still exists.
  static uint64_t CurrentContext();

 private:
  Window() = default;
  // Puts the window over its display (fullscreen) or back where it was, where no window manager does.
  void FitToMode();
  void UpdateScreenSize();  // Screen follows the drawable size
  SDL_Window* window_ = nullptr;
  SDL_Rect windowed_{};  // where the window was before fullscreen (empty: never fullscreen)
  SDL_GLContext context_ = nullptr;
  bool quit_ = false;
  bool vsync_ = false;
  std::string glRenderer_, glVersion_;
};

}  // namespace engine
