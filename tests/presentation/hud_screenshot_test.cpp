// A mesh with a UI on top, drawn through a real GL context (Xvfb, or SDL's offscreen
// driver without a display) and checked pixel by pixel. Skips where no GL 3.3 exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "test_window.h"
#include "source_folder.h"

namespace {
using namespace engine;

constexpr int kW = 320, kH = 240;

struct Pixel {
  int r, g, b;
};

TEST(HudScreenshot, MeshPanelTextAndPartlyFilledImage) {
  Window* window = test::TestWindow(kW, kH);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  RegisterRenderTypes();
  RegisterUiTypes();
  RenderSettings::Reset();
  RenderSettings::Get().ambientLight = {1, 1, 1, 1};  // unlit: colours come out as authored

  Engine e;
  e.SetContentRoot(test::SourceFolder() / "tests/presentation/data");
  auto* ui = e.AddSystem<UiSystem>(kW, kH);
  auto* render = e.AddSystem<RenderSystem>(e, window);
  render->SetAutoSwap(false);
  render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });
  std::string error;
  ASSERT_TRUE(e.LoadObjects("hud_scene.json", &error)) << error;

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  bool read;
  {
    test::DriverAllocations quiet;
    e.Frame(1.f / 60);
    read = render->ReadPixels(rgba, w, h);
  }
  ASSERT_TRUE(read);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  auto at = [&](int x, int y) {  // y from the top
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return Pixel{p[0], p[1], p[2]};
  };
  auto near = [](Pixel p, Pixel want) {
    return std::abs(p.r - want.r) <= 8 && std::abs(p.g - want.g) <= 8 && std::abs(p.b - want.b) <= 8;
  };
  struct Probe {
    const char* what;
    int x, y;
    Pixel want;
  };
  const Probe probes[] = {
      {"box in the middle", kW / 2, kH / 2 + 20, {255, 0, 0}},
      {"sky beside the box", 10, kH / 2, {0, 0, 255}},
      {"panel across the top", 8, 8, {0, 0, 0}},
      {"filled half of the fuel bar", 50, kH - 10, {0, 255, 0}},
      {"empty half of the fuel bar", 150, kH - 10, {0, 0, 255}},
  };
  for (const Probe& p : probes) {
    Pixel got = at(p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << p.what << ": got " << got.r << "," << got.g << "," << got.b;
  }
  // The title's glyphs put white pixels inside the black panel.
  int white = 0;
  for (int y = 5; y < 55; ++y)
    for (int x = kW / 2 - 60; x < kW / 2 + 60; ++x) white += near(at(x, y), {255, 255, 255});
  EXPECT_GT(white, 50);
  RenderSettings::Reset();
}

}  // namespace
