// The command line of the lanesplit executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;  // no window, no audio
  bool console = false;   // commands on standard input (with --headless)
  bool demo = false;      // the autopilot rides a while (from the ride scene unless --scene), then exit
  float demoSeconds = 20;
  std::filesystem::path dataDir;     // empty: $XDG_DATA_HOME/lanesplit or ~/.local/share/lanesplit
  std::filesystem::path contentDir;  // default: the content/ folder beside the build
  uint64_t seed = 0;
  bool seedGiven = false;
  int scene = 0;
  std::filesystem::path screenshot;  // write one PNG after `after` seconds, then exit
  float after = 1;
  std::vector<std::string> sets;  // --set key=value setting overrides
  int exportCity = -1;            // --export-city N FILE: write city N's generated objects, then exit
  std::filesystem::path exportFile;
  std::filesystem::path replay;  // --replay FILE: ride a recorded ride again, then exit
  bool help = false;
};

// False with `error` for a bad flag or value.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string Usage();

}  // namespace app
