// Vexil_Manager end to end against a real HTTP server: feeds, selection across
// rebuilds, the memory and disk caches, the clean-up and the installed-games filter.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "banner_png.h"
#include "crosspromo_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/files.h"
#include "engine/store/prefs.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/vexil_addresses.h"
#include "sdk/packages/package_list.h"
#include "silent_port.h"

namespace cptest {
namespace {

namespace fs = std::filesystem;
using game::Vexil_Manager;

// Serves one feed in which screen 1 has two slots to rotate between and screen 2 has one. The
// helpers look at what a build leaves behind: cache files, request counts and log lines. The
// pictures are 10, 12 and 14 pixels wide, so a width names the image that was loaded.
class ManagerTest : public CrossPromoTest {
 protected:
  void SetUp() override {
    CrossPromoTest::SetUp();
    // Served highest screen first: screen 2 (c), then screen 1 (b, a).
    server_.Put("/feed.json", FeedJson({{"2a", StoreLink("com.pub.c"), server_.Url("/img/c.png?7")},
                                        {"1b", StoreLink("com.pub.b"), server_.Url("/img/b.png")},
                                        {"1a", StoreLink("com.pub.a"), server_.Url("/img/a.png?3")}}));
    server_.Put("/img/a.png", BannerPng(10, 5, 40), "image/png");
    server_.Put("/img/b.png", BannerPng(12, 6, 80), "image/png");
    server_.Put("/img/c.png", BannerPng(14, 7, 120), "image/png");
  }
  fs::path Cache() const { return dir_ / "crosspromo_cache"; }
  // The cache file of a served image.
  fs::path File(const std::string& path, int timestamp) const {
    // The path is given without its query, because the number after "?" is the timestamp and not
    // part of the image's identity. The feed's "/img/c.png?7" is therefore File("/img/c.png", 7),
    // and an address without a number has timestamp 0.
    return Cache() / game::CacheFileName(server_.Url(path), timestamp).file;
  }
  // Requests for all three pictures together; an unchanged sum across a rebuild means that no
  // image was downloaded again.
  int ImageHits() {
    return server_.Hits("/img/a.png") + server_.Hits("/img/b.png") + server_.Hits("/img/c.png");
  }
  // Matches whole lines, so the longer line of a re-run is not counted as a plain fetch.
  int Count(const std::string& text) const {
    return static_cast<int>(std::count(debug_.begin(), debug_.end(), text));
  }
  // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
  // before a caller sets the file's time. The folder must already exist, as ofstream does not
  // create it.
  void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
};

TEST_F(ManagerTest, BothPipelinesSelectLoadCacheAndRotateWithoutRefetching) {
  MakeManager(server_.Url("/feed.json"), server_.Url("/feed.json"), [](Vexil_Manager& m) { m.isAd1 = true; });
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  Vexil_Manager& m = *manager_;
  EXPECT_EQ(Vexil_Manager::Instance.get(), &m);
  // Screen 1 has two eligible slots and nothing stored: its second one.
  EXPECT_EQ(m.Main_BannerURLs, (std::vector<std::string>{StoreLink("com.pub.b"), StoreLink("com.pub.c")}));
  ASSERT_EQ(m.Main_BannerTextures.size(), 2u);
  // Widths 12 and 14 are b and c: the textures stand in the same order as the addresses, which is
  // what lets a widget use one index for both lists.
  EXPECT_EQ(m.Main_BannerTextures[0]->width(), 12);
  EXPECT_EQ(m.Main_BannerTextures[1]->width(), 14);
  EXPECT_EQ(engine::Prefs::GetInt("Vexil_ADSlot_0", -1), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("Vexil_ADSlot_1"));  // isAd2 not set
  // Back-screen: three distinct games, all loaded, in some order.
  ASSERT_EQ(m.Backscreen_BannerURLs.size(), 3u);
  ASSERT_EQ(m.Backscreen_BannerTextures.size(), 3u);
  // This form of is_permutation takes no end for the second range and relies on both having equal
  // length, which the size check above ensures. The temporary vector lives until the whole
  // expression is done.
  EXPECT_TRUE(std::is_permutation(
      m.Backscreen_BannerURLs.begin(), m.Backscreen_BannerURLs.end(),
      std::vector<std::string>{StoreLink("com.pub.a"), StoreLink("com.pub.b"), StoreLink("com.pub.c")}
          .begin()));
  // Cache files named after the image, its address and its timestamp (0 without one).
  EXPECT_TRUE(engine::Files::Exists(File("/img/a.png", 3)));
  EXPECT_TRUE(engine::Files::Exists(File("/img/b.png", 0)));
  EXPECT_TRUE(engine::Files::Exists(File("/img/c.png", 7)));
  // The map is keyed by the address without its query and holds the timestamp, so a feed that
  // raises the number can be told apart from one that still names the cached picture.
  EXPECT_EQ(m.CachedURLs.at(server_.Url("/img/c.png")), 7);
  EXPECT_EQ(m.CachedURLs.at(server_.Url("/img/b.png")), 0);
  EXPECT_TRUE(m.CacheCleanedThisSession);
  EXPECT_EQ(server_.Hits("/feed.json"), 2);  // once per pipeline
  EXPECT_TRUE(engine::Log::Contains("test>>>>>>3"));

  // Taken before the rebuild, so that the checks below compare against what the first build
  // already downloaded.
  const int images = ImageHits();
  const float firstReady = m._MainLastUpdated;
  m.ResetMainBanners();
  // The flag drops inside the call. Without that, the wait below would end at once on the state of
  // the first build.
  EXPECT_FALSE(m._Main_VexilReady);
  ASSERT_TRUE(RunUntil([&] { return m._Main_VexilReady; }));
  EXPECT_EQ(m.Main_BannerURLs[0], StoreLink("com.pub.a"));  // rotated and wrapped
  EXPECT_EQ(engine::Prefs::GetInt("Vexil_ADSlot_0", -1), 0);
  // Widgets compare their own refresh time with this one, so a rebuild that left it unchanged
  // would not reach them.
  EXPECT_GT(m._MainLastUpdated, firstReady);
  EXPECT_EQ(server_.Hits("/feed.json"), 2);  // the kept document
  EXPECT_EQ(ImageHits(), images);            // the memory cache
  EXPECT_EQ(Count("Main Vexil marked as ready!"), 2);
}

// Feeds land at no fixed frame, so a ride and its replay would part ways if their handling drew from
// the game's random stream.
TEST_F(ManagerTest, FeedsArrivingLeaveTheGamesRandomStreamAlone) {
  // Eight draws from a range of 2^30 values: an equal sequence from a stream that had moved on is
  // practically impossible.
  const auto nextDraws = [] {
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(engine::Random::Range(0, 1 << 30));
    return draws;
  };
  engine::Random::InitState(42);
  const std::vector<int> expected = nextDraws();
  // The recording above used up eight draws, so the stream is put back to the same start before
  // the manager runs.
  engine::Random::InitState(42);
  MakeManager(server_.Url("/feed.json"), server_.Url("/feed.json"), [](Vexil_Manager& m) { m.isAd1 = true; });
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  // The back-screen selection is the one that picks in random order. Three entries prove that it
  // really ran, so the match below is not due to a pipeline that did nothing.
  EXPECT_EQ(manager_->Backscreen_BannerURLs.size(), 3u);
  EXPECT_EQ(nextDraws(), expected);
}

TEST_F(ManagerTest, CacheFilesServeAcrossRunsAndAnUnreadableOneIsFetchedAgain) {
  fs::create_directories(Cache());
  // The file has the right name but cannot be decoded, so it must be found, rejected, deleted and
  // downloaded again.
  WriteFile(File("/img/b.png", 0), "not an image");
  // The file is 20 pixels wide and the served picture 14, so the width tells whether the disk or
  // the network supplied it.
  WriteFile(File("/img/c.png", 7), BannerPng(20, 10, 200));
  const auto tenDaysAgo = engine::Files::Clock::now() - std::chrono::hours(240);
  ASSERT_TRUE(engine::Files::SetLastWriteTime(File("/img/c.png", 7), tenDaysAgo));
  MakeManager(server_.Url("/feed.json"), server_.Url("/no-such-feed.json"));
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));

  EXPECT_EQ(server_.Hits("/img/c.png"), 0);
  EXPECT_EQ(manager_->Main_BannerTextures[1]->width(), 20);  // from the file
  // Reading a cache file renews its time. It was set 240 hours back and must now be less than 40
  // hours old; the clean-up goes by this time, so a banner in use does not age out.
  EXPECT_GT(*engine::Files::LastWriteTime(File("/img/c.png", 7)), tenDaysAgo + std::chrono::hours(200));
  // Both files count as found, the broken one too, since it is rejected only when it is decoded.
  EXPECT_EQ(Count("A local file was found and caching is enabled! (Main)"), 2);

  EXPECT_EQ(Count("Vexil Image (Main) is corrupt and will be deleted!"), 1);
  EXPECT_EQ(server_.Hits("/img/b.png"), 1);
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 12);
  const std::string served = BannerPng(12, 6, 80);
  // The file holds the bytes as they were served, not a re-encoded picture.
  EXPECT_EQ(*engine::Files::ReadAll(File("/img/b.png", 0)),
            std::vector<unsigned char>(served.begin(), served.end()));

  // The back-screen feed failed: that pipeline stays not ready and nothing is cleaned.
  Frames(30);
  EXPECT_FALSE(manager_->_Backscreen_VexilReady);
  EXPECT_FALSE(manager_->CacheCleanedThisSession);
  EXPECT_TRUE(engine::Log::Contains("Cross-promotion feed (backscreen) failed: HTTP status 404"));
}

TEST_F(ManagerTest, UseCachingOffLoadsFromTheNetworkAndRewritesTheFile) {
  fs::create_directories(Cache());
  // With caching on, this file would be used and give width 20. Width 14 below shows it was passed
  // over, and the size check shows that the download replaced it.
  WriteFile(File("/img/c.png", 7), BannerPng(20, 10, 200));
  MakeManager(server_.Url("/feed.json"), server_.Url("/none"),
              [](Vexil_Manager& m) { m.UseCaching = false; });
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  EXPECT_EQ(server_.Hits("/img/c.png"), 1);
  EXPECT_EQ(manager_->Main_BannerTextures[1]->width(), 14);
  EXPECT_EQ(engine::Files::ReadAll(File("/img/c.png", 7))->size(), BannerPng(14, 7, 120).size());
}

TEST_F(ManagerTest, AFailedImageDownloadChangesNeitherCacheAndTheNextRebuildTriesAgain) {
  server_.Put("/img/b.png", "gone", "text/plain", 500);
  MakeManager(server_.Url("/feed.json"), server_.Url("/none"));
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  // A failed image does not hold up its pipeline: the slot gets a blank 100 x 100 texture and the
  // list keeps its length, so the other screens keep their indexes.
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 100);  // the blank stand-in
  EXPECT_FALSE(engine::Files::Exists(File("/img/b.png", 0)));
  // An entry in either map would make the next rebuild take the image as loaded and never ask for
  // it again.
  EXPECT_FALSE(manager_->CachedURLs.count(server_.Url("/img/b.png")));
  EXPECT_FALSE(manager_->CachedTextures.count(server_.Url("/img/b.png")));
  EXPECT_TRUE(engine::Log::Contains("Cross-promotion image (main) failed: HTTP status 500"));

  server_.Put("/img/b.png", BannerPng(12, 6, 80), "image/png");
  manager_->ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  // One request for the failed answer and one for the good one. The second build reuses the feed
  // but not the failure.
  EXPECT_EQ(server_.Hits("/img/b.png"), 2);
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 12);
  EXPECT_TRUE(engine::Files::Exists(File("/img/b.png", 0)));
}

TEST_F(ManagerTest, IncludedScreenIdsLoadOnlyThoseScreensImages) {
  MakeManager(server_.Url("/feed.json"), server_.Url("/none"),
              [](Vexil_Manager& m) { m.includedScreenIDs = {2}; });
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  ASSERT_EQ(manager_->Main_BannerTextures.size(), 2u);
  // Screen 1 is left out but still fills its place with the blank texture, so screen 2 stays at
  // index 1. Its image is not even requested.
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 100);
  EXPECT_EQ(manager_->Main_BannerTextures[0]->height(), 100);
  EXPECT_EQ(manager_->Main_BannerTextures[1]->width(), 14);
  EXPECT_EQ(server_.Hits("/img/b.png"), 0);
}

TEST_F(ManagerTest, CleanUpDeletesOnlyFilesOfTheCacheFolderThirtyDaysPastTheirLastUse) {
  // Without feeds neither pipeline becomes ready, so the clean-up runs only where the test calls
  // it.
  MakeManager(server_.Url("/none"), server_.Url("/none"));
  fs::create_directories(Cache() / "sub");
  const auto now = engine::Files::Clock::now();
  const auto days30 = std::chrono::hours(24 * 30);
  // Inside this test the struct hides the fixture's File method, so paths are built from Cache()
  // directly.
  struct File {
    fs::path path;
    engine::Files::Clock::time_point lastWrite;
    bool kept;
  };
  // The first file is exactly 30 days old when now is read and slightly older when the clean-up
  // looks at it, so it goes. The fresh one lacks ten minutes, enough room for a slow run.
  const std::vector<File> files = {
      {Cache() / "old_1.png", now - days30, false},
      {Cache() / "older_1.png", now - days30 * 3, false},
      {Cache() / "fresh_1.png", now - days30 + std::chrono::minutes(10), true},
      {Cache() / "sub" / "old_1.png", now - days30 * 2, true},  // not a top-level file
      {dir_ / "old_outside.db", now - days30 * 2, true},        // the data folder is not the cache
  };
  for (const auto& f : files) {
    WriteFile(f.path, "x");
    // Must follow the write, which would set the time back to the present.
    ASSERT_TRUE(engine::Files::SetLastWriteTime(f.path, f.lastWrite));
  }
  manager_->CleanOldCacheData();
  EXPECT_TRUE(manager_->CacheCleanedThisSession);
  for (const auto& f : files) EXPECT_EQ(fs::exists(f.path), f.kept) << f.path;
  // The preferences store lies in the parent of the cache folder and has to survive as well.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.db"));
}

TEST_F(ManagerTest, InstalledGamesAreSkippedUntilAScreenOrTheBackScreenRunsShort) {
  sdk::packages::SetAnswer([](std::string_view prefix) {
    return prefix == "com.northbendgames." ? std::string(" com.pub.b,com.pub.zz, ") : std::string();
  });
  // Screen 1 offers only com.pub.b, which counts as installed, so its first pass finds nothing to
  // show. Screen 2 has com.pub.c, which is not installed.
  server_.Put("/f.json", FeedJson({{"2a", StoreLink("com.pub.c"), server_.Url("/img/c.png")},
                                   {"1a", StoreLink("com.pub.b"), server_.Url("/img/b.png")}}));
  MakeManager(server_.Url("/f.json"), server_.Url("/f.json"));
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_EQ(manager_->_InstalledApps, (std::vector<std::string>{"com.pub.b", "com.pub.zz"}));
  EXPECT_TRUE(engine::Log::Contains("All games in slot installed (Main) Screen ID: 1"));
  EXPECT_EQ(Count("Fetching main banners..(This is a re-run to include apps already installed)"), 1);
  EXPECT_EQ(manager_->Main_BannerURLs,
            (std::vector<std::string>{StoreLink("com.pub.b"), StoreLink("com.pub.c")}));
  // The first pass finds one game, c, and asks for a re-run. That one finds two, still fewer than
  // three, but is taken as it is; a further re-run could add nothing and would go on without end.
  EXPECT_EQ(Count("Less than 3 games in slot installed (Backscreen)"), 1);
  EXPECT_EQ(manager_->Backscreen_BannerURLs.size(), 2u);  // c, then b admitted by the re-run
  EXPECT_EQ(manager_->Backscreen_BannerTextures.size(), 2u);
  // One request per pipeline: a re-run selects again from the document it already has.
  EXPECT_EQ(server_.Hits("/f.json"), 2);
}

TEST_F(ManagerTest, HostileFeedsLeaveThePipelineNotReadyAndTheGameRunning) {
  server_.Put("/malformed", R"({"slots": [{"slotid": "1a",)");
  server_.Put("/bad-slot", FeedJson({{"x", "=a", server_.Url("/img/a.png")}}));
  // 50 MiB of spaces, 52,428,800 bytes: the body holds no JSON value at any point, however much of
  // it is read.
  server_.Put("/huge", std::string(50u << 20, ' '));
  // The redirect leads from the web to a local file, which a feed fetched over HTTP must not be
  // able to reach.
  server_.Handle("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  std::atomic<bool> stop{false};
  // Sends its first byte at once and then one a second, up to 61 bytes. Data keeps arriving for
  // about a minute, so a limit on silence alone would not end it, while the wait below gives up
  // much sooner.
  server_.Handle("/drip", [&stop](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&stop](size_t offset, httplib::DataSink& sink) {
      if (stop || offset > 60) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(offset ? 1000 : 0));
      return sink.write("{", 1);
    });
  });
  SilentPort silent;
  // A path that starts with "/" is put behind the test server's address; anything else is used as
  // a full address.
  struct Case {
    std::string path, log;
  };
  const std::vector<Case> cases = {
      {"/malformed", "Cross-promotion feed (main) refused: the feed is not valid JSON"},
      {"/bad-slot", "Cross-promotion feed (main) selection failed: bad slot id"},
      {"/huge", "Cross-promotion feed (main) failed"},
      {"/to-file", "Cross-promotion feed (main) failed"},
      {"/drip", "Cross-promotion feed (main) failed"},
      {"/missing", "Cross-promotion feed (main) failed: HTTP status 404"},
      {silent.Url("/feed.json"), "Cross-promotion feed (main) failed: Timeout"},
  };
  for (const auto& c : cases) {
    // Several cases expect the same text, so a line left over from the case before would satisfy
    // the wait at once.
    engine::Log::Clear();
    MakeManager(c.path.front() == '/' ? server_.Url(c.path) : c.path, server_.Url("/none"));
    EXPECT_TRUE(RunUntil([&] { return engine::Log::Contains(c.log); }, 10)) << c.path;
    // Some more frames after the failure, so that a pipeline which still turned ready late would
    // be caught.
    Frames(5);
    EXPECT_FALSE(manager_->_Main_VexilReady) << c.path;
    EXPECT_TRUE(manager_->Main_BannerURLs.empty()) << c.path;
    manager_->ResetMainBanners();  // no effect: not ready
    Frames(2);
    EXPECT_FALSE(manager_->_Main_VexilReady);
    // The next case makes its own manager, and this one must not stay beside it.
    engine_->Destroy(manager_->gameObject());
  }
  // Lets the slow handler end at its next call instead of sending out its remaining bytes.
  stop = true;
  for (const auto& f : engine::Files::ListFiles(Cache()))
    EXPECT_NE(f.path.filename().string().rfind("hostname", 0), 0u) << f.path;
}

TEST_F(ManagerTest, FeedImagesCannotReachLocalFilesAndHostileNamesStayInTheCacheFolder) {
  // The server matches the decoded path: "%2E%2E%5C" in the feed's address arrives as "..\", so
  // the picture is stored under that name.
  server_.Put("/img/..\\..\\evil.png", BannerPng(9, 9, 1), "image/png");
  server_.Put("/hostile.json",
              FeedJson({{"2a", StoreLink("com.pub.y"), server_.Url("/img/%2E%2E%5C%2E%2E%5Cevil.png?2")},
                        {"1a", StoreLink("com.pub.x"), "file:///etc/hostname"}}));
  MakeManager(server_.Url("/hostile.json"), server_.Url("/none"));
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  EXPECT_TRUE(
      engine::Log::Contains("Cross-promotion image (main) refused: image address must be http or https"));
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 100);
  EXPECT_EQ(manager_->Main_BannerTextures[1]->width(), 9);
  std::vector<std::string> written;
  // Walks the whole data folder, not just the cache, so a file that escaped would be listed. The
  // prefix also skips files the database keeps beside prefs.db.
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    if (e.is_regular_file() && e.path().filename().string().rfind("prefs.db", 0) != 0)
      written.push_back(fs::relative(e.path(), dir_).string());
  const std::string name = game::CacheFileName(server_.Url("/img/%2E%2E%5C%2E%2E%5Cevil.png"), 2).file;
  // The name is made from the address as written, not decoded: each "%" becomes "_", so "%2E"
  // turns into "_2E" and no dot or backslash appears.
  EXPECT_EQ(name.rfind("_2E_2E_5C_2E_2E_5Cevil_", 0), 0u) << name;
  // One file in all: the refused local address left nothing behind.
  EXPECT_EQ(written, (std::vector<std::string>{"crosspromo_cache/" + name}));
}

TEST_F(ManagerTest, ImagesOfOneNameAtTwoAddressesKeepTheirOwnPicturesAcrossRuns) {
  // Both images are called banner.png and have timestamp 1, so the full address is all that
  // separates them. A cache file named after the last part alone would give both screens one
  // picture.
  server_.Put("/two.json", FeedJson({{"2a", StoreLink("com.pub.b"), server_.Url("/b/banner.png?1")},
                                     {"1a", StoreLink("com.pub.a"), server_.Url("/a/banner.png?1")}}));
  server_.Put("/a/banner.png", BannerPng(10, 5, 40), "image/png");
  server_.Put("/b/banner.png", BannerPng(30, 6, 80), "image/png");
  for (int run = 0; run < 2; ++run) {  // the second run reads both from their files
    MakeManager(server_.Url("/two.json"), server_.Url("/none"));
    ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; })) << run;
    EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 10) << run;
    EXPECT_EQ(manager_->Main_BannerTextures[1]->width(), 30) << run;
    // The memory cache goes with its manager, so the next run can find the pictures only on disk.
    engine_->Destroy(manager_->gameObject());
    Frames(1);
  }
  EXPECT_EQ(server_.Hits("/a/banner.png"), 1);
  EXPECT_EQ(server_.Hits("/b/banner.png"), 1);
  EXPECT_EQ(engine::Files::ListFiles(Cache()).size(), 2u);
}

// A hostile feed's banners cost what the widget draws: large pictures shrink to
// 512 x 128 as they decode, pictures over the pixel cap are refused from their
// header, and the memory cache drops its oldest images past its budget.
TEST_F(ManagerTest, BannersShrinkToTheWidgetAndTheMemoryCacheKeepsItsBudget) {
  game::CrossPromoSettings s = game::CurrentCrossPromoSettings();
  // 2 * 512 * 128 * 4 = 524,288 bytes, at four bytes a pixel.
  s.memoryCacheBytes = 2 * 512 * 128 * 4;  // two banners of the widget's size
  game::SetCrossPromoSettings(s);
  std::string overCap = BannerPng(1, 1, 0);  // its header says 2049 x 1024
  // A PNG has its width at byte 16 and its height at byte 20, after the 8-byte signature and the
  // chunk's length and type, both big-endian. 0x0801 is 2049 and 0x0400 is 1024, giving 2,098,176
  // pixels, 1,024 over the cap. The explicit length 8 is needed because the text contains zero
  // bytes.
  overCap.replace(16, 8, std::string("\0\0\x08\x01\0\0\x04\0", 8));
  server_.Put("/big.json", FeedJson({{"4a", StoreLink("com.pub.d"), server_.Url("/img/small.png")},
                                     {"3a", StoreLink("com.pub.c"), server_.Url("/img/wide.png")},
                                     {"2a", StoreLink("com.pub.b"), server_.Url("/img/over.png")},
                                     {"1a", StoreLink("com.pub.a"), server_.Url("/img/big.png")}}));
  server_.Put("/img/big.png", BannerPng(1024, 512, 40), "image/png");
  server_.Put("/img/over.png", overCap, "image/png");
  server_.Put("/img/wide.png", BannerPng(600, 128, 60), "image/png");
  server_.Put("/img/small.png", BannerPng(14, 7, 80), "image/png");
  MakeManager(server_.Url("/big.json"), server_.Url("/none"));
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  std::vector<std::string> sizes;
  for (const auto& t : manager_->Main_BannerTextures)
    sizes.push_back(std::to_string(t->width()) + "x" + std::to_string(t->height()));
  // The shrink fits the size and not the proportions: 1024 x 512 and 600 x 128 both become 512 x
  // 128. The refused picture is the blank 100 x 100, and the small one is not enlarged.
  EXPECT_EQ(sizes, (std::vector<std::string>{"512x128", "100x100", "512x128", "14x7"}));
  EXPECT_TRUE(engine::Log::Contains(
      "Cross-promotion image (main) failed: image: 2049 x 1024 is larger than the limit of 2097152 pixels"));
  std::size_t bytes = 0;
  for (const auto& [id, t] : manager_->CachedTextures) bytes += t->pixels().size();
  // The big and wide banners take 262,144 bytes each and fill the budget exactly. The small one
  // adds 14 * 7 * 4 = 392, so the oldest is dropped and 262,536 remain.
  EXPECT_LE(bytes, s.memoryCacheBytes);
  EXPECT_FALSE(manager_->CachedTextures.count(server_.Url("/img/big.png")));  // the oldest went
  // Both maps lose the entry together; an address left here would claim a texture that is gone.
  EXPECT_FALSE(manager_->CachedURLs.count(server_.Url("/img/big.png")));
  EXPECT_TRUE(manager_->CachedTextures.count(server_.Url("/img/small.png")));

  // A dropped image comes back from its file, shrunk again.
  manager_->ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return manager_->_Main_VexilReady; }));
  EXPECT_EQ(manager_->Main_BannerTextures[0]->width(), 512);
  // Still the single request of the first build: dropping the texture from memory leaves its cache
  // file in place.
  EXPECT_EQ(server_.Hits("/img/big.png"), 1);
}

}  // namespace
}  // namespace cptest
