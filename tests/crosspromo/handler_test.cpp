// The banner widget, the lookups, rebuild triggers (the G key), the installed-package
// list and JarLoader, and the bundled offline feed.
#include <gtest/gtest.h>

#include "banner_png.h"
#include "crosspromo_fixture.h"
#include "engine/core/log.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_types.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/jar_loader.h"
#include "game/crosspromo/vexil_handler.h"
#include "sdk/packages/package_list.h"
#include "source_folder.h"

namespace cptest {
namespace {

using game::Vexil_Handler;
using game::Vexil_Manager;

// The four pictures differ in width (a 10, b 12, c 14, j 16), so a test can tell from a texture's
// width which banner a widget is showing.
class HandlerTest : public CrossPromoTest {
 protected:
  void SetUp() override {
    CrossPromoTest::SetUp();
    // Screen 2 has its javascript row served before its store row. With isAd2 set and nothing
    // stored, the first build picks 2a and the next one 2b, so one test sees a refused link and
    // then an opened one.
    server_.Put("/feed.json", FeedJson({{"2a", "javascript:alert(1)=x", server_.Url("/img/j.png")},
                                        {"2b", StoreLink("com.pub.c"), server_.Url("/img/c.png")},
                                        {"1b", "market://details?id=com.pub.b", server_.Url("/img/b.png")},
                                        {"1a", StoreLink("com.pub.a"), server_.Url("/img/a.png")}}));
    server_.Put("/img/a.png", BannerPng(10, 5, 40), "image/png");
    server_.Put("/img/b.png", BannerPng(12, 6, 80), "image/png");
    server_.Put("/img/c.png", BannerPng(14, 7, 120), "image/png");
    server_.Put("/img/j.png", BannerPng(16, 8, 160), "image/png");
  }
  // The RawImage goes on before the handler because the tests read it through TextureVexil
  // straight after creation, before a frame has run. The two fields are set once AddComponent has
  // returned, so they are not yet known while the handler is being created. bannerID counts from
  // 1: a widget with 2 shows entry 1 of the manager's lists.
  Vexil_Handler* MakeWidget(const std::string& name, int bannerID, bool backscreen) {
    auto* object = engine_->CreateObject(name);
    object->AddComponent<engine::RawImage>();
    auto* w = object->AddComponent<Vexil_Handler>();
    w->bannerID = bannerID;
    w->backscreen_ad = backscreen;
    return w;
  }
  // Counts whole lines that are equal to the text. The line of a re-run starts the same way but is
  // longer, so it does not add to the number.
  int Fetches() const {
    return static_cast<int>(std::count(debug_.begin(), debug_.end(), "Fetching main banners.."));
  }
};

TEST_F(HandlerTest, WidgetsShowTheirBannerByIndexAndOpenOnlyWebAndStoreLinks) {
  MakeManager(server_.Url("/feed.json"), server_.Url("/feed.json"), [](Vexil_Manager& m) { m.isAd2 = true; });
  Vexil_Handler* screen1 = MakeWidget("Banner1", 1, false);
  Vexil_Handler* screen2 = MakeWidget("Banner2", 2, false);
  // The feed has screens 1 and 2 only, so ID 5 finds no entry; this widget has to stay blank and
  // ignore its clicks.
  Vexil_Handler* none = MakeWidget("Banner5", 5, false);
  Vexil_Handler* back = MakeWidget("Back1", 1, true);
  EXPECT_EQ(screen2->TextureVexil->color.a, 0);  // transparent until its pipeline is ready

  screen2->FncBtnPress();  // not ready yet: only the line
  EXPECT_TRUE(engine::Log::Contains("Banner2: I am clicked."));
  EXPECT_FALSE(engine::Log::Contains("BannerIndex>>>>>>>>>>>"));

  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  // The ready flag is set by the manager; the widgets notice it in their own updates, so they get
  // two frames to take their textures.
  Frames(2);
  Vexil_Manager& m = *manager_;
  // Screen 2 rotated to its second slot (with isAd2 stored): the javascript one is entry 1.
  ASSERT_EQ(m.Main_BannerURLs.size(), 2u);
  EXPECT_EQ(m.Main_BannerURLs[0], "market://details?id=com.pub.b");
  EXPECT_EQ(m.Main_BannerURLs[1], "javascript:alert(1)=x");
  EXPECT_TRUE(screen2->textureSet);
  // Compares pointers, not pixels: the widget shows the very texture the manager holds.
  EXPECT_EQ(screen2->TextureVexil->texture().pixels, m.Main_BannerTextures[1]);
  EXPECT_EQ(screen2->TextureVexil->color.a, 1);
  EXPECT_EQ(back->TextureVexil->texture().pixels, m.Backscreen_BannerTextures[0]);
  EXPECT_FALSE(none->textureSet);
  EXPECT_EQ(none->TextureVexil->color.a, 0);
  // ID 5 would be index 4 of a list of two, and ID 0 would be index -1. Both lookups answer with
  // an empty value instead of reading outside the list.
  EXPECT_EQ(m.GetAdTexture(5, false), nullptr);
  EXPECT_EQ(m.GetAdURL(0, true), "");

  engine::Log::Clear();
  screen2->FncBtnPress();
  EXPECT_TRUE(engine::Log::Contains("BannerIndex>>>>>>>>>>>2"));
  EXPECT_TRUE(engine::Log::Contains("Cross-promotion link refused: javascript:"));
  screen1->FncBtnPress();
  none->FncBtnPress();
  // Three clicks, one opened address: the javascript link was refused, screen 1 opened its store
  // link, and the widget without a banner had nothing to open.
  EXPECT_EQ(host_->opened, (std::vector<std::string>{"market://details?id=com.pub.b"}));

  // A rebuild: the screen-2 widget reloads the next banner within two frames.
  m.ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return m._Main_VexilReady; }));
  Frames(2);
  EXPECT_EQ(m.Main_BannerURLs[1], StoreLink("com.pub.c"));
  // Width 14 is c.png. Rotation went from 2a to 2b, and the widget replaced the picture it was
  // already showing.
  EXPECT_EQ(screen2->TextureVexil->texture().pixels->width(), 14);
  screen2->FncBtnPress();
  EXPECT_EQ(host_->opened.back(), StoreLink("com.pub.c"));
}

TEST_F(HandlerTest, TheGKeyAndResetRebuildOnlyFromTheReadyState) {
  MakeManager(server_.Url("/feed.json"), server_.Url("/none"));
  Frames(1);  // started: the feed is on its way
  EXPECT_EQ(Fetches(), 1);
  // The flag is still false here, so the key must be ignored; otherwise a second build would start
  // while the first waits for its feed.
  engine::Input::SimulateKeyDown("G");
  Frames(3);
  EXPECT_EQ(Fetches(), 1);
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));

  engine::Input::SimulateKeyDown("G");
  Frames(2);
  EXPECT_EQ(Fetches(), 2);
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));

  manager_->ResetMainBanners();
  manager_->ResetMainBanners();  // the first cleared the flag
  // No frame runs between the calls and this count, so the reset writes its line before it
  // returns. Two calls add one fetch: 2 becomes 3.
  EXPECT_EQ(Fetches(), 3);
  manager_->ResetBackscreenBanners();  // never ready (no feed): nothing
  EXPECT_EQ(std::count(debug_.begin(), debug_.end(), "Fetching backscreen banners.."), 1);
}

TEST_F(HandlerTest, PausedGameTimeReloadsAWidgetEveryFrameUntilTimeMovesOn) {
  MakeManager(server_.Url("/feed.json"), server_.Url("/none"));
  Vexil_Handler* w = MakeWidget("Banner1", 1, false);
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  // Game time stands still from here, so the rebuild's ready time and the widget's own refresh get
  // the same stamp. The downloads do not depend on game time and still finish.
  engine_->time().timeScale = 0;
  manager_->ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_FALSE(w->textureSet);  // LastUpdated equals the ready time: refreshed again
  }
  // With time moving again, the next refresh is stamped later than the ready time, and the widget
  // keeps its texture.
  engine_->time().timeScale = 1;
  Frames(3);
  EXPECT_TRUE(w->textureSet);
}

TEST_F(HandlerTest, InstalledPackageAnswersAreSplitTrimmedAndLogged) {
  // a is the answer for the prefix "com.northbendgames." and b the answer for any other prefix.
  // emptyLines is how often the zero-length line is expected over both answers.
  struct Case {
    std::string a, b;
    std::vector<std::string> installed;
    int emptyLines;
  };
  // A lone comma is an answer that holds no names, so it logs the zero-length line, once for a and
  // once for b. An empty string logs nothing. The gap in "a,,b," gives no empty entry.
  const std::vector<Case> cases = {
      {"  com.northbendgames.x,com.northbendgames.y,  ",
       "",
       {"com.northbendgames.x", "com.northbendgames.y"},
       0},
      {",", ",", {}, 2},
      {"", "", {}, 0},
      {"com.northbendgames.x",
       "com.northbend.arcade.k, ",
       {"com.northbendgames.", "com.northbend.arcade.k"},
       0},
      {"a,,b,", "", {"a", "b"}, 0},
  };
  // Neither feed exists, so no selection runs beside the direct calls below.
  MakeManager(server_.Url("/none"), server_.Url("/none"));
  for (const auto& c : cases) {
    sdk::packages::SetAnswer(
        [&c](std::string_view prefix) { return prefix == "com.northbendgames." ? c.a : c.b; });
    engine::Log::Clear();
    manager_->UpdateInstalledPackages();
    // An exact match after each case also shows that a call replaces the list of the case before
    // it instead of adding to it.
    EXPECT_EQ(manager_->_InstalledApps, c.installed) << c.a;
    int lines = 0;
    for (const auto& l : engine::Log::Lines()) lines += l.text == "Installed package array length was 0";
    EXPECT_EQ(lines, c.emptyLines) << c.a;
  }
  sdk::packages::SetPresent(false);  // no package-list class: nothing is installed
  manager_->UpdateInstalledPackages();
  EXPECT_TRUE(manager_->_InstalledApps.empty());

  // Every match is followed by a comma, the last one too. The foreign package and the empty name
  // are left out.
  EXPECT_EQ(sdk::packages::DesktopPackageList(
                {"com.northbendgames.a", "org.other", "com.northbendgames.b", ""}, "com.northbendgames."),
            "com.northbendgames.a,com.northbendgames.b,");
}

TEST_F(HandlerTest, JarLoaderMakesOneObjectAndASecondLoaderRemovesItself) {
  sdk::packages::SetInstalled({"com.northbendgames.riderrush"});
  // No loader was made by hand: the static call itself creates JarLoaderObj.
  EXPECT_EQ(game::JarLoader::GetPackageList("com.northbendgames."), "com.northbendgames.riderrush,");
  EXPECT_TRUE(game::JarLoader::ScriptReady);
  ASSERT_NE(engine_->Find("JarLoaderObj"), nullptr);
  // The second loader's removal is carried out by the time RunDeferred returns, so the lookup
  // below needs no frame.
  engine_->RunDeferred([&] { engine_->CreateObject("Another")->AddComponent<game::JarLoader>(); });
  EXPECT_EQ(engine_->Find("Another"), nullptr);
  EXPECT_NE(engine_->Find("JarLoaderObj"), nullptr);
}

// The recipe a scene uses: the manager template at the root, the banner template
// with a Vexil_Handler beside it, fed by the bundled feed of the settings.
TEST_F(HandlerTest, TheBundledFeedShowsBannersWithoutNetworkThroughTheTemplates) {
  std::string error;
  auto settings = engine::Settings::Load(test::ContentFolder() / "settings.json", {}, error);
  ASSERT_TRUE(settings) << error;
  game::ConfigureCrossPromo(*settings);
  // The templates name UI components, so their types have to be registered before the templates
  // are instantiated.
  engine::RegisterUiTypes();
  engine_->SetContentRoot(test::ContentFolder());
  engine::GameObject* vexil =
      engine_->Instantiate(engine_->LoadTemplate("crosspromo/vexil_manager.json", &error));
  ASSERT_NE(vexil, nullptr) << error;
  // MakeManager is not used here, so the pointer the fixture works with is set by hand.
  manager_ = vexil->GetComponent<Vexil_Manager>();
  engine::GameObject* canvas = engine_->CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* banner =
      engine_->Instantiate(engine_->LoadTemplate("crosspromo/banner.json", &error), canvas);
  ASSERT_NE(banner, nullptr) << error;
  auto* w = banner->AddComponent<Vexil_Handler>();
  w->bannerID = 2;

  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  Frames(2);
  EXPECT_EQ(manager_->Vexil_AdURL.rfind("file:///", 0), 0u);
  EXPECT_EQ(manager_->Main_BannerURLs.size(), 3u);
  for (const auto& t : manager_->Main_BannerTextures) EXPECT_EQ(t->width(), 512);
  ASSERT_EQ(manager_->Backscreen_BannerTextures.size(), 3u);
  for (const auto& t : manager_->Backscreen_BannerTextures) EXPECT_EQ(t->height(), 128);
  for (const auto& url : manager_->Main_BannerURLs)
    EXPECT_EQ(url.rfind("https://play.google.com/store/apps/details?id=com.northbend", 0), 0u) << url;
  EXPECT_TRUE(w->textureSet);
  EXPECT_EQ(w->TextureVexil->texture().pixels, manager_->Main_BannerTextures[1]);
  // Goes through the template's Button instead of calling FncBtnPress, which shows that the
  // handler has hooked itself up to the click.
  banner->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(host_->opened, (std::vector<std::string>{manager_->Main_BannerURLs[1]}));
  // The key counts screens from 0, so slot 1 under Vexil_ADSlot_1 is the second slot of screen 2.
  EXPECT_EQ(engine::Prefs::GetInt("Vexil_ADSlot_1", -1), 1);  // the template rotates screens 1-3
  // The settings are global to the process; they are emptied so that the bundled feed does not
  // carry over into later tests.
  game::SetCrossPromoSettings({});
}

}  // namespace
}  // namespace cptest
