// The ad-loading cover's time scale and volume, and the ad test screen.
#include "ads_fixture.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/ads/adload.h"
#include "game/ads/admob_test_call.h"

namespace adstest {
namespace {

using AdsPanelsTest = AdsFixture;

TEST_F(AdsPanelsTest, LoadingCoverSlowsAndMutesThenRestores) {
  struct Case {
    float before, volumeBefore, during, after;
  };
  for (Case c : {Case{1, 1, 0.01f, 1}, Case{0, 0, 0, 0}, Case{0.5f, 0.3f, 0.01f, 0.5f}}) {
    engine::GameObject* panel = engine->CreateObject("loading_advert_panel");
    panel->SetActive(false);
    panel->AddComponent<game::Adload>();
    engine::Time::SetTimeScale(c.before);
    engine::AudioListener::SetVolume(c.volumeBefore);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.during) << c.before;
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    panel->SetActive(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.after) << c.before;
    EXPECT_EQ(engine::AudioListener::volume(), 1) << "always full volume after, also when muted before";
  }
}

TEST_F(AdsPanelsTest, TestScreenDrivesTheAdManagerAndLoadsScenesByName) {
  auto* t = engine->CreateObject("AdmobTest")->AddComponent<game::AdmobTestCall>();
  StartAds();
  Requests();
  t->LoadInterstitial();
  t->LoadBanner();
  t->LoadRewardedBasedVideo();
  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].kind, "interstitial");
  EXPECT_EQ(reqs[1].kind, "banner");
  EXPECT_EQ(reqs[2].kind, "rewarded");
  t->DestroyBanner();
  EXPECT_EQ(game::AdmobManager::instance->bannerView[0], nullptr);

  for (const char* bad : {"", "no-such-scene"}) {
    t->sceneToLoad = bad;
    t->SceneLoad();
    EXPECT_EQ(engine->activeScene(), 0) << bad;
    EXPECT_TRUE(engine::Log::Contains(std::string("AdmobTestCall: no scene named '") + bad + "'"));
  }
  t->sceneToLoad = "ride";
  t->SceneLoad();
  EXPECT_EQ(engine->activeScene(), 2);
}

}  // namespace
}  // namespace adstest
