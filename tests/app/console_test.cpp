/*
 * Sends text lines to app::Console and compares the answers, mostly through a fixture that loads a
 * small scene holding Gauge components and binds preferences to a temporary store. Say passes a
 * line to Execute, which resolves types, fields and operations by the names given in the Describe
 * functions and acts on the live engine. Later tests build their own console, compare its command
 * table with the README, or run the real executable through a shell. The log, the preferences
 * binding and the list of registered commands are shared by the whole process, so tests that touch
 * them clear or restore them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "source_folder.h"

namespace {

// A nested record, which gives paths such as Gauge.tuning.gain a second level to walk and shows
// how a whole record is printed.
struct Tuning {
  float gain = 1;
  std::string name;
  static void Describe(engine::RecordBuilder<Tuning>& b) { b.field("gain", &Tuning::gain).field("name", &Tuning::name); }
};

// Stands in for a label, an image and a controller with a static instance.
class Gauge : public engine::Component {
  LS_COMPONENT(Gauge)
 public:
  // Set by the one gauge labelled "fuel". The scene holds other gauges too, and a bare type name
  // in a command must pick this one.
  static inline engine::Ref<Gauge> Instance;
  std::string label;
  std::string text;
  float fillAmount = 1;
  int count = 0;
  engine::Ref<engine::GameObject> target;
  std::vector<int> levels;
  Tuning tuning;
  // Relies on the scene's label having been filled in before Awake runs; otherwise no gauge would
  // claim the instance.
  void Awake() override {
    if (label == "fuel") Instance = this;
  }
  // Counts frames, so a test can read back how many the console really ran.
  void Update() override { ++count; }
  void Bump(int by) { count += by; }
  float Half(float v) { return v / 2; }
  void Rename(std::string s) { label = std::move(s); }
  void Reset() { count = 0; }
  // These strings are the names that commands use. A member left out here could not be reached
  // from the console.
  static void Describe(engine::TypeBuilder<Gauge>& b) {
    b.field("label", &Gauge::label)
        .field("text", &Gauge::text)
        .field("fillAmount", &Gauge::fillAmount)
        .field("count", &Gauge::count)
        .field("target", &Gauge::target)
        .field("levels", &Gauge::levels)
        .field("tuning", &Gauge::tuning)
        .op("Bump", &Gauge::Bump)
        .op("Half", &Gauge::Half)
        .op("Rename", &Gauge::Rename)
        .op("Reset", &Gauge::Reset)
        .instance(&Gauge::Instance);
  }
};
LS_DEFINE_COMPONENT(Gauge)

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the folder is removed
    // first so that a crashed run with the same id leaves no old preferences behind.
    dir = std::filesystem::temp_directory_path() / ("console_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = engine::Store::Open(dir / "prefs.db");
    engine::Prefs::Bind(store.get());
    e.SetContentRoot(test::SourceFolder() / "tests/app/data");
    e.RegisterScene({0, "test", "console_scene.json", {}});
    // A scene with no content, used to check what happens to references when their objects go.
    e.RegisterScene({1, "empty", {}, {}});
    ASSERT_TRUE(e.LoadScene(0));
  }
  void TearDown() override {
    // Unbinds before the store is destroyed, so that Prefs is not left with a pointer to a dead
    // object; the folder goes last, once the store has let go of its file.
    engine::Prefs::Bind(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // The placeholder tells a line without an answer from one that answered with an empty string.
  std::string Say(const std::string& line) { return console.Execute(line).value_or("<none>"); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Store> store;
  engine::Engine e;
  std::string pressed;
  // Declared after the engine and the string it refers to, since members are built in order and
  // destroyed in reverse. The key hook records every name but accepts only Escape, and the volume
  // hook returns a fixed 0.5 that the script expects.
  app::Console console{e, app::ConsoleHooks{[this](const std::string& k) {
                                              pressed = k;
                                              return k == "Escape";
                                            },
                                            [] { return 0.5f; },
                                            {}}};
};

TEST_F(ConsoleTest, AnswersEachCommand) {
  // One running session, not independent cases: rows rely on values set by earlier rows. Bump 5
  // gives a count of 5, Reset clears it and three frames bring it to 3. Those frames take 3/60 =
  // 0.05 s and the step adds 1 s, hence the time of 1.05. A default passed to prefs get is
  // answered but not stored until prefs set writes a value.
  const std::pair<const char*, const char*> script[] = {
      {"get Gauge.label", "ok \"fuel\""},
      {"get Gauge.fillAmount", "ok 0.25"},
      {"get Gauge.target", "ok \"Panel\""},
      {"get Gauge.levels", "ok [1,2,3]"},
      {"get Gauge.levels[1]", "ok 2"},
      {"get Gauge.tuning.gain", "ok 1.5"},
      {"get Gauge.target/0.Gauge.text", "ok \"Paused\""},
      {"get @Canvas/Panel/Title.Gauge.text", "ok \"Paused\""},
      {"get @Canvas/1", "ok \"Speed\""},
      {"get @Canvas/1.position", "ok [0,0,0]"},
      {"set Gauge.fillAmount 0.75", "ok"},
      {"fill Gauge", "ok 0.75"},
      {"set Gauge.levels[2] 9", "ok"},
      {"get Gauge.levels", "ok [1,2,9]"},
      {"set Gauge.tuning.name \"b c\"", "ok"},
      {"get Gauge.tuning", "ok {\"gain\":1.5,\"name\":\"b c\"}"},
      {"set Gauge.target @Canvas", "ok"},
      {"get Gauge.target", "ok \"Canvas\""},
      {"set Gauge.target none", "ok"},
      {"get Gauge.target", "ok none"},
      {"text @Canvas/Panel/Title", "ok \"Paused\""},
      {"active @Canvas/Panel", "ok 0"},
      {"active @Canvas", "ok 1"},
      {"call Gauge.Bump 5", "ok"},
      {"get Gauge.count", "ok 5"},
      {"call Gauge.Half 3", "ok 1.5"},
      {"call Gauge.Half 200", "ok 100"},
      {"call Gauge.Half 0.0002", "ok 0.0001"},
      {"call Gauge.Half 3e20", "ok 1.5e+20"},
      {"call Gauge.Rename \"x y\"", "ok"},
      {"get Gauge.label", "ok \"x y\""},
      {"call Gauge.Reset", "ok"},
      {"frames 3", "ok"},
      {"get Gauge.count", "ok 3"},
      {"step 1 0.25", "ok"},
      {"time", "ok 1.05"},
      {"timescale", "ok 1"},
      {"volume", "ok 0.5"},
      {"key Escape", "ok"},
      {"prefs has GameScore", "ok 0"},
      {"prefs get GameScore 100", "ok 100"},
      {"prefs set GameScore 250", "ok"},
      {"prefs get GameScore", "ok 250"},
      {"prefs has GameScore", "ok 1"},
  };
  for (auto [cmd, answer] : script) EXPECT_EQ(Say(cmd), answer) << cmd;
  // The answer "ok" only shows that the hook accepted the key; this shows that it was given the
  // right name.
  EXPECT_EQ(pressed, "Escape");
}

TEST_F(ConsoleTest, ErrorsSayWhatWasWrongAndNeverCrash) {
  // Several numbers sit just past a limit. 1e39 is too large for a float, 4294967296 is 2^32 and
  // would become scene 0 if cut to 32 bits, and 86400 s in steps of 1e-9 s would need 8.64e13
  // frames.
  const std::pair<const char*, const char*> script[] = {
      {"dance", "unknown command"},
      {"get Nope.x", "unknown type 'Nope'"},
      {"get Gauge.nope", "unknown field Gauge.nope"},
      {"get Gauge.levels[7]", "out of range"},
      {"get Gauge.levels[x]", "bad index"},
      {"get @Nobody", "no root object named 'Nobody'"},
      {"get @Canvas/5", "no child 5"},
      {"set Gauge.count \"many\"", "expected an integer"},
      {"set Gauge.count", "usage"},
      {"call Gauge.Bump", "needs an argument"},
      {"call Gauge.Fly", "unknown operation Gauge.Fly"},
      {"call @Canvas.Fly", "needs a component"},
      {"key Banana", "unknown key 'Banana'"},
      {"scene 9", "not in the build"},
      {"frames -1", "usage"},
      {"step 1 0", "usage"},
      {"prefs set GameScore 1.5", "usage"},
      {"prefs fly x", "unknown prefs command"},
      {"get Gauge.target/0.Gauge.text.", "missing name"},
      {"timescale 1e39", "usage"},
      {"step 86400 1e-9", "at most"},
      {"scene 4294967296", "usage"},
      {"set Gauge.fillAmount 1e300", "out of range"},
      {"set Gauge.count 99999999999", "out of range"},
  };
  // Only a telling part of each message is compared, so the wording around it may change, but the
  // "error " prefix is fixed.
  for (auto [cmd, part] : script) {
    std::string answer = Say(cmd);
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << cmd << " -> " << answer;
    EXPECT_NE(answer.find(part), std::string::npos) << cmd << " -> " << answer;
  }
  // Seventy nested brackets must be refused by a depth limit instead of recursing until the stack
  // runs out.
  const std::string deep = "call Gauge.Bump " + std::string(70, '[') + "1" + std::string(70, ']');
  EXPECT_NE(Say(deep).find("nested too deeply"), std::string::npos);
  // An empty reference where an object is needed.
  EXPECT_EQ(Say("set Gauge.target none"), "ok");
  EXPECT_NE(Say("get Gauge.target/0").find("empty reference"), std::string::npos);
}

// Lines glued together from the console's own words and some junk: every one gets exactly one
// answer line and nothing crashes.
TEST_F(ConsoleTest, RandomLinesAlwaysGetOneAnswerLine) {
  const char* words[] = {"get", "set", "call", "active", "text", "fill", "prefs", "has", "frames", "step",
                         "scene", "log", "timescale", "time", "key", "Gauge", "Gauge.levels[", "@Canvas/",
                         "@Canvas/Panel/Title", ".Gauge", ".tuning.gain", "[1]", "/0", "/99", "\"x y\"", "none",
                         "[1,[2]]", "{\"a\":1}", "-3", "1e9", "0.5", "@\"", "..", "]]", "Escape", "\t", "#"};
  // The fixed seed keeps the run repeatable, so a failing line can be met again.
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    int n = 1 + static_cast<int>(rng() % 4);
    // About one word in three is joined to the next without a space, which makes broken paths as
    // well as badly ordered commands.
    for (int k = 0; k < n; ++k) line += std::string(words[rng() % std::size(words)]) + (rng() % 3 ? " " : "");
    if (line.find("frames") != std::string::npos || line.find("step") != std::string::npos) continue;  // slow, not fragile
    std::optional<std::string> answer = console.Execute(line);
    if (!answer) continue;  // a comment
    EXPECT_TRUE(answer->rfind("ok", 0) == 0 || answer->rfind("error ", 0) == 0) << line << " -> " << *answer;
    // A reader on a pipe matches answers to commands by counting lines, so a line break inside an
    // answer would shift all those after it.
    EXPECT_EQ(answer->find('\n'), std::string::npos) << line;
  }
}

TEST_F(ConsoleTest, BlankLinesAndCommentsGetNoAnswerAndLogReturnsNewLines) {
  EXPECT_FALSE(console.Execute("").has_value());
  EXPECT_FALSE(console.Execute("   ").has_value());
  EXPECT_FALSE(console.Execute("# get Gauge.label").has_value());
  // Takes whatever was logged during set-up, so that the next answer holds only the two lines
  // written here.
  Say("log");
  engine::Log::Info("first \"quoted\"");
  engine::Log::Warning("second");
  EXPECT_EQ(Say("log"), "ok [\"first \\\"quoted\\\"\",\"second\"]");
  EXPECT_EQ(Say("log"), "ok []");
}

TEST_F(ConsoleTest, TypeFindsStaticInstanceFirstAndSceneSwitchEmptiesIt) {
  EXPECT_EQ(Say("get Gauge.label"), "ok \"fuel\"");  // the instance, though "Title" is also a Gauge
  EXPECT_EQ(Say("scene 1"), "ok");
  // The static reference outlives the scene, but it must read as empty once its object is gone;
  // loading scene 0 again runs Awake and fills it.
  EXPECT_NE(Say("get Gauge.label").find("no live Gauge"), std::string::npos);
  EXPECT_EQ(Say("scene 0"), "ok");
  EXPECT_EQ(Say("get Gauge.label"), "ok \"fuel\"");
}

TEST_F(ConsoleTest, ObjectPropertiesAreCheckedLikeSceneFilesAndAnswersStayShortAndOnOneLine) {
  // The rename takes effect at once, so the object is found as @Board from then on, here and in
  // the refused commands below.
  const std::pair<const char*, const char*> script[] = {
      {"set @Canvas.position [1,2,3]", "ok"},
      {"get @Canvas.position", "ok [1,2,3]"},
      {"set @Canvas.position[1] 5", "ok"},
      {"get @Canvas.position", "ok [1,5,3]"},
      {"set @Canvas.localEulerAngles [0,90,0]", "ok"},
      {"get @Canvas.layer", "ok 0"},
      {"set @Canvas.layer \"Road\"", "ok"},
      {"set @Canvas.name \"Board\"", "ok"},
      {"get @Board.name", "ok \"Board\""},
  };
  for (auto [cmd, answer] : script) EXPECT_EQ(Say(cmd), answer) << cmd;
  // 1e300 can be read as a double but does not fit a float, so it is out of range; 1e999 does not
  // fit a double either, so it cannot be read at all. The long child number fits no 64-bit integer
  // and must still be answered as a missing child.
  const std::pair<const char*, const char*> refused[] = {
      {"set @Board.position [1e300,0,0]", "out of range"},
      {"set @Board.position[0] 1e39", "out of range"},
      {"set @Board.localScale [1e999,1,1]", "cannot read value"},
      {"set @Board.layer 32", "out of range"},
      {"set @Board.childCount 3", "read-only"},
      {"set @Board.activeSelf 1", "true or false"},
      {"get @Board/99999999999999999999999", "no child 99999999999999999999999"},
  };
  for (auto [cmd, part] : refused) {
    std::string answer = Say(cmd);
    EXPECT_EQ(answer.rfind("error ", 0), 0u) << cmd << " -> " << answer;
    EXPECT_NE(answer.find(part), std::string::npos) << cmd << " -> " << answer;
    // A refusal has to come from a deliberate check, not from an exception caught at the outermost
    // level.
    EXPECT_EQ(answer.find("internal error"), std::string::npos) << cmd << " -> " << answer;
  }
  EXPECT_EQ(Say("get @Board.position"), "ok [1,5,3]");  // nothing refused got through

  std::string huge = "get @" + std::string(5'000'000, 'x');
  std::string answer = Say(huge);
  EXPECT_EQ(answer.rfind("error ", 0), 0u);
  EXPECT_LT(answer.size(), 400u) << "an error echoes its input only in part";
  // Escape and carriage return characters in the input must not be echoed, or a command could
  // clear a terminal or fake an "ok" line.
  answer = Say("dance\x1b[2J\rok forged");
  EXPECT_EQ(answer.find_first_of("\r\n\x1b"), std::string::npos) << answer;
}

TEST_F(ConsoleTest, CommandsComeFromOneTableThatHelpListsAndOthersExtend) {
  std::string listed = Say("help");
  // Goes through the table itself, so a newly added command is covered without changing this test.
  for (const app::ConsoleCommand& c : console.commands())
    EXPECT_NE(listed.find("\"" + c.usage + "\""), std::string::npos) << c.name;
  EXPECT_EQ(
      Say("help step"),
      "ok \"step SECONDS [DT]: runs frames of DT real seconds (default 1/60) until SECONDS have passed\"");
  EXPECT_NE(Say("help dance").find("unknown command 'dance'"), std::string::npos);
  console.Add({"echo", "echo TEXT", "the text", [](app::ConsoleSession&, std::string_view args) {
                 return app::ConsoleOk(std::string(args));
               }});
  EXPECT_EQ(Say("echo hi there"), "ok hi there");
  EXPECT_NE(Say("help").find("\"echo TEXT\""), std::string::npos);

  // A row registered from a subsystem's own file reaches every console made afterwards.
  {
    // The row adds its command to a process-wide list when constructed. The entry outlasts the
    // row, which is gone before the next console is made.
    app::ConsoleCommandRow row({"zap", "zap", "zaps", [](app::ConsoleSession&, std::string_view) {
                                  return app::ConsoleOk("zapped");
                                }});
  }
  app::Console later(e);
  // Must follow the construction of the console, which has taken its own copy by then, as the next
  // check shows. Left in the list, the entry would also reach the README test.
  app::RegisteredConsoleCommands().pop_back();  // the README lists only the game's real commands
  EXPECT_EQ(later.Execute("zap"), "ok zapped");
  // Registered rows are placed before help, which stays last.
  EXPECT_EQ(later.commands().back().name, "help");
}

// The README's console table lists exactly the built-in commands, in order, with the same words.
TEST(ConsoleReadme, TableMatchesTheCommands) {
  std::ifstream in(test::SourceFolder() / "README.md");
  ASSERT_TRUE(in);
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line == "| command | answer |")
      inTable = true;
    else if (inTable && line.empty())
      break;
    else if (inTable && line.rfind("| `", 0) == 0) {
      // A row reads "| `usage` | answer |". Three characters precede the usage, four separate it
      // from the answer and two end the line, hence the 6. For "| `time` | x |" close is 7 and the
      // size 14, which gives "time" and an answer of 14 - 7 - 6 = 1 character.
      size_t close = line.find("` | ", 3);
      ASSERT_NE(close, std::string::npos) << line;
      ASSERT_GE(line.size(), close + 6) << line;
      rows.emplace_back(line.substr(3, close - 3), line.substr(close + 4, line.size() - close - 6));
    }
  }
  engine::Engine e;
  app::Console console(e);
  std::vector<std::pair<std::string, std::string>> commands;
  for (const app::ConsoleCommand& c : console.commands()) commands.emplace_back(c.usage, c.answer);
  // Comparing whole vectors checks order, wording and number together, so an empty or missing
  // table fails too.
  EXPECT_EQ(rows, commands);
}

TEST(ConsoleLog, FirstLogAnswersTheStartUpLines) {
  engine::Log::Clear();
  // Logged before the console is built, so the first log command has to reach back past the
  // console's own start.
  engine::Log::Error("Store: cannot use prefs.db");  // as at start-up, before the console exists
  engine::Engine e;
  app::Console console(e);
  std::string first = console.Execute("log").value_or("");
  EXPECT_NE(first.find("Store: cannot use prefs.db"), std::string::npos) << first;
  EXPECT_EQ(console.Execute("log"), "ok []");
}

TEST(LogLines, ControlCharactersCannotForgeLines) {
  engine::Log::Clear();
  engine::Log::Warning("refused URL http://x/\r\n[error] forged\x1b[0m");
  // A single entry shows that the line break in the text did not split it; the text then holds
  // visible escapes in place of the control characters.
  ASSERT_EQ(engine::Log::Lines().size(), 1u);
  EXPECT_EQ(engine::Log::Lines()[0].text, "refused URL http://x/\\r\\n[error] forged\\x1b[0m");
}

// The executable itself: flags, and a console session over pipes.
std::string RunExe(const std::string& args, const std::string& input, int& rc) {
  auto in = std::filesystem::temp_directory_path() / ("console_in_" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the input is fully written before
  // the shell opens the file.
  std::ofstream(in) << input;
  // The input goes through a file because popen is opened for reading only. Error output is
  // dropped, so the result holds just what the program prints to standard output.
  std::string cmd = std::string(LANESPLIT_EXE) + " " + args + " < " + in.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  // This is a wait status, not an exit code, so callers unpack it with WEXITSTATUS; -1 means that
  // the command could not be started.
  rc = p ? pclose(p) : -1;
  std::filesystem::remove(in);
  return out;
}

TEST(Executable, BadFlagExitsTwoAndConsoleAnswersLineByLine) {
  int rc;
  RunExe("--no-such-flag", "", rc);
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  auto data = std::filesystem::temp_directory_path() / ("exe_data_" + std::to_string(::getpid()));
  std::string out = RunExe("--headless --console --seed 3 --data-dir " + data.string(),
                           "prefs set GameScore 7\n\n# nothing\nframes 2\nquit\nprefs get GameScore\n", rc);
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  // Three answers for six lines: the blank line, the comment and quit print nothing, and the
  // command after quit is not run.
  EXPECT_EQ(out, "ok\nok\nok\n");
  // A new process on the same data folder, so the 7 can only have come from disk.
  out = RunExe("--headless --console --data-dir " + data.string(), "prefs get GameScore\n", rc);
  EXPECT_EQ(out, "ok 7\n");  // kept across runs
  // The shipped scenes load and answer through the console.
  out = RunExe("--headless --console --data-dir " + data.string(),
               "text @Canvas/TitleScreen/Title\nscene 2\nstep 0.5\nactive @Canvas/LoadingPanel\nactive @GameManager\nvolume\nkey Escape\n",
               rc);
  EXPECT_EQ(out, "ok \"LANESPLIT\"\nok\nok\nok 1\nok 1\nok 1\nok\n");
  // A demo's seconds print as given, and a flag after --demo is not taken for its duration.
  out = RunExe("--headless --demo 0.5 --data-dir " + data.string(), "", rc);
  // At 60 frames a second, 0.5 s makes 30 frames and the default 20 s makes 1200.
  EXPECT_NE(out.find("ride of 0.5 s (30 frames)"), std::string::npos) << out;
  out = RunExe("--headless --demo --seed 1 --data-dir " + data.string(), "", rc);
  EXPECT_NE(out.find("ride of 20 s (1200 frames)"), std::string::npos) << out;
  std::filesystem::remove_all(data);
}

}  // namespace
