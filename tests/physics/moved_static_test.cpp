// Static colliders reach Bullet only when they move: moves (also through a parent), sizes and
// layers must still arrive.
#include <functional>
#include <optional>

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

  // Not a move: a bigger box reaches Bullet at once, another layer within a few steps.
  props[150]->GetComponent<BoxCollider>()->SetSize({1, 1, 9});
  props[150]->layer = Layers::NameToLayer("Ignore Raycast");
  for (int i = 0; i < 5; ++i) e.Frame(0.02f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({450, 10, 104}, {0, -1, 0}, hit, 50));
  props[150]->layer = 0;
  for (int i = 0; i < 5; ++i) e.Frame(0.02f);
  EXPECT_TRUE(Physics::Raycast({450, 10, 104}, {0, -1, 0}, hit, 50));
}

// A field of a standing collider, set by code or through the registry (as the console and the
// loader do), must reach Bullet by the next step however many colliders stand in the city.
struct ColliderEdit {
  const char* name;
  std::function<void(BoxCollider&)> edit;
  std::optional<Vec3> nowHits;    // offset from the box where a ray down misses before and hits after
  std::optional<Vec3> nowMisses;  // ... and where it hits before and misses after
};

void SetField(BoxCollider& box, const char* field, Value v) {
  std::string error;
  ASSERT_TRUE(box.GetType().field(field)->set(box.GetType().self(&box), v, error)) << error;
}

Value Vec(float x, float y, float z) { return Value(Value::List{Value(x), Value(y), Value(z)}); }

const ColliderEdit kEdits[] = {
    {"size by setter",
     [](BoxCollider& b) {
       b.SetSize({1, 1, 9});
     },
     Vec3(0, 0, 4),
     {}},
    {"size by registry", [](BoxCollider& b) { SetField(b, "size", Vec(1, 1, 9)); }, Vec3(0, 0, 4), {}},
    {"centre alone by setter",
     [](BoxCollider& b) {
       b.SetCenter({0, 0, 5});
     },
     Vec3(0, 0, 5), Vec3(0)},
    {"centre alone by registry", [](BoxCollider& b) { SetField(b, "center", Vec(0, 0, 5)); }, Vec3(0, 0, 5),
     Vec3(0)},
    {"trigger by setter", [](BoxCollider& b) { b.SetIsTrigger(true); }, {}, Vec3(0)},
    {"trigger by registry", [](BoxCollider& b) { SetField(b, "isTrigger", Value(true)); }, {}, Vec3(0)},
};

TEST(MovedStatics, EditedCollidersActOnTheNextStep) {
  Engine e;
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 3000; ++i) {  // a dozen steps' worth of the background sweep
    auto* g = e.CreateObject("Prop");
    g->SetPosition({(i % 60) * 20.f, 0, (i / 60) * 20.f});
    boxes.push_back(g->AddComponent<BoxCollider>());
  }
  e.Frame(0.02f);
  auto hits = [](Vec3 at) {
    RaycastHit hit;
    return Physics::Raycast(at + Vec3(0, 10, 0), {0, -1, 0}, hit, 50, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore);
  };
  for (size_t k = 0; k < std::size(kEdits); ++k) {
    const ColliderEdit& c = kEdits[k];
    SCOPED_TRACE(c.name);
    BoxCollider* box = boxes[2500 + 50 * k];  // far ahead of where the sweep stands
    Vec3 at = box->gameObject()->position();
    ASSERT_TRUE(!c.nowHits || !hits(at + *c.nowHits));
    ASSERT_TRUE(!c.nowMisses || hits(at + *c.nowMisses));
    c.edit(*box);
    e.Frame(0.02f);  // one fixed step
    EXPECT_TRUE(!c.nowHits || hits(at + *c.nowHits));
    EXPECT_TRUE(!c.nowMisses || !hits(at + *c.nowMisses));
  }
  // A second edit of the same collider is not lost behind the first.
  GameObject* gate = boxes[2500 + 50 * 4]->gameObject();  // made a trigger above
  gate->GetComponent<BoxCollider>()->SetIsTrigger(false);
  e.Frame(0.02f);
  EXPECT_TRUE(hits(gate->position()));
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
