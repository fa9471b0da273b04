#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

std::string Usage() {
  return "usage: lanesplit [--headless] [--console] [--demo [SECONDS]] [--data-dir DIR] [--content DIR]\n"
         "                 [--seed N] [--scene N] [--screenshot FILE --after SECONDS] [--set KEY=VALUE]...\n"
         "                 [--ads desktop|scripted]\n"
         "                 [--export-city N FILE] [--replay FILE]\n";
}

namespace {
// Both write `out` only when the whole text is a valid number, so a flag that merely looks like a value
// (`--demo --seed 1`) leaves the default alone.
bool ToLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != 0 || errno == ERANGE) return false;
  out = v;
  return true;
}
bool ToFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (*end != 0 || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}
}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  bool sceneGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--console")
      o.console = true;
    else if (a == "--demo") {
      o.demo = true;
      if (i + 1 < argc && ToFloat(argv[i + 1], o.demoSeconds)) ++i;
    } else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      o.contentDir = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ToLong(v, n) || n < 0) return error = "--seed needs a non-negative integer", false;
      o.seed = static_cast<uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (!ToLong(v, n) || n < 0 || n > 1000) return error = "--scene needs a build index", false;
      o.scene = static_cast<int>(n);
      sceneGiven = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = v;
    } else if (a == "--after") {
      if (!value(v)) return false;
      if (!ToFloat(v, o.after)) return error = "--after needs seconds", false;
    } else if (a == "--set") {
      if (!value(v)) return false;
      if (v.find('=') == std::string::npos || v.front() == '=') return error = "--set needs KEY=VALUE", false;
      o.sets.push_back(v);
    } else if (a == "--ads") {  // the ads SDK: the simulated desktop network or the scripted one
      if (!value(v)) return false;
      if (v != "desktop" && v != "scripted") return error = "--ads needs desktop or scripted", false;
      o.sets.push_back("ads.network=" + v);
    } else if (a == "--export-city") {
      if (!value(v)) return false;
      if (!ToLong(v, n) || n < 0 || n > 1000)
        return error = "--export-city needs a city number and a file", false;
      o.exportCity = static_cast<int>(n);
      if (!value(v)) return false;
      o.exportFile = v;
    } else if (a == "--replay") {
      if (!value(v)) return false;
      o.replay = v;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.console && !o.headless) return error = "--console needs --headless", false;
  // A demo is a ride: nobody is there to go through the menus.
  if (o.demo && !sceneGiven) o.scene = 2;
  return true;
}

}  // namespace app
