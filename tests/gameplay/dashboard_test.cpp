// The riding display, the controls and the Back key.
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/bike_gui.h"
#include "game/gameplay/dashboard_readout.h"
#include "kit/chase_camera.h"
#include "kit/minimap.h"
#include "ride_fixture.h"

using namespace engine;
namespace dash = game::dashboard;

namespace test {
namespace {

// The speed decides before the gear does: gear 3 at 0.9 still reads N, while gear 0 at 1.5 reads
// R. The sign counts too, as gear 1 at -5 reads N.
TEST(Dashboard, GearLabel) {
  struct Case {
    int gear;
    float speed;
    const char* text;
    Color color;
  } cases[] = {
      {3, 0.9f, "N", {1, 1, 1, 1}}, {0, 1.5f, "R", {1, 0, 0, 1}}, {2, 1.5f, "2", {0, 1, 0, 1}},
      {0, 0, "N", {1, 1, 1, 1}},    {1, -5, "N", {1, 1, 1, 1}},   {6, 120, "6", {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    dash::GearLabel g = dash::GearLabelFor(c.gear, c.speed);
    EXPECT_EQ(g.text, c.text) << c.gear << " at " << c.speed;
    EXPECT_EQ(g.color.r, c.color.r);
    EXPECT_EQ(g.color.g, c.color.g);
    EXPECT_EQ(g.color.b, c.color.b);
  }
}

// The needle starts at -175 and turns 0.05 degrees per rpm, so 3500 rpm gives 0. 10000 rpm would
// give 325 and stops at 90; -1000 would give -225 and stops at -180, where NaN lands too.
TEST(Dashboard, NeedleAndSpeedDigits) {
  EXPECT_FLOAT_EQ(dash::NeedleAngle(0), -175);
  EXPECT_FLOAT_EQ(dash::NeedleAngle(10000), 90);
  EXPECT_FLOAT_EQ(dash::NeedleAngle(3500), 0);
  EXPECT_FLOAT_EQ(dash::NeedleAngle(-1000), -180);
  EXPECT_FLOAT_EQ(dash::NeedleAngle(std::nanf("")), -180);
  // Digits are cut towards zero, not rounded. A speed beyond int stops at its largest value and
  // NaN gives 0, since converting either directly to int is undefined in C++.
  EXPECT_EQ(dash::SpeedDigits(57.9f), "57");
  EXPECT_EQ(dash::SpeedDigits(-3.7f), "-3");
  EXPECT_EQ(dash::SpeedDigits(0.4f), "0");
  EXPECT_EQ(dash::SpeedDigits(1e20f), "2147483647");
  EXPECT_EQ(dash::SpeedDigits(std::nanf("")), "0");
}

TEST_F(Ride, DisplayFollowsTheBike) {
  Load();
  Run(3.5f);
  gm->Accelration(1);
  Run(3);
  kit::MotorbikeController* b = bike();
  ASSERT_NE(b, nullptr);
  EXPECT_GT(b->speed, 15);
  EXPECT_GE(b->currentGear, 1);
  EXPECT_EQ(gm->speedText->text, dash::SpeedDigits(b->speed));
  EXPECT_EQ(gm->GearText->text, std::to_string(b->currentGear));
  EXPECT_EQ(gm->gearst, b->currentGear);
  EXPECT_FLOAT_EQ(gm->thisAngle, dash::NeedleAngle(b->engineRPM));
  Vec3 needle = gm->tachometerNeedle->gameObject()->localEulerAngles();
  // The needle turns against the sign of thisAngle, and Euler angles may come back a full turn
  // apart, so both sides are brought into 0 to 360. For thisAngle 90, a needle at -90 or at 270
  // gives 270 on both sides.
  EXPECT_NEAR(std::fmod(needle.z + 360, 360), std::fmod(-gm->thisAngle + 720, 360), 0.01f);
  EXPECT_FLOAT_EQ(gm->barShiftGUI->fillAmount(), b->boostReserve / 100);
}

TEST_F(Ride, ControlsDriveTheCurrentBike) {
  Load();
  Run(3.5f);
  gm->Accelration(0.7f);
  gm->Brake(0.2f);
  gm->HandBrake(true);
  gm->Nitro(true);
  gm->Steering(-0.5f);
  // No frame runs between the calls and these checks, so each operation must reach the controller
  // at once.
  kit::MotorbikeController* b = bike();
  EXPECT_FLOAT_EQ(b->throttleInput, 0.7f);
  EXPECT_FLOAT_EQ(b->backwardInput, 0.2f);
  EXPECT_TRUE(b->handBrake);
  EXPECT_TRUE(b->boosting);
  EXPECT_FLOAT_EQ(b->steerInput, -0.5f);
  gm->reset_all_inputs();
  EXPECT_EQ(b->throttleInput, 0);
  EXPECT_EQ(b->backwardInput, 0);
  EXPECT_FALSE(b->handBrake);
  EXPECT_FALSE(b->boosting);
  EXPECT_EQ(b->steerInput, 0);

  gm->ControlType(true);
  EXPECT_TRUE(b->tiltSteering);
  EXPECT_FALSE(Shown(gm->LRBtn));
  gm->ControlType(false);
  EXPECT_FALSE(b->tiltSteering);
  EXPECT_TRUE(Shown(gm->LRBtn));

  // A new bike is driven from the moment it exists.
  gm->CreatePlayer();
  gm->Accelration(1);
  // The controller is fetched again because b belongs to the bike from before CreatePlayer.
  EXPECT_EQ(gm->Player->GetComponent<kit::MotorbikeController>()->throttleInput, 1);
}

TEST_F(Ride, KeyboardDrivesTheSameOperations) {
  Load();
  Run(3.5f);
  // No key-up is sent: the simulated press lasts one frame, and the second frame sees the key
  // released.
  Input::SimulateKeyDown("W");
  e->Frame(1.f / 60);
  EXPECT_EQ(bike()->throttleInput, 1);
  e->Frame(1.f / 60);  // released
  EXPECT_EQ(bike()->throttleInput, 0);
  auto* chase = gm->mainCamera->GetComponent<kit::ChaseCamera>();
  int view = chase->view;
  Press("C");
  EXPECT_EQ(chase->view, (view + 1) % static_cast<int>(chase->views.size()));
  GameObject* help = e->FindRoot("Canvas")->Find("Help");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->activeSelf());
  Press("F1");
  EXPECT_TRUE(help->activeSelf());
}

TEST_F(Ride, ResetAndCameraViews) {
  Load();
  Run(3.5f);
  GameObject* b = gm->Player.get();
  // Turned 70 degrees and leaning 40, so the checks show that a reset clears the heading as well
  // as the lean: up is world up, forward is +Z, and the bike stands 1.5 higher.
  b->SetEulerAngles({0, 70, 40});
  float y = b->position().y;
  gm->Reset_player();
  EXPECT_NEAR(b->position().y, y + 1.5f, 1e-3f);
  EXPECT_NEAR(b->up().y, 1, 1e-4f);
  EXPECT_NEAR(b->forward().z, 1, 1e-4f);
  auto* chase = gm->mainCamera->GetComponent<kit::ChaseCamera>();
  ASSERT_GE(chase->views.size(), 3u);
  std::vector<Vec3> places;
  for (size_t i = 0; i < chase->views.size(); ++i) {
    // The camera needs time to reach its view before its place is recorded. With one change per
    // view, the last change leads back to view 0.
    Run(0.5f);
    places.push_back(gm->mainCamera->position());
    gm->ChangeCamera();
  }
  EXPECT_EQ(chase->view, 0) << "cycled round";
  for (size_t i = 1; i < places.size(); ++i) EXPECT_GT(glm::length(places[i] - places[0]), 0.5f);
}

TEST_F(Ride, MiniMapShowsTheRoadsAndFollowsEachNewBike) {
  Load();
  Run(3.5f);
  auto* map = gm->MiniMap->GetComponent<kit::MiniMap>();
  ASSERT_NE(map, nullptr);
  EXPECT_GT(map->roadCount(), 4);
  EXPECT_EQ(map->target.get(), gm->Player.get());
  // The map must take the new bike as its target within the call, as no frame runs before the
  // check.
  gm->CreatePlayer();
  EXPECT_EQ(map->target.get(), gm->Player.get());
  // Hiding switches off the canvas component, so the check reads enabled() and not whether the
  // object is active. It relies on the canvas being on the second child.
  auto* canvas = gm->MiniMap->child(1)->GetComponent<Canvas>();
  gm->HideMiniMap();
  EXPECT_FALSE(canvas->enabled());
  gm->ShowMiniMap();
  EXPECT_TRUE(canvas->enabled());
}

TEST_F(Ride, BackKeyGoesToTheFirstPanelThatWantsIt) {
  Load();
  Run(3.5f);
  // Panels are switched on directly, so the test sets up combinations without going through the
  // manager's own methods.
  auto show = [](const Ref<GameObject>& g, bool on) { g->SetActive(on); };

  // Pause and the city chooser both up: only the pause panel reacts.
  show(gm->PausePanel, true);
  show(gm->CitySelectionPanel, true);
  // One press may close one panel; the city chooser has to wait for the next.
  Press("Escape");
  EXPECT_FALSE(Shown(gm->PausePanel));
  EXPECT_TRUE(Shown(gm->CitySelectionPanel));
  Press("Escape");
  EXPECT_FALSE(Shown(gm->CitySelectionPanel));

  show(gm->BikeSelectionPanel, true);
  show(gm->CitySelectionPanel, true);
  Press("Escape");
  EXPECT_FALSE(Shown(gm->BikeSelectionPanel));
  EXPECT_TRUE(Shown(gm->CitySelectionPanel));
  // The city chooser is still up from the step before and would take the next Escape itself.
  gm->CitySelectPanelStatus(false);

  // Each blocker swallows the key without opening the quit panel, and is hidden again so that the
  // next one is tried alone.
  for (auto* blocker : {&gm->Fuel_Panel, &gm->loading_advert_panel}) {
    show(*blocker, true);
    Press("Escape");
    EXPECT_FALSE(Shown(gm->Quit_panel)) << "the Back key does nothing";
    show(*blocker, false);
  }
  // With no other panel up, the key opens the quit panel, and pressed again closes it.
  Press("Escape");
  EXPECT_TRUE(Shown(gm->Quit_panel));
  Press("Escape");
  EXPECT_FALSE(Shown(gm->Quit_panel));
}

TEST_F(Ride, RateButtonGoesOnceThePlayerWasAsked) {
  // Set before Load, so that the scene starts with the stored answer.
  Prefs::SetInt("review", 2);
  Load();
  Run(3.5f);
  EXPECT_FALSE(Shown(gm->rateBtns[0]));
  EXPECT_TRUE(Log::Contains("aasaaaa"));
}

TEST_F(Ride, NoBikeStillLetsPanelsClose) {
  Load();
  Run(0.2f);  // before the bike exists
  gm->PausePanel->SetActive(true);
  Press("Escape");
  EXPECT_FALSE(Shown(gm->PausePanel));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST_F(Ride, BikeGuiShowsItsOwnBike) {
  Load();
  Run(3.5f);
  GameObject* g = gm->Player.get();
  auto* gui = g->AddComponent<game::BikeGUI>();
  GameObject* bar = e->CreateObject("Bar");
  GameObject* needle = e->CreateObject("Needle");
  // The widgets are bare objects made here and bound before the next frame runs, so the values
  // checked below come from this component and not from the ride's display.
  gui->barShiftGUI = bar->AddComponent<Image>();
  gui->tachometerNeedle = needle->AddComponent<Image>();
  gui->speedText = e->CreateObject("Speed")->AddComponent<Text>();
  gui->GearText = e->CreateObject("Gear")->AddComponent<Text>();
  gm->Accelration(1);
  gm->Nitro(true);
  Run(1.5f);
  kit::MotorbikeController* b = bike();
  EXPECT_EQ(gui->speedText->text, dash::SpeedDigits(b->speed));
  EXPECT_EQ(gui->GearText->text, dash::GearLabelFor(b->currentGear, b->speed).text);
  EXPECT_FLOAT_EQ(gui->thisAngle, dash::NeedleAngle(b->engineRPM));
  // Makes sure nitro has used some of the reserve; with a full one, the width below would be 1
  // whether or not the component set it.
  EXPECT_LT(b->boostReserve, 100);
  EXPECT_NEAR(bar->localScale().x, b->boostReserve / 100, 1e-4f) << "the bar's width, not a fill";
  // The fill stays whole here, while the manager's own bar shows the reserve by its fill.
  EXPECT_FLOAT_EQ(gui->barShiftGUI->fillAmount(), 1);
}

}  // namespace
}  // namespace test
