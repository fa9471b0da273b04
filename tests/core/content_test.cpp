// Content that is hostile or placed with changes: paths stay inside the content folder, only regular files
// of bounded size are read, templates cannot fan out without end, placed templates take overrides, and
// the built-in object properties are checked by the same setters the console uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content_file.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/loader_json.h"
#include "engine/core/log.h"
#include "engine/core/object_fields.h"
#include "engine/core/registry.h"
#include "recorder.h"

namespace test {
// Reads layer masks and points into placed templates.
class Sensor : public engine::Component {
  LS_COMPONENT(Sensor)
 public:
  // Starts empty, so any layer a test finds in the mask came from the scene file.
  engine::LayerMask mask = engine::LayerMask::Nothing();
  engine::Ref<engine::GameObject> watched;
  // Points at a component, not an object. A scene file can give it the same path as watched, and
  // the field's type decides which of the two is stored.
  engine::Ref<Recorder> brain;
  static void Describe(engine::TypeBuilder<Sensor>& b) {
    b.field("mask", &Sensor::mask).field("watched", &Sensor::watched).field("brain", &Sensor::brain);
  }
};
// Scene files name this component "Sensor", without the namespace.
LS_DEFINE_COMPONENT(Sensor)
}  // namespace test

namespace {
namespace fs = std::filesystem;
using engine::Engine;
using engine::GameObject;
using test::Recorder;
using test::Sensor;

// Gives each test its own folder on disk. The engine's content root is the "content" folder inside
// it, which leaves root itself as a place outside the content root for files that must not be
// reachable.
class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // tests within one process: process 1234 uses names ending in _1234_0, then _1234_1.
    root = fs::temp_directory_path() /
           ("lanesplit_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A run that stopped before TearDown may have left a folder of the same name. Removing a path
    // that does not exist is not an error.
    fs::remove_all(root);
    fs::create_directories(root / "content" / "vehicles");
    e.SetContentRoot(root / "content");
    test::Journal().clear();
  }
  void TearDown() override { fs::remove_all(root); }
  // Replaces an existing file, so loops can reuse one scene name. The parent folder must exist
  // already; SetUp makes only "vehicles".
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "content" / name, std::ios::binary | std::ios::trunc) << text;
  }
  // Loads a file that must fail and returns the message. It also expects no objects in the engine
  // at all, so call it only before a test's first successful load.
  std::string LoadError(const std::string& file) {
    std::string error;
    EXPECT_FALSE(e.LoadObjects(file, &error)) << file;
    EXPECT_EQ(e.objectCount(), 0u) << file;
    return error;
  }
  fs::path root;
  Engine e;
};

TEST_F(Content, PathsOutsideTheContentFolderAndNonRegularFilesAreRefused) {
  // A valid scene file, so reaching it by mistake would load cleanly and fail the test. A refusal
  // cannot come from a parse error.
  std::ofstream(root / "secret.json") << R"({ "objects": [ { "name": "Secret" } ] })";
  ASSERT_EQ(::mkfifo((root / "content" / "pipe.json").c_str(), 0600), 0);
  // The link's own path lies inside the content folder and only its target is outside, so a check
  // of the path text alone would let it through.
  fs::create_symlink(root / "secret.json", root / "content" / "link.json");
  fs::create_directories(root / "content" / "folder.json");
  struct Case {
    const char* templatePath;
    const char* mentions;
  };
  // In "vehicles/../../secret.json" the first ".." returns to the content folder and the second
  // leaves it, so a path that starts inside can still end outside.
  const Case cases[] = {
      {"/dev/zero", "must be relative"},
      {"/etc/passwd", "must be relative"},
      {"../secret.json", "outside the content folder"},
      {"vehicles/../../secret.json", "outside the content folder"},
      {"link.json", "outside the content folder"},
      {"pipe.json", "not a regular file"},  // would block a plain open
      {"folder.json", "not a regular file"},
      {"", "empty content path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templatePath);
    Write("scene.json",
          std::string(R"({ "objects": [ { "name": "Car", "template": ")") + c.templatePath + "\" } ] }");
    std::string error = LoadError("scene.json");
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // Asking for the template directly follows the same rule, and failure gives a Template equal
    // to a default one.
    EXPECT_EQ(e.LoadTemplate(c.templatePath), engine::Template{});
  }
  // The scene file itself comes under the same rule.
  EXPECT_NE(LoadError("../secret.json").find("outside the content folder"), std::string::npos);
  EXPECT_NE(LoadError("pipe.json").find("not a regular file"), std::string::npos);
}

TEST_F(Content, FilesAreReadOnlyUpToTheCap) {
  // The content is only spaces because the reader does not parse. The cap is inclusive: 4096 bytes
  // are refused at 4095 and accepted at 4096.
  Write("big.json", std::string(4096, ' '));
  std::string text, error;
  EXPECT_FALSE(engine::ReadRegularFile(root / "content" / "big.json", text, error, 4095));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(engine::ReadRegularFile(root / "content" / "big.json", text, error, 4096)) << error;
  EXPECT_EQ(text.size(), 4096u);
  // A device with endless data reports no useful size, so the kind of file has to be what refuses
  // it. No cap is passed here, so the default one applies.
  EXPECT_FALSE(engine::ReadRegularFile("/dev/zero", text, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

// Templates that each hold two of the next one: 2^levels objects from a few tiny files.
void WriteFanOut(Content& t, int levels,
                 const std::function<void(const std::string&, const std::string&)>& write) {
  (void)t;
  write("fan0.json", R"({ "objects": [ { "name": "Leaf" } ] })");
  // Level n holds one node plus two copies of level n-1, which makes 2^(n+1) - 1 objects: 1, 3, 7,
  // 15 and so on. The files grow by one per level while the objects double.
  for (int i = 1; i <= levels; ++i) {
    std::string below = "fan" + std::to_string(i - 1) + ".json";
    write("fan" + std::to_string(i) + ".json",
          R"({ "objects": [ { "name": "Node", "children": [ { "template": ")" + below +
              R"(" }, { "template": ")" + below + R"(" } ] } ] })");
  }
}

TEST_F(Content, TemplatesThatIncludeEachOtherAreBoundedPerBuild) {
  auto write = [this](const std::string& n, const std::string& s) { Write(n, s); };
  WriteFanOut(*this, 20, write);  // a million objects
  // LoadError also checks that nothing of the partly built tree stays behind.
  Write("bomb.json", R"({ "objects": [ { "template": "fan20.json" } ] })");
  std::string error = LoadError("bomb.json");
  EXPECT_NE(error.find("objects in one build"), std::string::npos) << error;

  // A long chain of distinct templates is refused as too deep, not followed without end.
  for (int i = 0; i < 400; ++i)
    Write("chain" + std::to_string(i) + ".json", R"({ "objects": [ { "name": "Link", "template": "chain)" +
                                                     std::to_string(i + 1) + R"(.json" } ] })");
  Write("chain400.json", R"({ "objects": [ { "name": "End" } ] })");
  // Each link adds no more than one object, far fewer than the 8191 built below, so it is the
  // depth limit that must stop this load and not the object limit.
  error = LoadError("chain0.json");
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error.substr(0, 300);

  // Within the bound the tree is built whole.
  Write("tree.json", R"({ "objects": [ { "template": "fan12.json" } ] })");
  ASSERT_TRUE(e.LoadObjects("tree.json"));
  // 1 + 2 + 4 + ... + 4096 = 8191. The object that places a template becomes the template's root,
  // so tree.json adds none of its own.
  EXPECT_EQ(e.objectCount(), (1u << 13) - 1);
}

TEST_F(Content, TemplatesNestedInAChainCostTheSameAsTheTreeWrittenOut) {
  // Each link holds a few leaves and places the next; deep nesting must not redo the work below.
  constexpr int kLinks = 100, kLeaves = 10;
  // Each file is one Link with ten leaves as children 0 to 9. Child 10 places the next file, or is
  // the End object in the last one.
  for (int i = 0; i < kLinks; ++i) {
    std::string link = R"({ "objects": [ { "name": "Link", "children": [ )";
    for (int k = 0; k < kLeaves; ++k) link += R"({ "name": "Leaf" }, )";
    link += i + 1 < kLinks ? R"({ "template": "link)" + std::to_string(i + 1) + R"(.json" } ] } ] })"
                           : R"({ "name": "End" } ] } ] })";
    Write("link" + std::to_string(i) + ".json", link);
  }
  // A running total, so the test compares the difference across this one load.
  size_t before = engine::LoaderBookkeeping();
  ASSERT_TRUE(e.LoadObjects("link0.json"));
  // 100 links of 11 objects each plus End make 1101.
  size_t objects = kLinks * (kLeaves + 1) + 1;
  EXPECT_EQ(e.objectCount(), objects);
  // One step of bookkeeping per object. Redoing everything below at each link would come to more
  // than 55,000 steps.
  EXPECT_EQ(engine::LoaderBookkeeping() - before, objects);
  GameObject* g = e.Find("Link");
  // Goes down 99 times through child 10, from the outermost link to the last. The test on g ends
  // the walk at a null, so the assertion below reports it instead of a crash.
  for (int i = 1; i < kLinks && g; ++i) g = g->child(kLeaves);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->child(kLeaves)->name, "End");
}

TEST_F(Content, PlacedTemplateTakesOverridesAndReferencesReachInsideIt) {
  Write("vehicles/car.json", R"({ "objects": [ {
      "name": "Car", "components": [ { "type": "Recorder", "label": "car", "speed": 10 } ],
      "children": [ { "name": "Body", "children": [ { "name": "Paint", "components": [
          { "type": "Recorder", "label": "blue", "numbers": [1] } ] } ] } ] } ] })");
  // Override keys are paths from the placed object, with "" for that object itself. Inside, a key
  // is either a component type or a built-in property such as position. "watcher" is referred to
  // before the object with that id appears, so references must resolve in any order, and
  // "red/Body/Paint" starts at an id and continues by object names.
  Write("scene.json", R"({ "objects": [
      { "name": "Red", "id": "red", "template": "vehicles/car.json", "position": [4, 0, 0],
        "overrides": { "": { "Recorder": { "speed": 25 } },
                       "Body/Paint": { "Recorder": { "label": "red", "target": { "ref": "watcher" } },
                                       "position": [0, 2, 0], "layer": "Road" } } },
      { "name": "Plain", "template": "vehicles/car.json" },
      { "name": "Watcher", "id": "watcher", "components": [
          { "type": "Sensor", "mask": ["Road", "Default"], "watched": { "ref": "red/Body/Paint" },
            "brain": { "ref": "red/Body/Paint" } } ] } ] })");
  ASSERT_TRUE(e.LoadObjects("scene.json"));
  GameObject* red = e.FindRoot("Red");
  GameObject* plain = e.FindRoot("Plain");
  GameObject* watcher = e.FindRoot("Watcher");
  ASSERT_TRUE(red && plain && watcher);
  GameObject* paint = red->Find("Body/Paint");
  ASSERT_NE(paint, nullptr);
  EXPECT_FLOAT_EQ(red->GetComponent<Recorder>()->speed, 25);
  EXPECT_EQ(paint->GetComponent<Recorder>()->label, "red");
  EXPECT_EQ(paint->GetComponent<Recorder>()->numbers, std::vector<int>{1});  // untouched fields stay
  EXPECT_EQ(paint->GetComponent<Recorder>()->target.get(), watcher);
  // World position: x = 4 comes from where Red is placed, y = 2 from the override on Paint, which
  // is relative to its parent.
  EXPECT_NEAR(paint->position().x, 4, 1e-5);
  EXPECT_NEAR(paint->position().y, 2, 1e-5);
  EXPECT_EQ(paint->layer, engine::Layers::NameToLayer("Road"));
  // The template itself is unchanged for the next placement.
  EXPECT_FLOAT_EQ(plain->GetComponent<Recorder>()->speed, 10);
  EXPECT_EQ(plain->Find("Body/Paint")->GetComponent<Recorder>()->label, "blue");

  auto* sensor = watcher->GetComponent<Sensor>();
  EXPECT_EQ(sensor->watched.get(), paint);
  // Same reference text as watched, but this field's type picks the Recorder on that object.
  EXPECT_EQ(sensor->brain.get(), paint->GetComponent<Recorder>());
  EXPECT_TRUE(sensor->mask.Contains(engine::Layers::NameToLayer("Road")));
  // Layer 0 is the one the file names "Default".
  EXPECT_TRUE(sensor->mask.Contains(0));
  EXPECT_FALSE(sensor->mask.Contains(engine::Layers::NameToLayer("Terrain")));
}

TEST_F(Content, BadOverridesAndMasksSayWhere) {
  Write("car.json", R"({ "objects": [ { "name": "Car", "components": [ { "type": "Recorder" } ] } ] })");
  struct Case {
    const char* object;
    std::vector<std::string> mentions;
  };
  // 1e300 is valid JSON and finite as a double but too large for a float, so the loader has to
  // check the range before narrowing. A mask of -1 would turn into all layers if it were simply
  // converted to unsigned.
  const Case cases[] = {
      {R"({ "template": "car.json", "overrides": { "Wheel": { "Recorder": { "speed": 1 } } } })",
       {"objects[0].overrides.Wheel", "no object 'Wheel'"}},
      {R"({ "template": "car.json", "overrides": { "": { "Sensor": { "mask": 1 } } } })", {"has no Sensor"}},
      {R"({ "template": "car.json", "overrides": { "": { "Recorder": { "nope": 1 } } } })",
       {"no field 'nope'"}},
      {R"({ "template": "car.json", "overrides": { "": { "position": [1e300, 0, 0] } } })", {"out of range"}},
      {R"({ "name": "X", "overrides": {} })", {"overrides apply to a placed template"}},
      {R"({ "components": [ { "type": "Sensor", "mask": ["Road", "Nowhere"] } ] })",
       {"unknown layer 'Nowhere'"}},
      {R"({ "components": [ { "type": "Sensor", "mask": -1 } ] })", {"mask out of range"}},
      {R"({ "position": [1e300, 0, 0] })", {"objects[0].position", "out of range"}},
      {R"({ "layer": 40 })", {"objects[0].layer", "out of range"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Write("scene.json", std::string(R"({ "objects": [ )") + c.object + " ] }");
    // The empty-engine check in LoadError also means no case leaves objects behind for the next
    // one.
    std::string error = LoadError("scene.json");
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
}

TEST(ObjectFields, BuiltInPropertiesRefuseNonFiniteAndOutOfRangeValues) {
  Engine e;
  GameObject* g = e.CreateObject("Bike");
  const engine::FieldInfo* position = engine::GameObjectField("position");
  ASSERT_NE(position, nullptr);
  std::string error;
  using L = engine::Value::List;
  EXPECT_FALSE(position->set(g, engine::Value(L{1e300, 0.0, 0.0}), error));
  // 1e31 still fits in a float, whose limit is about 3.4e38, so this one is refused by a bound on
  // positions and not for being infinite.
  EXPECT_FALSE(position->set(g, engine::Value(L{1e31, 0.0, 0.0}), error));
  EXPECT_TRUE(position->set(g, engine::Value(L{1.0, 2.0, 3.0}), error)) << error;
  // Small whole numbers pass through float unchanged, so exact comparison works here.
  EXPECT_EQ(position->get(g), engine::Value(L{1.0, 2.0, 3.0}));
  EXPECT_FALSE(engine::GameObjectField("childCount")->set(g, engine::Value(3), error));
  EXPECT_NE(error.find("read-only"), std::string::npos);
  // Files say "rotation" where the property is called "localEulerAngles"; both lookups must give
  // the same FieldInfo.
  EXPECT_EQ(engine::GameObjectFileKey("rotation"), engine::GameObjectField("localEulerAngles"));
  // Plain float fields refuse what is not finite too.
  auto* r = g->AddComponent<Recorder>();
  EXPECT_FALSE(r->GetType().field("speed")->set(r, engine::Value(1e300), error));
}

}  // namespace
