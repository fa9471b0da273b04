// Vexil_Manager, image side: loading the chosen banners through the memory cache
// (identity -> timestamp and image) and the disk cache (one file per identity and
// timestamp in the cache folder), and the clean-up of files unused for 30 days.
#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/host/files.h"
#include "engine/host/url.h"
#include "engine/net/http.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/vexil_addresses.h"
#include "game/crosspromo/vexil_manager.h"

namespace game {

namespace {

// Stands in for an image that is not loaded, so main banner indices stay aligned with screens.
Vexil_Texture Blank() {
  // Made on the first call and then shared by every caller.
  static const Vexil_Texture blank =
      std::make_shared<const engine::PixelImage>(engine::PixelImage::Filled(100, 100, 0x00000000));
  return blank;
}

std::shared_ptr<engine::HttpRequest> RequestImage(const std::string& url, bool local) {
  const CrossPromoSettings& s = CurrentCrossPromoSettings();
  engine::HttpOptions o;
  o.allowedSchemes = local ? std::vector<std::string>{"file"} : std::vector<std::string>{"http", "https"};
  o.maxBodyBytes = s.maxImageBytes;
  o.totalTimeoutMs = s.timeoutMs;
  // Only ever shortens the connect timeout, so that it does not exceed the total one.
  o.connectTimeoutMs = std::min(o.connectTimeoutMs, s.timeoutMs);
  o.decodeImage = true;
  o.imageLimits = {s.maxBannerPixels, s.bannerWidth, s.bannerHeight};
  return engine::Http::Get(url, o);
}

struct Texts {
  const char* lower;  // "(main)" / "(backscreen)"
  const char* upper;  // "(Main)" / "(Backscreen)"
};

}  // namespace

// Compares for inequality, not age: with 7 cached, a feed that names 6 also reloads. A false
// result promises that CachedTextures has an entry too, because storing and trimming change both
// maps together.
bool Vexil_Manager::NeedToDownload(const std::string& URL, int TimeStamp) {
  auto it = CachedURLs.find(URL);
  if (it == CachedURLs.end()) {
    DebugLog("We need to download " + URL + " because we haven't cached it yet!");
    return true;
  }
  if (it->second != TimeStamp) {
    DebugLog("We need to re-download " + URL + " because it's out of date!");
    return true;
  }
  DebugLog("Don't need to re-download " + URL +
           " because we have it stored in a list and the timestamp is up to date!");
  return false;
}

// Each identity holds one image, so a new timestamp replaces the old image. The use count must be
// stamped before trimming, which ranks the images by it.
void Vexil_Manager::SetCachedTexture(const std::string& URL, int TimeStamp, Vexil_Texture DLTexture) {
  CachedTextures[URL] = std::move(DLTexture);
  CachedURLs[URL] = TimeStamp;
  cacheLastUse_[URL] = ++cacheUses_;
  TrimMemoryCache(URL);
}

// Drops the least recently used images until the rest fit the budget; `keep` (the
// one just stored) always stays. A dropped image comes back from its cache file.
void Vexil_Manager::TrimMemoryCache(const std::string& keep) {
  auto bytes = [](const Vexil_Texture& t) { return t ? t->pixels().size() : 0; };
  std::size_t total = 0;
  for (const auto& [id, texture] : CachedTextures) total += bytes(texture);
  const std::size_t budget = CurrentCrossPromoSettings().memoryCacheBytes;
  // The last image stays even if it alone exceeds the budget. Example with budget 10: A of size 4
  // and B of 5 are held, C of 4 is stored, total 13; A, the least recently used, goes, and 9 fits.
  while (total > budget && CachedTextures.size() > 1) {
    auto oldest = cacheLastUse_.end();
    for (auto it = cacheLastUse_.begin(); it != cacheLastUse_.end(); ++it)
      if (it->first != keep && (oldest == cacheLastUse_.end() || it->second < oldest->second)) oldest = it;
    // Only the kept image is left to choose from; without this exit the next line would use the
    // end iterator.
    if (oldest == cacheLastUse_.end()) break;
    if (auto t = CachedTextures.find(oldest->first); t != CachedTextures.end()) {
      total -= bytes(t->second);
      CachedTextures.erase(t);
    }
    // The timestamp must go with the image, or NeedToDownload would report an image that is no
    // longer there.
    CachedURLs.erase(oldest->first);
    cacheLastUse_.erase(oldest);
  }
}

// Looks in memory, then in the cache file, then at the feed's address, and sets `out` on each way
// out. `url` is taken by value so that the coroutine owns it across the wait; `out` must stay
// valid until the routine ends. The loop runs twice at most: a second pass follows only a failed
// cache file, and cacheUnreadable then rules that file out.
engine::Routine Vexil_Manager::LoadBanner(bool backscreen, std::string url, Vexil_Texture* out) {
  const Texts t = backscreen ? Texts{"(backscreen)", "(Backscreen)"} : Texts{"(main)", "(Main)"};
  const std::filesystem::path& trusted = backscreen ? backscreenFeedFolder_ : mainFeedFolder_;
  bool cacheUnreadable = false;  // a cache file failed once: the network it is, even if it cannot be deleted
  for (;;) {
    const ImageAddress address = SplitImageUrl(url);
    if (!NeedToDownload(address.identity, address.timestamp)) {
      *out = CachedTextures[address.identity];
      // A hit counts as a use, which keeps images still on show from being trimmed first.
      cacheLastUse_[address.identity] = ++cacheUses_;
      co_return;
    }
    DebugLog(std::string("Re-downloading ") + t.lower + " " + address.identity);
    // The timestamp is part of the name, so a changed one misses the old file and downloads anew;
    // the old file stays until it expires.
    const CacheName name = CacheFileName(address.identity, address.timestamp);
    // Without a cache folder the path stays empty, which turns off both the lookup and the write
    // below.
    const std::filesystem::path local =
        cacheFolder_.empty() ? std::filesystem::path() : cacheFolder_ / name.file;
    for (const std::string& line : {"Filename: " + name.stem, "Filetype: " + name.extension,
                                    "FullFilename: " + name.file, "LocalName: " + local.string()}) {
      if (backscreen)
        engine::Log::Info(line);
      else
        DebugLog(line);
    }
    // Also records where the image came from: true for the feed's address, false for the cache
    // file. The handling of failure and success below depends on it.
    bool NeedToRewrite = false;
    const bool FileExists = !local.empty() && !cacheUnreadable && engine::Files::Exists(local);
    std::shared_ptr<engine::HttpRequest> request;
    // With UseCaching off an existing file is not read, but the fresh download still overwrites
    // it.
    if (FileExists && UseCaching) {
      DebugLog(backscreen ? "A local file was found and caching is enabled!"
                          : "A local file was found and caching is enabled! (Main)");
      request = RequestImage(engine::Url::FromPath(local), /*local=*/true);
    } else {
      DebugLog(std::string("Re-downloading ") + (backscreen ? "" : "(main) ") + "banner from URL: " + url);
      const ImageSource source = ResolveImageSource(url, trusted);
      if (!source.ok) {
        engine::Log::Warning(std::string("Cross-promotion image ") + t.lower + " refused: " + source.error);
        *out = Blank();
        co_return;
      }
      request = RequestImage(source.loadUrl, source.local);
      // Holds for an image from the feed's own folder as well, so that is copied into the cache
      // too.
      NeedToRewrite = true;
    }
    co_await request;
    // A request can succeed and still bring no decodable image, which counts as a failure here.
    const bool ok = request->Ok() && request->image();
    if (!ok) {
      const std::string error = request->Ok() ? "not a readable image" : request->error();
      DebugLog(std::string("Vexil Image ") + t.upper + " Error: " + error);
      if (!NeedToRewrite) {
        DebugLog(std::string("Vexil Image ") + t.upper + " is corrupt and will be deleted!");
        std::string removeError;
        if (!engine::Files::Remove(local, &removeError))
          engine::Log::Warning("Cross-promotion cache file could not be deleted: " + removeError);
        cacheUnreadable = true;
        // Starts over with the same address, this time past the cache file.
        continue;
      }
      // The network failed: neither cache changes, so the next rebuild tries again.
      engine::Log::Warning(std::string("Cross-promotion image ") + t.lower + " failed: " + error);
      *out = Blank();
      co_return;
    }
    if (NeedToRewrite) {
      DebugLog(std::string("Vexil Image ") + t.upper + " WritingAllBytes!");
      std::string error;
      // A failed write is only logged: the image is already in hand and is still shown and kept in
      // memory.
      if (!local.empty() && !engine::Files::WriteAtomic(local, request->bytes(), &error))
        engine::Log::Warning("Cross-promotion cache file not written: " + error);
    } else {
      DebugLog(std::string("Vexil Image ") + t.upper + " SettingLastWriteTime!");
      std::string error;
      // CleanOldCacheData judges files by this time, so renewing it makes the 30 days run from the
      // last load, not from the download.
      if (!engine::Files::SetLastWriteTime(local, engine::Files::Clock::now(), &error))
        DebugLog(std::string("Vexil Image ") + t.upper +
                 " File IO Exception with set last write time: " + error);
    }
    Vexil_Texture texture = request->image();
    // Stores a copy first, since the next line moves the texture out.
    SetCachedTexture(address.identity, address.timestamp, texture);
    *out = std::move(texture);
    co_return;
  }
}

// Appends one entry per screen before any check can skip it, so index i stays screen i + 1. This
// needs Main_BannerTextures to be empty at the start.
engine::Routine Vexil_Manager::LoadMainImages() {
  for (size_t i = 0; i < Main_BannerURLs.size() && i < Main_BannerImageURLs.size(); ++i) {
    Main_BannerTextures.push_back(Blank());
    const int screen = static_cast<int>(i) + 1;
    // An empty list means every screen is loaded.
    if (!includedScreenIDs.empty() &&
        std::find(includedScreenIDs.begin(), includedScreenIDs.end(), screen) == includedScreenIDs.end())
      continue;
    if (Main_BannerImageURLs[i].empty()) continue;  // a screen with no banner
    Vexil_Texture texture;
    co_await LoadBanner(false, Main_BannerImageURLs[i], &texture);
    // The size is tested again because the list may have been changed during the wait.
    if (texture && i < Main_BannerTextures.size()) Main_BannerTextures[i] = std::move(texture);
  }
}

engine::Routine Vexil_Manager::LoadBackscreenImages() {
  // A negative limit counts as 0; a limit of 5 with 3 addresses loads 3.
  const size_t count = std::min<size_t>(std::max(Backscreen_AdLimit, 0), Backscreen_BannerImageURLs.size());
  for (size_t i = 0; i < count; ++i) {
    Vexil_Texture texture;
    co_await LoadBanner(true, Backscreen_BannerImageURLs[i], &texture);
    // Pushes an entry even when loading failed, so textures keep the order and indices of their
    // addresses.
    Backscreen_BannerTextures.push_back(texture ? texture : Blank());
    engine::Log::Info("test>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
  }
}

void Vexil_Manager::CleanOldCacheData() {
  // Set before the early returns, so a session with nothing to clean counts as cleaned too.
  CacheCleanedThisSession = true;
  DebugLog("Cleaning old cache data!");
  if (cacheFolder_.empty()) {
    DebugLog("Application data path was null or empty!");
    return;
  }
  // Only regular files directly inside the cache's own folder: never the store, never a link.
  const auto files = engine::Files::ListFiles(cacheFolder_);
  if (files.empty()) {
    DebugLog("No files found in data directory! (Probably a clean install)");
    return;
  }
  const auto now = engine::Files::Clock::now();
  for (const auto& f : files) {
    if (!CacheFileExpired(f.lastWrite, now)) continue;
    std::string error;
    // One file that cannot be deleted does not stop the rest; it is met again at the next
    // clean-up.
    if (!engine::Files::Remove(f.path, &error))
      engine::Log::Warning("Cross-promotion cache file could not be deleted: " + error);
  }
}

}  // namespace game
