// Leaving the window pauses a ride; F12 saves the frame as a PNG under screenshots/.
#include <fstream>
#include <iterator>

#include "../support/test_window.h"
#include "desktop_fixture.h"
#include "engine/core/pixel_image.h"
#include "engine/image/image_decode.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/desktop/photo_key.h"
#include "game/texts/texts.h"
#include "source_folder.h"

namespace {

class FocusPause : public test::Desktop {};

TEST_F(FocusPause, LosingTheWindowPausesARideOnceAndResumingBringsItBack) {
  Open();
  Load();
  Run(4);
  ASSERT_FALSE(Shown(gm->PausePanel));
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // The event only sits in the input state until a frame runs, so one frame is stepped before the
  // panel is looked at.
  Run(1.f / 60);
  EXPECT_TRUE(Shown(gm->PausePanel));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  // Losing it again while paused leaves the pause as it is (no toggling back).
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Both events arrive before the next frame, so the ride meets a fresh loss while it is already
  // paused.
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Run(2.f / 60);
  EXPECT_TRUE(Shown(gm->PausePanel));
  // Pause_Resume is a toggle, so this also proves the ride was still paused: had the second loss
  // resumed it, this call would pause again and the time scale would be 0.
  gm->Pause_Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(engine::AudioListener::volume(), 1.f);
  // Time scale and volume come back within the call itself; the panel gets half a second of frames
  // to go away.
  Run(0.5f);
  EXPECT_FALSE(Shown(gm->PausePanel)) << "focus lost once pauses once";
}

class PhotoKey : public test::Desktop {};

TEST_F(PhotoKey, F12WritesAReadablePngUnderScreenshotsAndSaysItsName) {
  // The photo needs rendered pixels, so this test wants a real window and GL context and is
  // skipped where there is none.
  engine::Window* window = test::TestWindow(640, 360);
  if (!window) GTEST_SKIP() << "no display or GL 3.3 context here";
  game::texts::Load(test::ContentFolder());
  Open(nullptr, window);
  render->SetAutoSwap(false);
  Load();
  {
    test::DriverAllocations quiet;
    Run(0.2f);
    engine::Input::SimulateKeyDown("F12");
    Run(2.f / 60);
  }
  std::vector<std::filesystem::path> photos;
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "screenshots"))
    photos.push_back(entry.path());
  // The key press is followed by two frames, and it must still give one file, not one per frame.
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].extension(), ".png");
  std::ifstream in(photos[0], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::PixelImage image;
  std::string error;
  ASSERT_TRUE(engine::DecodeImage(bytes, image, error)) << error;
  // The size is compared with what the window reports, not with the 640 x 360 asked for.
  EXPECT_EQ(image.width(), window->width());
  EXPECT_EQ(image.height(), window->height());

  // Destroyed objects can still be listed among the roots, so only a live toast counts.
  engine::GameObject* toast = nullptr;
  for (auto* r : e->roots())
    if (r->name == "PhotoToast" && !r->destroyed()) toast = r;
  ASSERT_NE(toast, nullptr);
  const auto* text = toast->GetComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Photo saved: " + photos[0].filename().string());
  // The notice leaves the riding display readable.
  gm->GamePlay->SetActive(true);
  auto* ui = engine::UiSystem::Of(*e);
  // No frame runs after the riding display is switched on, so the layout is done by hand; the
  // boxes compared below depend on it.
  ui->Layout();
  engine::ScreenBox notice, dashboard;
  ASSERT_TRUE(ui->ScreenBoxOf(toast->children()[0], notice));
  ASSERT_TRUE(ui->ScreenBoxOf(e->Find("Canvas/GamePlay/Dashboard"), dashboard));
  EXPECT_FALSE(notice.Meets(dashboard));
  {
    test::DriverAllocations quiet;
    Run(3);
  }
  for (auto* r : e->roots()) EXPECT_TRUE(r->name != "PhotoToast" || r->destroyed()) << "the toast goes away";
}

// Without a window the key press must not even create the screenshots folder.
TEST_F(PhotoKey, HeadlessThereIsNoPhotoAndNothingBreaks) {
  Open();
  Load();
  engine::Input::SimulateKeyDown("F12");
  Run(2.f / 60);
  EXPECT_FALSE(std::filesystem::exists(dir() / "screenshots"));
}

}  // namespace
