/*
 * Answers the game's questions about the machine and starts an external program to open links.
 * Settings become a config, whose overrides are consulted before the system is asked. Opening a
 * link leaves a child process behind; its id stays in `openers_` until a later OpenUrl or the
 * destructor collects it. Failures are logged and reported by return value or Ok(), so callers
 * need to check those.
 */
#include "engine/host/desktop_host.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/host/files.h"
#include "engine/host/settings.h"
#include "engine/host/url.h"

extern char** environ;

namespace engine {
namespace fs = std::filesystem;

DesktopHostConfig DesktopHostConfig::FromSettings(const Settings& settings, fs::path dataFolder) {
  DesktopHostConfig c;
  c.dataFolder = std::move(dataFolder);
  c.opener = settings.GetString("host.url_opener");
  c.urlSchemes = {"http", "https"};
  for (const auto& s : settings.GetStringList("host.store_schemes")) c.urlSchemes.push_back(s);
  // Any other text leaves the override unset, and reachability is then read from the interfaces.
  const std::string network = settings.GetString("host.network");
  if (network == "online") c.networkOverride = true;
  if (network == "offline") c.networkOverride = false;
  c.memoryOverrideMB = settings.GetInt("host.memory_mb");
  return c;
}

DesktopHost::DesktopHost(DesktopHostConfig config) : config_(std::move(config)) {
  // The default is filled in before the folder is created, because DataFolder() returns this same
  // field.
  if (config_.dataFolder.empty()) config_.dataFolder = DefaultDataFolder();
  std::string error;
  if (!Files::CreateFolder(config_.dataFolder, &error)) {
    Log::Error("Data folder unusable: " + error);
    ok_ = false;
  }
}

DesktopHost::~DesktopHost() {
  // Another host may have been made current since; only our own registration is cleared.
  if (Host::Current() == this) Host::SetCurrent(nullptr);
  ReapOpeners();
}

// Returns an empty path on failure. "cache" gives a folder directly under the data folder, while
// "a/b" is refused.
fs::path DesktopHost::PersistentFolder(std::string_view name) {
  // One plain folder name: a setting must not point the cache (and its clean-up) elsewhere.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
    Log::Error("Persistent folder name refused: '" + std::string(name) + "'");
    return {};
  }
  const fs::path folder = config_.dataFolder / fs::path(name);
  std::string error;
  if (!Files::CreateFolder(folder, &error)) {
    Log::Error("Persistent folder unusable: " + error);
    return {};
  }
  return folder;
}

// True means that the opener was started, not that the link was shown.
bool DesktopHost::OpenUrl(std::string_view url) {
  ReapOpeners();
  if (Url::HasControlCharacters(url) || !Url::SchemeAllowed(url, config_.urlSchemes)) {
    Log::Warning("OpenUrl refused (scheme not allowed or bad characters): " +
                 std::string(url.substr(0, 200)));
    return false;
  }
  // The URL is one argv entry of the opener: no shell ever sees it.
  std::string program = config_.opener;
  // argv wants writable characters, so the program and URL are copied into strings that live until
  // the spawn call returns.
  std::string arg(url);
  char* argv[] = {program.data(), arg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keep the console's standard output clean and give the opener no input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Only the standard streams: the game's sockets and files (a descriptor without close-on-exec from
  // any library) stay out of the opener and whatever it starts.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc)
  // below.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error("OpenUrl: cannot start '" + program + "': " + std::strerror(rc));
    return false;
  }
  openers_.push_back(pid);
  return true;
}

void DesktopHost::ReapOpeners() {
  // Openers exit on their own; collect them without ever waiting for one.
  std::erase_if(openers_, [](pid_t pid) {
    int status = 0;
    // 0 means still running, so the entry stays. ECHILD means there is no such child left to
    // collect; without that case the entry would stay forever.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

int DesktopHost::SystemMemoryMB() const {
  if (config_.memoryOverrideMB > 0) return config_.memoryOverrideMB;
  return ReadSystemMemoryMB();
}

bool DesktopHost::NetworkReachable() const {
  if (config_.networkOverride) return *config_.networkOverride;
  return ReadInterfacesReachable();
}

fs::path DesktopHost::DefaultDataFolder() {
  // Relative values are passed over, so the data folder does not depend on the working directory
  // unless neither variable is usable.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "lanesplit";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return fs::path(home) / ".local" / "share" / "lanesplit";
  return fs::path("lanesplit-data");
}

int DesktopHost::ReadSystemMemoryMB() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // The product is formed in 64 bits before dividing: 4194304 pages of 4096 bytes give 16384 MB.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}

// The list has an entry per address, so one interface can appear several times; the first match
// ends the search. This shows a working link, not that the internet answers. A failed query counts
// as unreachable.
bool DesktopHost::ReadInterfacesReachable() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
    // Interfaces without an address have a null pointer here.
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    // IFF_UP says the interface is enabled and IFF_RUNNING that it is operational; an unplugged
    // cable can leave the first set without the second.
    reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  ::freeifaddrs(list);
  return reachable;
}

}  // namespace engine
