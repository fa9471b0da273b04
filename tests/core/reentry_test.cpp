// Callbacks that act on the engine while it is walking its own lists.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"
#include "source_folder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Routine;

namespace {

class Meddler : public engine::Component {
  LS_COMPONENT(Meddler)
 public:
  enum Mode { None, KillOnStart, ChildOnDestroy, AddOnDisable, InvokeZero } mode = None;
  Ref<GameObject> victim;
  int calls = 0;
  void Start() override {
    if (mode == KillOnStart && victim) gameObject()->engine().DestroyImmediate(victim.get());
  }
  void OnDestroy() override {
    if (mode == ChildOnDestroy) gameObject()->engine().CreateObject("late child", gameObject());
  }
  void OnDisable() override {
    if (mode == AddOnDisable) gameObject()->AddComponent<test::Recorder>();
  }
  void Again() {
    ++calls;
    Invoke("Again", 0);
  }
  static void Describe(engine::TypeBuilder<Meddler>& b) { b.op("Again", &Meddler::Again); }
};
LS_DEFINE_COMPONENT(Meddler)

TEST(Reentry, DestructionFromCallbacksNeverLeavesDanglingObjects) {
  Engine e;
  // A Start that destroys an object whose component has not started yet.
  auto* killer = e.CreateObject("killer")->AddComponent<Meddler>();
  auto* victim = e.CreateObject("victim")->AddComponent<Meddler>();
  killer->mode = Meddler::KillOnStart;
  killer->victim = victim->gameObject();
  e.Frame(0.016f);
  EXPECT_EQ(e.FindRoot("victim"), nullptr);

  // OnDestroy making a child, OnDisable adding a component: refused, logged, nothing dangles.
  for (auto mode : {Meddler::ChildOnDestroy, Meddler::AddOnDisable}) {
    auto* m = e.CreateObject("dying")->AddComponent<Meddler>();
    m->mode = mode;
    e.DestroyImmediate(m->gameObject());
    EXPECT_EQ(e.FindRoot("dying"), nullptr);
  }
  if (GameObject* orphan = e.Find("late child")) {
    EXPECT_EQ(orphan->parent(), nullptr);
  }
  EXPECT_TRUE(engine::Log::Contains("it is being destroyed"));
}

TEST(Reentry, ZeroDelayChainRunsOncePerFrame) {
  Engine e;
  auto* m = e.CreateObject("m")->AddComponent<Meddler>();
  m->Invoke("Again", 0);
  e.Frame(0.016f);
  EXPECT_EQ(m->calls, 1);
  e.Frame(0.016f);
  EXPECT_EQ(m->calls, 2);
}

TEST(Reentry, RoutinesStoppedFromInsideThemselvesOrTheirTests) {
  Engine e;
  auto* owner = e.CreateObject("o")->AddComponent<test::Recorder>();
  bool parentResumed = false;
  // The child switches the owner off before its first wait: the parent, waiting inside
  // co_await, must be stopped without being torn down under its own feet.
  owner->StartCoroutine([](test::Recorder* r, bool& resumed) -> Routine {
    co_await [](test::Recorder* rr) -> Routine {
      rr->SetEnabled(false);
      co_return;
    }(r);
    resumed = true;
  }(owner, parentResumed));
  e.Frame(0.016f);
  e.Frame(0.016f);
  EXPECT_FALSE(parentResumed);
  EXPECT_EQ(e.routineCount(), 0u);

  // A WaitUntil test that stops its own routine.
  owner->SetEnabled(true);
  bool after = false;
  owner->StartCoroutine([](test::Recorder* r, bool& done) -> Routine {
    co_await engine::WaitUntil{[r] {
      r->StopAllCoroutines();
      return true;
    }};
    done = true;
  }(owner, after));
  e.Frame(0.016f);
  EXPECT_FALSE(after);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST(Reentry, HostileFilesFailCleanly) {
  Engine e;
  e.SetContentRoot(test::SourceFolder() / "tests/core/data");
  const std::pair<const char*, const char*> cases[] = {
      {"self.json", "includes itself"},
      {"uses_bad_inner.json", "speed"},
      {"name_type.json", "objects[1].name"},
  };
  for (auto [file, part] : cases) {
    SCOPED_TRACE(file);
    std::string error;
    EXPECT_FALSE(e.LoadObjects(file, &error));
    EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_EQ(e.objectCount(), 0u);
  }
}

}  // namespace
