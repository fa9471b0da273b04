// The ad-loading cover's time scale and volume, and the ad test screen.
#include "ads_fixture.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/ads/adload.h"
#include "game/ads/admob_test_call.h"
#include "game/progress/keys.h"

namespace adstest {
namespace {

using AdsPanelsTest = AdsFixture;

TEST_F(AdsPanelsTest, LoadingCoverSlowsAndMutesThenRestores) {
  struct Case {
    float before, volumeBefore, during, after, volumeAfter;
    int sound;
  };
  // The second case is already paused: scale 0 stays 0 throughout, and the volume stays 0
  // afterwards although sound is on. The third starts at volume 0.3 but ends at 1, since the
  // volume afterwards follows the Sound preference and not the earlier level.
  for (Case c : {Case{1, 1, 0.01f, 1, 1, 1}, Case{0, 0, 0, 0, 0, 1}, Case{0.5f, 0.3f, 0.01f, 0.5f, 1, 1},
                 Case{1, 0, 0.01f, 1, 0, 0}}) {
    engine::Prefs::SetInt(game::Keys::Sound, c.sound);
    engine::GameObject* panel = engine->CreateObject("loading_advert_panel");
    panel->SetActive(false);
    // The component goes onto an inactive panel, so the cover first acts at SetActive(true), once
    // the case's scale and volume are in place.
    panel->AddComponent<game::Adload>();
    engine::Time::SetTimeScale(c.before);
    engine::AudioListener::SetVolume(c.volumeBefore);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.during) << c.before;
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    panel->SetActive(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.after) << c.before;
    EXPECT_EQ(engine::AudioListener::volume(), c.volumeAfter) << "paused stays silent, else the sound switch";
  }
}

// The cover may put the old scale back only if nobody changed it meanwhile. The first half goes
// from 0 to 1 under the cover and must end at 1, not the earlier 0; the second goes from 1 to 0
// and must end at 0, not 1.
TEST_F(AdsPanelsTest, LoadingCoverLeavesAPauseChangedUnderItAlone) {
  engine::GameObject* panel = engine->CreateObject("loading_advert_panel");
  panel->SetActive(false);
  panel->AddComponent<game::Adload>();
  // Paused when the cover comes up, resumed before it goes: the ride must not freeze again.
  engine::Time::SetTimeScale(0);
  panel->SetActive(true);
  engine::Time::SetTimeScale(1);
  engine::AudioListener::SetVolume(1);
  panel->SetActive(false);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(engine::AudioListener::volume(), 1);
  // Riding when it comes up, paused while it is up: the pause holds, silent.
  panel->SetActive(true);
  engine::Time::SetTimeScale(0);
  panel->SetActive(false);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
}

TEST_F(AdsPanelsTest, TestScreenDrivesTheAdManagerAndLoadsScenesByName) {
  auto* t = engine->CreateObject("AdmobTest")->AddComponent<game::AdmobTestCall>();
  StartAds();
  // Drops the requests made at start-up, so the three below come from the test screen alone.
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

  // A name that matches no registered scene must leave scene 0, loaded by the fixture, active and
  // log the name in quotes.
  for (const char* bad : {"", "no-such-scene"}) {
    t->sceneToLoad = bad;
    t->SceneLoad();
    EXPECT_EQ(engine->activeScene(), 0) << bad;
    EXPECT_TRUE(engine::Log::Contains(std::string("AdmobTestCall: no scene named '") + bad + "'"));
  }
  t->sceneToLoad = "ride";
  t->SceneLoad();
  // "ride" is registered with index 2 in MakeEngine.
  EXPECT_EQ(engine->activeScene(), 2);
}

}  // namespace
}  // namespace adstest
