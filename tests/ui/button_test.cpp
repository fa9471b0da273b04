// Buttons call registered operations by name with each kind of argument, from
// code and from scene files, and report bad bindings without crashing.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_types.h"

namespace engine {

// What a game controller looks like to a button: operations with every argument kind.
class ButtonProbe : public Component {
  LS_COMPONENT(ButtonProbe)
 public:
  // Every default differs from what the first binding test expects, so a call that never arrives
  // shows up as a failed check there.
  int pings = 0, lastInt = 0;
  float lastFloat = 0;
  bool lastBool = false;
  std::string lastString;
  void Ping() { ++pings; }
  void TakeInt(int v) { lastInt = v; }
  void TakeFloat(float v) { lastFloat = v; }
  void TakeBool(bool v) { lastBool = v; }
  void TakeString(std::string v) { lastString = std::move(v); }
  // The strings given here are the only link between a binding and a method. Both AddCall and the
  // "op" entries in the scene file use them, so renaming one here means renaming it in the tests
  // and the JSON too.
  static void Describe(TypeBuilder<ButtonProbe>& b) {
    b.op("Ping", &ButtonProbe::Ping)
        .op("TakeInt", &ButtonProbe::TakeInt)
        .op("TakeFloat", &ButtonProbe::TakeFloat)
        .op("TakeBool", &ButtonProbe::TakeBool)
        .op("TakeString", &ButtonProbe::TakeString);
  }
};
LS_DEFINE_COMPONENT(ButtonProbe)

namespace {

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log state is static and outlives a test. Clearing it here lets a test demand an empty log,
    // or look for a message knowing that no earlier test wrote it.
    RegisterUiTypes();
    Log::SetEcho(false);
    Log::Clear();
    gm = e.CreateObject("gm");
    probe = gm->AddComponent<ButtonProbe>();
    button = e.CreateObject("btn")->AddComponent<Button>();
  }
  void TearDown() override { Log::SetEcho(true); }
  Engine e;
  // These pointers are borrowed from objects created through e. Once gm is destroyed, probe must
  // not be read again.
  GameObject* gm = nullptr;
  ButtonProbe* probe = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonTest, CallsOperationsWithEachArgumentKind) {
  button->AddCall(probe, "Ping");
  button->AddCall(probe, "TakeInt", 7);
  button->AddCall(probe, "TakeFloat", 0.5f);
  button->AddCall(probe, "TakeFloat", 2);  // an int where a float is wanted converts
  button->AddCall(probe, "TakeBool", true);
  button->AddCall(probe, "TakeString", "city2");
  int listened = 0;
  button->AddListener([&] { ++listened; });
  button->Click();
  EXPECT_EQ(probe->pings, 1);
  EXPECT_EQ(probe->lastInt, 7);
  // Both TakeFloat calls write this field, so 2 shows that the later call ran last as well as that
  // the int was converted; 0.5 has been overwritten.
  EXPECT_EQ(probe->lastFloat, 2.f);
  EXPECT_TRUE(probe->lastBool);
  EXPECT_EQ(probe->lastString, "city2");
  EXPECT_EQ(listened, 1);
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(ButtonTest, NotInteractableOrInactiveDoesNothing) {
  button->AddCall(probe, "Ping");
  button->interactable = false;
  button->Click();
  // Interactable goes back on before the object is switched off, so each of the two conditions has
  // to block a click by itself.
  button->interactable = true;
  button->gameObject()->SetActive(false);
  button->Click();
  EXPECT_EQ(probe->pings, 0);
  button->gameObject()->SetActive(true);
  button->Click();
  EXPECT_EQ(probe->pings, 1);
}

TEST_F(ButtonTest, BadBindingsAreLoggedAndTheRestStillRun) {
  // An empty arg stands for a binding without an argument, and logged is a piece of text that must
  // turn up in the log after the click.
  struct Case {
    const char* op;
    Value arg;
    const char* logged;
  } cases[] = {
      {"NoSuchOp", {}, "NoSuchOp"},
      {"TakeInt", Value("seven"), "TakeInt"},
      {"Ping", Value(3), "takes no argument"},
      {"TakeInt", {}, "needs an argument"},
  };
  for (const auto& c : cases) button->AddCall(probe, c.op, c.arg);
  // The good call comes last, so it runs only if the four bad ones do not end the loop. A count of
  // 1 also proves that Ping with the argument 3 was refused; had it run, the count would be 2.
  button->AddCall(probe, "Ping");
  button->Click();
  EXPECT_EQ(probe->pings, 1);
  for (const auto& c : cases) EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;

  // The same bindings now point at a destroyed component. The button sits on its own object and
  // survives, and the cleared log means the message must come from the second click.
  Log::Clear();
  e.DestroyImmediate(gm);
  button->Click();
  EXPECT_TRUE(Log::Contains("no target"));
}

TEST_F(ButtonTest, SceneFileBindsByReferenceToObjectsAndComponents) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("ls_ui_button_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded. The four targets are an object whose component has the operation, a
  // component directly, an object with the component type spelled out, and an object's own
  // operation.
  std::ofstream(dir / "scenes" / "buttons.json") << R"({
    "objects": [
      { "name": "Manager", "id": "mgr", "components": [ { "type": "ButtonProbe", "id": "probe" } ] },
      { "name": "Panel", "id": "panel" },
      { "name": "Go", "components": [ { "type": "Button", "onClick": [
          { "target": { "ref": "mgr" }, "op": "TakeInt", "arg": 3 },
          { "target": { "ref": "probe" }, "op": "TakeString", "arg": "hi" },
          { "target": { "ref": "mgr" }, "type": "ButtonProbe", "op": "TakeBool", "arg": true },
          { "target": { "ref": "panel" }, "op": "SetActive", "arg": false }
      ] } ] }
    ]
  })";
  e.SetContentRoot(dir);
  std::string error;
  ASSERT_TRUE(e.LoadObjects("scenes/buttons.json", &error)) << error;
  Button* go = e.Find("Go")->GetComponent<Button>();
  ButtonProbe* p = e.Find("Manager")->GetComponent<ButtonProbe>();
  ASSERT_NE(go, nullptr);
  ASSERT_EQ(go->onClick.size(), 4u);
  go->Click();
  EXPECT_EQ(p->lastInt, 3);
  EXPECT_EQ(p->lastString, "hi");
  EXPECT_TRUE(p->lastBool);
  EXPECT_EQ(e.Find("Panel"), nullptr);  // switched off
  fs::remove_all(dir);
}

TEST_F(ButtonTest, HeldButtonReleasesWhenSwitchedOff) {
  UiCall down, up;
  down.target = probe;
  down.op = "TakeFloat";
  down.arg.value = 1.0;
  // Copying keeps target and operation the same, so press and release differ only in the value
  // sent, 1 and 0.
  up = down;
  up.arg.value = 0.0;
  button->onPointerDown.push_back(down);
  button->onPointerUp.push_back(up);
  button->PointerDown();
  EXPECT_EQ(probe->lastFloat, 1.f);
  EXPECT_TRUE(button->pressed());
  // No PointerUp is sent: switching the object off must itself run the release calls. Because
  // lastFloat also starts at 0, the check for 1 above is what gives the check for 0 its meaning.
  button->gameObject()->SetActive(false);  // e.g. steering buttons hidden while held
  EXPECT_EQ(probe->lastFloat, 0.f);
  EXPECT_FALSE(button->pressed());
}

}  // namespace
}  // namespace engine
