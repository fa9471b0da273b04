// The console's built-in commands: one row each, {name, usage, answer, handler}. The README's console
// table lists the same rows (a test keeps the two alike).
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "console.h"
#include "console_expr.h"
#include "console_value.h"
#include "console_words.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"

namespace app {
using engine::Value;

// Returns a view into the caller's text, so the result is valid only as long as that text. The
// casts to unsigned char are needed because isspace is undefined for negative values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits off the first word, which ends at a space or tab, and puts the trimmed remainder in rest.
// Both are views into s. Empty input gives an empty word and an empty rest, which callers use to
// detect missing arguments.
std::string_view Word(std::string_view s, std::string_view& rest) {
  s = Trim(s);
  size_t sp = 0;
  if (s.size() > 1 && s[0] == '@' && s[1] == '"') {
    // The blank search starts behind the closing quote, so `@"Big Door".Lock 1` splits into `@"Big
    // Door".Lock` and `1`. An unclosed quote swallows the rest of the text.
    size_t close = s.find('"', 2);
    sp = close == std::string_view::npos ? s.size() : close + 1;
  }
  sp = s.find_first_of(" \t", sp);
  if (sp == std::string_view::npos) sp = s.size();
  rest = Trim(s.substr(sp));
  return s.substr(0, sp);
}

// Accepts text only if strtod consumes all of it and the number is finite: `1e3` gives 1000, `3s`
// and `inf` fail. On failure out keeps its former value.
bool ParseDouble(std::string_view s, double& out) {
  std::string t(s);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (t.empty() || *end != 0 || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Decimal only, with the whole text consumed: `42` passes, `42.0` fails at the dot. On failure out
// is left alone.
bool ParseLong(std::string_view s, long long& out) {
  std::string t(s);
  char* end = nullptr;
  // strtoll reports overflow through errno but does not reset it on success, so a stale ERANGE
  // from an earlier call would otherwise reject a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (t.empty() || *end != 0 || errno == ERANGE) return false;
  out = v;
  return true;
}

namespace {
using Session = ConsoleSession;
std::string Ok(const std::string& v = {}) { return ConsoleOk(v); }
std::string Err(const std::string& m) { return ConsoleError(m); }

// Frame-time arguments: DT of at least 0.1 ms and at most 10 million frames, so a loop always ends.
constexpr long long kMaxFrames = 10'000'000;
// Sets dt to the default before parsing, so an omitted DT succeeds with 1/60. A false return means
// that DT was malformed or outside 0.0001 to 10 seconds.
bool ReadDt(std::string_view s, double& dt) {
  dt = 1.0 / 60;
  if (s.empty()) return true;
  return ParseDouble(s, dt) && dt >= 1e-4 && dt <= 10;
}

// N is bounded before the cast to int. When loading fails, the engine's own message becomes the
// answer.
std::string Scene(Session& s, std::string_view rest) {
  long long n;
  std::string error;
  if (!ParseLong(rest, n) || n < 0 || n > 1000000) return Err("usage: scene N");
  if (!s.engine.LoadScene(static_cast<int>(n), &error)) return Err(error);
  return Ok();
}

// Turns a duration into a frame count and runs the frame hook that often. The hook is called
// untested, so the session must have one: an empty std::function throws when called.
std::string Step(Session& s, std::string_view rest) {
  std::string_view dtText;
  std::string_view secs = Word(rest, dtText);
  double seconds, dt;
  // The order of the tests matters: ReadDt must have set dt before the division uses it.
  if (!ParseDouble(secs, seconds) || seconds < 0 || seconds > 86400 || !ReadDt(dtText, dt) ||
      seconds / dt > kMaxFrames)
    return Err("usage: step SECONDS [DT] (at most 10000000 frames)");
  // With SECONDS 1 and DT 0.3 the quotient is 3.33, so 4 frames run and 1.2 seconds pass.
  // Subtracting 1e-9 first keeps a rounding error in an exact quotient from adding a frame.
  long long frames = static_cast<long long>(std::ceil(seconds / dt - 1e-9));
  // The flag is read before each frame, so a quit raised during a frame ends the run early, and
  // the answer is still ok.
  for (long long i = 0; i < frames && !s.quit; ++i) s.hooks.frame(static_cast<float>(dt));
  return Ok();
}

std::string Frames(Session& s, std::string_view rest) {
  std::string_view dtText;
  std::string_view count = Word(rest, dtText);
  long long n;
  double dt;
  if (!ParseLong(count, n) || n < 0 || n > kMaxFrames || !ReadDt(dtText, dt))
    return Err("usage: frames N [DT]");
  for (long long i = 0; i < n; ++i) s.hooks.frame(static_cast<float>(dt));
  return Ok();
}

// Shared start of the reading commands. It returns false with either the usage text or Evaluate's
// message in error, and the caller wraps that in Err; n is meant to be used only after true.
bool EvaluateArg(Session& s, const char* cmd, std::string_view rest, ExprNode& n, std::string& error) {
  if (rest.empty()) return error = std::string("usage: ") + cmd + " EXPR", false;
  return Evaluate(s.engine, rest, n, error);
}

std::string Get(Session& s, std::string_view rest) {
  ExprNode n;
  std::string error;
  if (!EvaluateArg(s, "get", rest, n, error)) return Err(error);
  return Ok(FormatValue(n.AsValue()));
}

// Works for an object, a component (through its object) or a field that refers to either. Plain
// data and empty references give no object and so an error.
std::string Active(Session& s, std::string_view rest) {
  ExprNode n;
  std::string error;
  if (!EvaluateArg(s, "active", rest, n, error)) return Err(error);
  engine::GameObject* g = n.AsObject();
  if (!g) return Err("empty reference: no object");
  return Ok(g->activeInHierarchy() ? "1" : "0");
}

// text and fill read the named field of the label or image (or of the object's first one).
std::string ReadNamedField(Session& s, std::string_view rest, const char* cmd, const char* fieldName,
                           const char* what) {
  ExprNode n;
  std::string error;
  if (!EvaluateArg(s, cmd, rest, n, error)) return Err(error);
  // f tells which path applies. A reference is replaced by a node for its target, copied back to n
  // for the lookup below; anything still a value afterwards is printed as it is.
  ExprNode f = n;
  if (f.isValue)  // a reference field (a label held by a controller) reads its target
    if (auto r = f.value.as<Value::ObjectRef>(); r && r->object) {
      f = ExprNode{};
      if (auto g = dynamic_cast<engine::GameObject*>(r->object))
        f.object = g;
      else
        f.component = dynamic_cast<engine::Component*>(r->object);
      n = f;
    }
  if (f.isValue) return Ok(FormatValue(f.value));
  // A component named in the expression is used as it stands. Only an object is searched, and the
  // first component whose type has the field wins.
  engine::Component* c = n.component;
  if (!c) {
    engine::GameObject* g = n.AsObject();
    if (!g) return Err("empty reference: no object");
    for (auto& comp : g->components())
      if (comp->GetType().field(fieldName)) {
        c = comp.get();
        break;
      }
    if (!c) return Err("object '" + g->name + "' has no " + what);
  }
  // The lookup is repeated because a component given directly has not been tested for the field.
  const engine::FieldInfo* field = c->GetType().field(fieldName);
  if (!field) return Err(c->GetType().name + " has no field " + fieldName);
  // Field getters take the pointer that the type's self() returns, not the Component pointer.
  return Ok(FormatValue(field->get(c->GetType().self(c))));
}

// Resolves the target, then the value, and writes last, so an error in either leaves the target
// untouched. Everything after the first word is VALUE, so it may contain spaces.
std::string Set(Session& s, std::string_view rest) {
  std::string_view valueText;
  std::string_view expr = Word(rest, valueText);
  if (expr.empty() || valueText.empty()) return Err("usage: set EXPR VALUE");
  ExprNode n;
  std::string error;
  if (!Evaluate(s.engine, expr, n, error)) return Err(error);
  Value v;
  // A registered type name is taken as a reference to its live component, not as text; `@Name` may
  // go on with a whole chain such as `@Door/1`.
  if (valueText[0] == '@' || engine::Registry::Find(valueText)) {
    ExprNode ref;
    if (!Evaluate(s.engine, valueText, ref, error)) return Err(error);
    v = ref.AsValue();
  } else if (!ParseValue(valueText, v, error)) {
    return Err(error);
  }
  bool assigned = false;
  s.engine.RunDeferred([&] { assigned = Assign(n, v, error); });  // setters may switch objects off
  if (!assigned) return Err(error);
  return Ok();
}

// Calls a registered operation on a component and answers ok alone when it returns nothing.
std::string Call(Session& s, std::string_view rest) {
  std::string_view argText;
  std::string_view target = Word(rest, argText);
  size_t dot = target.rfind('.');
  // Both sides of the last dot must be non-empty: `Door`, `.Open` and `Door.` all get the usage
  // text.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
    return Err("usage: call EXPR.OP [ARG]");
  ExprNode n;
  std::string error;
  if (!Evaluate(s.engine, target.substr(0, dot), n, error)) return Err(error);
  engine::Component* c = n.component;
  // Lets a field that holds a component reference serve as the target. An object reference gives
  // null here, since its component has to be named.
  if (!c && n.isValue)
    if (auto r = n.value.as<Value::ObjectRef>()) c = dynamic_cast<engine::Component*>(r->object);
  if (!c) return Err("call needs a component, not an object or value");
  Value arg;
  if (!argText.empty() && !ParseValue(argText, arg, error)) return Err(error);
  Value result;
  bool called = false;
  // The operation may destroy its own object: that waits until it has returned.
  s.engine.RunDeferred([&] { called = c->GetType().Call(c, target.substr(dot + 1), arg, result, error); });
  if (!called) return Err(error);
  return result.isNone() ? Ok() : Ok(FormatValue(result));
}

// Splits off the subcommand and then the key; what remains is DEFAULT for get or INT for set. A
// missing key is reported before an unknown subcommand.
std::string Prefs(Session&, std::string_view rest) {
  std::string_view args;
  std::string sub(Word(rest, args));
  std::string_view after;
  std::string key(Word(args, after));
  if (key.empty()) return Err("usage: prefs get KEY [DEFAULT] / prefs set KEY INT / prefs has KEY");
  engine::Store* store = engine::Prefs::Bound();
  if (sub == "has") return Ok(engine::Prefs::HasKey(key) ? "1" : "0");
  if (sub == "get") {
    long long def = 0;
    // DEFAULT is validated even if the key exists, so a malformed one is an error regardless of
    // what is stored.
    if (!after.empty() && !ParseLong(after, def)) return Err("DEFAULT must be an integer");
    // With no store bound, v is null and get answers the default: `prefs get coins 5` gives `ok
    // 5`, or `ok 0` without the 5.
    if (const engine::StoreValue* v = store ? store->Find(key) : nullptr) {
      if (auto i = std::get_if<int>(v)) return Ok(std::to_string(*i));
      if (auto f = std::get_if<float>(v)) return Ok(FormatValue(Value(*f)));
      // A value that is neither int nor float is taken as a string; Quote is applied to strings
      // only.
      return Ok(Quote(std::get<std::string>(*v)));
    }
    return Ok(std::to_string(def));
  }
  if (sub == "set") {
    long long v;
    // The stored type is int, so the 64-bit number is checked before it is narrowed.
    if (!ParseLong(after, v) || v < INT32_MIN || v > INT32_MAX) return Err("usage: prefs set KEY INT");
    engine::Prefs::SetInt(key, static_cast<int>(v));
    return Ok();
  }
  return Err("unknown prefs command '" + sub + "'");
}

// Keeps two failures apart: no pressKey hook at all, and a hook that returns false for the name.
// The whole remainder is the name, spaces included.
std::string Key(Session& s, std::string_view rest) {
  if (rest.empty()) return Err("usage: key NAME");
  if (!s.hooks.pressKey) return Err("no input in this build");
  if (!s.hooks.pressKey(std::string(rest))) return Err("unknown key '" + std::string(rest) + "'");
  return Ok();
}

// Without an argument it reads the scale. With one it sets it, from 0 up to the engine's limit,
// and the usage text prints that limit from the same constant.
std::string TimeScale(Session& s, std::string_view rest) {
  if (rest.empty()) return Ok(FormatValue(Value(s.engine.time().timeScale)));
  double scale;
  if (!ParseDouble(rest, scale) || scale < 0 || scale > engine::kMaxTimeScale)
    return Err("usage: timescale [SCALE] (0 to " + FormatValue(Value(engine::kMaxTimeScale)) + ")");
  engine::Time::SetTimeScale(static_cast<float>(scale));
  return Ok();
}

std::string Volume(Session& s, std::string_view) {
  if (!s.hooks.volume) return Err("no audio in this build");
  return Ok(FormatValue(Value(s.hooks.volume())));
}

// The time is narrowed to float, so its resolution falls as it grows: just past 16384 seconds
// neighbouring values are about 2 ms apart.
std::string Time(Session& s, std::string_view) {
  return Ok(FormatValue(Value(static_cast<float>(s.engine.time().time))));
}

// Passes the session's cursor to the log, so a later call continues where this one ended. With no
// new lines the answer is an empty list.
std::string LogLines(Session& s, std::string_view) {
  Value::List out;
  for (auto& text : engine::Log::TextsSince(s.logCursor)) out.emplace_back(std::move(text));
  return Ok(FormatValue(Value(std::move(out))));
}

// Only sets the flag; the owner of the console has to look at it and stop.
std::string Quit(Session& s, std::string_view) {
  s.quit = true;
  return Ok();
}
}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. text and fill need lambdas because ReadNamedField takes extra arguments that the
// handler signature lacks.
const std::vector<ConsoleCommand>& BuiltInConsoleCommands() {
  static const std::vector<ConsoleCommand> commands = {
      {"scene", "scene N", "loads build index N at once", Scene},
      {"step", "step SECONDS [DT]", "runs frames of DT real seconds (default 1/60) until SECONDS have passed",
       Step},
      {"frames", "frames N [DT]", "runs N frames", Frames},
      {"get", "get EXPR", "the value of a field, property, object or component", Get},
      {"set", "set EXPR VALUE", "writes a field or property (checked like a scene file's value)", Set},
      {"call", "call EXPR.OP [ARG]", "calls a registered operation (`ok VALUE` when it returns one)", Call},
      {"active", "active EXPR", "`ok 1` when the object is active in the hierarchy, else `ok 0`", Active},
      {"text", "text EXPR", "a label's text",
       [](Session& s, std::string_view r) { return ReadNamedField(s, r, "text", "text", "text label"); }},
      {"fill", "fill EXPR", "an image's fill amount",
       [](Session& s, std::string_view r) { return ReadNamedField(s, r, "fill", "fillAmount", "image"); }},
      {"prefs", "prefs get KEY [DEFAULT] / prefs set KEY INT / prefs has KEY", "the persistent store", Prefs},
      {"key", "key NAME", "the key goes down in the next frame (`Escape`, `G`, ...)", Key},
      {"timescale", "timescale [SCALE]", "the time scale, or sets it", TimeScale},
      {"volume", "volume", "the listener volume", Volume},
      {"time", "time", "the game time", Time},
      {"log", "log",
       "every engine log line since the previous `log` (from start-up for the first), as a JSON array",
       LogLines},
      {"quit", "quit", "exits cleanly", Quit},
  };
  return commands;
}

}  // namespace app
