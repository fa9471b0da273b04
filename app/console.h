// The text console: one command a line, one answer line each ("ok", "ok VALUE" or "error MESSAGE").
// It drives the engine without a screen: play tests, bug reproduction, tooling. The commands are a
// table (console_commands.cpp; `help` lists them). A subsystem adds its own as one row in a file of
// its own under app/ (the README's console table gets the same row):
//   static const app::ConsoleCommandRow kTraffic({"traffic", "traffic", "the live vehicles", Traffic});
// EXPR: `Type` (its live single instance, else the first live one) or `@Name`, then any chain of
// `.field`, `[index]` and `/N` (child N) or `/Name` (child by name).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// Services that live outside the core; empty ones answer with an error.
struct ConsoleHooks {
  std::function<bool(const std::string& key)> pressKey;  // false for an unknown key name
  std::function<float()> volume;                         // the global listener volume
  std::function<void(float dt)> frame;                   // runs one frame (default: engine.Frame)
};

// What a command handler works on.
struct ConsoleSession {
  engine::Engine& engine;
  ConsoleHooks hooks;
  size_t logCursor = 0;  // lines of the log already answered by `log`
  bool quit = false;
};

// One console command: `usage` starts with the name and is shown by `help` and in the README's table,
// beside `answer`. The handler gets the text after the name (trimmed) and returns the answer line,
// made with ConsoleOk / ConsoleError.
struct ConsoleCommand {
  std::string name;
  std::string usage;
  std::string answer;
  std::function<std::string(ConsoleSession& session, std::string_view args)> handler;
};

std::string ConsoleOk(const std::string& value = {});
// "error MESSAGE" on one line: control characters escaped, a long message cut short.
std::string ConsoleError(std::string_view message);

// The built-in commands, in the order `help` lists them.
const std::vector<ConsoleCommand>& BuiltInConsoleCommands();

// Registers a command for every console made afterwards; they list such commands after the built-in
// ones, by name. (app is linked as object files, so a row in any file of it is always there.)
class ConsoleCommandRow {
 public:
  explicit ConsoleCommandRow(ConsoleCommand command);
};
// The commands registered through ConsoleCommandRow so far.
std::vector<ConsoleCommand>& RegisteredConsoleCommands();

class Console {
 public:
  Console(engine::Engine& engine, ConsoleHooks hooks = {});
  Console(const Console&) = delete;  // `help` refers to this console's table
  Console& operator=(const Console&) = delete;
  // The answer line, or nothing for blank lines and comments. Never throws.
  std::optional<std::string> Execute(std::string_view line);
  bool quitRequested() const { return session_.quit; }
  // Adds a command (or replaces the one of that name).
  void Add(ConsoleCommand command);
  const std::vector<ConsoleCommand>& commands() const { return commands_; }

 private:
  ConsoleSession session_;
  std::vector<ConsoleCommand> commands_;
};

}  // namespace app
