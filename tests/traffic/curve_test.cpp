// Lane curves: lengths, positions and directions for no, one and two control points, and the
// authoring operations.
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "traffic_fixture.h"

namespace test {
namespace {

struct CurveCase {
  const char* name;
  std::vector<Vec3> controls;
  float length;    // measured with accuracy 10
  Vec3 atQuarter;  // GetPosition(0.25, true)
};
// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveShapes : public TrafficTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveShapes, LengthAndPositionFollowTheControlPoints) {
  const CurveCase& c = GetParam();
  LaneBezierHandler* curve = Curve({0, 0, 0}, {0, 0, 20}, c.controls);
  EXPECT_NEAR(curve->GetLength(10, false), c.length, 1e-3f);
  EXPECT_FLOAT_EQ(curve->CachedLength, curve->GetLength(10, false));
  // For one control point the quadratic weights at t = 0.25 are 0.5625, 0.375 and 0.0625, so x =
  // 0.375 * 10 = 3.75 and z = 3.75 + 1.25 = 5. For two, the cubic weights of the controls are
  // 0.421875 and 0.140625, so x = 5.625 and z = 2.8125 + 0.3125 = 3.125.
  Vec3 p = curve->GetPosition(0.25f, true);
  EXPECT_NEAR(p.x, c.atQuarter.x, 1e-4f);
  EXPECT_NEAR(p.z, c.atQuarter.z, 1e-4f);
  // The ends are the end points exactly, and the straight form ignores the control points.
  EXPECT_EQ(curve->GetPosition(0, true), Vec3(0, 0, 0));
  EXPECT_EQ(curve->GetPosition(1, true), Vec3(0, 0, 20));
  EXPECT_NEAR(curve->GetPosition(0.25f, false).z, 5, 1e-5f);
  EXPECT_NEAR(curve->GetPosition(0.25f, false).x, 0, 1e-5f);
}

// The lengths are sums of straight chords, so they hold for accuracy 10 only and need working out
// again if it changes. The whole arc with one control point is about 22.96 long, well outside the
// tolerance around 20.24.
INSTANTIATE_TEST_SUITE_P(Lanes, CurveShapes,
                         ::testing::Values(
                             // Straight: the plain distance; linear in t with or without the curve.
                             CurveCase{"none", {}, 20, {0, 0, 5}},
                             // Quadratic: measured over t = 0 .. 0.9 only, so shorter than the whole arc.
                             CurveCase{"one", {{10, 0, 10}}, 20.2415559f, {3.75f, 0, 5}},
                             CurveCase{"two", {{10, 0, 0}, {10, 0, 20}}, 25.0142956f, {5.625f, 0, 3.125f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficTest, StraightLinesExtrapolateWhileCurvesClamp) {
  LaneBezierHandler* straight = Curve({0, 0, 0}, {0, 0, 10});
  EXPECT_NEAR(straight->GetPosition(-0.5f, true).z, -5, 1e-5f);
  EXPECT_NEAR(straight->GetPosition(1.5f, false).z, 15, 1e-5f);
  LaneBezierHandler* bent = Curve({0, 0, 0}, {0, 0, 20}, {{10, 0, 10}});
  EXPECT_NEAR(bent->GetPosition(1.5f, true).z, 20, 1e-5f);  // clamped to the end
  // Passing false selects the straight form, which extrapolates even on a lane with a control
  // point: -0.5 * 20 = -10.
  EXPECT_NEAR(bent->GetPosition(-0.5f, false).z, -10, 1e-5f);
  // Velocity is the derivative over t, not metres per second: end minus start on a straight lane,
  // and twice the step from the start to the control point at t = 0 on the bent one.
  EXPECT_EQ(straight->GetVelocity(0.3f), Vec3(0, 0, 10));
  EXPECT_EQ(bent->GetVelocity(0), Vec3(20, 0, 20));
}

TEST_F(TrafficTest, LengthNeedsAnAccuracyAboveOne) {
  LaneBezierHandler* bent = Curve({0, 0, 0}, {0, 0, 20}, {{10, 0, 10}});
  // An accuracy of 1 is refused with a logged message and a length of 0, even though regeneration
  // is asked for.
  EXPECT_EQ(bent->GetLength(1, true), 0);
  EXPECT_TRUE(engine::Log::Contains("GetLength accuracy must be higher than 1!"));
  EXPECT_NEAR(bent->GetLength(10, true), 20.2415559f, 1e-3f);  // regenerated
  // No measurement of this lane gives 3, so getting it back proves that false returns the cache
  // without measuring.
  bent->CachedLength = 3;
  EXPECT_EQ(bent->GetLength(10, false), 3);  // cached
}

TEST_F(TrafficTest, DirectionIsTheNearestStoredSampleWithHalvesToEven) {
  LaneBezierHandler* curve = Curve({0, 0, 0}, {0, 0, 10});
  // Headings 10 degrees apart make each sample distinct, so picking a neighbour fails the
  // comparison.
  for (int i = 0; i < 6; ++i) curve->CachedDir[i] = engine::Quaternion::Euler(0, 10.f * i, 0);
  // The six samples lie 0.2 apart, so the index is t * 5 rounded and then held within 0 to 5. The
  // ties decide the rounding rule: 0.5 gives 2.5 and takes 2, which rules out rounding halves up,
  // while 0.3 gives 1.5 and takes 2, which rules out rounding them down.
  struct {
    float t;
    int sample;
  } cases[] = {{0.29f, 1}, {0.3f, 2}, {0.5f, 2}, {0.1f, 0}, {0.7f, 4}, {-3, 0}, {7, 5}, {1, 5}};
  for (auto c : cases) EXPECT_EQ(curve->GetDirection(c.t), curve->CachedDir[c.sample]) << "t = " << c.t;
}

TEST_F(TrafficTest, BakedDirectionsFaceAlongTheCurve) {
  // The control point sits at the corner of a right-angled turn, so the lane must leave along +z
  // and arrive along +x.
  LaneBezierHandler* curve = Curve({0, 0, 0}, {20, 0, 20}, {{0, 0, 20}});
  Vec3 f0 = curve->GetDirection(0) * Vec3(0, 0, 1);
  Vec3 f1 = curve->GetDirection(1) * Vec3(0, 0, 1);
  EXPECT_NEAR(f0.z, 1, 1e-4f);
  EXPECT_NEAR(f1.x, 1, 1e-4f);
}

TEST_F(TrafficTest, AFreshLaneRecordReportsNoBlockage) {
  // The arguments checked below all differ, so values landing in each other's fields would show.
  // The blockage reason and the check timer are not passed and must start at None and zero.
  AIVehicleLaneData rec(3, 0.25f, 1, 4);
  EXPECT_EQ(rec.LastBlockageReason, BlockageType::None);
  EXPECT_EQ(rec.VehicleID, 3);
  EXPECT_EQ(rec.CalculationMode, 4);
  EXPECT_EQ(rec.TimeUntilNextProgressCheck, 0);
  game::JointLaneData j(2, 5);
  EXPECT_EQ(j.RoadID, 2);
  EXPECT_EQ(j.LaneID, 5);
}

TEST_F(TrafficTest, AuthoringMovesAddsRemovesAndSwapsPoints) {
  LaneBezierHandler* curve = Curve({0, 0, 0}, {0, 0, 30});
  curve->AddBezierPoint();
  ASSERT_EQ(curve->BezierPoints.size(), 1u);
  EXPECT_EQ(curve->BezierPoints[0]->name, "Bezier 0");
  EXPECT_NEAR(curve->BezierPoints[0]->position().z, 0.333f * 30, 1e-3f);  // on the straight lane at t = 0.333
  EXPECT_EQ(curve->BezierPoints[0]->parent(), curve->gameObject());

  curve->SetPoint(1, {8, 0, 10});
  EXPECT_EQ(curve->GetPoint(1), Vec3(8, 0, 10));
  curve->SetPoint(7, {99, 0, 0});  // no such point: nothing moves
  // The end keeps index 3 even with a single control point; indexes 1 and 2 belong to the control
  // points.
  EXPECT_EQ(curve->GetPoint(3), Vec3(0, 0, 30));

  // The lane object is itself the start point, and the end and control points are its children.
  // Moving it would carry them along, so the swap has to leave them at the right world positions
  // and keep the end parented.
  curve->SwapStartAndEndPositions();
  EXPECT_EQ(curve->gameObject()->position(), Vec3(0, 0, 30));
  EXPECT_EQ(curve->EndPoint->position(), Vec3(0, 0, 0));
  EXPECT_EQ(curve->BezierPoints[0]->position(), Vec3(8, 0, 10));  // control points stay
  EXPECT_EQ(curve->EndPoint->parent(), curve->gameObject());
  EXPECT_EQ(curve->GetPoint(0), Vec3(0, 0, 30));

  // This reference does not keep the object alive: it turns false once the object is destroyed,
  // which is how the removal is seen without waiting for a frame.
  engine::Ref<engine::GameObject> control = curve->BezierPoints[0];
  curve->RemoveBezierPoint(0);
  EXPECT_TRUE(curve->BezierPoints.empty());
  EXPECT_FALSE(control) << "destroyed at once";
  curve->RemoveBezierPoint(4);  // out of range: ignored
}

TEST_F(TrafficTest, SnappingPutsPointsOnTheRoadAndNamesTheMisses) {
  Ground(2);
  LaneBezierHandler* curve = Curve({0, 5, 0}, {0, 5, 30});
  // With nothing beneath it, this point must be reported by its object name, while the miss must
  // not stop the start and end from snapping.
  auto* far = e.CreateObject("Far Control", curve->gameObject());
  far->SetPosition({5000, 5, 0});  // beyond the ground
  curve->BezierPoints.emplace_back(far);
  e.Frame(0.02f);  // the ground joins the physics world
  curve->SnapPointsToRoadSurface();
  // Both ends started at height 5 and must drop onto the ground at 2.
  EXPECT_NEAR(curve->gameObject()->position().y, 2, 1e-3f);
  EXPECT_NEAR(curve->EndPoint->position().y, 2, 1e-3f);
  EXPECT_NEAR(curve->GetPoint(3).y, 2, 1e-3f);
  EXPECT_TRUE(engine::Log::Contains("Lane snapped to road surface!"));
  EXPECT_TRUE(engine::Log::Contains("End snapped to road surface!"));
  EXPECT_TRUE(engine::Log::Contains("Could not find any valid surfaces below Far Control to snap to!"));
}

}  // namespace
}  // namespace test
