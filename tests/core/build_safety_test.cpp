// Components that destroy objects or load scenes while a scene or template is still being
// built or switched on; scene loads that fail.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"
#include "source_folder.h"

using namespace engine;

namespace test {

// The one-instance pattern: a later copy destroys its own object as it wakes.
class KeepFirst : public Component {
  LS_COMPONENT(KeepFirst)
 public:
  static inline Ref<KeepFirst> instance;
  void Awake() override {
    if (instance && instance.get() != this) return Destroy(gameObject());
    instance = this;
  }
  static void Describe(TypeBuilder<KeepFirst>&) {}
};
LS_DEFINE_COMPONENT(KeepFirst)

class KillParent : public Component {
  LS_COMPONENT(KillParent)
 public:
  void Awake() override { Destroy(gameObject()->parent()); }
  static void Describe(TypeBuilder<KillParent>&) {}
};
LS_DEFINE_COMPONENT(KillParent)

class KillSelfOnEnable : public Component {
  LS_COMPONENT(KillSelfOnEnable)
 public:
  void OnEnable() override { Destroy(gameObject()); }
  static void Describe(TypeBuilder<KillSelfOnEnable>&) {}
};
LS_DEFINE_COMPONENT(KillSelfOnEnable)

class LoadOnAwake : public Component {
  LS_COMPONENT(LoadOnAwake)
 public:
  int scene = 0;
  void Awake() override { engine().LoadScene(scene); }
  static void Describe(TypeBuilder<LoadOnAwake>& b) { b.field("scene", &LoadOnAwake::scene); }
};
LS_DEFINE_COMPONENT(LoadOnAwake)

}  // namespace test

namespace {

class BuildSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Journal().clear();
    test::KeepFirst::instance = nullptr;
    e.SetContentRoot(test::SourceFolder() / "tests/core/data");
    e.RegisterScene({0, "plain", "plain.json", {}});
    e.RegisterScene({1, "singleton", "awake_singleton.json", {}});
    e.RegisterScene({2, "killParent", "awake_kills_parent.json", {}});
    e.RegisterScene({3, "killSelf", "enable_kills_self.json", {}});
    e.RegisterScene({4, "loadFromAwake", "awake_loads_scene.json", {}});
    e.RegisterScene({5, "broken", "broken.json", {}});
    e.RegisterScene({6, "badField", "bad_field.json", {}});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(1.f / 60);
  }
  Engine e;
};

// Each of these read freed memory before scene builds ran under deferral (ASan shows it).
TEST_F(BuildSafety, CallbacksThatDestroyOrLoadDuringASceneBuildAreSafe) {
  struct Case {
    int scene;
    std::vector<std::string> roots;  // root objects once the load has settled
  };
  const Case cases[] = {
      {1, {"First"}},  // the second copy destroyed itself in Awake
      {2, {}},         // a child destroyed its parent (and so itself) in Awake
      {3, {}},         // an object destroyed itself in OnEnable
      {4, {"Plain"}},  // Awake asked for another scene: it replaces this one once built
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    test::KeepFirst::instance = nullptr;
    std::string error;
    ASSERT_TRUE(e.LoadScene(c.scene, &error)) << error;
    Frames(2);
    std::vector<std::string> roots;
    for (GameObject* r : e.roots()) roots.push_back(r->name);
    EXPECT_EQ(roots, c.roots);
  }
  // The scene loaded from Awake was built whole before it was replaced.
  EXPECT_EQ(test::Only({"Awake"}), (std::vector<std::string>{"sibling.Awake", "brief.Awake", "kid.Awake",
                                                             "kid.Awake", "after.Awake", "plain.Awake"}));
}

TEST_F(BuildSafety, DestroyingFromCallbacksDuringInstantiationAndActivationIsSafe) {
  Template keeper = e.LoadTemplate("keep_first.json");
  ASSERT_TRUE(keeper);
  GameObject* first = e.Instantiate(keeper);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(e.Instantiate(keeper), nullptr);  // the copy destroyed itself as it woke
  EXPECT_EQ(e.Instantiate(keeper, {1, 2, 3}, Quaternion::identity), nullptr);
  EXPECT_EQ(e.roots().size(), 1u);

  // Switching on a tree whose root destroys itself in OnEnable, outside a frame.
  auto* root = e.CreateObject("Off");
  root->SetActive(false);
  root->AddComponent<test::KillSelfOnEnable>();
  e.CreateObject("Kid", root)->AddComponent<test::Recorder>()->label = "kid";
  Ref<GameObject> ref = root;
  root->SetActive(true);
  EXPECT_FALSE(ref);

  // Adding a component whose Awake destroys its object, outside a frame.
  auto* host = e.CreateObject("Host");
  e.CreateObject("Kid", host);
  Ref<GameObject> hostRef = host;
  EXPECT_NE(host->AddComponent<test::KillParent>(), nullptr);  // a root: it has no parent to destroy
  EXPECT_TRUE(hostRef);
  auto* kid = host->child(0);
  EXPECT_EQ(kid->AddComponent<test::KillParent>(), nullptr);  // its parent, and with it itself
  EXPECT_FALSE(hostRef);
}

TEST_F(BuildSafety, AFailedSceneLoadKeepsTheCurrentSceneAndSaysWhy) {
  ASSERT_TRUE(e.LoadScene(0));
  Frames(1);
  for (int broken : {5, 6}) {
    SCOPED_TRACE(broken);
    std::string error;
    EXPECT_FALSE(e.LoadScene(broken, &error));
    EXPECT_NE(error.find(broken == 5 ? "broken.json" : "bad_field.json"), std::string::npos) << error;
    EXPECT_TRUE(Log::Contains(error));
    EXPECT_EQ(e.activeScene(), 0);
    ASSERT_NE(e.FindRoot("Plain"), nullptr);
    EXPECT_TRUE(e.FindRoot("Plain")->GetComponent<test::Recorder>()->isActiveAndEnabled());
    EXPECT_EQ(e.roots().size(), 1u);  // nothing of the broken file is left behind
  }
}

TEST_F(BuildSafety, AsyncLoadsReportFailureForEveryCause) {
  ASSERT_TRUE(e.LoadScene(0));
  auto run = [&](std::shared_ptr<AsyncOperation> op) {
    for (int i = 0; i < 30 && !op->isDone; ++i) Frames(1);
    EXPECT_TRUE(op->isDone);
    return op->failed;
  };
  EXPECT_TRUE(run(e.LoadSceneAsync(5)));   // the file does not parse
  EXPECT_TRUE(run(e.LoadSceneAsync(6)));   // a field does not fit
  EXPECT_TRUE(run(e.LoadSceneAsync(42)));  // not in the build
  EXPECT_TRUE(run(e.LoadSceneAsync("nowhere")));
  EXPECT_NE(e.FindRoot("Plain"), nullptr);
  EXPECT_FALSE(run(e.LoadSceneAsync("singleton")));
  EXPECT_EQ(e.activeScene(), 1);
  EXPECT_EQ(e.FindRoot("Plain"), nullptr);
}

TEST_F(BuildSafety, ScenesLoadByNameAndBadNamesAreErrors) {
  std::string error;
  ASSERT_TRUE(e.LoadScene("killParent", &error)) << error;
  EXPECT_EQ(e.activeScene(), 2);
  EXPECT_EQ(e.SceneIndex("plain"), 0);
  EXPECT_FALSE(e.LoadScene("nowhere", &error));
  EXPECT_EQ(error, "Scene 'nowhere' is not in the build");
  EXPECT_FALSE(e.LoadScene(std::string_view(), &error));
  EXPECT_EQ(error, "Cannot load a scene without a name");
  EXPECT_EQ(e.activeScene(), 2);
}

}  // namespace
