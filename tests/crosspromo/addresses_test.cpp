// Image identities and timestamps, cache file names, image sources and link schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>

#include "game/crosspromo/vexil_addresses.h"

namespace {

// The address is cut at its first question mark: the part before it identifies the image, the part
// after it is the timestamp, and 0 stands for a missing or unreadable one.
TEST(VexilAddresses, IdentityAndTimestampOfAnImageUrl) {
  struct Case {
    const char* url;
    const char* identity;
    int timestamp;
  };
  // Partly numeric text is refused rather than cut short, so 12x gives 0 and not 12, and
  // 99999999999 gives 0 because it does not fit in an int. In ?7?8 the second question mark ends
  // the number, leaving 7.
  const Case cases[] = {
      {"http://h/b/banner7.png?42", "http://h/b/banner7.png", 42},
      {"http://h/b/banner7.png", "http://h/b/banner7.png", 0},
      {"http://h/a.png?abc", "http://h/a.png", 0},
      {"http://h/a.png?12x", "http://h/a.png", 0},
      {"http://h/a.png?-3", "http://h/a.png", -3},
      {"http://h/a.png?99999999999", "http://h/a.png", 0},
      {"http://h/a.png?7?8", "http://h/a.png", 7},
      {"?5", "", 5},
  };
  for (const auto& c : cases) {
    const auto a = game::SplitImageUrl(c.url);
    EXPECT_EQ(a.identity, c.identity) << c.url;
    EXPECT_EQ(a.timestamp, c.timestamp) << c.url;
  }
}

// The last path part supplies the stem and the extension; awkward characters in it become
// underscores, and both pieces are capped in length.
TEST(VexilAddresses, CacheFileNamesStayOneSafeNameInTheFolder) {
  struct Case {
    std::string identity;
    int timestamp;
    std::string stem, extension;  // the name is stem _ hash _ timestamp extension
  };
  // A backslash ends a path part just as a slash does, which leaves evil.png. Percent escapes are
  // not decoded, so %2f becomes _2f and cannot turn into a separator. The last two rows hit the
  // caps: 64 characters of stem, 16 of extension with its dot.
  const std::vector<Case> cases = {
      {"http://h/b/banner7.png", 42, "banner7", ".png"},
      {"http://h/b/banner7.png", 0, "banner7", ".png"},
      {"http://h/b/README", 3, "README", ""},
      {"http://h/b/", 1, "", ""},
      {"http://h/..", 1, "_", "."},  // the stem ".", the extension "."
      {"http://h/x/%2e%2e%2fprefs.db", 1, "_2e_2e_2fprefs", ".db"},
      {"http://h/a\\..\\..\\evil.png", 2, "evil", ".png"},
      {"http://h/new\nline\x01.png", 5, "new_line_", ".png"},
      {"http://h/.hidden", 1, "_hidden", ""},
      {"http://h/" + std::string(500, 'a') + ".png", -2147483647 - 1, std::string(64, 'a'), ".png"},
      {"http://h/x." + std::string(40, 'p'), 9, "x", "." + std::string(15, 'p')},
  };
  for (const auto& c : cases) {
    const game::CacheName name = game::CacheFileName(c.identity, c.timestamp);
    EXPECT_EQ(name.stem, c.stem) << c.identity;
    EXPECT_EQ(name.extension, c.extension) << c.identity;
    const std::string tail = "_" + std::to_string(c.timestamp) + c.extension;
    // The 17 is one underscore plus 16 hash digits. For banner7 with stamp 42 the sum is 7 + 17 +
    // 7 = 31 characters.
    ASSERT_EQ(name.file.size(), c.stem.size() + 17 + tail.size()) << name.file;
    EXPECT_EQ(name.file.substr(0, c.stem.size() + 1), c.stem + "_") << name.file;
    // The first character after the stem's underscore that is not lowercase hex must be the second
    // underscore, so the hash has exactly 16 digits.
    EXPECT_EQ(name.file.find_first_not_of("0123456789abcdef", c.stem.size() + 1), c.stem.size() + 17);
    EXPECT_EQ(name.file.substr(c.stem.size() + 17), tail) << name.file;
    EXPECT_EQ(std::filesystem::path(name.file).filename().string(), name.file);
    EXPECT_NE(name.file.front(), '.');
    EXPECT_LE(name.file.size(), 120u);
  }
  // The hash is part of names kept on disk for weeks: it must not change between builds.
  EXPECT_EQ(game::CacheFileName("http://h/b/banner7.png", 42).file, "banner7_396fc009d6487b75_42.png");
}

// Images of the same name and stamp at different addresses (another game's banner,
// a bundled banner) keep files of their own.
TEST(VexilAddresses, DifferentAddressesNeverShareACacheFile) {
  const char* addresses[] = {"http://h/a/banner.png", "http://h/b/banner.png",  "https://h/a/banner.png",
                             "file://banner.png",     "http://h/a/banner.png/", "http://h/a/banner.PNG"};
  std::set<std::string> names;
  // Equal names collapse in the set, so its size matches the address count only if folder, scheme,
  // trailing slash and letter case each change the name.
  for (const char* a : addresses) names.insert(game::CacheFileName(a, 1).file);
  EXPECT_EQ(names.size(), std::size(addresses));
  EXPECT_EQ(game::CacheFileName("http://h/a/banner.png", 1).file,
            game::CacheFileName("http://h/a/banner.png", 1).file);
  EXPECT_NE(game::CacheFileName("http://h/a/banner.png", 1).file,
            game::CacheFileName("http://h/a/banner.png", 2).file);
}

// An http or https address passes unchanged, query included. A file address is accepted only when
// a folder is given and the path stays inside it.
TEST(VexilAddresses, ImagesLoadFromTheNetworkOrFromTheLocalFeedsOwnFolder) {
  const std::filesystem::path folder = "/opt/game/content/crosspromo";
  struct Case {
    const char* url;
    bool trusted;  // the feed was a local file of `folder`
    bool ok;
    const char* load;
  };
  // With the folder given, rider.png?1 loses its query and is joined to the folder, while
  // ../../../etc/passwd climbs to /opt/etc/passwd and is refused. An empty path and a lone dot
  // name the folder itself, not an image in it.
  const Case cases[] = {
      {"https://cdn/x.png?3", false, true, "https://cdn/x.png?3"},
      {"HTTP://cdn/x.png", false, true, "HTTP://cdn/x.png"},
      {"file:///etc/passwd", false, false, ""},
      {"file://x.png", false, false, ""},
      {"ftp://cdn/x.png", false, false, ""},
      {"/etc/passwd", false, false, ""},
      {"https://cdn/x\n.png", false, false, ""},
      {"file://rider.png?1", true, true, "file:///opt/game/content/crosspromo/rider.png"},
      {"file:///opt/game/content/crosspromo/a.png", true, true, "file:///opt/game/content/crosspromo/a.png"},
      {"file://../../../etc/passwd", true, false, ""},
      {"file:///etc/passwd", true, false, ""},
      {"file://", true, false, ""},
      {"file://.", true, false, ""},
  };
  for (const auto& c : cases) {
    // An empty path tells the resolver that the feed did not come from a local folder.
    const auto s = game::ResolveImageSource(c.url, c.trusted ? folder : std::filesystem::path());
    EXPECT_EQ(s.ok, c.ok) << c.url;
    EXPECT_EQ(s.loadUrl, c.load) << c.url;
    if (!s.ok) {
      EXPECT_FALSE(s.error.empty());
    }
  }
}

// The scheme must be on the caller's list, so intent is refused though well formed, and xdg-open
// has no scheme at all. A line break spoils even an https link.
TEST(VexilAddresses, LinksOpenOnlyWithTheWebOrStoreSchemes) {
  const std::vector<std::string> schemes = {"http", "https", "market"};
  EXPECT_TRUE(game::LinkAllowed("https://play.example/details?id=com.x", schemes));
  EXPECT_TRUE(game::LinkAllowed("market://details?id=com.x", schemes));
  for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://x", "xdg-open", "-h",
                          "https://x\n--new-window"})
    EXPECT_FALSE(game::LinkAllowed(bad, schemes)) << bad;
}

// The limit itself counts as expired: an age of 720 hours gives true, one second less gives false.
TEST(VexilAddresses, CacheFilesExpireExactlyThirtyDaysAfterTheirLastUse) {
  const auto now = std::chrono::system_clock::now();
  const auto days30 = std::chrono::hours(24 * 30);
  EXPECT_TRUE(game::CacheFileExpired(now - days30, now));
  EXPECT_TRUE(game::CacheFileExpired(now - days30 - std::chrono::seconds(1), now));
  EXPECT_FALSE(game::CacheFileExpired(now - days30 + std::chrono::seconds(1), now));
}

}  // namespace
