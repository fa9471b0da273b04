/*
 * Runs a line-based text protocol against the engine: a line is trimmed, its first word picks a
 * branch in Run, and the branch answers one string that starts with ok or error. Execute is the
 * way in and turns a std::exception into an error answer, so branches need no handlers of their
 * own. Branches that work on objects first resolve an expression with Evaluate, then read the
 * resulting node or write through Assign. Words that Run does not know are offered to
 * RunAdsCommand. The quit flag and the log cursor carry over from one line to the next.
 */
#include "console.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <vector>

#include "console_ads.h"
#include "console_expr.h"
#include "console_value.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"

namespace app {
using engine::Value;

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
// Splits off the first word; `rest` is what follows, trimmed.
std::string_view Word(std::string_view s, std::string_view& rest) {
  s = Trim(s);
  size_t sp = 0;
  if (s.size() > 1 && s[0] == '@' && s[1] == '"') {  // a quoted name may hold spaces
    // In `@"Main Menu".x 5` the closing quote is at index 11, so the search for a blank starts at
    // 12: the word is `@"Main Menu".x` and rest is `5`. Without a closing quote the whole text is
    // the word.
    size_t close = s.find('"', 2);
    sp = close == std::string_view::npos ? s.size() : close + 1;
  }
  sp = s.find_first_of(" \t", sp);
  if (sp == std::string_view::npos) sp = s.size();
  rest = Trim(s.substr(sp));
  return s.substr(0, sp);
}
bool ParseDouble(std::string_view s, double& out) {
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  std::string t(s);
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // Empty text would leave end on the terminator and pass as 0, so it is refused by itself. `1.5x`
  // fails because end stops at the x; inf and nan fail isfinite.
  return !t.empty() && *end == 0 && std::isfinite(out);
}
bool ParseLong(std::string_view s, long long& out) {
  std::string t(s);
  char* end = nullptr;
  out = std::strtoll(t.c_str(), &end, 10);
  return !t.empty() && *end == 0;
}
std::string Ok(const std::string& v = {}) { return v.empty() ? "ok" : "ok " + v; }
std::string Err(const std::string& m) {
  // A client reads one line per answer, so a line break inside an engine message would look like a
  // second answer.
  std::string one = m;
  for (char& c : one)
    if (c == '\n' || c == '\r') c = ' ';
  return "error " + one;
}
}  // namespace

Console::Console(engine::Engine& engine, ConsoleHooks hooks) : engine_(engine), hooks_(std::move(hooks)) {
  // Filling the default here lets step and frames call the hook without testing it. The lambda
  // captures this, so the console must stay at one address.
  if (!hooks_.frame) hooks_.frame = [this](float dt) { engine_.Frame(dt); };
  engine::Log::TextsSince(logCursor_);  // only what comes from now on
}

std::optional<std::string> Console::Execute(std::string_view line) {
  line = Trim(line);
  // Neither case gets an answer, not even ok, so a caller must not wait for one.
  if (line.empty() || line.front() == '#') return std::nullopt;
  try {
    return Run(line);
  } catch (const std::exception& e) {
    return Err(std::string("internal error: ") + e.what());
  }
}

std::string Console::Run(std::string_view line) {
  std::string_view rest;
  std::string cmd(Word(line, rest));
  std::string error;

  // Frame-time arguments: DT of at least 0.1 ms and at most 10 million frames, so a loop always ends.
  constexpr long long kMaxFrames = 10'000'000;
  // Leaves 1/60 in dt when DT is omitted. It has to run before the division by dt in step, since
  // it is what sets dt.
  auto readDt = [&](std::string_view s, double& dt) {
    dt = 1.0 / 60;
    if (s.empty()) return true;
    return ParseDouble(s, dt) && dt >= 1e-4 && dt <= 10;
  };

  if (cmd == "scene") {
    long long n;
    if (!ParseLong(rest, n) || n < 0 || n > 1000000) return Err("usage: scene N");
    if (!engine_.LoadScene(static_cast<int>(n), &error)) return Err(error);
    return Ok();
  }
  if (cmd == "step") {
    std::string_view dtText;
    std::string_view secs = Word(rest, dtText);
    double seconds, dt;
    // A whole day at the default DT is 5,184,000 frames and passes; at a DT of 0.001 it would be
    // 86,400,000 and is refused.
    if (!ParseDouble(secs, seconds) || seconds < 0 || seconds > 86400 || !readDt(dtText, dt) ||
        seconds / dt > kMaxFrames)
      return Err("usage: step SECONDS [DT] (at most 10000000 frames)");
    // Rounds up so that a partial frame still runs: 0.11 s at 1/60 is 6.6, giving 7 frames. The
    // 1e-9 absorbs division error, so a quotient a hair above 60 gives 60, not 61. Zero seconds
    // gives no frame.
    long long frames = static_cast<long long>(std::ceil(seconds / dt - 1e-9));
    for (long long i = 0; i < frames && !quit_; ++i) hooks_.frame(static_cast<float>(dt));
    return Ok();
  }
  if (cmd == "frames") {
    std::string_view dtText;
    std::string_view count = Word(rest, dtText);
    long long n;
    double dt;
    if (!ParseLong(count, n) || n < 0 || n > kMaxFrames || !readDt(dtText, dt)) return Err("usage: frames N [DT]");
    for (long long i = 0; i < n; ++i) hooks_.frame(static_cast<float>(dt));
    return Ok();
  }
  if (cmd == "get" || cmd == "active" || cmd == "text" || cmd == "fill") {
    if (rest.empty()) return Err("usage: " + cmd + " EXPR");
    ExprNode n;
    if (!Evaluate(engine_, rest, n, error)) return Err(error);
    if (cmd == "get") return Ok(FormatValue(n.AsValue()));
    if (cmd == "active") {
      engine::GameObject* g = n.AsObject();
      if (!g) return Err("empty reference: no object");
      return Ok(g->activeInHierarchy() ? "1" : "0");
    }
    // text and fill read the named field of the label or image (or of the object's first one).
    const char* fieldName = cmd == "text" ? "text" : "fillAmount";
    // If a field `title` refers to a label, `text Menu.title` follows the reference and reads the
    // label, while `text Menu.title.text` is already plain data and is answered unchanged at the
    // end of the branch.
    ExprNode f = n;
    if (f.isValue)  // a reference field (a label held by a controller) reads its target
      if (auto r = f.value.as<Value::ObjectRef>(); r && r->object) {
        f = ExprNode{};
        if (auto g = dynamic_cast<engine::GameObject*>(r->object)) f.object = g;
        else f.component = dynamic_cast<engine::Component*>(r->object);
        n = f;
      }
    if (!f.isValue) {
      engine::Component* c = n.component;
      if (!c) {
        engine::GameObject* g = n.AsObject();
        if (!g) return Err("empty reference: no object");
        // An object stands for the first of its components whose type has the field. The test is
        // by field name alone, so the order of the components decides when several have it.
        for (auto& comp : g->components())
          if (comp->GetType().field(fieldName)) {
            c = comp.get();
            break;
          }
        if (!c) return Err("object '" + g->name + "' has no " + (cmd == "text" ? "text label" : "image"));
      }
      const engine::FieldInfo* field = c->GetType().field(fieldName);
      if (!field) return Err(c->GetType().name + " has no field " + fieldName);
      return Ok(FormatValue(field->get(c->GetType().self(c))));
    }
    return Ok(FormatValue(f.value));
  }
  if (cmd == "set") {
    std::string_view valueText;
    std::string_view expr = Word(rest, valueText);
    if (expr.empty() || valueText.empty()) return Err("usage: set EXPR VALUE");
    ExprNode n;
    if (!Evaluate(engine_, expr, n, error)) return Err(error);
    Value v;
    // Text that starts with @ or names a registered type is evaluated to a reference; other text
    // is parsed as a literal. Both happen before the write, so a bad value changes nothing.
    if (!valueText.empty() && (valueText[0] == '@' || engine::Registry::Find(valueText))) {
      ExprNode ref;
      if (!Evaluate(engine_, valueText, ref, error)) return Err(error);
      v = ref.AsValue();
    } else if (!ParseValue(valueText, v, error)) {
      return Err(error);
    }
    bool assigned = false;
    engine_.RunDeferred([&] { assigned = Assign(n, v, error); });  // setters may switch objects off
    if (!assigned) return Err(error);
    return Ok();
  }
  if (cmd == "call") {
    std::string_view argText;
    std::string_view target = Word(rest, argText);
    // The last dot parts the operation from the expression: `@Door.Lock.Open` evaluates
    // `@Door.Lock` and calls Open.
    size_t dot = target.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) return Err("usage: call EXPR.OP [ARG]");
    ExprNode n;
    if (!Evaluate(engine_, target.substr(0, dot), n, error)) return Err(error);
    engine::Component* c = n.component;
    // A field that refers to a component is followed to it. A reference to a game object fails the
    // cast and ends in the error below.
    if (!c && n.isValue)
      if (auto r = n.value.as<Value::ObjectRef>()) c = dynamic_cast<engine::Component*>(r->object);
    if (!c) return Err("call needs a component, not an object or value");
    Value arg;
    if (!argText.empty() && !ParseValue(argText, arg, error)) return Err(error);
    Value result;
    bool called = false;
    // The operation may destroy its own object: that waits until it has returned.
    engine_.RunDeferred([&] { called = c->GetType().Call(c, target.substr(dot + 1), arg, result, error); });
    if (!called) return Err(error);
    return result.isNone() ? Ok() : Ok(FormatValue(result));
  }
  if (cmd == "prefs") {
    std::string_view args;
    std::string sub(Word(rest, args));
    std::string_view after;
    std::string key(Word(args, after));
    // The key is demanded before the subcommand is looked at: `prefs foo` gets this usage text,
    // `prefs foo k` the unknown-command answer.
    if (key.empty()) return Err("usage: prefs get KEY [DEFAULT] | prefs set KEY INT | prefs has KEY");
    engine::Store* store = engine::Prefs::Bound();
    if (sub == "has") return Ok(engine::Prefs::HasKey(key) ? "1" : "0");
    if (sub == "get") {
      long long def = 0;
      if (!after.empty() && !ParseLong(after, def)) return Err("DEFAULT must be an integer");
      if (const engine::StoreValue* v = store ? store->Find(key) : nullptr) {
        if (auto i = std::get_if<int>(v)) return Ok(std::to_string(*i));
        if (auto f = std::get_if<float>(v)) return Ok(FormatValue(Value(*f)));
        return Ok(Quote(std::get<std::string>(*v)));
      }
      return Ok(std::to_string(def));
    }
    if (sub == "set") {
      long long v;
      // The range check must come before the cast to int: 2147483648 is refused here instead of
      // being stored as another number.
      if (!ParseLong(after, v) || v < INT32_MIN || v > INT32_MAX) return Err("usage: prefs set KEY INT");
      engine::Prefs::SetInt(key, static_cast<int>(v));
      return Ok();
    }
    return Err("unknown prefs command '" + sub + "'");
  }
  if (cmd == "key") {
    if (rest.empty()) return Err("usage: key NAME");
    if (!hooks_.pressKey) return Err("no input in this build");
    if (!hooks_.pressKey(std::string(rest))) return Err("unknown key '" + std::string(rest) + "'");
    return Ok();
  }
  if (cmd == "timescale") {
    if (!rest.empty()) {
      double s;
      if (!ParseDouble(rest, s) || s < 0 || s > engine::kMaxTimeScale)
        return Err("usage: timescale [SCALE] (0 to " + FormatValue(Value(engine::kMaxTimeScale)) + ")");
      engine::Time::SetTimeScale(static_cast<float>(s));
      return Ok();
    }
    return Ok(FormatValue(Value(engine_.time().timeScale)));
  }
  if (cmd == "volume") {
    if (!hooks_.volume) return Err("no audio in this build");
    return Ok(FormatValue(Value(hooks_.volume())));
  }
  if (cmd == "time") return Ok(FormatValue(Value(static_cast<float>(engine_.time().time))));
  if (cmd == "log") {
    Value::List out;
    for (auto& text : engine::Log::TextsSince(logCursor_)) out.emplace_back(std::move(text));
    return Ok(FormatValue(Value(std::move(out))));
  }
  if (cmd == "quit") {
    // Only raises the flag, which the loop in step tests; nothing is shut down here.
    quit_ = true;
    return Ok();
  }
  // An error text from there is an answer too. Only an empty optional means that the word is not
  // one of its commands.
  if (auto answer = RunAdsCommand(cmd, rest)) return *answer;
  return Err("unknown command '" + cmd + "'");
}

}  // namespace app
