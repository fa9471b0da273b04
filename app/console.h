// The text console: one command a line, one answer line each ("ok", "ok VALUE"
// or "error MESSAGE"). It drives the engine without a screen: play tests, bug
// reproduction, tooling. Commands:
//   scene N | step SECONDS [DT] | frames N [DT] | get EXPR | set EXPR VALUE | call EXPR.OP [ARG]
//   active EXPR | text EXPR | fill EXPR | prefs get KEY [DEFAULT] | prefs set KEY INT | prefs has KEY
//   key NAME | timescale | volume | time | log | quit
// EXPR: `Type` (its live single instance, else the first live one) or `@Name`, then any chain of
// `.field`, `[index]` and `/N` (child N) or `/Name` (child by name).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace app {

// Services that live outside the core; empty ones answer with an error.
struct ConsoleHooks {
  std::function<bool(const std::string& key)> pressKey;  // false for an unknown key name
  std::function<float()> volume;                          // the global listener volume
  std::function<void(float dt)> frame;                    // runs one frame (default: engine.Frame)
};

class Console {
 public:
  Console(engine::Engine& engine, ConsoleHooks hooks = {});
  // The answer line, or nothing for blank lines and comments. Never throws.
  std::optional<std::string> Execute(std::string_view line);
  bool quitRequested() const { return quit_; }

 private:
  std::string Run(std::string_view line);
  engine::Engine& engine_;
  ConsoleHooks hooks_;
  size_t logCursor_ = 0;
  bool quit_ = false;
};

}  // namespace app
