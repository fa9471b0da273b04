/*
 * Checks how game::Singleton finds, creates and refuses its instance, through a small component
 * type that exists just for these tests. Each test starts in scene 0 of two registered scenes,
 * with the singleton's static state and the log cleared. It then calls Instance() and judges the
 * result by the returned pointer, the objects in the engine and the logged text.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/scene/singleton.h"

namespace {

class Collector : public game::Singleton<Collector> {
  LS_COMPONENT(Collector)
 public:
  static void Describe(engine::TypeBuilder<Collector>&) {}
};
LS_DEFINE_COMPONENT(Collector)

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collector::ResetForTests();
    engine::Log::Clear();
    e.RegisterScene({0, "a", {}, {}});
    e.RegisterScene({1, "b", {}, {}});
    e.LoadScene(0);
  }
  // The next test gets a new engine, so what the singleton remembers of this one must not carry
  // over.
  void TearDown() override { Collector::ResetForTests(); }
  engine::Engine e;
};

TEST_F(SingletonTest, CreatesAPersistentInstanceWhenNoneExists) {
  Collector* c = Collector::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject()->name, "Collector (Singleton)");
  EXPECT_TRUE(engine::Log::Contains("[Singleton] An instance of Collector is needed in the scene, so '"));
  e.LoadScene(1);
  EXPECT_EQ(Collector::Instance(), c);  // survived the load
  EXPECT_EQ(e.FindObjectsOfType<Collector>().size(), 1u);
}

TEST_F(SingletonTest, UsesTheOneInTheSceneAndComplainsAboutTwo) {
  auto* first = e.CreateObject("First")->AddComponent<Collector>();
  EXPECT_EQ(Collector::Instance(), first);
  EXPECT_TRUE(engine::Log::Contains("[Singleton] Using instance already created: First"));

  // Forgetting the instance makes the next Instance() call search again, now with two in the
  // scene.
  Collector::ResetForTests();
  engine::Log::Clear();
  e.CreateObject("Second")->AddComponent<Collector>();
  EXPECT_EQ(Collector::Instance(), first);
  EXPECT_TRUE(engine::Log::Contains(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
      "scene might fix it."));
}

TEST_F(SingletonTest, AfterAnyDestructionReturnsNullWithAWarning) {
  Collector* c = Collector::Instance();
  // No reset follows, so the next call meets the state the destruction left behind.
  e.Destroy(c->gameObject());
  EXPECT_EQ(Collector::Instance(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(
      "[Singleton] Instance 'Collector' already destroyed on application quit. Won't create again - returning "
      "null."));
  EXPECT_EQ(e.FindObjectOfType<Collector>(), nullptr);  // and none was created again
}

}  // namespace
