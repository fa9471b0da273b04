/*
 * Bakes navigation meshes from small hand-made road layouts and checks the answers to path,
 * nearest-edge and nearest-point queries. Slab builds the ground pieces, and BlockAndIsland joins
 * them into a ring of roads with an unreachable island, which gives complete, partial and failed
 * paths from one layout. The block tests share one baked mesh and only query it, while the tests
 * that rebake, move, clear or break a mesh make their own. The remaining cases cover stopped
 * bakes, bad input, very distant ground and steep ramps, where a failed bake has to leave no mesh
 * at all.
 */
#include "engine/nav/nav_mesh.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A flat rectangle [x0, x1] x [z0, z1] at height y, cut into 5 m quads like a road mesh.
// `flip` reverses the winding of every triangle.
NavTriangles Slab(float x0, float z0, float x1, float z1, float y = 0, bool flip = false) {
  NavTriangles m;
  // At least one cell a side, so a strip narrower than 5 m still gets triangles: 60 m gives 12
  // cells, 0.6 m gives 1.
  const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / 5.0f)));
  const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / 5.0f)));
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i)
      m.vertices.push_back({x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx), y,
                            z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(nz)});
  // Vertices are stored row by row along x, with nx + 1 in a row; with 12 cells, the first vertex
  // of the second row has index 13.
  auto at = [nx](int i, int j) { return static_cast<uint32_t>(j * (nx + 1) + i); };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      // The corners run round the quad, and both triangles share the diagonal from a to c. By the
      // right-hand rule the plain order faces down and the flipped one up, so a bake that trusted
      // the winding would lose one of the two layouts.
      const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if (flip)
        m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
      else
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  return m;
}

// Four 10 m roads around a 40 m block centred on the origin, plus a separate 20 m square
// island to the east that no road reaches.
std::vector<NavTriangles> BlockAndIsland(bool flip = false) {
  // The north and south roads span the full width and the other two fit between them, so the
  // pieces meet along shared edges without overlapping. The island starts 30 m beyond the east
  // road's outer edge.
  return {
      Slab(-30, -30, 30, -20, 0, flip),  // south road
      Slab(-30, 20, 30, 30, 0, flip),    // north road
      Slab(-30, -20, -20, 20, 0, flip),  // west road
      Slab(20, -20, 30, 20, 0, flip),    // east road
      Slab(60, -10, 80, 10, 0, flip),    // island
  };
}

// The 0.1 m of slack keeps a point that lies on the kerb at 20 m from counting as inside. Height
// is ignored.
bool InsideBlock(glm::vec3 p) { return std::abs(p.x) < 19.9f && std::abs(p.z) < 19.9f; }

// Adds up the straight pieces between corners; a path with fewer than two corners has length 0.
float Length(const NavPath& path) {
  float total = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) total += glm::length(path.corners[i] - path.corners[i - 1]);
  return total;
}

// The mesh is baked once for the suite because baking is the costly part. Tests must treat it as
// read-only: one that cleared or rebaked it would change the results of those after it.
class NavBlockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetEcho(false);
    mesh_ = new NavMesh();
    ASSERT_TRUE(mesh_->Bake(BlockAndIsland()));
  }
  static void TearDownTestSuite() {
    delete mesh_;
    // A derived suite runs the same setup and teardown on this same pointer, so it must not be
    // left pointing at the deleted mesh.
    mesh_ = nullptr;
  }
  static NavMesh* mesh_;
};
NavMesh* NavBlockTest::mesh_ = nullptr;

// Winding and tile size must not change the result: tiny tiles put many seams on the way.
struct LayoutCase {
  bool flip;
  float tileSize;
};
// GoogleTest finds this by argument lookup and prints the words in place of the raw bytes of the
// case.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << (c.flip ? "flipped" : "upright") << ", tile " << c.tileSize; }
class NavLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NavLayoutTest, PathGoesAroundTheBlockThroughCorners) {
  Log::SetEcho(false);
  NavMesh mesh;
  NavBakeSettings settings;
  settings.tileSize = GetParam().tileSize;
  ASSERT_TRUE(mesh.Bake(BlockAndIsland(GetParam().flip), settings));
  // The layout measures 110 m by 60 m, so even tiles of 48 m cannot cover it with one.
  EXPECT_GT(mesh.TileCount(), 1);

  const glm::vec3 from(0, 0, -25), to(0, 0, 25);
  NavPath path;
  ASSERT_TRUE(mesh.CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 4u);  // start, two block corners, end
  // The ends are put onto the baked surface, which may shift them slightly from the points asked
  // for.
  EXPECT_LT(glm::length(path.corners.front() - from), 0.3f);
  EXPECT_LT(glm::length(path.corners.back() - to), 0.3f);
  // Around the block is about 83 m; straight through would be 50 m.
  EXPECT_GT(Length(path), 78.0f);
  // The block's corners are passed about 0.5 m out, at 20.5 m on both axes, so the pieces are
  // roughly 21, 41 and 21 m, together 83 m.
  EXPECT_LT(Length(path), 92.0f);
  for (size_t i = 1; i < path.corners.size(); ++i)
    for (int s = 0; s <= 20; ++s) {
      // Checks 21 points on each piece, both ends included. On the 41 m side they are about 2 m
      // apart, far too close to step over a 40 m block.
      const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], static_cast<float>(s) / 20.0f);
      ASSERT_FALSE(InsideBlock(p)) << "segment " << i << " crosses the block at " << p.x << ", " << p.z;
    }
}

// The second and third cases each change one thing from the first, so a failure points at either
// the winding or the tile size.
INSTANTIATE_TEST_SUITE_P(WindingAndTiles, NavLayoutTest,
                         ::testing::Values(LayoutCase{false, 48.0f}, LayoutCase{true, 48.0f},
                                           LayoutCase{false, 6.0f}));

TEST_F(NavBlockTest, PathToTheIslandIsPartialAndStopsAtTheNearestKerb) {
  NavPath path;
  // A partial path still returns true, so a caller that needs to arrive has to look at the status
  // as well.
  ASSERT_TRUE(mesh_->CalculatePath({0, 0, -25}, {70, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::PathPartial);
  ASSERT_GE(path.corners.size(), 2u);
  const glm::vec3 last = path.corners.back();
  // The east road's outer kerb (x = 30, less the agent radius) is the closest the mesh gets.
  EXPECT_NEAR(last.x, 29.5f, 0.5f);
  EXPECT_NEAR(last.z, 0.0f, 1.0f);
}

TEST_F(NavBlockTest, PathWithinOneRoadIsAStraightLine) {
  NavPath path;
  ASSERT_TRUE(mesh_->CalculatePath({-25, 0, -25}, {25, 0, -25}, path));
  EXPECT_EQ(path.status, NavPathStatus::PathComplete);
  // Just the start and the end: the 5 m quads and the tile seams along the road must not leave
  // extra corners behind.
  EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavBlockTest, PathFailsWhenAnEndIsOffTheMesh) {
  NavPath path;
  // Planted so that the check below proves a failed query empties the result instead of leaving
  // old corners in it.
  path.corners.push_back({1, 2, 3});
  EXPECT_FALSE(mesh_->CalculatePath({0, 0, -25}, {0, 0, 0}, path));  // block centre, 20 m from a road
  EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(mesh_->CalculatePath({0, 40, -25}, {0, 0, 25}, path));  // 40 m above the road
  EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
}

TEST_F(NavBlockTest, ClosestEdgeIsTheNearKerb) {
  NavHit hit;
  // 3 m from the east road's outer kerb, 7 m from its inner one.
  ASSERT_TRUE(mesh_->FindClosestEdge({27, 0, 0}, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 29.5f, 0.4f);
  EXPECT_NEAR(hit.position.z, 0.0f, 0.5f);
  // Measured to the edge of the mesh and not to the kerb itself: 29.5 less 27 is 2.5 m.
  EXPECT_NEAR(hit.distance, 2.5f, 0.4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);  // pointing back into the road
  EXPECT_NEAR(hit.normal.y, 0.0f, 1e-4f);

  // Asked from the edge itself: no distance, but the normal still points into the road.
  const glm::vec3 edge = hit.position;
  NavHit again;
  // With no distance, the direction from the edge to the point is a zero vector that cannot be
  // normalised, so the normal has to be found another way.
  ASSERT_TRUE(mesh_->FindClosestEdge(edge, again));
  EXPECT_NEAR(again.distance, 0.0f, 0.05f);
  EXPECT_NEAR(again.normal.x, -1.0f, 0.05f);
  EXPECT_NEAR(again.normal.z, 0.0f, 0.05f);
}

TEST_F(NavBlockTest, ClosestEdgeFailsOffTheMesh) {
  NavHit hit;
  EXPECT_FALSE(mesh_->FindClosestEdge({0, 0, 0}, hit));
  EXPECT_FALSE(hit.hit);
  // A failed query marks the position with infinity, so a caller that skips the return value can
  // still tell it from a real point.
  EXPECT_TRUE(std::isinf(hit.position.x));
}

struct SampleCase {
  const char* name;
  glm::vec3 source;
  // Height counts towards the distance: a point 3 m above the road is found with a radius of 5 but
  // not with 2.
  float radius;
  bool found;
  float distance;  // expected when found
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }
// Inherits the shared mesh and its setup, but as a suite of its own it bakes that mesh anew.
class NavSampleTest : public NavBlockTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavSampleTest, NearestPointWithinRadius) {
  const SampleCase& c = GetParam();
  NavHit hit;
  // Starts as the opposite of the expected answer, so a query that never writes the flag fails the
  // test.
  hit.hit = !c.found;
  EXPECT_EQ(mesh_->SamplePosition(c.source, hit, c.radius), c.found);
  EXPECT_EQ(hit.hit, c.found);
  if (!c.found) {
    EXPECT_TRUE(std::isinf(hit.position.x));  // callers test x for infinity
    return;
  }
  EXPECT_NEAR(hit.distance, c.distance, 0.4f);
  // The reported distance has to agree with the reported point, not merely come close to the
  // expected number.
  EXPECT_NEAR(glm::length(hit.position - c.source), hit.distance, 1e-3f);
  EXPECT_LE(hit.distance, c.radius);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);  // on the road surface
}

// From the block's centre the nearest mesh is 20.5 m away: 20 m to the inner kerb and about 0.5 m
// of agent radius. A radius of 10 therefore finds nothing and one of 30 succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSampleTest,
    ::testing::Values(SampleCase{"AboveRoad", {25, 3, 0}, 5, true, 3},
                      SampleCase{"AboveRoadTooHigh", {25, 3, 0}, 2, false, 0},
                      SampleCase{"OnRoad", {25, 0, 0}, 0.5f, true, 0},
                      SampleCase{"BlockCentreFarFromRoads", {0, 0, 0}, 10, false, 0},
                      SampleCase{"BlockCentreWideRadius", {0, 0, 0}, 30, true, 20.5f},
                      SampleCase{"Island", {70, 1, 0}, 2, true, 1},
                      SampleCase{"FarAway", {5000, 0, 0}, 100, false, 0},
                      SampleCase{"ZeroRadiusOffMesh", {0, 0, 0}, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavBlockTest, NonFiniteAndHugeInputsFailCleanly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  NavHit hit;
  NavPath path;
  EXPECT_FALSE(mesh_->SamplePosition({nan, 0, 0}, hit, 10));
  EXPECT_FALSE(mesh_->SamplePosition({25, 0, 0}, hit, nan));
  EXPECT_FALSE(mesh_->SamplePosition({25, 0, 0}, hit, -1));
  // Both numbers are finite, but their squares exceed the largest float and become infinite, so a
  // check for finite input alone would not catch this case.
  EXPECT_FALSE(mesh_->SamplePosition({1e30f, 0, 0}, hit, 3e38f));
  EXPECT_FALSE(mesh_->FindClosestEdge({0, inf, 0}, hit));
  EXPECT_FALSE(mesh_->FindClosestEdge({-1e30f, 0, 1e30f}, hit));
  EXPECT_FALSE(mesh_->CalculatePath({0, 0, -25}, {nan, 0, 25}, path));
  EXPECT_FALSE(mesh_->CalculatePath({1e30f, 0, -25}, {0, 0, 25}, path));
  EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
  // A huge radius still finds the road.
  EXPECT_TRUE(mesh_->SamplePosition({25, 0, 0}, hit, inf));
}

TEST_F(NavBlockTest, QueriesFromSeveralThreadsAgree) {
  // Atomic because four threads add to it at once.
  std::atomic<int> good{0};
  {
    // The threads join when this vector goes out of scope, so the enclosing block has to end
    // before the count is read: 4 threads with 100 rounds each make 400.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&good] {
        for (int i = 0; i < 100; ++i) {
          NavPath path;
          NavHit hit;
          if (mesh_->CalculatePath({0, 0, -25}, {0, 0, 25}, path) && path.corners.size() >= 4 &&
              mesh_->FindClosestEdge({27, 0, 0}, hit) && std::abs(hit.distance - 2.5f) < 0.4f)
            ++good;
        }
      });
  }
  EXPECT_EQ(good.load(), 400);
}

TEST(NavUnbakedTest, QueriesFailCleanly) {
  Log::SetEcho(false);
  NavMesh mesh;
  EXPECT_FALSE(mesh.IsBaked());
  NavHit hit;
  NavPath path;
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 100));
  // The infinite position is also set when there is no mesh to search.
  EXPECT_TRUE(std::isinf(hit.position.x));
  EXPECT_FALSE(mesh.FindClosestEdge({0, 0, 0}, hit));
  EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_EQ(path.status, NavPathStatus::PathInvalid);
  EXPECT_EQ(mesh.TileCount(), 0);

  // A moved-from mesh behaves like an unbaked one; the moved-to one works.
  NavMesh baked;
  ASSERT_TRUE(baked.Bake({Slab(0, 0, 20, 20)}));
  NavMesh moved(std::move(baked));
  EXPECT_TRUE(moved.SamplePosition({10, 0, 10}, hit, 1));
  EXPECT_FALSE(baked.IsBaked());  // NOLINT(bugprone-use-after-move): the state is defined
  EXPECT_FALSE(baked.SamplePosition({10, 0, 10}, hit, 1));
  // Clearing takes a working mesh back to the unbaked state, where the query that succeeded above
  // fails.
  moved.Clear();
  EXPECT_FALSE(moved.SamplePosition({10, 0, 10}, hit, 1));
}

// A stopped bake (another city picked, the game quitting) ends without a mesh, and the mesh it was
// to replace is gone too, as with any failed bake.
TEST(NavUnbakedTest, AStoppedBakeLeavesNoMesh) {
  Log::SetEcho(false);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake({Slab(0, 0, 20, 20)}));
  std::stop_source stop;
  // Requested before the bake starts, so the result does not depend on timing.
  stop.request_stop();
  EXPECT_FALSE(mesh.Bake(BlockAndIsland(), {}, stop.get_token()));
  EXPECT_FALSE(mesh.IsBaked());
  // A token without a stop request does not hinder the bake, and the stopped one before it leaves
  // the mesh fit to be baked again. The token keeps its shared state alive after the temporary
  // source is gone.
  EXPECT_TRUE(mesh.Bake(BlockAndIsland(), {}, std::stop_source().get_token()));
}

TEST(NavBigCityTest, TilesGrowWhenTheCityNeedsTooManyAndBothEndsWork) {
  Log::SetEcho(false);
  Log::Clear();
  NavMesh mesh;
  // Two squares 6 km apart: 48 m tiles would need far more tile ids than 32-bit refs hold.
  ASSERT_TRUE(mesh.Bake({Slab(0, 0, 20, 20), Slab(6000, 6000, 6020, 6020)}));
  // The area is 6,020 m a side, which needs 126 tiles of 48 m each way, nearly 16,000 in all; the
  // log line shows that the bake chose larger ones.
  EXPECT_TRUE(Log::Contains("tiles grown"));
  NavHit hit;
  EXPECT_TRUE(mesh.SamplePosition({10, 0, 10}, hit, 1));
  EXPECT_TRUE(mesh.SamplePosition({6010, 0, 6010}, hit, 1));
  NavPath path;
  ASSERT_TRUE(mesh.CalculatePath({10, 0, 10}, {6010, 0, 6010}, path));
  // There is no ground between the squares, so the path can only get part of the way.
  EXPECT_EQ(path.status, NavPathStatus::PathPartial);
}

// Pairs an input or a setting that cannot be baked with a piece of the log line that has to
// explain why.
struct BadBakeCase {
  const char* name;
  std::vector<NavTriangles> input;
  NavBakeSettings settings;
  const char* logPart;
};

void PrintTo(const BadBakeCase& c, std::ostream* os) { *os << c.name; }
class NavBadBakeTest : public ::testing::TestWithParam<BadBakeCase> {};

TEST_P(NavBadBakeTest, FailsWithALogLineAndLeavesTheMeshUnbaked) {
  Log::SetEcho(false);
  const BadBakeCase& c = GetParam();
  NavMesh mesh;
  // A good mesh is baked first, so the test also shows that a failed bake discards the old one.
  ASSERT_TRUE(mesh.Bake({Slab(0, 0, 20, 20)}));
  // Cleared after the good bake, so a matching line can come only from the bad one.
  Log::Clear();
  EXPECT_FALSE(mesh.Bake(c.input, c.settings));
  EXPECT_FALSE(mesh.IsBaked());
  EXPECT_TRUE(Log::Contains(c.logPart)) << "log lacks: " << c.logPart;
  NavHit hit;
  EXPECT_FALSE(mesh.SamplePosition({10, 0, 10}, hit, 5));
}

// Keeps the 25 valid vertices of a 20 m slab and replaces only the indices, so four of them fail
// as incomplete triangles and 9999 fails as out of range.
NavTriangles WithIndices(std::vector<uint32_t> indices) {
  NavTriangles m = Slab(0, 0, 20, 20);
  m.indices = std::move(indices);
  return m;
}

NavTriangles NanVertex() {
  NavTriangles m = Slab(0, 0, 20, 20);
  // A single bad height is enough; vertex 1 belongs to the first triangle, so it is not a stray
  // vertex that no triangle uses.
  m.vertices[1].y = std::numeric_limits<float>::quiet_NaN();
  return m;
}

NavTriangles Wall() {  // vertical: never drivable
  return {{{0, 0, 0}, {20, 0, 0}, {20, 5, 0}, {0, 5, 0}}, {0, 1, 2, 0, 2, 3}};
}

// Changes one field, chosen by member pointer, and leaves the rest at their defaults, so a refusal
// can be put down to that field.
NavBakeSettings With(float NavBakeSettings::*field, float value) {
  NavBakeSettings s;
  s.*field = value;
  return s;
}

// The narrow strip fails because of the agent's size: 0.6 m less about 0.5 m on each side leaves
// nothing to stand on.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavBadBakeTest,
    ::testing::Values(
        BadBakeCase{"Empty", {}, {}, "no drivable triangles"},
        BadBakeCase{"NotTriples", {WithIndices({0, 1, 2, 3})}, {}, "not triples"},
        BadBakeCase{"IndexOutOfRange", {WithIndices({0, 1, 9999})}, {}, "out of range"},
        BadBakeCase{"NanVertex", {NanVertex()}, {}, "non-finite vertex"},
        BadBakeCase{"OnlyAWall", {Wall()}, {}, "flat enough"},
        BadBakeCase{"NarrowerThanTheAgent", {Slab(0, 0, 0.6f, 20)}, {}, "wide and tall enough"},
        BadBakeCase{"ZeroCellSize", {Slab(0, 0, 20, 20)}, With(&NavBakeSettings::cellSize, 0), "bad settings"},
        BadBakeCase{"NanRadius", {Slab(0, 0, 20, 20)},
                    With(&NavBakeSettings::agentRadius, std::numeric_limits<float>::quiet_NaN()), "bad settings"},
        BadBakeCase{"TinyTiles", {Slab(0, 0, 20, 20)}, With(&NavBakeSettings::tileSize, 1), "bad settings"},
        BadBakeCase{"VerticalSlope", {Slab(0, 0, 20, 20)}, With(&NavBakeSettings::agentMaxSlope, 90),
                    "bad settings"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lower deck, a ramp climbing 5 m, upper deck: the ramp is drivable only if gentle enough.
struct RampCase {
  float degrees;
  NavPathStatus expected;
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }
class NavRampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(NavRampTest, SteepRampsAreNotDriven) {
  Log::SetEcho(false);
  const float rise = 5;
  // The horizontal length follows from the slope: a 5 m rise takes about 13.7 m at 20 degrees and
  // about 2.9 m at 60.
  const float run = rise / std::tan(GetParam().degrees / 180.0f * 3.14159265f);
  // The ramp's lower and upper edges coincide with the edges of the two decks, so its slope alone
  // decides whether they are connected.
  NavTriangles ramp{{{0, 0, 20}, {10, 0, 20}, {10, rise, 20 + run}, {0, rise, 20 + run}}, {0, 1, 2, 0, 2, 3}};
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake({Slab(0, 0, 10, 20), ramp, Slab(0, 20 + run, 10, 40 + run, rise)}));
  NavPath path;
  // Succeeds for both slopes, since a path that ends on the lower deck still counts as partial;
  // the status tells them apart.
  ASSERT_TRUE(mesh.CalculatePath({5, 0, 10}, {5, rise, 30 + run}, path));
  EXPECT_EQ(path.status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Slopes, NavRampTest,
                         ::testing::Values(RampCase{20, NavPathStatus::PathComplete},
                                           RampCase{60, NavPathStatus::PathPartial}));

}  // namespace
}  // namespace engine
