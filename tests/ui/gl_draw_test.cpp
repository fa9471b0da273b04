// The GL side draws the batch where the layout put it: a flat panel, a filled
// bar and a text label, read back from an offscreen window. Skips when no GL
// context can be made here.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "test_window.h"

namespace engine {
namespace {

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
  constexpr int W = 320, H = 180;  // a quarter of the design size: scale 0.25
  if (!test::TestWindow(W, H)) GTEST_SKIP() << "no display or GL 3.3 context here";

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
    test::DriverAllocations quiet;  // shader compilation inside the driver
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
