/*
 * Builds objects from JSON files in the test data folder and reaches component members by name
 * through the registry. A template is loaded once and instantiated twice, a scene file goes
 * through RegisterScene and LoadScene, and faulty files go through LoadObjects, which must return
 * false, fill in the error and leave no object behind. The fixture sets the content root before
 * any load, since the tests give bare file names, and clears the journal so that Awake entries can
 * be counted from zero.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"
#include "source_folder.h"

using engine::Engine;
using engine::GameObject;
using test::Recorder;

namespace {

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Journal().clear();
    e.SetContentRoot(test::SourceFolder() / "tests/core/data");
  }
  Engine e;
};

TEST_F(Loader, TemplateInstantiatedTwiceGivesIndependentSelfReferencingTrees) {
  engine::Template t = e.LoadTemplate("car.json");
  ASSERT_TRUE(t);
  GameObject* a = e.Instantiate(t);
  GameObject* b = e.Instantiate(t, {10, 0, 0}, engine::Quaternion::identity);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  for (GameObject* car : {a, b}) {
    auto* brain = car->GetComponent<Recorder>();
    ASSERT_NE(brain, nullptr);
    GameObject* wheel = car->Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(brain->target.get(), wheel);  // points into its own tree
    // Root and wheel refer to each other, so neither reference can be resolved until both
    // components exist.
    EXPECT_EQ(brain->partner.get(), wheel->GetComponent<Recorder>());
    EXPECT_EQ(wheel->GetComponent<Recorder>()->partner.get(), brain);
    EXPECT_EQ(brain->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(car->tag, "Traffic");
  }
  // The wheel sits 1 from its root along x, and b was placed at x = 10, giving 11.
  EXPECT_NEAR(b->Find("Wheel")->position().x, 11, 1e-4);
  // Awake ran once per component, after the whole tree was wired.
  EXPECT_EQ(test::Only({"Awake"}).size(), 4u);
  // Growing b's list must leave a's at three numbers, which fails if instances share field
  // storage.
  b->GetComponent<Recorder>()->numbers.push_back(4);
  EXPECT_EQ(a->GetComponent<Recorder>()->numbers.size(), 3u);
}

TEST_F(Loader, SceneFileBuildsObjectsTemplatesAndReferences) {
  e.RegisterScene({0, "test", "scene.json", {}});
  ASSERT_TRUE(e.LoadScene(0));
  GameObject* manager = e.FindRoot("Manager");
  GameObject* spawn = e.FindRoot("Spawn");
  ASSERT_TRUE(manager && spawn);
  auto* r = manager->GetComponent<Recorder>();
  EXPECT_FLOAT_EQ(r->speed, 2.5f);
  EXPECT_EQ(r->target.get(), spawn);
  EXPECT_EQ(spawn->GetComponent<Recorder>()->label, "car");  // the template's root, renamed
  EXPECT_NEAR(spawn->position().x, 5, 1e-5);
  // FindRoot returns an inactive root, whereas Find below passes over it.
  GameObject* hidden = e.FindRoot("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeInHierarchy());
  EXPECT_EQ(e.Find("Hidden"), nullptr);
}

TEST_F(Loader, BadFilesGiveAnErrorNamingTheFileAndPlaceAndLeaveNothingBehind) {
  struct Case {
    // Each text in mentions must occur somewhere in the error; their order is not checked.
    const char* file;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"broken.json", {"broken.json:4:", "parse error"}},
      {"missing.json", {"missing.json", "cannot read"}},
      {"unknown_type.json", {"unknown_type.json", "objects[0].components[0].type", "NoSuchComponent"}},
      {"bad_ref.json", {"bad_ref.json", "objects[0].components[0].target", "nobody"}},
      {"bad_field.json", {"bad_field.json", "speed", "number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_FALSE(e.LoadObjects(c.file, &error));
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // All cases use the same engine, so an object left by one file would also upset the count for
    // those after it.
    EXPECT_EQ(e.objectCount(), 0u);
  }
  // Even if components were created before a fault was found, none may have been woken.
  EXPECT_TRUE(test::Only({"Awake"}).empty());
}

TEST_F(Loader, RegistryReadsAndWritesFieldsAndCallsOperations) {
  auto* r = e.CreateObject("x")->AddComponent<Recorder>();
  const engine::TypeInfo* type = engine::Registry::Find("Recorder");
  // Compared by address: the lookup by name and the instance must lead to the same TypeInfo
  // object.
  ASSERT_EQ(type, &r->GetType());
  std::string error;
  // A whole number is accepted for a float field and converted, while text for the int list below
  // is turned down.
  ASSERT_TRUE(type->field("speed")->set(r, engine::Value(3), error));
  EXPECT_FLOAT_EQ(r->speed, 3.f);
  EXPECT_FALSE(type->field("numbers")->set(r, engine::Value("nope"), error));
  engine::Value result;
  EXPECT_TRUE(type->Call(r, "Twice", engine::Value(21), result, error));
  EXPECT_EQ(result, engine::Value(42));
  EXPECT_TRUE(type->Call(r, "SetLabel", engine::Value("hi"), result, error));
  EXPECT_EQ(r->label, "hi");
  // An empty Value means that no argument is given, so it suits Tick but not Twice, which needs an
  // int.
  EXPECT_FALSE(type->Call(r, "Twice", engine::Value(), result, error));  // missing argument
  EXPECT_FALSE(type->Call(r, "Tick", engine::Value(1), result, error));  // unwanted argument
  EXPECT_FALSE(type->Call(r, "Nope", engine::Value(), result, error));
  EXPECT_NE(error.find("Nope"), std::string::npos);
}

}  // namespace
