// The GL side draws the batch where the layout put it: a flat panel, a filled
// bar and a text label, read back from an offscreen window. Skips when no GL
// context can be made here.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// The GL driver keeps a few allocations for the life of the process (and unloads
// before the leak check, so they cannot be named): not ours to report.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  DriverAllocations() {}
  ~DriverAllocations() {}
#endif
};

// The engine's own window, as the game draws the UI into it.
class GlWindow {
 public:
  bool Open(int w, int h) {
    DriverAllocations quiet;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.resizable = false;
    o.hidden = true;
    o.vsync = false;
    window_ = Window::Create(o);
    return window_ != nullptr;
  }
  ~GlWindow() {
    DriverAllocations quiet;
    window_.reset();
  }

 private:
  std::unique_ptr<Window> window_;
};

// RGBA at (x, y), origin bottom-left.
std::array<int, 4> PixelAt(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

bool Near(std::array<int, 4> a, std::array<int, 3> rgb) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - rgb[i]) > 2) return false;
  return true;
}

TEST(GlDraw, PanelBarAndTextLandWhereLaidOut) {
  GlWindow window;
  constexpr int W = 320, H = 180;  // a quarter of the design size: scale 0.25
  if (!window.Open(W, H)) GTEST_SKIP() << "no display or GL 3.3 context here";

  Engine e;
  auto* ui = e.AddSystem<UiSystem>(W, H);
  GameObject* root = e.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  GameObject* panel = e.CreateObject("Panel", root);
  panel->AddComponent<UiRect>()->Place({0, 0}, {0, 0}, {640, 720});  // left half
  panel->GetComponent<UiRect>()->pivot = {0, 0};
  panel->AddComponent<Image>()->color = {1, 0, 0, 1};
  GameObject* bar = e.CreateObject("Bar", root);
  bar->AddComponent<UiRect>()->Place({1, 0}, {0, 0}, {640, 720});  // right half
  bar->GetComponent<UiRect>()->pivot = {1, 0};
  auto* img = bar->AddComponent<Image>();
  img->color = {0, 0, 1, 1};
  img->imageType = ImageType::Filled;
  img->fillMethod = FillMethod::Vertical;
  img->SetFillAmount(0.5f);  // bottom half of the right half
  const bool font = Fonts::Get(Fonts::kDefault) != nullptr;
  if (font) {
    GameObject* label = e.CreateObject("Label", root);
    label->AddComponent<UiRect>()->Place({0.25f, 0.5f}, {0, 0}, {600, 400});
    Text* t = label->AddComponent<Text>();
    t->text = "MMMM";
    t->fontSize = 300;
    t->color = {1, 1, 1, 1};
    t->alignment = TextAnchor::MiddleCenter;
  }

  glViewport(0, 0, W, H);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  {
    DriverAllocations quiet;  // shader compilation inside the driver
    ui->DrawOverlay(W, H);
  }
  glFinish();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  EXPECT_TRUE(Near(PixelAt(5, 5), {255, 0, 0}));      // panel
  EXPECT_TRUE(Near(PixelAt(300, 20), {0, 0, 255}));   // bar, filled part
  EXPECT_TRUE(Near(PixelAt(300, 160), {0, 255, 0}));  // bar, empty part shows the clear colour
  if (font) {
    // Somewhere in the middle of the label some pixels are white glyph strokes.
    int white = 0;
    for (int x = 40; x < 120; ++x)
      for (int y = 70; y < 110; ++y) white += Near(PixelAt(x, y), {255, 255, 255});
    EXPECT_GT(white, 50);
  }
}

}  // namespace
}  // namespace engine
