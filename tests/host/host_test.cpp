/*
 * Exercises the desktop host: which URLs it hands to an external opener and in what form, its
 * folders, flags and overrides, and how settings turn into its configuration. The URL tests
 * replace the opener with a shell script that runs as a separate process and leaves one file per
 * run. The order is therefore WriteRecorder, then OpenUrl, then WaitForRuns, which polls for those
 * files and parses them back into argument lists. Log echo is turned off around calls that are
 * expected to be refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/files.h"
#include "engine/host/settings.h"
#include "temp_dir.h"

using engine::DesktopHost;
using engine::DesktopHostConfig;
using engine::testing::TempDir;
using namespace std::chrono_literals;

namespace {
// An opener that records its argv (NUL separated, argc first) in its own file per run.
std::filesystem::path WriteRecorder(const TempDir& dir) {
  const auto script = dir / "recorder.sh";
  // $$ is the script's process id, which keeps runs in separate files. printf repeats its format
  // for each argument, so every one ends in a NUL and spaces or newlines inside it survive.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "out='" << (dir / "runs").string() << "'/run.$$\n"
                        << "printf '%s\\0' \"$#\" \"$@\" > \"$out.tmp\"\n"
                        << "mv \"$out.tmp\" \"$out\"\n";
  ::chmod(script.c_str(), 0755);
  // A shell redirection does not create folders, so this one must exist before the script first
  // runs.
  std::filesystem::create_directories(dir / "runs");
  return script;
}

// Returns as soon as at least `count` records are finished, or after 30 s with whatever is there,
// so callers must check the size. Records from earlier runs in the same folder count too.
std::vector<std::vector<std::string>> WaitForRuns(const TempDir& dir, size_t count) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  // Only finished records count: the recorder writes a .tmp file, then renames it.
  auto finished = [&] {
    auto all = engine::Files::ListFiles(dir / "runs");
    std::erase_if(all, [](const auto& f) { return f.path.extension() == ".tmp"; });
    return all;
  };
  std::vector<engine::Files::FileEntry> files;
  while ((files = finished()).size() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  std::vector<std::vector<std::string>> runs;
  for (const auto& f : files) {
    auto bytes = engine::Files::ReadAll(f.path);
    std::vector<std::string> argv;
    std::string cur;
    for (unsigned char c : *bytes) {
      if (c == 0) {
        argv.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(static_cast<char>(c));
      }
    }
    runs.push_back(argv);
  }
  return runs;
}
}  // namespace

TEST(DesktopHost, OpensAllowedUrlsAsOneUntouchedArgument) {
  TempDir dir;
  DesktopHostConfig config;
  config.dataFolder = dir / "data";
  config.opener = WriteRecorder(dir).string();
  config.urlSchemes = {"http", "https", "market"};
  DesktopHost host(config);

  const std::string pwned = (dir / "pwned").string();
  // If a shell ever expanded this text, either touch command would create the pwned file. The
  // space, quotes and %20 must also arrive exactly as written, neither split, escaped nor decoded.
  const std::string nasty =
      "https://example.com/a b;c$(touch " + pwned + ")`touch " + pwned + "`'\"&|<>*?~!#%20x";
  ASSERT_TRUE(host.OpenUrl(nasty));
  const auto runs = WaitForRuns(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 2u);  // argc, then the one argument
  EXPECT_EQ(runs[0][0], "1");
  EXPECT_EQ(runs[0][1], nasty);
  EXPECT_FALSE(std::filesystem::exists(pwned));

  // Accepted because this config lists "market"; the next test leaves the scheme list at its
  // default and sees a similar link refused.
  ASSERT_TRUE(host.OpenUrl("market://details?id=com.northbendgames.lanesplit"));
  EXPECT_EQ(WaitForRuns(dir, 2).size(), 2u);
}

TEST(DesktopHost, RefusesOtherSchemesWithoutStartingAnything) {
  TempDir dir;
  DesktopHostConfig config;
  config.dataFolder = dir / "data";
  config.opener = WriteRecorder(dir).string();
  DesktopHost host(config);
  engine::Log::SetEcho(false);
  // The last entry has an allowed scheme and is refused for its line break. The leading space and
  // the leading dash show that the text is not trimmed into an acceptable URL.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "JavaScript:alert(1)", " http://x.org",
                          "data:text/html,<b>x</b>", "market://details?id=a.b", "-https://x.org", "",
                          "https://x.org/\nsecond line"}) {
    EXPECT_FALSE(host.OpenUrl(url)) << url;
  }
  engine::Log::SetEcho(true);
  EXPECT_TRUE(engine::Log::Contains("OpenUrl refused"));
  // The next allowed one is the only run the opener ever saw.
  ASSERT_TRUE(host.OpenUrl("http://x.org/ok"));
  const auto runs = WaitForRuns(dir, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].back(), "http://x.org/ok");

  // An opener that cannot be started must show up in OpenUrl's return value, even for an allowed
  // URL.
  host.SetOpener((dir / "no-such-opener").string());
  engine::Log::SetEcho(false);
  EXPECT_FALSE(host.OpenUrl("https://x.org"));
  engine::Log::SetEcho(true);
}

TEST(DesktopHost, FoldersFlagsAndOverrides) {
  TempDir dir;
  DesktopHostConfig config;
  // Neither level exists yet, so the host has to create the parent as well.
  config.dataFolder = dir / "data" / "lanesplit";
  DesktopHost host(config);
  ASSERT_TRUE(host.Ok());
  EXPECT_TRUE(std::filesystem::is_directory(host.DataFolder()));
  const auto cache = host.PersistentFolder("crosspromo_cache");
  EXPECT_EQ(cache, config.dataFolder / "crosspromo_cache");
  EXPECT_TRUE(std::filesystem::is_directory(cache));
  engine::Log::SetEcho(false);
  // Only a single plain folder name is accepted; the others give an empty path. From
  // data/lanesplit, "../outside" would lead to data/outside, which the check below proves was not
  // created.
  for (const char* bad : {"", ".", "..", "../outside", "a/b"})
    EXPECT_TRUE(host.PersistentFolder(bad).empty()) << bad;
  engine::Log::SetEcho(true);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "outside"));

  EXPECT_FALSE(host.QuitRequested());
  host.RequestQuit();
  EXPECT_TRUE(host.QuitRequested());
  host.SetKeepScreenAwake(true);
  EXPECT_TRUE(host.KeepScreenAwake());
  EXPECT_EQ(host.BackKeyName(), "Escape");

  EXPECT_GT(host.SystemMemoryMB(), 0);
  // Without an override the host reports the machine's own reading, which differs between
  // machines, so the test compares the two instead of expecting a number.
  EXPECT_EQ(host.SystemMemoryMB(), DesktopHost::ReadSystemMemoryMB());
  host.SetMemoryOverrideMB(4096);
  EXPECT_EQ(host.SystemMemoryMB(), 4096);

  EXPECT_EQ(host.NetworkReachable(), DesktopHost::ReadInterfacesReachable());
  // Both values are forced in turn, so at least one of them contradicts the real state of the
  // machine.
  host.SetNetworkOverride(false);
  EXPECT_FALSE(host.NetworkReachable());
  host.SetNetworkOverride(true);
  EXPECT_TRUE(host.NetworkReachable());

  engine::Host::SetCurrent(&host);
  EXPECT_EQ(engine::Host::Current(), &host);
}

TEST(DesktopHost, ConfigFromSettings) {
  auto settings = engine::Settings::Defaults();
  std::string error;
  ASSERT_TRUE(settings.Set("host.network=offline", error)) << error;
  ASSERT_TRUE(settings.Set("host.memory_mb=3000", error)) << error;
  ASSERT_TRUE(settings.Set("host.store_schemes=market,itms-apps", error)) << error;
  TempDir dir;
  DesktopHost host(DesktopHostConfig::FromSettings(settings, dir / "data"));
  EXPECT_FALSE(host.NetworkReachable());
  EXPECT_EQ(host.SystemMemoryMB(), 3000);
  EXPECT_EQ(host.DataFolder(), dir / "data");
  const auto config = DesktopHostConfig::FromSettings(settings, {});
  // The store schemes are added after http and https, in the order given; they do not replace
  // them.
  EXPECT_EQ(config.urlSchemes, (std::vector<std::string>{"http", "https", "market", "itms-apps"}));
  EXPECT_EQ(config.opener, "xdg-open");
}

TEST(DesktopHost, DefaultDataFolderFollowsXdg) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned. From here on `old` only
  // tells whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(DesktopHost::DefaultDataFolder(), "/tmp/xdg-test/lanesplit");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);  // XDG says: only absolute paths count
  EXPECT_NE(DesktopHost::DefaultDataFolder(), "relative/ignored/lanesplit");
  // Unset and empty are different states, so a variable that was missing is removed again instead
  // of being set to an empty string.
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}
