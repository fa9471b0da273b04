// The ride's panels drawn through a real GL context (Xvfb, or SDL's offscreen driver): the bike
// panel shows the bike's picture, and the pause panel's focused button is lit.
// LANESPLIT_FE_SHOT=PREFIX also writes PREFIX_bikes.png and PREFIX_pause.png. Skips without GL 3.3.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/services/recording_services.h"
#include "headless_game.h"
#include "test_window.h"
#include "source_folder.h"

namespace {

constexpr int kW = 1280, kH = 720;

struct Shot {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::array<int, 3> at(int x, int y) const {  // y from the top
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

TEST(RidePanelsScreenshot, BikePictureAndLitFocus) {
  engine::Window* window = test::TestWindow(kW, kH);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  engine::Log::SetEcho(false);
  game::RecordingServices quiet;
  const game::Services services = quiet.services();
  const std::filesystem::path dir = test::FreshTempFolder("lanesplit_panels");
  engine::Input::Reset();
  Shot bikes, pause;
  {
    engine::Engine e;
    e.SetContentRoot(test::ContentFolder());
    game::Game setup(e, test::TestBackends(dir, nullptr, &services, window));
    engine::RenderSystem* render = &setup.render();
    render->SetAutoSwap(false);
    test::DriverAllocations quiet;
    ASSERT_TRUE(e.LoadScene(2));
    for (int i = 0; i < 200; ++i) e.Frame(1.f / 60);
    game::GameManager* gm = game::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    const char* prefix = std::getenv("LANESPLIT_FE_SHOT");
    gm->OpenBikeSelection(3);
    e.Frame(1.f / 60);
    ASSERT_TRUE(render->ReadPixels(bikes.rgba, bikes.w, bikes.h));
    if (prefix) render->Screenshot(std::string(prefix) + "_bikes.png");
    gm->CloseBikeSelection();
    gm->Pause_Resume();
    e.Frame(1.f / 60);
    e.Frame(1.f / 60);
    ASSERT_TRUE(render->ReadPixels(pause.rgba, pause.w, pause.h));
    if (prefix) render->Screenshot(std::string(prefix) + "_pause.png");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  engine::Log::SetEcho(true);

  // The picture: many colours where the bike is drawn (a flat panel would have a few).
  std::set<int> colours;
  for (int y = 190; y < 370; y += 2)
    for (int x = 470; x < 810; x += 2) {
      auto c = bikes.at(x, y);
      colours.insert(c[0] / 16 * 256 + c[1] / 16 * 16 + c[2] / 16);
    }
  EXPECT_GT(colours.size(), 8u);
  // The focused Resume button, centre 120 above the middle: the focus colour.
  auto lit = pause.at(kW / 2 - 100, kH / 2 - 120);
  EXPECT_GT(lit[0], 200);
  EXPECT_GT(lit[1], 110);
  EXPECT_LT(lit[1], 190);
  EXPECT_LT(lit[2], 80);
}

}  // namespace
