// The desktop (Linux) host: folders under the user's data folder, links
// opened with xdg-open, memory from the kernel, reachability from the network
// interfaces. Overrides let the console and tests pin memory and reachability.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/host/host.h"

namespace engine {

class Settings;

struct DesktopHostConfig {
  std::filesystem::path dataFolder;                      // empty: DefaultDataFolder()
  std::string opener = "xdg-open";                       // program run as `opener URL` (PATH searched)
  std::vector<std::string> urlSchemes{"http", "https"};  // schemes OpenUrl accepts
  std::optional<bool> networkOverride;                   // pins NetworkReachable()
  int memoryOverrideMB = 0;                              // > 0 pins SystemMemoryMB()

  // Config from the "host.*" settings, on top of `dataFolder` (which the app resolves).
  static DesktopHostConfig FromSettings(const Settings& settings, std::filesystem::path dataFolder);
};

class DesktopHost final : public Host {
 public:
  // Creates the data folder when missing; a failure is logged and Ok() turns false.
  explicit DesktopHost(DesktopHostConfig config = {});
  ~DesktopHost() override;

  // False when the data folder could not be created.
  bool Ok() const { return ok_; }

  const std::filesystem::path& DataFolder() const override { return config_.dataFolder; }
  std::filesystem::path PersistentFolder(std::string_view name) override;
  bool OpenUrl(std::string_view url) override;
  void RequestQuit() override { quit_ = true; }
  bool QuitRequested() const override { return quit_; }
  void SetKeepScreenAwake(bool awake) override { awake_ = awake; }
  bool KeepScreenAwake() const override { return awake_; }
  int SystemMemoryMB() const override;
  bool NetworkReachable() const override;
  std::string_view BackKeyName() const override { return "Escape"; }

  // Console and tests: pin or release (nullopt) the reachability answer.
  void SetNetworkOverride(std::optional<bool> reachable) { config_.networkOverride = reachable; }
  // Console and tests: pin (> 0) or release (0) the memory answer.
  void SetMemoryOverrideMB(int mb) { config_.memoryOverrideMB = mb; }
  // Tests: the program OpenUrl runs.
  void SetOpener(std::string opener) { config_.opener = std::move(opener); }

  // $XDG_DATA_HOME/lanesplit, else ~/.local/share/lanesplit, else ./lanesplit-data.
  static std::filesystem::path DefaultDataFolder();
  // Device memory as the kernel reports it (no override), in MB; 0 when unknown.
  static int ReadSystemMemoryMB();
  // Whether an interface other than loopback is up and has an address (no override).
  static bool ReadInterfacesReachable();

 private:
  void ReapOpeners();

  DesktopHostConfig config_;
  bool ok_ = true;
  bool quit_ = false;
  bool awake_ = false;
  std::vector<pid_t> openers_;  // started opener processes not yet reaped
};

}  // namespace engine
