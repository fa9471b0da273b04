/*
 * Fetches two cross-promotion feeds, picks banners from them and answers lookups by banner number.
 * Start lists the installed games, then starts one coroutine per pipeline; the two share
 * _InstalledApps but keep their document, lists and ready flag apart. Each coroutine waits for its
 * download, runs its selection, may hand over to a re-run of itself, waits for the images and ends
 * in MarkReady. That refreshes the installed list and, once both pipelines are ready, lets the
 * cache be cleaned. A reset is accepted only from the ready state and runs the same coroutine
 * again on the document already downloaded.
 */
#include "game/crosspromo/vexil_manager.h"

#include <algorithm>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/host/url.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/store/prefs.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/jar_loader.h"

namespace game {

LS_DEFINE_COMPONENT(Vexil_Manager)

namespace {

const char* kReRunNote = "(This is a re-run to include apps already installed)";

// Only the configured feed address may be a local file; a feed from the network
// can name neither local files nor other schemes, redirects included.
std::shared_ptr<engine::HttpRequest> RequestFeed(const std::string& url) {
  const CrossPromoSettings& s = CurrentCrossPromoSettings();
  engine::HttpOptions o;
  if (engine::Url::Scheme(url) == "file") o.allowedSchemes = {"file"};
  o.maxBodyBytes = s.maxFeedBytes;
  o.totalTimeoutMs = s.timeoutMs;
  // Connecting is part of the total time, so its limit is lowered when the total is shorter: 10000
  // ms to connect with 4000 ms in total becomes 4000 ms.
  o.connectTimeoutMs = std::min(o.connectTimeoutMs, s.timeoutMs);
  return engine::Http::Get(url, o);
}

// The folder of a local feed file, whose own images the feed may name.
std::filesystem::path LocalFeedFolder(const std::string& url) {
  // An empty path means that there is no such folder: the address has another scheme, or ToPath
  // could not turn it into a path. A feed at /data/promo/main.json gives /data/promo.
  std::filesystem::path path;
  if (engine::Url::Scheme(url) != "file" || !engine::Url::ToPath(url, path)) return {};
  return path.parent_path();
}

// Downloads and parses a feed; null (and a log line) on any failure.
std::shared_ptr<const Vexil_Feed> ParseAnswer(const engine::HttpRequest& request, bool reversed,
                                              const char* pipeline) {
  // The request must have finished, so both callers co_await it first. `pipeline` only labels the
  // log lines; `reversed` goes to the parser and is true for the main feed, false for the
  // back-screen one.
  if (!request.Ok()) {
    engine::Log::Warning(std::string("Cross-promotion feed (") + pipeline + ") failed: " + request.error());
    return nullptr;
  }
  auto feed = std::make_shared<Vexil_Feed>();
  std::string error;
  if (!ParseVexilFeed(request.text(), reversed, *feed, error)) {
    engine::Log::Warning(std::string("Cross-promotion feed (") + pipeline + ") refused: " + error);
    return nullptr;
  }
  return feed;
}

// Gives the main selection its rotation counters as two callables, so that it reads and writes
// engine::Prefs without depending on it.
RotationStore PrefsRotation() {
  return {[](const std::string& key, int def) { return engine::Prefs::GetInt(key, def); },
          [](const std::string& key, int value) { engine::Prefs::SetInt(key, value); }};
}

// Reads "INDEX [flag]": "2 true" gives {2, true} and "2" gives {2, false}. Text that is no number,
// such as "abc", leaves index 0 and no flag, and the lookups answer 0 with nothing. Other
// spellings of the flag, such as "TRUE", count as false.
std::pair<int, bool> ParseIndexArgs(const std::string& args) {
  std::istringstream in(args);
  int index = 0;
  std::string flag;
  in >> index >> flag;
  return {index, flag == "true" || flag == "1" || flag == "True"};
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------------

void Vexil_Manager::Awake() {
  Instance = this;
  // A folder that is already set is kept, and without a host it stays empty.
  if (cacheFolder_.empty() && engine::Host::Current())
    cacheFolder_ = engine::Host::Current()->PersistentFolder(CurrentCrossPromoSettings().cacheFolder);
}

void Vexil_Manager::Start() {
  // Scene values win; the build's settings fill what the scene leaves empty.
  const CrossPromoSettings& s = CurrentCrossPromoSettings();
  if (BundleID.empty()) BundleID = s.bundleId;
  if (Vexil_AdURL.empty()) Vexil_AdURL = s.feedUrl;
  if (Vexil_AdURL_Backscreen.empty()) Vexil_AdURL_Backscreen = s.feedUrlBackscreen;
  // Both selections read _InstalledApps, so it is filled before either pipeline starts.
  UpdateInstalledPackages();
  StartCoroutine(FetchMainBanners());
  StartCoroutine(FetchBackscreenBanners(false));
}

void Vexil_Manager::Update() {
  if (engine::Input::GetKeyDown(engine::Key::G)) ResetMainBanners();
}

void Vexil_Manager::DebugLog(std::string_view Message) {
  // An unset std::function tests false, so without an observer the message goes nowhere.
  if (debugObserverForTests) debugObserverForTests(Message);
}

// --- pipelines ----------------------------------------------------------------------

engine::Routine Vexil_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
  // An empty vector means a first pass; a re-run brings the flags that the previous selection
  // returned. The vector is taken by value so that it lives in the coroutine's frame across the
  // co_awaits.
  const bool reRun = !SkipInstalledCheck.empty();
  DebugLog(std::string("Fetching main banners..") + (reRun ? kReRunNote : ""));
  // The document is kept after the first success, so re-runs and resets skip the download. After a
  // failure it stays null and the routine ends without MarkReady; the next fetch that is started
  // tries the download again.
  if (!MainRootNode) {
    auto request = RequestFeed(Vexil_AdURL);
    co_await request;
    MainRootNode = ParseAnswer(*request, /*reversed=*/true, "main");
    if (!MainRootNode) co_return;
    mainFeedFolder_ = LocalFeedFolder(Vexil_AdURL);
  }
  MainSelectionInput in;
  in.skipInstalledCheck = std::move(SkipInstalledCheck);
  in.bundleId = BundleID;
  // Only a pointer is passed. It holds because the selection runs to its end before the next
  // co_await, so no other routine can change the list meanwhile.
  in.installed = &_InstalledApps;
  in.isAd = IsAdFlags();
  in.rotation = PrefsRotation();
  MainSelection result = SelectMainBanners(*MainRootNode, in);
  for (const auto& line : result.logLines) engine::Log::Info(line);
  if (result.outcome == SelectionOutcome::Failed) {
    engine::Log::Warning("Cross-promotion feed (main) selection failed: " + result.error);
    co_return;
  }
  // The selection asks for another pass with changed flags. A new coroutine takes over and this
  // one ends before it touches the banner lists, so only the pass that succeeds adds entries.
  if (result.outcome == SelectionOutcome::ReRun) {
    StartCoroutine(FetchMainBanners(std::move(result.skipInstalledCheck)));
    co_return;
  }
  // The two lists run in parallel: entry i of one belongs to entry i of the other. The loop is
  // bounded by urls alone, so imageUrls must be at least as long. Entries are appended, which is
  // why a reset empties the lists first.
  for (size_t i = 0; i < result.urls.size(); ++i) {
    Main_BannerURLs.push_back(std::move(result.urls[i]));
    Main_BannerImageURLs.push_back(std::move(result.imageUrls[i]));
  }
  // The ready flag is raised only after the image routine has finished, since banner widgets take
  // it as leave to look textures up.
  co_await LoadMainImages();
  co_await engine::WaitForEndOfFrame{};
  MarkReady(false);
}

engine::Routine Vexil_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
  DebugLog(std::string("Fetching backscreen banners..") + (SkipInstalledCheck ? kReRunNote : ""));
  if (!BackscreenRootNode) {
    auto request = RequestFeed(Vexil_AdURL_Backscreen);
    co_await request;
    BackscreenRootNode = ParseAnswer(*request, /*reversed=*/false, "backscreen");
    if (!BackscreenRootNode) co_return;
    backscreenFeedFolder_ = LocalFeedFolder(Vexil_AdURL_Backscreen);
  }
  // Here the banner lists go into the selection itself, where the main pipeline gets a result and
  // appends it. The random numbers come from shuffle_, so this draw does not advance the game's
  // own stream.
  BackscreenSelection result = SelectBackscreenBanners(
      *BackscreenRootNode, SkipInstalledCheck, _InstalledApps, Backscreen_AdLimit, Backscreen_BannerURLs,
      Backscreen_BannerImageURLs, [this](int min, int max) { return shuffle_.Range(min, max); });
  for (const auto& line : result.logLines) engine::Log::Info(line);
  if (result.outcome == SelectionOutcome::Failed) {
    engine::Log::Warning("Cross-promotion feed (backscreen) selection failed: " + result.error);
    co_return;
  }
  // The re-run passes true, which tells the selection to skip the installed check. As in the main
  // pipeline, this routine ends at once, so just one of the two reaches MarkReady.
  if (result.outcome == SelectionOutcome::ReRun) {
    DebugLog("Less than " + std::to_string(Backscreen_AdLimit) + " games in slot installed (Backscreen)");
    StartCoroutine(FetchBackscreenBanners(true));
    co_return;
  }
  co_await LoadBackscreenImages();
  co_await engine::WaitForEndOfFrame{};
  MarkReady(true);
}

// Goes through RequestFeed, so the size and time limits of a feed hold here too. The address is
// taken by value because the coroutine outlives the caller's string.
engine::Routine Vexil_Manager::ProcessRequest(std::string URL) {
  auto request = RequestFeed(URL);
  co_await request;
}

void Vexil_Manager::MarkReady(bool backscreen) {
  const float now = static_cast<float>(engine::Time::time());
  // The flag and the time are set before OnVexilComplete, which reads both flags to decide about
  // the cache.
  if (backscreen) {
    DebugLog("Backscreen Vexil marked as ready!");
    _Backscreen_VexilReady = true;
    _BackscreenLastUpdated = now;
  } else {
    DebugLog("Main Vexil marked as ready!");
    _Main_VexilReady = true;
    _MainLastUpdated = now;
  }
  OnVexilComplete();
}

// --- installed games --------------------------------------------------------------------

void Vexil_Manager::UpdateInstalledPackages() {
  // Rebuilds the list from nothing, with one query per configured prefix. The names are appended
  // prefix by prefix, so a name that two prefixes match is listed twice.
  _InstalledApps.clear();
  const auto& prefixes = CurrentCrossPromoSettings().packagePrefixes;
  std::vector<std::string> answers;
  for (const auto& prefix : prefixes) answers.push_back(JarLoader::GetPackageList(prefix));
  // When no query brought anything the list simply stays empty, without the log line below.
  if (std::all_of(answers.begin(), answers.end(), [](const std::string& a) { return a.empty(); })) return;
  // Each answer is copied because it is trimmed in place. For example " a.one,a.two,\n" is trimmed
  // to "a.one,a.two,", loses its last character and splits into a.one and a.two.
  for (std::string answer : answers) {
    if (answer.empty()) continue;
    const auto first = answer.find_first_not_of(" \t\r\n");
    const auto last = answer.find_last_not_of(" \t\r\n");
    answer = first == std::string::npos ? std::string() : answer.substr(first, last - first + 1);
    if (!answer.empty()) answer.pop_back();  // the trailing ","
    std::vector<std::string> names;
    std::istringstream parts(answer);
    for (std::string part; std::getline(parts, part, ',');) {
      const auto b = part.find_first_not_of(" \t\r\n");
      // Empty or blank parts, as between the commas of "a,,b", are dropped, so no empty name
      // enters the list.
      if (b == std::string::npos) continue;
      const auto e = part.find_last_not_of(" \t\r\n");
      names.push_back(part.substr(b, e - b + 1));
    }
    // Reached by an answer of blanks only or by a lone ","; the other prefixes are still read.
    if (names.empty()) {
      engine::Log::Info("Installed package array length was 0");
      continue;
    }
    for (auto& n : names) _InstalledApps.push_back(std::move(n));
  }
}

// --- rebuilds and lookup -----------------------------------------------------------------

void Vexil_Manager::ResetMainBanners() {
  // The flag is down while a rebuild runs, so a second reset in that time does nothing. Without
  // this check two routines could append to the same lists.
  if (!_Main_VexilReady) return;
  // The flag drops before the lists are emptied, so "ready" never stands beside cleared lists. The
  // new pass reads the kept document and steps the rotation on.
  _Main_VexilReady = false;
  Main_BannerURLs.clear();
  Main_BannerImageURLs.clear();
  Main_BannerTextures.clear();
  StartCoroutine(FetchMainBanners());
}

void Vexil_Manager::ResetBackscreenBanners() {
  // The same guard as for the main banners, on this pipeline's own flag; the main lists are not
  // touched.
  if (!_Backscreen_VexilReady) return;
  _Backscreen_VexilReady = false;
  Backscreen_BannerURLs.clear();
  Backscreen_BannerImageURLs.clear();
  Backscreen_BannerTextures.clear();
  StartCoroutine(FetchBackscreenBanners(false));
}

void Vexil_Manager::OnVexilComplete() {
  // The installed list is refreshed each time a pipeline finishes, so the next rebuild selects
  // from current data.
  UpdateInstalledPackages();
  // The pipeline that finishes first finds the other flag still down and skips the cleaning; the
  // second one triggers it, unless CacheCleanedThisSession is already set.
  if (_Main_VexilReady && _Backscreen_VexilReady && !CacheCleanedThisSession) CleanOldCacheData();
}

Vexil_Texture Vexil_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
  engine::Log::Info("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) +
                    ", isBackscreen:" + (isBackscreen ? "True" : "False"));
  engine::Log::Info("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
  const auto& list = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
  // Banner numbers start at 1: with three textures, 1 to 3 are valid, while 0, -1 and 4 give null.
  // The test for less than 1 comes first because a negative number cast to size_t would become
  // huge. Callers must expect null.
  if (bannerIndex < 1 || static_cast<size_t>(bannerIndex) > list.size()) return nullptr;
  return list[bannerIndex - 1];
}

std::string Vexil_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
  engine::Log::Info("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
  DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) +
           ", isBackscreen:" + (isBackscreen ? "True" : "False"));
  const auto& list = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
  std::string url;
  // The same range as in GetAdTexture; a number outside it leaves the string empty.
  if (bannerIndex >= 1 && static_cast<size_t>(bannerIndex) <= list.size()) url = list[bannerIndex - 1];
  DebugLog("GetAdURL return URL: " + url);
  return url;
}

// A coroutine runs only when it is given to StartCoroutine, and a member pointer carries no
// default argument. This wrapper supplies both, with the empty vector that stands for a first
// pass.
void Vexil_Manager::StartFetchMainBanners() { StartCoroutine(FetchMainBanners()); }
void Vexil_Manager::StartFetchBackscreenBanners(bool skip) { StartCoroutine(FetchBackscreenBanners(skip)); }
void Vexil_Manager::StartProcessRequest(std::string url) { StartCoroutine(ProcessRequest(std::move(url))); }
void Vexil_Manager::DebugLogText(std::string message) { DebugLog(message); }

std::string Vexil_Manager::GetAdURLText(std::string args) {
  auto [index, backscreen] = ParseIndexArgs(args);
  return GetAdURL(index, backscreen);
}

std::string Vexil_Manager::GetAdTextureText(std::string args) {
  auto [index, backscreen] = ParseIndexArgs(args);
  Vexil_Texture t = GetAdTexture(index, backscreen);
  // Text such as "512x256", or an empty string when there is no texture.
  return t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : std::string();
}

// --- registration ---------------------------------------------------------------------------

namespace {
// A null texture becomes an empty string and is not skipped, so positions still match the banner
// numbers.
std::vector<std::string> TextureSizes(const std::vector<Vexil_Texture>& list) {
  std::vector<std::string> out;
  for (const auto& t : list)
    out.push_back(t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : "");
  return out;
}
}  // namespace

void Vexil_Manager::Describe(engine::TypeBuilder<Vexil_Manager>& b) {
  // Plain members are bound as fields; values that need converting go through a property. As a
  // static member this function may also name the private wrappers, which take the place of the
  // coroutines and the two-argument lookups under their public names.
  b.instance(&Instance)
      .field("BundleID", &Vexil_Manager::BundleID)
      .property("CachedURLs",
                [](const Vexil_Manager& m) {
                  std::vector<std::string> out;
                  // Joins identity and timestamp into one text: "a.png" stored with 17 reads
                  // "a.png?17".
                  for (const auto& [id, ts] : m.CachedURLs) out.push_back(id + "?" + std::to_string(ts));
                  return out;
                })
      .property("CachedTextures",
                [](const Vexil_Manager& m) { return static_cast<int>(m.CachedTextures.size()); })
      .field("_Main_VexilReady", &Vexil_Manager::_Main_VexilReady)
      .field("includedScreenIDs", &Vexil_Manager::includedScreenIDs)
      .field("Vexil_AdURL", &Vexil_Manager::Vexil_AdURL)
      .field("Vexil_AdURL_Backscreen", &Vexil_Manager::Vexil_AdURL_Backscreen)
      .field("Main_BannerURLs", &Vexil_Manager::Main_BannerURLs)
      .field("Main_BannerImageURLs", &Vexil_Manager::Main_BannerImageURLs)
      .property("Main_BannerTextures",
                [](const Vexil_Manager& m) { return TextureSizes(m.Main_BannerTextures); })
      .field("_Backscreen_VexilReady", &Vexil_Manager::_Backscreen_VexilReady)
      .field("Backscreen_AdLimit", &Vexil_Manager::Backscreen_AdLimit)
      .field("Backscreen_BannerURLs", &Vexil_Manager::Backscreen_BannerURLs)
      .field("Backscreen_BannerImageURLs", &Vexil_Manager::Backscreen_BannerImageURLs)
      .property("Backscreen_BannerTextures",
                [](const Vexil_Manager& m) { return TextureSizes(m.Backscreen_BannerTextures); })
      .field("_InstalledApps", &Vexil_Manager::_InstalledApps)
      .field("_MainLastUpdated", &Vexil_Manager::_MainLastUpdated)
      .field("_BackscreenLastUpdated", &Vexil_Manager::_BackscreenLastUpdated)
      .field("UseCaching", &Vexil_Manager::UseCaching)
      .field("DebugLogging", &Vexil_Manager::DebugLogging)
      .field("CacheCleanedThisSession", &Vexil_Manager::CacheCleanedThisSession)
      .property("MainRootNode", [](const Vexil_Manager& m) { return m.MainRootNode != nullptr; })
      .property("BackscreenRootNode", [](const Vexil_Manager& m) { return m.BackscreenRootNode != nullptr; })
      .field("isAd1", &Vexil_Manager::isAd1)
      .field("isAd2", &Vexil_Manager::isAd2)
      .field("isAd3", &Vexil_Manager::isAd3)
      .field("isAd4", &Vexil_Manager::isAd4)
      .field("isAd5", &Vexil_Manager::isAd5)
      .property("Main_VexilReady", [](const Vexil_Manager& m) { return m._Main_VexilReady; })
      .property("Backscreen_VexilReady", [](const Vexil_Manager& m) { return m._Backscreen_VexilReady; })
      .property("MainLastUpdated", [](const Vexil_Manager& m) { return m._MainLastUpdated; })
      .property("BackscreenLastUpdated", [](const Vexil_Manager& m) { return m._BackscreenLastUpdated; })
      .property("InstalledApps", [](const Vexil_Manager& m) { return m._InstalledApps; })
      .op("FetchMainBanners", &Vexil_Manager::StartFetchMainBanners)
      .op("FetchBackscreenBanners", &Vexil_Manager::StartFetchBackscreenBanners)
      .op("ProcessRequest", &Vexil_Manager::StartProcessRequest)
      .op("DebugLog", &Vexil_Manager::DebugLogText)
      .op("UpdateInstalledPackages", &Vexil_Manager::UpdateInstalledPackages)
      .op("ResetMainBanners", &Vexil_Manager::ResetMainBanners)
      .op("ResetBackscreenBanners", &Vexil_Manager::ResetBackscreenBanners)
      .op("OnVexilComplete", &Vexil_Manager::OnVexilComplete)
      .op("CleanOldCacheData", &Vexil_Manager::CleanOldCacheData)
      .op("FncStartBody", &Vexil_Manager::FncStartBody)
      .op("GetAdURL", &Vexil_Manager::GetAdURLText)
      .op("GetAdTexture", &Vexil_Manager::GetAdTextureText);
}

}  // namespace game
