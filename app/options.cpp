/*
 * Turns the command line into an options structure, or into an error text for the user. One pass
 * over the arguments matches each flag and takes the words that belong to it, with strict number
 * readers that refuse partial matches. Rules that involve several flags are applied after the
 * pass.
 */
#include "options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace app {

std::string Usage() {
  return "usage: lanesplit [--headless] [--console] [--demo [SECONDS]] [--data-dir DIR] [--content DIR]\n"
         "                 [--seed N] [--scene N] [--screenshot FILE --after SECONDS] [--set KEY=VALUE]...\n"
         "                 [--ads desktop|scripted]\n"
         "                 [--export-city N FILE] [--replay FILE]\n";
}

namespace {
// Both write `out` only when the whole text is a valid number in range.
bool ToLong(const std::string& s, long long& out) {
  // Without this check, empty text would read as 0: the parser would stop at once on the
  // terminator, which looks like a clean end.
  if (s.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != 0 || errno == ERANGE) return false;
  out = v;
  return true;
}
// Plain decimal seconds ("30", "2.5") from `min` to `max`: no sign, exponent, hex, inf or nan.
bool ToSeconds(const std::string& s, float min, float max, float& out) {
  if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  float v = 0;
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  // The character check lets "1.2.3" through, but from_chars stops at the second dot, so the end
  // test refuses it. "." alone fails with an error code.
  if (err != std::errc() || end != s.data() + s.size() || !(v >= min && v <= max)) return false;
  out = v;
  return true;
}
constexpr float kMinDemoSeconds = 0.1f, kMaxDemoSeconds = 24 * 3600, kMaxAfterSeconds = 3600;
}  // namespace

// Flags take effect as they are met, so a false return can leave `o` partly filled. A repeated
// flag overrides its earlier value, while --set and --ads add to a list.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  bool sceneGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` onto the value, so the loop's own step lands on the word after it. The value may
    // itself begin with a dash: only --demo looks at that.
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
      // The seconds are optional: a next word that is a flag is left for the flag.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        // A following word without a dash must be valid seconds, so "--demo fast" is an error, not
        // a demo of default length.
        if (!ToSeconds(argv[++i], kMinDemoSeconds, kMaxDemoSeconds, o.demoSeconds))
          return error = "--demo takes plain seconds (such as 30 or 2.5) from 0.1 to 86400", false;
      }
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
      if (!ToSeconds(v, 0, kMaxAfterSeconds, o.after))
        return error = "--after needs plain seconds (such as 1 or 2.5) up to 3600", false;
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
      // The second call takes the word after the number, so this flag uses up two words.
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
  // Checked after the loop so that flags may come in any order: "--demo --scene 5" and "--scene 5
  // --demo" both keep scene 5.
  if (o.console && !o.headless) return error = "--console needs --headless", false;
  // A demo is a ride: nobody is there to go through the menus.
  if (o.demo && !sceneGiven) o.scene = 2;
  return true;
}

}  // namespace app
