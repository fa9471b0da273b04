// Building a ride: the start-up timeline, cities and their traffic maps, the bike, the traffic
// fill, the city chooser, the sound toggle, click analytics, and damaged stored selections.
#include "engine/audio/audio_listener.h"
#include "game/gameplay/ride_loading_bar.h"
#include "game/options/option_values.h"
#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

constexpr const char* kCity0 = "City0 Low-poly town";

TEST_F(Ride, StartUpTimeline) {
  Prefs::SetInt("MainMenu", 1);
  Prefs::SetInt("mNo", 4);
  Prefs::SetInt("AdForFuel", 1);
  Prefs::SetInt("AdForCar", 1);
  Load();
  Run(0.1f);
  EXPECT_EQ(Prefs::GetInt("MainMenu", -1), 0);
  EXPECT_EQ(Prefs::GetInt("mNo", -1), 0);
  EXPECT_EQ(Prefs::GetInt("AdForFuel", -1), 0);
  EXPECT_EQ(Prefs::GetInt("AdForCar", -1), 0);
  EXPECT_EQ(gm->Cash_text->text, "100") << "fresh store shows the default balance";
  EXPECT_TRUE(Shown(gm->LoadingPanel));
  EXPECT_FALSE(Shown(gm->GamePlay));
  EXPECT_FALSE(Shown(gm->PausePanel));
  EXPECT_FALSE(Shown(gm->Quit_panel));
  EXPECT_EQ(links.interstitialRequests, 1);
  EXPECT_EQ(links.bannerResets, 1);
  EXPECT_FALSE(gm->Player) << "nothing is built in the first second";

  Run(1.0f);  // t = 1.1: the build routine has run its first step
  ASSERT_TRUE(gm->Player);
  ASSERT_NE(bike(), nullptr);
  EXPECT_EQ(Count(kCity0), 1);
  EXPECT_EQ(links.maps, std::vector<int>{1});
  EXPECT_NEAR(gm->Player->position().x, gm->position_to_create_player[0]->position().x, 0.5f);
  EXPECT_TRUE(gm->TransformForTraffic->parent() == gm->Player.get());
  EXPECT_TRUE(Shown(gm->LoadingPanel));

  Run(2.0f);  // t = 3.1: the riding display is open
  EXPECT_FALSE(Shown(gm->LoadingPanel));
  EXPECT_TRUE(Shown(gm->GamePlay));
  EXPECT_TRUE(gm->IsInvoking("Timer_Start"));
  EXPECT_FALSE(gm->IsInvoking("RandomMission")) << "free ride offers no missions";
  EXPECT_TRUE(Shown(gm->cityPng));
  EXPECT_EQ(gm->trafficFillCount(), 0);

  Run(1.1f);  // t = 4.2: 3 s after the city went on, the roads are filled
  EXPECT_EQ(gm->trafficFillCount(), 1);
  EXPECT_EQ(links.vehicles, 15);
}

// The traffic density the player stored is the count the ride fills the roads to.
TEST_F(Ride, TheStoredTrafficDensityIsTheFill) {
  namespace options = game::options;
  for (int density : {40, 150}) {
    Prefs::SetInt(options::OptionKeys::Traffic, density);
    options::Apply(options::Load(), nullptr);
    links.vehicles = 0;
    Load();
    Run(4.2f);
    EXPECT_EQ(links.vehicles, density);
  }
  options::Current() = options::OptionValues{};
}

TEST_F(Ride, MissionModeSchedulesTheFirstOfferAndHidesTheCityButton) {
  Prefs::SetInt("LevelMode", 1);
  Load();
  Run(3.1f);
  EXPECT_TRUE(gm->IsInvoking("RandomMission"));
  EXPECT_FALSE(Shown(gm->cityPng));
  Run(11.8f);
  EXPECT_TRUE(gm->IsInvoking("RandomMission"));
  Run(0.3f);
  EXPECT_FALSE(gm->IsInvoking("RandomMission")) << "fired 12 s after the display opened";
  EXPECT_TRUE(Log::Contains(" Mission no.............."));
}

struct CityMap {
  int city;
  int map;
  const char* root;
};
void PrintTo(const CityMap& c, std::ostream* os) { *os << c.root; }

// Each city is loaded by a test of its own: the cities are large, and tests run side by side.
class CitySwitch : public Ride, public ::testing::WithParamInterface<CityMap> {};

TEST_P(CitySwitch, SelectsItsTrafficMapAndIsTheOnlyCityOn) {
  const CityMap& c = GetParam();
  Load();
  Run(3.5f);
  links.maps.clear();
  gm->SelectCity(c.city);
  Run(0.1f);
  EXPECT_EQ(links.maps, std::vector<int>{c.map});
  EXPECT_EQ(gm->cityNo, c.city);
  EXPECT_EQ(Prefs::GetInt("CityNo"), c.city);
  GameObject* city = e->FindRoot(c.root);
  ASSERT_NE(city, nullptr) << c.root;
  EXPECT_TRUE(city->activeSelf()) << c.root;
  int active = 0;
  for (auto* r : e->roots())
    if (r->name.rfind("City", 0) == 0 && r->activeSelf() && !r->destroyed()) ++active;
  EXPECT_EQ(active, 1) << "only this city is on";
  if (c.city == 1) {
    EXPECT_TRUE(Log::Contains("cityNo  1  In mega city"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cities, CitySwitch,
                         ::testing::Values(CityMap{0, 1, kCity0}, CityMap{1, 0, "City1 Mega city"},
                                           CityMap{2, 2, "City2 Harbour"}, CityMap{3, 3, "City3 Hills"}),
                         [](const ::testing::TestParamInfo<CityMap>& info) {
                           return "City" + std::to_string(info.param.city);
                         });

TEST_F(Ride, SwitchingCityRebuildsBikeAndTrafficWithOneInstanceOfTheTemplateCity) {
  Load();
  Run(4.5f);
  GameObject* firstBike = gm->Player.get();
  int despawns = links.despawns;
  gm->SelectCity(2);
  EXPECT_EQ(links.despawns, despawns + 1) << "traffic goes at once";
  EXPECT_EQ(links.vehicles, 0);
  EXPECT_TRUE(Shown(gm->loadingTwo));
  EXPECT_FALSE(Shown(gm->CitySelectionPanel));
  Run(0.1f);
  EXPECT_EQ(Count(kCity0), 0);
  EXPECT_NE(gm->Player.get(), firstBike);
  EXPECT_NEAR(gm->Player->position().x, gm->position_to_create_player[2]->position().x, 0.5f);
  Run(1.85f);
  EXPECT_TRUE(Shown(gm->loadingTwo));
  Run(0.15f);
  EXPECT_FALSE(Shown(gm->loadingTwo)) << "closed 2 s after the switch";

  gm->SelectCity(0);
  Run(0.1f);
  gm->SelectCity(0);  // and once more while the first is fresh
  Run(0.1f);
  EXPECT_EQ(Count(kCity0), 1);
  EXPECT_FALSE(e->FindRoot("City2 Harbour")->activeSelf());
}

// The in-game switch covers the new city with the ride's own loading screen, its bar rising from
// the switch until the cover lifts.
TEST_F(Ride, TheCitySwitchShowsTheLoadingScreenWithARisingBar) {
  Load();
  Run(4.5f);
  gm->SelectCity(3);
  auto* bar = gm->loadingTwo ? gm->loadingTwo->GetComponent<game::RideLoadingBar>() : nullptr;
  ASSERT_NE(bar, nullptr) << "the switch's cover has the bar";
  ASSERT_TRUE(bar->fill);
  EXPECT_EQ(bar->fill.get(), gm->loadingTwo->Find("Progress/Fill")->GetComponent<engine::Image>());
  ASSERT_NE(gm->LoadingPanel->Find("Progress/Fill"), nullptr) << "the opening's screen has the same parts";
  std::vector<float> fills;
  while (Shown(gm->loadingTwo) && fills.size() < 200) {
    e->Frame(1.f / 60);
    fills.push_back(bar->fill->fillAmount());
  }
  ASSERT_GE(fills.size(), 100u);
  for (size_t i = 1; i < fills.size(); ++i) ASSERT_GE(fills[i], fills[i - 1]) << "frame " << i;
  EXPECT_GT(fills[fills.size() - 2], 0.95f) << "full as the cover lifts";
  EXPECT_LT(fills.front(), 0.9f);
}

TEST_F(Ride, ASecondScheduledTrafficFillReplacesTheFirst) {
  Load();
  Run(4.5f);
  int fills = gm->trafficFillCount();
  gm->SelectCity(2);
  Run(1.5f);
  gm->SelectCity(3);  // before the first fill fires
  Run(2.0f);
  EXPECT_EQ(gm->trafficFillCount(), fills) << "the first fill was cancelled";
  Run(1.1f);
  EXPECT_EQ(gm->trafficFillCount(), fills + 1);
  EXPECT_EQ(links.vehicles, 15);
}

TEST_F(Ride, TrafficFillStopsOnAFullMap) {
  links.roomFor = 4;
  Load();
  Run(4.5f);
  EXPECT_EQ(links.vehicles, 4);
  EXPECT_LT(links.spawns, 200) << "a bounded number of requests";
  EXPECT_TRUE(Log::Contains("Traffic fill stopped at 4 vehicles"));
}

TEST_F(Ride, DamagedStoredSelectionsFallBackToTheFirst) {
  Prefs::SetInt("CityNo", 99);
  Prefs::SetInt("PlayerNo", -3);
  Load();
  Run(1.2f);
  EXPECT_EQ(gm->cityNo, 0);
  EXPECT_EQ(gm->PlayerNo, 0);
  EXPECT_EQ(Count(kCity0), 1);
  ASSERT_TRUE(gm->Player);
  EXPECT_EQ(gm->Player->name, "Bike 0");
  EXPECT_TRUE(Log::Contains("Stored city number 99 is not a city of this scene"));
  EXPECT_TRUE(Log::Contains("Stored bike number -3 is not a bike of this scene"));
}

TEST_F(Ride, StoredBikeNumberPicksTheTemplate) {
  Prefs::SetInt("PlayerNo", 7);
  Load();
  Run(1.2f);
  ASSERT_TRUE(gm->Player);
  EXPECT_EQ(gm->Player->name, "Bike 7");
  EXPECT_EQ(gm->PlayerNo, 7);
  EXPECT_FLOAT_EQ(bike()->maxSpeed, 15 * 7 + 60);
  EXPECT_FLOAT_EQ(bike()->engineTorque, 7 * 7 + 35);
}

TEST_F(Ride, CityChooserPausesAndSilencesTheGame) {
  Load();
  Run(3.5f);
  gm->CitySelectPanelStatus(true);
  EXPECT_TRUE(Shown(gm->CitySelectionPanel));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(AudioListener::volume(), 0);
  EXPECT_EQ(links.interstitialShows, 1);
  gm->CitySelectPanelStatus(false);
  EXPECT_FALSE(Shown(gm->CitySelectionPanel));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(Ride, SoundToggleAndClickAnalytics) {
  Load();
  Run(0.1f);
  gm->SoundSet();
  EXPECT_EQ(AudioListener::volume(), 0);
  EXPECT_TRUE(Shown(gm->SoundOffObj));
  gm->SoundSet();
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_FALSE(Shown(gm->SoundOffObj));
  AudioListener::SetVolume(0.5f);  // the stored switch decides, not what the listener is at
  gm->SoundSet();
  EXPECT_EQ(AudioListener::volume(), 0);

  gm->FireBaseEvenetClick("Camera");
  ASSERT_EQ(links.events.size(), 1u);
  EXPECT_EQ(links.events[0].first, "ButtonClicked");
  game::AnalyticsService::Params expected{{"ScreenName", "Gameplay"}, {"ButtonClicked", "Camera"}};
  EXPECT_EQ(links.events[0].second, expected);
}

TEST_F(Ride, EveryFieldIsRegisteredInDeclarationOrder) {
  const TypeInfo& t = game::GameManager::StaticType();
  const char* order[] = {"position_to_create_player",
                         "TransformForTraffic",
                         "City",
                         "Cash_text",
                         "PlayerNo",
                         "PausePanel",
                         "cityPng",
                         "tachometerNeedle",
                         "MiniMap",
                         "Fill_fuel_start",
                         "fuel",
                         "Cash_text_win",
                         "timerString",
                         "BlackScreen",
                         "respawingOnce",
                         "PriceVideosText",
                         "a"};
  int last = -1;
  for (const char* name : order) {
    int at = -1;
    for (size_t i = 0; i < t.fields.size(); ++i)
      if (t.fields[i].name == name) at = static_cast<int>(i);
    ASSERT_GE(at, 0) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
  EXPECT_NE(t.field("Instance"), nullptr);
  Load();
  EXPECT_EQ(t.instance(), gm);
}

}  // namespace
}  // namespace test
