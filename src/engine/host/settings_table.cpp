// Every build setting of the game, with the offline desktop build as default.
// content/settings.json repeats these values with a comment beside each.
#include "engine/host/settings.h"

namespace engine {
namespace {
using T = SettingType;

// Names of the banner sizes the game knows, in their enumeration's order.
constexpr const char* kBannerSizes =
    "StandardBanner_320x50,LargeBanner_320x100,IABMediumRectangle_300x250,"
    "IABBanner_468x60,Leaderboard_728x90,SmartBanner";

// Fields are positional: key, type, default, about, min, max, listSize, choices. So "0, 0, 3"
// means no range and exactly three items, and a row with choices must first fill in the three
// zeros before them. Defaults are JSON text, which is why strings carry quotes inside the raw
// literal: R"("desktop")" parses to desktop, while a bare word would not parse. Each default goes
// through the same checks as file values, so it must fit its own range, list length and choices.
// Keep keys unique: FindInfo stops at the first match, while Defaults would keep the last.
const SettingInfo kSettings[] = {
    // This game, its store page and the publisher's pages.
    {"app.bundle_id", T::String, R"("com.northbendgames.lanesplit")",
     "application id of this game; cross-promotion never advertises it"},
    {"links.store_page", T::String,
     R"("https://play.google.com/store/apps/details?id=com.northbendgames.lanesplit")",
     "this game's store page (rating prompt, Rate Us)"},
    {"links.developer_page", T::String, R"("https://play.google.com/store/apps/dev?id=5550123400000000042")",
     "the publisher's developer page in the store (More Games)"},
    {"links.privacy_policy_1", T::String, R"("https://northbend-games.example/privacy/lanesplit.html")",
     "privacy policy opened by the consent screen when IsThisQuarnel is set"},
    {"links.privacy_policy_2", T::String, R"("https://northbend-games.example/privacy/ads.html")",
     "privacy policy opened by the consent screen otherwise"},

    // Ad-unit identifiers, slots 0, 1, 2 of each kind.
    {"ads.interstitial_ids", T::StringList,
     R"(["ca-app-pub-5550123400000042/1000000001","ca-app-pub-5550123400000042/1000000002","ca-app-pub-5550123400000042/1000000003"])",
     "interstitial ad units, slots 0-2", 0, 0, 3},
    {"ads.banner_ids", T::StringList,
     R"(["ca-app-pub-5550123400000042/2000000001","ca-app-pub-5550123400000042/2000000002","ca-app-pub-5550123400000042/2000000003"])",
     "banner ad units, slots 0-2", 0, 0, 3},
    {"ads.rewarded_ids", T::StringList,
     R"(["ca-app-pub-5550123400000042/3000000001","ca-app-pub-5550123400000042/3000000002","ca-app-pub-5550123400000042/3000000003"])",
     "rewarded video ad units, slots 0-2", 0, 0, 3},
    {"ads.rewarded_interstitial_ids", T::StringList,
     R"(["ca-app-pub-5550123400000042/4000000001","ca-app-pub-5550123400000042/4000000002","ca-app-pub-5550123400000042/4000000003"])",
     "rewarded interstitial ad units, slots 0-2", 0, 0, 3},

    // The simulated ad network of desktop builds.
    {"ads.sim.latency_seconds", T::Float, "1.5", "seconds an ad takes to load (real time)", 0, 600},
    {"ads.sim.fill_rate", T::Float, "1.0", "chance that a load succeeds, 0 to 1", 0, 1},
    {"ads.sim.rewarded_seconds", T::Float, "5.0", "seconds a rewarded ad plays before it pays", 0, 600},
    {"ads.sim.interstitial_seconds", T::Float, "5.0", "countdown shown on a simulated interstitial", 0, 600},
    {"ads.network", T::String, R"("desktop")", "ads SDK: desktop (simulated) or scripted (tests, console)", 0,
     0, 0, "desktop,scripted"},
    {"ads.test_ads", T::Bool, "false", "use the ad vendor's sample units instead of the slots' own"},
    {"ads.load_banner_in_start", T::Bool, "true", "request a banner at start-up once consent was given"},
    {"ads.banner_size", T::String, R"("StandardBanner_320x50")", "size of the standard banner request", 0, 0,
     0, kBannerSizes},
    {"ads.banner_position", T::String, R"("Bottom")", "anchor of the standard banner request", 0, 0, 0,
     "Top,Bottom,TopLeft,TopRight,BottomLeft,BottomRight,Center"},
    {"ads.sample.interstitial_id", T::String, R"("ca-app-pub-3940256099942544/1033173712")",
     "the ad vendor's published sample interstitial unit"},
    {"ads.sample.banner_id", T::String, R"("ca-app-pub-3940256099942544/6300978111")",
     "the ad vendor's published sample banner unit"},
    {"ads.sample.rewarded_id", T::String, R"("ca-app-pub-3940256099942544/5224354917")",
     "the ad vendor's published sample rewarded unit"},

    // Cross-promotion feed.
    {"crosspromo.feed_url", T::String, R"("file://crosspromo/feed.json")",
     "main banner feed; file://relative paths are inside content/"},
    {"crosspromo.feed_url_backscreen", T::String, R"("file://crosspromo/feed.json")",
     "back-screen banner feed"},
    {"crosspromo.package_prefixes", T::StringList, R"(["com.northbendgames.","com.northbend.arcade."])",
     "the publisher's two package-name prefixes (A, then B), each ending in a dot", 0, 0, 2},
    {"crosspromo.package_list_class", T::String, R"("com.northbendgames.crosspromo.PackageList")",
     "Android: Java class that lists installed packages"},
    {"crosspromo.installed_packages", T::StringList, "[]",
     "desktop: package names the installed-package list reports"},
    {"crosspromo.cache_folder", T::String, R"("crosspromo_cache")",
     "image cache folder inside the data folder"},

    // Quality level from device memory (megabytes, each threshold included in its level).
    {"quality.low_mb", T::Int, "2048", "at or below: quality level 1", 0, 1 << 30},
    {"quality.medium_mb", T::Int, "4096", "at or below: quality level 2", 0, 1 << 30},
    {"quality.high_mb", T::Int, "8192", "at or below: quality level 3; above: level 4", 0, 1 << 30},

    // Analytics.
    {"analytics.file", T::String, R"("analytics.jsonl")", "analytics events file inside the data folder"},

    // Host services of the desktop build.
    {"host.url_opener", T::String, R"("xdg-open")",
     "program that opens links (run directly, never via a shell)"},
    {"host.store_schemes", T::StringList, R"(["market"])", "link schemes allowed besides http and https"},
    {"host.network", T::String, R"("online")",
     "network reachability: online, offline, or auto (ask the interfaces)", 0, 0, 0, "auto,online,offline"},
    {"host.memory_mb", T::Int, "0", "device memory the game sees, in MB; 0 = this machine's", 0, 1 << 30},
};
}  // namespace

// The span views static storage, so row addresses and their strings hold for the whole run;
// FindInfo and the entries in Settings depend on that and keep plain pointers to rows. The table
// consists of constants, so it is ready even for code that runs during static initialisation. A
// new setting needs just a row here: Defaults creates its entry, and the file, the overrides and
// the typed reads then find it by key. A key without a row is ignored with a warning in the file
// and refused as an override.
std::span<const SettingInfo> KnownSettings() { return kSettings; }

}  // namespace engine
