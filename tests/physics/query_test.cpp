// Ray, sphere and overlap queries: layer masks, distances, triggers, compound children and bad
// arguments.
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace engine;

namespace test {
namespace {

// A road (top at 0) and a crate on the Props layer (top at 2.5) under a cast from 10 m up, plus
// a trigger and an "Ignore Raycast" slab in between.
class Queries : public PhysicsTest {
 protected:
  // Everything is stacked on the line x = z = 0, so one cast straight down meets, by top height,
  // the slab at 7.1, the zone at 5.5, the crate at 2.5 and the road at 0. Moving or resizing any
  // of them changes the distances expected in the tests below.
  void SetUp() override {
    PhysicsTest::SetUp();
    road = Ground(0, "Road");
    road->layer = Layers::NameToLayer("Road");
    // Without a Rigidbody the crate hangs in the air at y = 2 instead of falling to the road, even
    // when a test runs frames.
    crate = Box("Crate", {0, 2, 0}, Vec3(1), false);
    crate->layer = Layers::NameToLayer("Props");
    auto* zone = e.CreateObject("Zone");
    zone->SetPosition({0, 5, 0});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    trigger = zone;
    auto* slab = Box("Slab", {0, 7, 0}, {1, 0.2f, 1}, false);
    slab->layer = 2;  // Ignore Raycast
  }
  GameObject* road = nullptr;
  GameObject* crate = nullptr;
  GameObject* trigger = nullptr;
};

struct CastCase {
  const char* name;
  bool sphere;
  LayerMask mask;
  float maxDistance;
  const char* expectObject;  // nullptr: no hit
  // How far the ray, or the centre of the sphere, travels before it touches.
  float expectDistance;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CastCase. Failures then show the case name instead of raw bytes.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class Casts : public Queries, public ::testing::WithParamInterface<CastCase> {};

TEST_P(Casts, HonourMaskAndDistance) {
  const CastCase& c = GetParam();
  RaycastHit hit;
  // The ray's direction has length 2 on purpose: distances must come out in metres, so the crate
  // is expected at 7.5 and not at 3.75.
  bool got = c.sphere ? Physics::SphereCast({0, 10, 0}, 0.25f, {0, -1, 0}, hit, c.maxDistance, c.mask)
                      : Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit, c.maxDistance, c.mask);
  if (!c.expectObject) {
    EXPECT_FALSE(got);
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.gameObject()->name, c.expectObject);
  EXPECT_NEAR(hit.distance, c.expectDistance, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  // The point is compared for rays alone, where it lies exactly the hit distance below the start.
  // A sphere's centre stops one radius short of the surface.
  if (!c.sphere) {
    EXPECT_NEAR(hit.point.y, 10 - c.expectDistance, 0.02f);
  }
}

// Bit 9 must match the index that the name "Road" resolves to in SetUp. If that layer gets another
// index, the road cases stop finding the ground.
const LayerMask kRoad{1u << 9};
// Distances are the start height minus the top that is met, and minus the radius for spheres: the
// crate gives 10 - 2.5 = 7.5 for a ray and 7.25 for the 0.25 m sphere, the slab 10 - 7.1 = 2.9.
// The "TooShort" casts end just before contact, 9.9 against 10 and 9.7 against 9.75.
INSTANTIATE_TEST_SUITE_P(
    Table, Casts,
    ::testing::Values(CastCase{"RayDefaultSkipsIgnoreRaycastAndTriggers", false, Physics::DefaultRaycastLayers, 100,
                               "Crate", 7.5f},
                      CastCase{"RayEverythingHitsTheSlab", false, LayerMask::Everything(), 100, "Slab", 2.9f},
                      CastCase{"RayRoadOnly", false, kRoad, 100, "Ground", 10},
                      CastCase{"RayRoadTooShort", false, kRoad, 9.9f, nullptr, 0},
                      CastCase{"RayNothing", false, LayerMask::Nothing(), 100, nullptr, 0},
                      CastCase{"RayInfinite", false, kRoad, Physics::Infinity, "Ground", 10},
                      CastCase{"SphereDefault", true, Physics::DefaultRaycastLayers, 100, "Crate", 7.25f},
                      CastCase{"SphereRoadOnly", true, kRoad, 100, "Ground", 9.75f},
                      CastCase{"SphereRoadTooShort", true, kRoad, 9.7f, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The zone lies above the crate, so the first hit tells whether triggers counted. Both ways of
// asking are tried: the argument of a single call, and the global default used when that argument
// is left out.
TEST_F(Queries, TriggersOnlyWhenAsked) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject(), trigger);
  Physics::queriesHitTriggers = true;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  // The flag is static and would carry over into later tests, so it is put back before the results
  // are checked. The hit still holds what the cast found while it was on.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(hit.gameObject(), trigger);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), crate);
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
  auto hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100, LayerMask::Everything(), QueryTriggerInteraction::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Slab", "Zone", "Crate", "Ground"}));
  // The cast starts above everything in the scene and goes up, so the list is empty.
  EXPECT_TRUE(Physics::RaycastAll({0, 10, 0}, {0, 1, 0}).empty());
}

TEST_F(Queries, OverlapSphereFindsCollidersInReach) {
  // The sphere reaches from 1.4 to 2.6: it touches the crate, which begins at 1.5, but neither the
  // road at 0 nor the zone at 4.5.
  auto found = Physics::OverlapSphere({0, 2, 0}, 0.6f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject(), crate);
  // From -0.2 to 2.2 the sphere now dips into the road and still reaches the crate's underside.
  found = Physics::OverlapSphere({0, 1, 0}, 1.2f);
  EXPECT_EQ(found.size(), 2u) << "crate and road";
  found = Physics::OverlapSphere({0, 1, 0}, 1.2f, kRoad);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject(), road);
  EXPECT_TRUE(Physics::OverlapSphere({50, 50, 50}, 1).empty());
}

// No frame runs between adding the collider, moving it and casting, so the query itself has to see
// the current pose. The post's top is at 1, hence a distance of 9.
TEST_F(Queries, NewCollidersAreHitBeforeTheNextStep) {
  auto* post = Box("Post", {0, 0, 0}, Vec3(1), false);
  post->SetPosition({20, 0.5f, 0});  // moved after the collider was added
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), post);
  EXPECT_NEAR(hit.distance, 9, 0.01f);
}

TEST_F(Queries, StaticCollidersMovedByTheGameAreFound) {
  crate->SetPosition({30, 2, 0});
  e.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), crate);
  // Limited to the crate's own layer, because the road below would otherwise be hit and hide
  // whether the old place is empty.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, LayerMask::Of(crate->layer)));
}

TEST_F(Queries, HitsOnABodyNameTheChildCollider) {
  auto* car = e.CreateObject("Car");
  car->SetPosition({40, 3, 0});
  // Kinematic, so gravity does not pull the car down during the frame before the casts.
  car->AddComponent<Rigidbody>()->SetIsKinematic(true);
  car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
  auto* mirror = e.CreateObject("Mirror", car);
  mirror->layer = Layers::NameToLayer("Traffic");
  // Local x = 3 puts the mirror at world x = 43, spanning 42.5 to 43.5. The car's own box ends at
  // 41, so each ray can meet just one of the two.
  mirror->SetLocalPosition({3, 0, 0});
  mirror->AddComponent<BoxCollider>();
  e.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({43, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), mirror);
  EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({40, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), car);
  // The mask applies to the child's own layer.
  EXPECT_FALSE(Physics::Raycast({43, 10, 0}, {0, -1, 0}, hit, 8, LayerMask{1u}));
}

// Bad input must give an ordinary miss, not a crash or a stray hit. It covers a NaN origin, a
// direction of zero length, a negative distance, a negative radius and a NaN radius.
TEST_F(Queries, BadArgumentsFindNothingAndSaySo) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({NAN, 10, 0}, {0, -1, 0}, hit));
  EXPECT_TRUE(Log::Contains("Physics.Raycast: origin, direction or distance is not a number"));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, -5));
  EXPECT_FALSE(Physics::SphereCast({0, 10, 0}, -1, {0, -1, 0}, hit));
  EXPECT_TRUE(Log::Contains("SphereCast: radius must be above 0"));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, NAN).empty());
}

// Uses the plain fixture, which has no road, so any hit under the ray could come from the mesh
// alone.
TEST_F(PhysicsTest, MeshCollidersWithBadMeshesAreLoggedNotBuilt) {
  auto* g = e.CreateObject("Broken");
  auto data = std::make_shared<MeshData>();
  data->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 5 points past the two vertices.
  data->indices = {0, 1, 5};
  auto* mc = g->AddComponent<MeshCollider>();
  mc->SetMesh(data);
  e.Frame(0.02f);
  EXPECT_TRUE(Log::Contains("indexes past its vertices"));
  EXPECT_FALSE(Physics::Raycast({0.5f, 1, 0}, {0, -1, 0}));
  // The message is expected as soon as the component is added, with no frame in between.
  e.CreateObject("NoMesh")->AddComponent<MeshCollider>();
  EXPECT_TRUE(Log::Contains("has no mesh"));
  // A good mesh given later is picked up.
  auto good = std::make_shared<MeshData>(*Meshes::Plane());
  mc->SetMesh(good);
  e.Frame(0.02f);
  EXPECT_TRUE(Physics::Raycast({0.5f, 1, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace test
