#include "console.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "console_words.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {
// Long enough for any real message; an echo of a huge input is cut here.
constexpr size_t kMaxErrorBytes = 300;
}  // namespace

std::string ConsoleOk(const std::string& v) { return v.empty() ? "ok" : "ok " + v; }

std::string ConsoleError(std::string_view message) {
  std::string text = engine::Log::Escape(message.substr(0, kMaxErrorBytes + 1));
  if (text.size() > kMaxErrorBytes) {
    size_t cut = kMaxErrorBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    text = text.substr(0, cut) + "... (" + std::to_string(message.size()) + " bytes)";
  }
  return "error " + text;
}

std::vector<ConsoleCommand>& RegisteredConsoleCommands() {
  static std::vector<ConsoleCommand> commands;
  return commands;
}

ConsoleCommandRow::ConsoleCommandRow(ConsoleCommand command) {
  RegisteredConsoleCommands().push_back(std::move(command));
}

Console::Console(engine::Engine& engine, ConsoleHooks hooks)
    : session_{engine, std::move(hooks)}, commands_(BuiltInConsoleCommands()) {
  std::vector<ConsoleCommand> registered = RegisteredConsoleCommands();
  std::stable_sort(registered.begin(), registered.end(),
                   [](const ConsoleCommand& a, const ConsoleCommand& b) { return a.name < b.name; });
  for (ConsoleCommand& c : registered) Add(std::move(c));
  if (!session_.hooks.frame) session_.hooks.frame = [&engine](float dt) { engine.Frame(dt); };
  // `help` answers from this console's own table, commands added later included.
  Add({"help", "help [COMMAND]", "the commands' usages as a JSON list, or one command's usage and answer",
       [this](ConsoleSession&, std::string_view args) {
         if (!args.empty()) {
           for (const ConsoleCommand& c : commands_)
             if (c.name == args) return ConsoleOk(Quote(c.usage + ": " + c.answer));
           return ConsoleError("unknown command '" + std::string(args) + "'");
         }
         std::string list = "[";
         for (const ConsoleCommand& c : commands_) list += (list.size() > 1 ? "," : "") + Quote(c.usage);
         return ConsoleOk(list + "]");
       }});
}

void Console::Add(ConsoleCommand command) {
  for (ConsoleCommand& c : commands_)
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  commands_.push_back(std::move(command));
}

std::optional<std::string> Console::Execute(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  try {
    std::string_view rest;
    std::string_view name = Word(line, rest);
    for (const ConsoleCommand& c : commands_)
      if (c.name == name) return c.handler(session_, rest);
    return ConsoleError("unknown command '" + std::string(name) + "' (help lists them)");
  } catch (const std::exception& e) {
    return ConsoleError(std::string("internal error: ") + e.what());
  }
}

}  // namespace app
