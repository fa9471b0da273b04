// Window modes on a bare X server (Xvfb with no window manager, 1920x1080): the game's frame
// must cover the whole display in fullscreen and go back to the window after. What the player
// sees is read from the X server's screen, not from GL, so a window that kept its old size shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "test_window.h"
#include "x_screen.h"

namespace {
using namespace engine;

class WindowModes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (ctest runs this under xvfb-run)";
    if (!test::x_screen::Open()) GTEST_SKIP() << "cannot open the X display";
    screenW = test::x_screen::Width();
    screenH = test::x_screen::Height();
    {
      test::DriverAllocations quiet;
      WindowOptions o;
      o.vsync = false;
      window.reset(Window::Create(o).release());
    }
    if (!window) GTEST_SKIP() << "no GL 3.3 context here";
    render = engine.AddSystem<RenderSystem>(engine, window.get());
    engine.CreateObject("Camera")->AddComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
  }
  void TearDown() override {
    test::x_screen::Close();
    // The window stays open: closing unloads Mesa's driver, whose kept allocations look like leaks.
    (void)window.release();
  }

  // A few frames as the game loop runs them: events first, then the frame (drawn and swapped).
  void Frames() {
    for (int i = 0; i < 3; ++i) {
      window->PollEvents();
      engine.Frame(1.f / 60);
    }
  }
  // True when the screen pixel at (px, py) shows the camera's red.
  static bool Red(int x, int y) {
    const uint32_t p = test::x_screen::Pixel(x, y);
    return ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 50 && (p & 0xff) < 50;
  }

  int screenW = 0, screenH = 0;
  std::unique_ptr<Window> window;
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(WindowModes, FullscreenCoversTheDisplayAndTheWindowComesBack) {
  Frames();
  ASSERT_EQ(Screen::width(), 1280);
  EXPECT_TRUE(Red(screenW / 2, screenH / 2));
  EXPECT_FALSE(Red(0, 0));

  window->SetFullscreen(true);
  Frames();
  EXPECT_EQ(Screen::width(), screenW);
  EXPECT_EQ(Screen::height(), screenH);
  EXPECT_TRUE(Red(0, 0)) << "top left";
  EXPECT_TRUE(Red(screenW - 1, screenH - 1)) << "bottom right";

  window->SetFullscreen(false);
  Frames();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(window->width(), 1280);
  EXPECT_FALSE(Red(0, 0));
  EXPECT_TRUE(Red(screenW / 2, screenH / 2));

  window->SetSize(800, 600);  // a resize while windowed
  Frames();
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 600);
}

}  // namespace
