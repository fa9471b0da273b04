// libFuzzer target: hostile feed text through parsing, both selections (with
// their re-runs, as the manager runs them) and the image-address rules.
// Built and run by scripts/fuzz_crosspromo, not by ./test.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "game/crosspromo/vexil_addresses.h"
#include "game/crosspromo/vexil_feed.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The scheme of an address as a browser reads it: the text before the first ":", in lower case.
std::string SchemeOf(std::string_view url) {
  const size_t colon = url.find(':');
  std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

void CheckImageRules(const std::string& imgurl) {
  const game::ImageAddress a = game::SplitImageUrl(imgurl);
  const std::string name = game::CacheFileName(a.identity, a.timestamp).file;
  Check(!name.empty() && name.size() <= 120 && name != "." && name != ".." && name.front() != '.');
  for (char c : name) Check(c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  Check(game::CacheFileName(a.identity + "x", a.timestamp).file != name);  // another address, another file
  const game::ImageSource s = game::ResolveImageSource(imgurl, "/nonexistent/feed");
  if (!s.ok) Check(!s.error.empty() && s.loadUrl.empty());
  if (s.ok && !s.local) {
    // From the network: only web addresses, passed on as they stand, with nothing a
    // request line or a log could be split at.
    const std::string scheme = SchemeOf(s.loadUrl);
    Check(scheme == "http" || scheme == "https");
    Check(s.loadUrl == imgurl);
    for (char c : s.loadUrl) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  }
  if (s.local) Check(s.loadUrl.rfind("file:///nonexistent/feed/", 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const int limit = data[1] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string> installed = {"com.x.a", "com.northbendgames.riderrush", "=", "id"};

  for (bool reversed : {true, false}) {
    game::Vexil_Feed feed;
    std::string error;
    if (!game::ParseVexilFeed(text, reversed, feed, error)) {
      Check(!error.empty());
      continue;
    }
    std::map<std::string, int> store;
    game::MainSelectionInput in;
    in.bundleId = (flags & 0x40) ? "" : "com.northbendgames.lanesplit";
    in.installed = (flags & 0x20) ? &installed : nullptr;
    for (int i = 0; i < 5; ++i) in.isAd[i] = (flags >> i) & 1;
    in.rotation = {[&](const std::string& k, int d) {
                     auto it = store.find(k);
                     return it == store.end() ? d : it->second;
                   },
                   [&](const std::string& k, int v) { store[k] = v; }};
    for (int pass = 0; pass < 3; ++pass) {  // first run, re-run, then a rebuild
      game::MainSelection r = game::SelectMainBanners(feed, in);
      if (r.outcome == game::SelectionOutcome::ReRun) {
        Check(pass == 0 || in.skipInstalledCheck.empty());
        in.skipInstalledCheck = r.skipInstalledCheck;
        continue;
      }
      if (r.outcome == game::SelectionOutcome::Done) {
        Check(r.urls.size() == r.groups.size() && r.imageUrls.size() == r.urls.size());
        for (const auto& u : r.imageUrls) CheckImageRules(u);
      }
      in.skipInstalledCheck.clear();
    }
    std::vector<std::string> urls, images;
    unsigned seed = flags;
    auto range = [&](int lo, int hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + static_cast<int>(seed % static_cast<unsigned>(hi - lo));
    };
    game::BackscreenSelection b =
        game::SelectBackscreenBanners(feed, false, installed, limit, urls, images, range);
    if (b.outcome == game::SelectionOutcome::ReRun)
      b = game::SelectBackscreenBanners(feed, true, installed, limit, urls, images, range);
    Check(b.outcome != game::SelectionOutcome::ReRun);
    Check(urls.size() == images.size());
    for (const auto& u : images) CheckImageRules(u);
  }
  return 0;
}
