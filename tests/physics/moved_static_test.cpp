// Static colliders reach Bullet only when they move: moves (also through a parent), sizes and
// layers must still arrive.
#include "engine/core/layers.h"
#include "physics_fixture.h"

using namespace engine;

namespace {

bool HitsAt(Vec3 origin) {
  RaycastHit hit;
  return Physics::Raycast(origin, {0, -1, 0}, hit, 50);
}

TEST(MovedStatics, MovesThroughParentsAndSizeChangesReachQueriesAndSteps) {
  Engine e;
  auto* street = e.CreateObject("Street");
  std::vector<GameObject*> props;
  for (int i = 0; i < 300; ++i) {  // more than one step's sweep covers
    auto* g = e.CreateObject("Prop", street);
    g->SetLocalPosition({i * 3.f, 0, 0});
    g->AddComponent<BoxCollider>();
    props.push_back(g);
  }
  e.Frame(0.02f);
  EXPECT_TRUE(HitsAt({0, 10, 0}));
  EXPECT_FALSE(HitsAt({0, 10, 100}));

  street->SetPosition({0, 0, 100});  // the parent moves every prop
  EXPECT_TRUE(HitsAt({0, 10, 100}));
  EXPECT_TRUE(HitsAt({897, 10, 100}));
  EXPECT_FALSE(HitsAt({0, 10, 0}));

  props[299]->SetLocalPosition({0, 0, 10});  // one prop moves on its own
  e.Frame(0.02f);
  EXPECT_TRUE(HitsAt({0, 10, 110}));
  EXPECT_FALSE(HitsAt({897, 10, 100}));

  // Not a move: a bigger box and another layer reach Bullet within a few steps.
  props[150]->GetComponent<BoxCollider>()->size = {1, 1, 9};
  props[150]->layer = Layers::NameToLayer("Ignore Raycast");
  for (int i = 0; i < 5; ++i) e.Frame(0.02f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({450, 10, 104}, {0, -1, 0}, hit, 50));
  props[150]->layer = 0;
  for (int i = 0; i < 5; ++i) e.Frame(0.02f);
  EXPECT_TRUE(Physics::Raycast({450, 10, 104}, {0, -1, 0}, hit, 50));
}

TEST(MovedStatics, BodyRestsOnStaticGroundAndFallsWhenItMovesAway) {
  Engine e;
  auto* ground = e.CreateObject("Ground");
  ground->SetLocalScale({20, 1, 20});
  ground->AddComponent<BoxCollider>();
  auto* crate = e.CreateObject("Crate");
  crate->SetPosition({0, 2, 0});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  for (int i = 0; i < 40; ++i) e.Frame(0.02f);  // settled, not yet asleep
  EXPECT_NEAR(crate->position().y, 1.0f, 0.05f);
  ground->SetPosition({0, -10, 0});
  for (int i = 0; i < 60; ++i) e.Frame(0.02f);
  EXPECT_LT(crate->position().y, -5.f);
}

}  // namespace
