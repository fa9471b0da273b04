// Rejoin paths on a real navigation mesh: a 10 m wide, 200 m long road running north (x from -5 to
// 5), with or without grass beside it. Samples every 15 m of a 45 m straight, each moved a quarter
// or three quarters of the way across from its nearest kerb, plus the ground under the destination.
#include "engine/core/mesh_filter.h"
#include "engine/nav/navigation.h"
#include "traffic_fixture.h"

namespace test {
namespace {

using game::AICarHandler;

class RejoinPath : public TrafficTest {
 protected:
  void Road(bool grass) {
    auto* surface = e.CreateObject("Road Surface");
    surface->SetLocalScale({1, 1, 20});
    auto* f = surface->AddComponent<engine::MeshFilter>();
    f->mesh = "plane";
    f->navigationDrivable = true;
    auto* deck = e.CreateObject("Road Deck");
    deck->layer = engine::Layers::NameToLayer("Road");
    deck->SetPosition({0, -0.1f, 0});
    deck->AddComponent<engine::BoxCollider>()->SetSize({10, 0.2f, 200});
    if (grass) {
      auto* g = e.CreateObject("Grass");
      g->SetPosition({0, -0.12f, 0});
      g->AddComponent<engine::BoxCollider>()->SetSize({200, 0.2f, 400});
    }
    engine::Navigation::Get(e).Rebuild(e);
    ASSERT_TRUE(engine::Navigation::Get(e).mesh().IsBaked());
  }
  // A bare controller facing north at `at` that builds one path to `destination`.
  AICarHandler* Build(Vec3 at, Vec3 destination, int frames = 150) {
    auto* car = e.CreateObject("Car");
    car->SetPosition(at);
    auto* h = car->AddComponent<AICarHandler>();
    e.Frame(1.f / 60);
    h->StartCoroutine(h->GeneratePath(destination));
    Run(static_cast<float>(frames) / 60);
    return h;
  }
};

struct SideCase {
  const char* name;
  float carX;       // the car stands near this kerb
  float expectedX;  // where every road-side waypoint lands
};
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class RoadSide : public RejoinPath, public ::testing::WithParamInterface<SideCase> {};

// Left kerb: the off-road ring points lie around 90 degrees → a quarter across from it. Right
// kerb: around 270 → three quarters across, so both land in the same western half of the road.
TEST_P(RoadSide, FortyFiveMetresGiveThreeSamplesAtTheRoadSideAndTheFinalPoint) {
  Road(true);
  AICarHandler* h = Build({GetParam().carX, 0, 0}, {GetParam().carX, 0, 45});
  const auto& w = h->PathData.GeneratedPath;
  ASSERT_EQ(w.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(w[i].z, 15.f * static_cast<float>(i), 0.75f) << i;
    EXPECT_NEAR(w[i].x, GetParam().expectedX, 0.45f) << i;
  }
  EXPECT_NEAR(w[3].x, GetParam().carX, 1e-3f);
  EXPECT_NEAR(w[3].y, 0, 1e-3f) << "the ground under the destination";
  EXPECT_NEAR(w[3].z, 45, 1e-3f);
  EXPECT_TRUE(h->PathData.HasPathGenerated);
  EXPECT_EQ(h->PathData.CurPathId, 0);
  EXPECT_FALSE(h->PathData.Path);
  EXPECT_FALSE(engine::Log::Contains("Failed"));
}

INSTANTIATE_TEST_SUITE_P(Rejoin, RoadSide,
                         ::testing::Values(SideCase{"LeftKerbQuarter", -3, -2.25f},
                                           SideCase{"RightKerbThreeQuarters", 3, -2.25f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RejoinPath, ASampleWithNoOffRoadGroundAddsNoWaypoint) {
  Road(false);  // nothing beside the road: the ring's outside probes find no ground
  AICarHandler* h = Build({-3, 0, 0}, {-3, 0, 45});
  ASSERT_EQ(h->PathData.GeneratedPath.size(), 1u) << "only the final point";
  EXPECT_NEAR(h->PathData.GeneratedPath[0].z, 45, 1e-3f);
  EXPECT_TRUE(engine::Log::Contains("Failed to hit ground alignment raycast!"));
}

TEST_F(RejoinPath, AnEmptyListIsNotPublished) {
  Road(false);
  auto* car = e.CreateObject("Car");
  car->SetPosition({-3, 0, 0});
  auto* h = car->AddComponent<AICarHandler>();
  h->PathData.GeneratedPath = {{1, 2, 3}};
  e.Frame(1.f / 60);
  // The end is found 60 m below the destination, but the final 50 m cast misses.
  h->StartCoroutine(h->GeneratePath({-3, 60, 45}));
  Run(2.5f);
  EXPECT_TRUE(engine::Log::Contains("Failed to raycast final point. Final point not added to path list!"));
  ASSERT_EQ(h->PathData.GeneratedPath.size(), 1u) << "the car keeps what it had";
  EXPECT_EQ(h->PathData.GeneratedPath[0], Vec3(1, 2, 3));
  EXPECT_FALSE(h->PathData.HasPathGenerated);
}

TEST_F(RejoinPath, AStartOffTheGroundChangesNothing) {
  Road(false);
  AICarHandler* h = Build({50, 0, 0}, {-3, 0, 45}, 60);
  EXPECT_TRUE(h->PathData.GeneratedPath.empty());
  EXPECT_FALSE(h->PathData.HasPathGenerated);
  EXPECT_FALSE(engine::Log::Contains("Failed"));
}

// The follower on the same road: segments through the waypoints, the last one held until the
// car is close to the final point, then back on its lane.
TEST_F(RejoinPath, TheFollowerWalksTheWaypointsAndRejoinsAtTheLast) {
  Road(true);
  AICarHandler* h = Build({-3, 0, 0}, {-3, 0, 45});
  ASSERT_EQ(h->PathData.GeneratedPath.size(), 4u);
  engine::GameObject* car = h->gameObject();  // no body: the object's own position is used
  h->UpdateAIInputs();
  ASSERT_TRUE(h->PathData.Path) << "the first segment is computed, no inputs yet";
  EXPECT_EQ(h->PathData.CornerId, 1);
  // Walk the car along by hand: every waypoint within 15 m moves it on to the next.
  for (float z = 0; z <= 20; z += 1) {
    car->SetPosition({-2.5f, 0, z});
    h->UpdateAIInputs();
    if (!h->PathData.Path) h->UpdateAIInputs();
  }
  EXPECT_EQ(h->PathData.CurPathId, 3) << "on the last segment";
  EXPECT_FALSE(h->PathData.HasReachedDestination);
  car->SetPosition({-3, 0, 31});
  h->UpdateAIInputs();
  EXPECT_TRUE(h->PathData.HasReachedDestination) << "within 15 m of the final point";
  h->UpdateAIInputs();
  EXPECT_FALSE(h->PathData.HasPathGenerated);
  EXPECT_FLOAT_EQ(h->TimeSinceLastImpact, 0.1f);
}

TEST_F(RejoinPath, AWaypointOffTheMeshEndsTheDrive) {
  Road(true);
  auto* car = e.CreateObject("Car");
  auto* h = car->AddComponent<AICarHandler>();
  h->PathData.GeneratedPath = {{500, 0, 500}};  // 150 m from any road
  h->PathData.HasPathGenerated = true;
  h->UpdateAIInputs();
  EXPECT_TRUE(h->PathData.HasReachedDestination);
}

}  // namespace
}  // namespace test
