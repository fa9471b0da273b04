// The desktop ad overlay drawn through a real GL context (Xvfb, or SDL's
// offscreen driver): it covers the screen, with its close button top-right.
// LANESPLIT_AD_SHOT=FILE.png also writes the picture. Skips without GL 3.3.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "sdk/ads/desktop_network.h"
#include "test_window.h"

namespace {

constexpr int kW = 640, kH = 360;

TEST(AdOverlayScreenshot, RewardedAdCoversTheScreenWithItsCloseButton) {
  engine::Window* window = test::TestWindow(kW, kH);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::Engine e;
  auto* ui = e.AddSystem<engine::UiSystem>(kW, kH);
  auto* render = e.AddSystem<engine::RenderSystem>(e, window);
  render->SetAutoSwap(false);
  render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });

  sdk::ads::DesktopAdNetwork net({0, 1, 5, 5, {}});
  auto ad = net.CreateRewarded("ca-app-pub-5550123400000042/3000000001");
  ad->LoadAd({});
  net.Tick(0);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  net.Tick(2);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  bool read;
  {
    test::DriverAllocations quiet;
    e.Frame(1.f / 60);
    read = render->ReadPixels(rgba, w, h);
    if (const char* shot = std::getenv("LANESPLIT_AD_SHOT")) render->Screenshot(shot);
  }
  ASSERT_TRUE(read);
  auto at = [&](int x, int y) {  // y from the top
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto corner = at(4, kH - 4);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 60) << "dark backdrop over the whole screen";
  const auto close = at(kW - 82, 13);  // inside the button, clear of its label
  EXPECT_GT(close[0], 180);
  EXPECT_LT(close[1], 90) << "red close button at the top right";
  int white = 0;  // the "Advertisement" caption across the top
  for (int y = 8; y < 40; ++y)
    for (int x = kW / 2 - 100; x < kW / 2 + 100; ++x) white += at(x, y)[0] > 220 && at(x, y)[2] > 220;
  EXPECT_GT(white, 50);
}

}  // namespace
