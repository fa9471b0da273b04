#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/mesh_filter.h"
#include "engine/nav/navigation.h"

namespace {

// Two drivable plates and one that is not: the bake takes only the marked ones.
void BuildPlates(engine::Engine& e) {
  auto plate = [&](const char* name, engine::Vec3 at, bool drivable) {
    auto* g = e.CreateObject(name);
    g->SetPosition(at);
    g->SetLocalScale({2, 1, 2});  // 20 m x 20 m
    auto* f = g->AddComponent<engine::MeshFilter>();
    f->mesh = "plane";
    f->navigationDrivable = drivable;
  };
  plate("Road", {0, 0, 0}, true);
  plate("Island", {100, 0, 0}, true);
  plate("Lawn", {0, 0, 40}, false);
}

TEST(Navigation, SceneLoadBakesTheDrivableMeshes) {
  engine::Engine e;
  e.RegisterScene({0, "plates", {}, BuildPlates});
  e.RegisterScene({1, "empty", {}, {}});
  auto& nav = engine::Navigation::Get(e);
  ASSERT_TRUE(e.LoadScene(0));
  ASSERT_TRUE(nav.mesh().IsBaked());

  engine::NavPath path;
  EXPECT_TRUE(nav.mesh().CalculatePath({-5, 0, -5}, {5, 0, 5}, path));
  EXPECT_EQ(path.status, engine::NavPathStatus::PathComplete);
  nav.mesh().CalculatePath({0, 0, 0}, {100, 0, 0}, path);
  EXPECT_EQ(path.status, engine::NavPathStatus::PathPartial);
  engine::NavHit hit;
  EXPECT_FALSE(nav.mesh().SamplePosition({0, 0, 40}, hit, 2));  // the lawn is not drivable

  ASSERT_TRUE(e.LoadScene(1));  // a scene without roads leaves no stale mesh behind
  EXPECT_FALSE(nav.mesh().IsBaked());
}

// A scene that never drives on its roads (the title screen, the menu) never bakes them; the
// first query bakes the scene as it was loaded.
TEST(Navigation, TheBakeWaitsForTheFirstQuery) {
  engine::Engine e;
  e.RegisterScene({0, "plates", {}, BuildPlates});
  e.RegisterScene({1, "plates again", {}, BuildPlates});
  auto& nav = engine::Navigation::Get(e);
  ASSERT_TRUE(e.LoadScene(0));
  for (int i = 0; i < 3; ++i) e.Frame(1.f / 60);
  EXPECT_TRUE(nav.bakePending());
  ASSERT_TRUE(e.LoadScene(1));
  EXPECT_TRUE(nav.bakePending());
  engine::NavHit hit;
  EXPECT_TRUE(nav.mesh().SamplePosition({100, 0, 0}, hit, 2));
  EXPECT_FALSE(nav.bakePending());
}

}  // namespace
