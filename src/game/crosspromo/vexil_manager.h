// Vexil_Manager: the cross-promotion feed. Two pipelines run side by side, each
// with its own feed address, document, banner lists and ready flag:
//   main        one banner per screen number, rotating by one slot per rebuild
//   back-screen up to Backscreen_AdLimit banners of distinct games, in random order
// Each pipeline: download its feed (once per manager) -> select (vexil_feed.h) ->
// load images through the memory and disk caches (vexil_images.cpp) -> ready.
// Banner widgets (Vexil_Handler) look banners up by index once their pipeline is ready.
//
// Sections: fields; lifecycle; pipelines; installed games; rebuilds and lookup; image cache.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/pixel_image.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/crosspromo/vexil_feed.h"

namespace game {

// A banner image as the UI shows it (shared, immutable pixels).
using Vexil_Texture = std::shared_ptr<const engine::PixelImage>;

class Vexil_Manager : public engine::Component {
  LS_COMPONENT(Vexil_Manager)
 public:
  // --- fields -------------------------------------------------------------------
  static inline engine::Ref<Vexil_Manager> Instance;  // the latest created; not cleared on unload

  std::string BundleID;  // this game's id (empty at start: the app.bundle_id setting); never advertised
  // The memory cache: image identity -> timestamp and image, within a byte budget
  // (the least recently used images go first; their files bring them back).
  std::map<std::string, int> CachedURLs;
  std::map<std::string, Vexil_Texture> CachedTextures;
  bool _Main_VexilReady = false;
  std::vector<int> includedScreenIDs;  // screens whose main images load; empty = all
  std::string Vexil_AdURL;             // main feed (empty: the crosspromo.feed_url setting)
  std::string Vexil_AdURL_Backscreen;  // back-screen feed (empty: crosspromo.feed_url_backscreen)
  std::vector<std::string> Main_BannerURLs, Main_BannerImageURLs;
  std::vector<Vexil_Texture> Main_BannerTextures;
  bool _Backscreen_VexilReady = false;
  int Backscreen_AdLimit = 3;
  std::vector<std::string> Backscreen_BannerURLs, Backscreen_BannerImageURLs;
  std::vector<Vexil_Texture> Backscreen_BannerTextures;
  std::vector<std::string> _InstalledApps;
  float _MainLastUpdated = 0, _BackscreenLastUpdated = 0;  // game time each pipeline last became ready
  bool UseCaching = true;
  bool DebugLogging = false;
  bool CacheCleanedThisSession = false;
  std::shared_ptr<const Vexil_Feed> BackscreenRootNode, MainRootNode;  // kept once downloaded
  bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;

  bool Main_VexilReady() const { return _Main_VexilReady; }
  bool Backscreen_VexilReady() const { return _Backscreen_VexilReady; }
  float MainLastUpdated() const { return _MainLastUpdated; }
  float BackscreenLastUpdated() const { return _BackscreenLastUpdated; }
  const std::vector<std::string>& InstalledApps() const { return _InstalledApps; }

  // --- lifecycle ------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;  // the G key rebuilds the main banners

  // --- pipelines ------------------------------------------------------------------
  engine::Routine FetchMainBanners(std::vector<bool> SkipInstalledCheck = {});
  engine::Routine FetchBackscreenBanners(bool SkipInstalledCheck);
  // GETs `URL` and drops the answer.
  engine::Routine ProcessRequest(std::string URL);
  // The manager's diagnostics: deliberately silent.
  void DebugLog(std::string_view Message);
  void FncStartBody() {}

  // --- installed games -----------------------------------------------------------
  void UpdateInstalledPackages();

  // --- rebuilds and lookup ------------------------------------------------------------
  void ResetMainBanners();        // only from the ready state
  void ResetBackscreenBanners();  // only from the ready state
  void OnVexilComplete();
  // Entry bannerIndex - 1 of the pipeline's textures, or null.
  Vexil_Texture GetAdTexture(int bannerIndex, bool isBackscreen);
  // Entry bannerIndex - 1 of the pipeline's ad URLs, or "".
  std::string GetAdURL(int bannerIndex, bool isBackscreen);

  // --- image cache (vexil_images.cpp) -------------------------------------------------
  bool NeedToDownload(const std::string& URL, int TimeStamp);
  void SetCachedTexture(const std::string& URL, int TimeStamp, Vexil_Texture DLTexture);
  void CleanOldCacheData();
  // The cache folder (a folder of its own in the data folder); empty when there is none.
  const std::filesystem::path& CacheFolder() const { return cacheFolder_; }

  // Tests: sees every text handed to DebugLog.
  static inline std::function<void(std::string_view)> debugObserverForTests;

  static void Describe(engine::TypeBuilder<Vexil_Manager>& b);

 private:
  engine::Routine LoadBanner(bool backscreen, std::string url, Vexil_Texture* out);
  engine::Routine LoadMainImages();
  engine::Routine LoadBackscreenImages();
  void MarkReady(bool backscreen);
  void TrimMemoryCache(const std::string& keep);
  std::array<bool, 5> IsAdFlags() const { return {isAd1, isAd2, isAd3, isAd4, isAd5}; }
  // Console and button faces of the routines and the diagnostic channel.
  void StartFetchMainBanners();
  void StartFetchBackscreenBanners(bool skip);
  void StartProcessRequest(std::string url);
  void DebugLogText(std::string message);
  // Console faces of the two-argument lookups: "INDEX [true|false]".
  std::string GetAdURLText(std::string args);
  std::string GetAdTextureText(std::string args);

  std::filesystem::path cacheFolder_;
  // When each image of the memory cache was last stored or shown (a use count), for trimming.
  std::map<std::string, std::uint64_t> cacheLastUse_;
  std::uint64_t cacheUses_ = 0;
  // The folder of a feed read from a local file (the bundled feed): its images may
  // be files of that folder. Empty for a feed from the network.
  std::filesystem::path mainFeedFolder_, backscreenFeedFolder_;
  // The back-screen order is drawn when a download finishes, at no fixed frame: from a stream of its
  // own, led by --seed, so it leaves the game's draws where a replay expects them.
  engine::Random::Stream shuffle_{engine::Random::InitialSeed() ^ 0x76657869ull};
};

}  // namespace game
