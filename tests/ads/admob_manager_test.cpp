// The ad manager against the scripted network: start-up requests, slots,
// rotation on failure, the delayed interstitial, rewarded shows and payouts.
#include <algorithm>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"

namespace adstest {
namespace {

using game::AdmobManager;
using sdk::ads::AdKind;

// The index is the slot: kI[1] is the unit expected for interstitial slot 1. The arrays below work
// the same way.
const std::string kI[] = {"ca-app-pub-5550123400000042/1000000001", "ca-app-pub-5550123400000042/1000000002",
                          "ca-app-pub-5550123400000042/1000000003"};
const std::string kB[] = {"ca-app-pub-5550123400000042/2000000001", "ca-app-pub-5550123400000042/2000000002",
                          "ca-app-pub-5550123400000042/2000000003"};
const std::string kR[] = {"ca-app-pub-5550123400000042/3000000001", "ca-app-pub-5550123400000042/3000000002",
                          "ca-app-pub-5550123400000042/3000000003"};
const std::string kRI[] = {"ca-app-pub-5550123400000042/4000000001", "ca-app-pub-5550123400000042/4000000002",
                           "ca-app-pub-5550123400000042/4000000003"};
// The extras expected on interstitial, banner and rewarded requests; rewarded interstitials are
// expected to carry none.
const std::vector<std::pair<std::string, std::string>> kNpa1{{"npa", "1"}};

// Matches a whole line exactly, for tests that care about one line and not about the full log.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using AdmobManagerTest = AdsFixture;

TEST_F(AdmobManagerTest, FreshInstallRequestsThreeOfEachAndNoBanner) {
  AdmobManager* ads = StartAds();
  ASSERT_NE(ads, nullptr);
  const std::vector<Request> want{
      {"interstitial", kI[0], kNpa1},
      {"interstitial", kI[1], kNpa1},
      {"interstitial", kI[2], kNpa1},
      {"rewarded", kR[0], kNpa1},
      {"rewarded", kR[1], kNpa1},
      {"rewarded", kR[2], kNpa1},
      {"rewarded_interstitial", kRI[0], {}},
  };
  // Comparing the whole list fixes order and count, so a stray banner request would fail here as
  // well.
  EXPECT_EQ(Requests(), want);
  // Start-up walks slots 0, 1 and 2 and leaves the index on the last one. Later tests rely on this
  // starting value of 2.
  EXPECT_EQ(AdmobManager::intersNo, 2);
  EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 2);
  EXPECT_EQ(AdmobManager::bannerNo, 0);
  EXPECT_EQ(AdmobManager::rewardInterBasedVideoNo, 0);
  const std::vector<std::string> log{"<color=red>Request: </color> 0",
                                     "<color=red>Request: </color> 1",
                                     "<color=red>Request: </color> 2",
                                     "Request Reward",
                                     "<color=red>Rewarded Video Request: </color> 0",
                                     "Request Reward",
                                     "<color=red>Rewarded Video Request: </color> 1",
                                     "Request Reward",
                                     "<color=red>Rewarded Video Request: </color> 2"};
  EXPECT_EQ(LogLines(), log);
}

TEST_F(AdmobManagerTest, BannerAtStartOnlyAfterConsentAndWhenAsked) {
  struct Case {
    int yesCallpref;
    bool loadBannerInStart;
    bool banner;
  };
  // All four combinations of consent and flag; only consent 1 with the flag set gives a banner.
  for (Case c : {Case{0, true, false}, Case{1, true, true}, Case{1, false, false}, Case{0, false, false}}) {
    engine::Prefs::SetInt("yesCallpref", c.yesCallpref);
    // The preference is written before the restart and the flag is set before StartAds, because
    // the decision falls during start-up.
    Restart();
    AdmobManager::instance->loadBannerInStart = c.loadBannerInStart;
    StartAds();
    auto reqs = Requests();
    const bool banner =
        std::any_of(reqs.begin(), reqs.end(), [](const Request& r) { return r.kind == "banner"; });
    EXPECT_EQ(banner, c.banner) << c.yesCallpref << " " << c.loadBannerInStart;
    if (banner) {
      // Entries 0 to 2 are the three interstitial requests, so the banner is the fourth.
      EXPECT_EQ(reqs[3], (Request{"banner", kB[0], kNpa1}));  // after the interstitials
    }
  }
}

TEST_F(AdmobManagerTest, InterstitialShowsFromFirstLoadedSlotThroughTheDelayedRoutine) {
  AddMenu();
  engine::Prefs::SetInt("MainMenu", 1);
  AdmobManager* ads = StartAds();
  // Takes the start-up requests off the record, so that later checks see only new ones.
  Requests();
  Finish(AdKind::Interstitial, 1, true);  // slot 0 still loading
  engine::GameObject* cover = AdsTestMenu::Instance->loading_advert_panel.get();
  engine::Time::SetTimeScale(0);  // paused: the routine waits in real time
  ads->ShowInterstitial();
  auto log = LogLines();
  EXPECT_TRUE(Has(log, "Interstitial"));
  EXPECT_TRUE(Has(log, "<color=red>Show: </color> 1"));
  // The cover appears within the call itself, well before the ad does.
  EXPECT_TRUE(cover->activeSelf());
  // The checks bracket each step in real time from the call: no ad at 1.9 s, ad up at 2.1 s, cover
  // gone but no reload yet at 3.1 s, and slot 1 requested again by 5.1 s.
  Seconds(1.9f);
  EXPECT_FALSE(net->shown());
  Seconds(0.2f);
  ASSERT_TRUE(net->shown());
  EXPECT_EQ(net->shown()->kind, AdKind::Interstitial);
  EXPECT_EQ(net->shown()->tag, 1);
  EXPECT_TRUE(cover->activeSelf());
  Seconds(1.0f);
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_TRUE(Requests().empty());
  Seconds(2.0f);
  EXPECT_EQ(Requests(), (std::vector<Request>{{"interstitial", kI[1], kNpa1}}));
  // The index has moved from 2, where start-up left it, to the slot that was shown.
  EXPECT_EQ(AdmobManager::intersNo, 1);
  EXPECT_EQ(ads->interstitial[1]->tag, 1);
  EXPECT_TRUE(ads->interstitial[1]->loading());
}

// All three slots are still loading, so none can be shown. The index is 2 after start-up, which
// makes slot 2 the one requested.
TEST_F(AdmobManagerTest, InterstitialWithNothingLoadedRequestsTheCurrentSlotOnly) {
  AddRide();
  AdmobManager* ads = StartAds();
  Requests();
  ads->ShowInterstitial();
  EXPECT_EQ(Requests(), (std::vector<Request>{{"interstitial", kI[2], kNpa1}}));
  EXPECT_FALSE(AdsTestRide::Instance->loading_advert_panel->activeSelf());
  // Longer than the whole delayed show of the test above, so a routine started by mistake would
  // have shown an ad or sent a request by now.
  Seconds(6);
  EXPECT_FALSE(net->shown());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(AdmobManagerTest, BannerFailuresRotateThroughTheSlotsWithoutEnd) {
  // With consent given, start-up requests banner slot 0, the load that the first step below fails.
  engine::Prefs::SetInt("yesCallpref", 1);
  Restart();
  AdmobManager* ads = StartAds();
  Requests();
  struct Step {
    int failSlot, nextNo;
  };
  // Each failure moves on by one and wraps: 0 to 1, 1 to 2, 2 back to 0.
  for (Step s : {Step{0, 1}, Step{1, 2}, Step{2, 0}}) {
    Finish(AdKind::Banner, s.failSlot, false);
    EXPECT_EQ(AdmobManager::bannerNo, s.nextNo);
    // Exactly one new request per failure, for the next slot's unit.
    EXPECT_EQ(Requests(), (std::vector<Request>{{"banner", kB[s.nextNo], kNpa1}}));
    EXPECT_TRUE(Has(LogLines(), "HandleFailedToReceiveAd event received with message: "));
  }
  EXPECT_TRUE(ads->bannerView[0]->loading());  // slot 0 asked for again
  // A failed view stays in its slot until that slot is requested again.
  Finish(AdKind::Banner, 0, false);
  EXPECT_NE(ads->bannerView[0], nullptr);
  EXPECT_FALSE(ads->bannerView[0]->IsLoaded());
}

TEST_F(AdmobManagerTest, BannerShowHideDestroyActOnTheFirstSlotHoldingAView) {
  AdmobManager* ads = StartAds();
  LogLines();
  ads->HideBannerAd();  // nothing ever requested: only the log line
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Banner Hidden"}));
  ads->RequestBanner();
  // Moved by hand, so the second request fills slot 1 while slot 0 still holds its view.
  AdmobManager::bannerNo = 1;
  ads->RequestBanner();
  Finish(AdKind::Banner, 0, true);
  Finish(AdKind::Banner, 1, true);
  ads->HideBannerAd();
  EXPECT_TRUE(ads->bannerView[0]->hidden());
  // Slot 1 is loaded too, but the call stops at the first view it finds.
  EXPECT_FALSE(ads->bannerView[1]->hidden());
  ads->ShowBannerAd();
  EXPECT_FALSE(ads->bannerView[0]->hidden());
  // A destroyed slot counts as empty: the next destroy reaches slot 1.
  auto first = ads->bannerView[0];
  ads->DestroyBannerAd();
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(ads->bannerView[0], nullptr);
  ads->HideBannerAd();
  EXPECT_TRUE(ads->bannerView[1]->hidden());
}

TEST_F(AdmobManagerTest, StandardBannerSizeFollowsTheSetting) {
  using game::BannerAdSizes;
  using sdk::ads::AdSize;
  struct Case {
    BannerAdSizes setting;
    AdSize size;
  };
  AdmobManager* ads = StartAds();
  for (Case c :
       {Case{BannerAdSizes::StandardBanner_320x50, {320, 50}},
        Case{BannerAdSizes::LargeBanner_320x100, {320, 100}},
        Case{BannerAdSizes::IABMediumRectangle_300x250, {300, 250}},
        Case{BannerAdSizes::IABBanner_468x60, {468, 60}}, Case{BannerAdSizes::Leaderboard_728x90, {728, 90}},
        Case{BannerAdSizes::SmartBanner, AdSize::SmartBanner()}}) {
    ads->bannerAdsize = c.setting;
    // No load fails here, so the index stays 0 and each request puts a new view in slot 0. Its
    // size can be read without finishing the load.
    ads->RequestBanner();
    EXPECT_EQ(ads->bannerView[0]->size(), c.size) << static_cast<int>(c.setting);
    EXPECT_EQ(ads->bannerView[0]->position(), sdk::ads::AdPosition::Bottom);
  }
  // The negative height tells truncation from rounding down, which would give -51 instead of -50.
  ads->RequestBanner({300.9f, -50.7f}, {10.99f, 20.5f});  // truncated towards zero
  EXPECT_EQ(ads->bannerView[0]->size(), (AdSize{300, -50}));
  EXPECT_EQ(ads->bannerView[0]->x(), 10);
  EXPECT_EQ(ads->bannerView[0]->y(), 20);
  // The third argument makes the view start hidden.
  ads->RequestBanner(AdSize::Leaderboard(), sdk::ads::AdPosition::Top, true);
  EXPECT_TRUE(ads->bannerView[0]->hidden());
}

TEST_F(AdmobManagerTest, OfflineRewardedShowDoesNothingAtAll) {
  AdmobManager* ads = StartAds();
  // A rewarded ad is ready, so the silence below comes from being offline and not from having
  // nothing to show.
  Finish(AdKind::Rewarded, 0, true);
  Requests();
  LogLines();
  host->SetNetworkOverride(false);
  ads->ShowRewardBasedVideo();
  // Not even a log line, unlike HideBannerAd, which logs when there is nothing to hide.
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(net->shown());
}

TEST_F(AdmobManagerTest, RewardedLoadFailuresAdvanceTheSharedIndex) {
  StartAds();
  std::vector<int> seen;
  for (int slot : {0, 1, 2}) {
    Finish(AdKind::Rewarded, slot, false);
    seen.push_back(AdmobManager::rewardBasedVideoNo);
  }
  // The index is 2 after start-up, so the first failure wraps it to 0 and the next two take it to
  // 1 and 2.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Requests().size() == 7);  // start-up only: failures ask for nothing
}

TEST_F(AdmobManagerTest, RewardedVideoPaysOnlyWhenEarnedAndReloadsTheSlotTwice) {
  AddRide();
  engine::Prefs::SetInt("AdForCoin", 1);
  AdmobManager* ads = StartAds();
  // Only slot 1 is ready, so the show has to skip slot 0 and set the index to 1.
  Finish(AdKind::Rewarded, 1, true);
  Requests();
  LogLines();
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 1);
  ASSERT_TRUE(net->shown());
  EXPECT_EQ(net->shown()->kind, AdKind::Rewarded);
  // First reload: the slot is requested again while its ad is still on screen.
  EXPECT_EQ(Requests(), (std::vector<Request>{{"rewarded", kR[1], kNpa1}}));
  EXPECT_TRUE(Has(LogLines(), "<color=red>Rewarded Video Show: </color> 1"));
  ASSERT_TRUE(net->FinishShown(true));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ride.RewardForCoin"}));
  // Second reload of the same slot, once the ad has closed.
  EXPECT_EQ(Requests(), (std::vector<Request>{{"rewarded", kR[1], kNpa1}}));
  auto log = LogLines();
  EXPECT_TRUE(Has(log, "Reward"));
  EXPECT_TRUE(Has(log, "HandleRewardedAdClosed event received"));

  // Closed early: nothing paid.
  Calls().clear();
  // Loads slot 1 again for a second show. AdForCoin is still 1, so only the early close can
  // explain the missing payout.
  Finish(AdKind::Rewarded, 1, true);
  ads->ShowRewardBasedVideo();
  ASSERT_TRUE(net->FinishShown(false));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AdmobManagerTest, RewardDispatchPaysEveryFlagToTheFirstLiveController) {
  struct Case {
    const char* what;
    bool menu, ride;
    int car, coin, fuel;
    std::vector<std::string> paid;
  };
  // The rows show where each flag pays. Coin pays the ride only, and nothing when just the menu is
  // live. Fuel pays the menu when both are live and the ride when it is alone. Car pays whichever
  // one is live. Flags are handled independently, so one video can pay twice, coin first.
  const Case cases[] = {
      {"coin and fuel, both live", true, true, 0, 1, 1, {"ride.RewardForCoin", "menu.RewardForCOIN"}},
      {"in the ride a fuel video fills the fuel",
       false,
       true,
       0,
       1,
       1,
       {"ride.RewardForCoin", "ride.RewardedFuel"}},
      {"menu car video", true, false, 1, 0, 0, {"menu.RewardForCar"}},
      {"in the ride a bike video counts for the ride", false, true, 1, 0, 0, {"ride.RewardForCar"}},
      {"menu coin video", true, false, 0, 0, 1, {"menu.RewardForCOIN"}},
      {"coin flag with no ride live pays nothing", true, false, 0, 1, 0, {}},
      {"no flags", true, true, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh start: a menu left over from the first row would take the fuel reward
    // that the second row expects in the ride.
    Restart();
    if (c.menu) AddMenu();
    if (c.ride) AddRide();
    engine::Prefs::SetInt("AdForCar", c.car);
    engine::Prefs::SetInt("AdForCoin", c.coin);
    engine::Prefs::SetInt("AdForFuel", c.fuel);
    Calls().clear();
    // Called directly, with no ad shown, so that only the dispatch is tested.
    StartAds()->GiveReward();
    EXPECT_EQ(Calls(), c.paid) << c.what;
    // Only the coin flag is read back here.
    EXPECT_EQ(engine::Prefs::GetInt("AdForCoin"), c.coin) << "flags are never cleared";
  }
}

TEST_F(AdmobManagerTest, FallbackShowsAHeldRewardedInterstitialAndPaysTheSameWay) {
  AddMenu();
  engine::Prefs::SetInt("AdForFuel", 1);
  AdmobManager* ads = StartAds();
  Requests();
  // Nothing held yet: one rewarded-interstitial request.
  ads->ShowRewardBasedVideo();
  // The start-up request for slot 0 has not finished, so the slot is still empty and the same unit
  // is requested again.
  EXPECT_EQ(Requests(), (std::vector<Request>{{"rewarded_interstitial", kRI[0], {}}}));
  Finish(AdKind::RewardedInterstitial, 0, true);
  ASSERT_NE(ads->rewardedInterstitialAd[0], nullptr);
  // No rewarded video was ever loaded, so the call falls through to the rewarded interstitial now
  // held in slot 0.
  ads->ShowRewardBasedVideo();
  ASSERT_TRUE(net->shown());
  EXPECT_EQ(net->shown()->kind, AdKind::RewardedInterstitial);
  EXPECT_TRUE(Has(LogLines(), "Rewarded interstitial ad has presented."));
  ASSERT_TRUE(net->FinishShown(true));
  // The fuel flag with a live menu gives the same call as in the dispatch table above.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"menu.RewardForCOIN"}));
  EXPECT_TRUE(Requests().empty()) << "no fresh rewarded interstitial after a show";
  EXPECT_NE(ads->rewardedInterstitialAd[0], nullptr) << "the shown one stays in its slot";

  // Shown once already: presenting it again fails, which moves on and asks for the next slot.
  ads->ShowRewardBasedVideo();
  EXPECT_TRUE(Has(LogLines(), "Rewarded interstitial ad has failed to present."));
  // Moved from 0 to 1 by the failure, and the request below uses the new index.
  EXPECT_EQ(AdmobManager::rewardInterBasedVideoNo, 1);
  EXPECT_EQ(Requests(), (std::vector<Request>{{"rewarded_interstitial", kRI[1], {}}}));
  // A failed load stores nothing.
  Finish(AdKind::RewardedInterstitial, 1, false);
  EXPECT_EQ(ads->rewardedInterstitialAd[1], nullptr);
}

TEST_F(AdmobManagerTest, OneInstanceAcrossSceneLoadsLaterCopiesDestroyThemselves) {
  AdmobManager* ads = StartAds();
  Requests();
  // A scene that brings its own copy, loaded from outside a frame (console) and from inside one (game code).
  engine->RegisterScene({3, "with copy", {}, [](engine::Engine& e) {
                           e.CreateObject("AdmobManager")->AddComponent<AdmobManager>();
                         }});
  // Runs the scene's setup, which adds a second manager while the first is still alive.
  engine->LoadScene(3);
  Frames(2);
  // Checked after two frames, by which time the copy must be gone and the first manager still
  // registered.
  EXPECT_EQ(AdmobManager::instance.get(), ads);
  EXPECT_EQ(engine->FindObjectsOfType<AdmobManager>().size(), 1u);
  engine->RunDeferred([&] { engine->LoadScene(3); });
  engine->RunDeferred([&] { engine->CreateObject("another")->AddComponent<AdmobManager>(); });
  Frames(2);
  EXPECT_EQ(AdmobManager::instance.get(), ads);
  EXPECT_EQ(engine->FindObjectsOfType<AdmobManager>().size(), 1u);
  // A copy that got as far as start-up would have added its own seven requests.
  EXPECT_TRUE(Requests().empty()) << "no copy ever started";
  // The manager must also survive a change to a scene other than the one with the copy.
  engine->LoadScene(2);
  EXPECT_EQ(AdmobManager::Get(), ads);
}

TEST_F(AdmobManagerTest, ARunStartedInAnotherSceneMakesItsOwn) {
  // Removes the existing manager, so that scene 2 is loaded with none alive.
  engine->Destroy(AdmobManager::instance->gameObject());
  Frames(1);
  ASSERT_FALSE(AdmobManager::instance);
  engine->LoadScene(2);
  // The new manager must exist as soon as LoadScene returns, before any frame runs.
  ASSERT_TRUE(AdmobManager::instance);
  AdmobManager* ads = AdmobManager::instance.get();
  Frames(1);
  // Three interstitials, three rewarded ads and one rewarded interstitial: a complete start-up.
  EXPECT_EQ(Requests().size(), 7u);
  // Loading scene 1 afterwards must keep this manager and not replace it.
  engine->LoadScene(1);
  EXPECT_EQ(AdmobManager::instance.get(), ads);
}

}  // namespace
}  // namespace adstest
