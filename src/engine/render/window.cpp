/*
 * Opens the single SDL window, owns its OpenGL context and reports the drawable size to Screen.
 * Create brings up SDL video, the window, the context and then what is read from that context, in
 * this order, and publishes a new context generation. RenderTexture and TextureCache compare that
 * generation with their own before deleting GL names. Size events, SetSize and fullscreen switches
 * all lead to UpdateScreenSize. Where no window manager runs, FitToMode places the window itself
 * through window_placement.
 */
#include "engine/render/window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/render/system_info.h"
#include "engine/render/window_placement.h"

namespace engine {

namespace {
uint64_t gContext = 0;
// Counts up and is not reset when a window closes, so a generation remembered from an earlier
// context cannot match a later one.
uint64_t gNextContext = 1;

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  // glGetString may return null, from which a std::string must not be built.
  return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

uint64_t Window::CurrentContext() { return gContext; }

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  if (gContext != 0) {
    Log::Error("Window: only one window at a time");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Window: SDL video unavailable: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes while creating the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->window_) {
    Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The swap interval and the GL strings below apply to the current context.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Fails under Xvfb and some drivers; drawing works either way, but frames must then be paced by the loop.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  // Set explicitly because the driver's default interval may already wait for the display.
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  gContext = gNextContext++;
  w->glRenderer_ = GlString(GL_RENDERER);
  w->glVersion_ = GlString(GL_VERSION);
  SystemInfo::SetGraphicsDevice(w->glRenderer_);
  // A window that starts fullscreen has no earlier place to return to, so one is made up, centred
  // on its display: 1280 x 720 on a 1920 x 1080 display at the origin gives x 320, y 180.
  if (options.fullscreen) {
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w->window_), 0), &display);
    const int ww = std::max(options.width, 1), wh = std::max(options.height, 1);
    w->windowed_ = {display.x + (display.w - ww) / 2, display.y + (display.h - wh) / 2, ww, wh};
    w->FitToMode();
  }
  // On high-DPI screens the drawable has more pixels than the requested size, so Screen takes the
  // measured value.
  int dw = 0, dh = 0;
  w->DrawableSize(dw, dh);
  Screen::SetSize(dw, dh);
  Log::Info("Window: " + std::to_string(dw) + "x" + std::to_string(dh) + ", " + w->glRenderer_ + ", " +
            w->glVersion_ +
            (w->vsync_ ? ", vsync" : ", no vsync (" + std::to_string(w->refreshRate()) + " fps cap)"));
  return w;
}

// The generation drops to 0 first: GL owners destroyed later then skip their deletes, as their
// objects went with the context.
Window::~Window() {
  gContext = 0;
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drains the whole queue even after a quit event, and quit_ stays set, so later calls keep
// returning false.
bool Window::PollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    // A fullscreen window follows its display when that changes size or the window moves to another.
    if ((e.type == SDL_DISPLAYEVENT ||
         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) &&
        fullscreen())
      FitToMode();
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateScreenSize();
    // Called last, so the handler already sees the updated Screen size and quit flag; it also
    // receives the events handled above.
    if (onEvent) onEvent(e);
  }
  return !quit_;
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  // Updates at once, so Screen need not wait for the resize event to be polled.
  UpdateScreenSize();
}

void Window::UpdateScreenSize() {
  int dw = 0, dh = 0;
  DrawableSize(dw, dh);
  Screen::SetSize(dw, dh);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// SDL's desktop fullscreen flag includes this bit, so the test covers that mode too.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool on) {
  // Saves the place only when leaving windowed mode; a repeated call with true would otherwise
  // overwrite it with the fullscreen rectangle.
  if (on && !fullscreen()) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
  else
    FitToMode();
  UpdateScreenSize();
}

void Window::FitToMode() {
  if (!window_placement::Unmanaged(window_)) return;  // the window manager sizes the window
  // Windowed mode uses the saved rectangle. In fullscreen the display's bounds replace it, and if
  // they cannot be read the window stays where it is. FitToMode must therefore run after the mode
  // switch.
  SDL_Rect area = windowed_;
  if (fullscreen() && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &area) != 0)
    return;
  window_placement::Place(window_, area);
}

bool Window::UsableDisplaySize(int& width, int& height) const {
  width = height = 0;
  SDL_Rect r{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // The outputs were zeroed before this check, so a failure leaves no stale size behind.
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
  width = r.w;
  height = r.h;
  return true;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  // Rates outside 20 to 500 count as unknown: a reported 0 yields 60, while 144 is passed on.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 &&
      mode.refresh_rate <= 500)
    return mode.refresh_rate;
  return 60;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
