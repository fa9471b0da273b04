// The desktop ad network: latency, fill rate and reachability decide loads;
// a shown ad is a full-screen overlay whose close button ends it, paying a
// rewarded ad only when it ran to the end.
#include "sdk/ads/desktop_network.h"

#include <thread>

#include "ads_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace adstest {
namespace {

using namespace sdk::ads;

// The clock belongs to the fixture and not to a network, so it keeps running when a test makes
// several networks one after another.
class DesktopNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterUiTypes();
    ui = e.AddSystem<engine::UiSystem>(1280, 720);
  }
  // Ticks every 0.1 s and once more at the end time. The 1e-9 keeps rounding in the repeated
  // additions from letting in an extra step just before the end. Run(net, 0.1) from 0 ticks at 0
  // and at about 0.1.
  void Run(DesktopAdNetwork& net, double seconds) {
    for (double end = now + seconds; now < end - 1e-9; now += 0.1) net.Tick(now);
    net.Tick(now);
  }
  engine::Engine e;
  engine::UiSystem* ui = nullptr;
  double now = 0;
};

TEST_F(DesktopNetworkTest, LoadsEndAfterTheLatencyWithTheFillRateAndFailOffline) {
  struct Case {
    float fill;
    bool online, loaded;
  };
  for (Case c : {Case{1, true, true}, Case{0, true, false}, Case{1, false, false}}) {
    DesktopAdNetwork net({1.5f, c.fill, 5, 5, [&] { return c.online; }});
    auto ad = net.CreateInterstitial("unit");
    int loaded = 0, failed = 0;
    ad->OnAdLoaded = [&] { ++loaded; };
    ad->OnAdFailedToLoad = [&](const AdError&) { ++failed; };
    // From the second case on, the clock starts at about 1.6 and then 3.2, so each new network is
    // told the time before its load begins.
    net.Tick(now);  // the network's clock
    ad->LoadAd(AdRequest().AddExtra("npa", "1"));
    Run(net, 1.4);
    // 1.4 s is still inside the 1.5 s latency, so neither callback may have run; the next 0.2 s
    // passes it.
    EXPECT_EQ(loaded + failed, 0);
    Run(net, 0.2);
    EXPECT_EQ(loaded, c.loaded ? 1 : 0);
    EXPECT_EQ(failed, c.loaded ? 0 : 1);
    EXPECT_EQ(ad->IsLoaded(), c.loaded);
  }
}

engine::GameObject* Overlay(engine::Engine& e) { return e.FindRoot("AdOverlay"); }

TEST_F(DesktopNetworkTest, RewardedOverlayPaysOnlyWhenWatchedToTheEnd) {
  for (bool watchToEnd : {false, true}) {
    // No latency and a fill rate of 1 let the load succeed within the first ticks, even with an
    // empty reachability callback.
    DesktopAdNetwork net({0, 1, 5, 5, {}});
    auto ad = net.CreateRewarded("unit");
    int rewards = 0, closed = 0;
    ad->OnUserEarnedReward = [&](const Reward&) { ++rewards; };
    ad->OnAdClosed = [&] { ++closed; };
    ad->LoadAd({});
    Run(net, 0.1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    ASSERT_NE(Overlay(e), nullptr);
    EXPECT_TRUE(Overlay(e)->GetComponent<engine::Canvas>());
    EXPECT_EQ(Overlay(e)->Find("Caption")->GetComponent<engine::Text>()->text, "Advertisement");
    // The ad lasts 5 s: after 2 s the countdown has 3 left, while 5.1 s goes past the end and
    // earns the reward.
    Run(net, watchToEnd ? 5.1 : 2);
    const std::string countdown = Overlay(e)->Find("Countdown")->GetComponent<engine::Text>()->text;
    EXPECT_EQ(countdown, watchToEnd ? "Reward earned - close the ad" : "Reward in 3 s");
    // The point is (1185, 670) on the 1280 by 720 canvas. The y axis runs upwards, so a large y is
    // near the top.
    ui->Tap({1280 - 20 - 75, 720 - 20 - 30});  // a press on the close button, top right
    EXPECT_EQ(rewards, watchToEnd ? 1 : 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(net.shown());
    e.Frame(1.f / 60);  // the overlay goes at the end of the frame
    EXPECT_EQ(Overlay(e), nullptr);
  }
}

TEST_F(DesktopNetworkTest, InterstitialOverlayClosesByItsButtonAndBannersAreDrawnWhileVisible) {
  DesktopAdNetwork net({0, 1, 5, 5, {}});
  auto ad = net.CreateInterstitial("unit");
  int closed = 0;
  ad->OnAdClosed = [&] { ++closed; };
  ad->LoadAd({});
  auto banner = net.CreateBanner("banner", AdSize::Banner(), AdPosition::Top);
  banner->LoadAd({});
  Run(net, 0.1);
  ASSERT_NE(e.FindRoot("AdBanners"), nullptr);
  banner->Hide();
  Run(net, 0.1);
  e.Frame(1.f / 60);
  // Hiding the only visible banner removes the whole banner root, but as with the overlay this is
  // checked only after a frame has ended.
  EXPECT_EQ(e.FindRoot("AdBanners"), nullptr);
  ad->Show();
  // The second call must neither open another overlay nor lead to a second close, which the count
  // of one below confirms.
  ad->Show();  // one show per load
  Run(net, 1);
  EXPECT_EQ(Overlay(e)->Find("Countdown")->GetComponent<engine::Text>()->text, "Ad ends in 4 s");
  Overlay(e)->Find("Close")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(DesktopNetworkTest, WorkPostedFromAnotherThreadRunsAtTheNextTickOnTheMainThread) {
  DesktopAdNetwork net;
  std::thread::id ranOn;
  std::thread worker([&] { net.Post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // A default thread id stands for no thread, so this shows that posting alone did not run the
  // work. The join before it makes reading the variable here free of a race.
  EXPECT_EQ(ranOn, std::thread::id());
  net.Tick(0);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace adstest
