// Host services: what the device gives the game besides a window. Folders for
// the game's files, opening links, quitting, the screen-awake wish, device
// memory and network reachability. One instance per run, owned by the app and
// reachable through Host::Current(); everything is main-thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Host {
 public:
  virtual ~Host() = default;

  // Per-user folder for the store, the analytics file and caches (exists once the host is made).
  virtual const std::filesystem::path& DataFolder() const = 0;
  // Folder `name` (one plain name, no '/') inside the data folder, created when missing;
  // empty path when the name is refused or the folder cannot be made.
  virtual std::filesystem::path PersistentFolder(std::string_view name) = 0;

  // Opens `url` in the system browser or store; false (and a log line) when the
  // scheme is not allowed or the opener cannot start. Never runs a shell.
  virtual bool OpenUrl(std::string_view url) = 0;

  // Asks the app loop to end after this frame.
  virtual void RequestQuit() = 0;
  virtual bool QuitRequested() const = 0;

  // The game's wish that the screen does not dim (the window layer applies it).
  virtual void SetKeepScreenAwake(bool awake) = 0;
  virtual bool KeepScreenAwake() const = 0;

  // Device memory in megabytes (1 MB = 1024 * 1024 bytes).
  virtual int SystemMemoryMB() const = 0;

  // True when some network interface is up (not counting loopback), unless overridden.
  virtual bool NetworkReachable() const = 0;

  // Name of the key that acts as the phone's Back button.
  virtual std::string_view BackKeyName() const = 0;

  // The host of this run (null before the app made one). Not owned.
  static Host* Current();
  static void SetCurrent(Host* host);
};

}  // namespace engine
