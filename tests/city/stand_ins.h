// Test stand-ins for the lane and traffic-map types another subsystem provides, with the
// field names the city writes. Registered by RegisterStandIns only when the real types are
// not linked into the test.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace city_test {

// Built under the type name "LaneBezierHandler", not the class name, so a lookup by that name is
// what finds this class.
class LaneStandIn : public engine::Component {
 public:
  static const engine::TypeInfo& StaticType();
  const engine::TypeInfo& GetType() const override { return StaticType(); }
  engine::Ref<engine::GameObject> EndPoint;
  bool IsStartPoint = false;
  // The curve is held as references to game objects, not as coordinates.
  std::vector<engine::Ref<engine::GameObject>> BezierPoints;
  std::vector<engine::Ref<engine::GameObject>> JointLanes;
  bool IsIntersection = false, WaitForClearIntersection = false, DontWaitForThisLane = false;
  // Holds rotations, although the name suggests direction vectors.
  std::vector<engine::Quat> CachedDir;
  // The strings are the names other code uses to reach the members. A new member needs an entry
  // here too, and renaming a string breaks whoever writes that field.
  static void Describe(engine::TypeBuilder<LaneStandIn>& b) {
    b.field("EndPoint", &LaneStandIn::EndPoint)
        .field("IsStartPoint", &LaneStandIn::IsStartPoint)
        .field("BezierPoints", &LaneStandIn::BezierPoints)
        .field("JointLanes", &LaneStandIn::JointLanes)
        .field("IsIntersection", &LaneStandIn::IsIntersection)
        .field("WaitForClearIntersection", &LaneStandIn::WaitForClearIntersection)
        .field("DontWaitForThisLane", &LaneStandIn::DontWaitForThisLane)
        .field("CachedDir", &LaneStandIn::CachedDir);
  }
};

// A plain record, not a component: it has no type name and lives by value inside LaneDataStandIn.
// A default entry reads as road 0, lane 0, not as "no lane".
struct JointStandIn {
  int RoadID = 0, LaneID = 0;
  static void Describe(engine::RecordBuilder<JointStandIn>& b) {
    b.field("RoadID", &JointStandIn::RoadID).field("LaneID", &JointStandIn::LaneID);
  }
};
// The records are declared innermost first, because each outer one holds a vector of the one
// before it.
struct LaneDataStandIn {
  engine::Ref<engine::GameObject> StartLane, EndLane;
  // Refers to the lane component itself, while StartLane and EndLane refer to game objects.
  engine::Ref<LaneStandIn> Bezier;
  // JointLaneCount is stored apart from the JointLanes vector, and nothing here links them. Adding
  // two entries leaves the count at 0 until it is written as well.
  int JointLaneCount = 0, RoadID = 0;
  bool WaitForClearIntersection = false, DontWaitForThisLane = false;
  std::vector<JointStandIn> JointLanes;
  static void Describe(engine::RecordBuilder<LaneDataStandIn>& b) {
    b.field("StartLane", &LaneDataStandIn::StartLane)
        .field("EndLane", &LaneDataStandIn::EndLane)
        .field("Bezier", &LaneDataStandIn::Bezier)
        .field("JointLaneCount", &LaneDataStandIn::JointLaneCount)
        .field("RoadID", &LaneDataStandIn::RoadID)
        .field("WaitForClearIntersection", &LaneDataStandIn::WaitForClearIntersection)
        .field("DontWaitForThisLane", &LaneDataStandIn::DontWaitForThisLane)
        .field("JointLanes", &LaneDataStandIn::JointLanes);
  }
};
struct RoadStandIn {
  engine::Ref<engine::GameObject> RoadObj;
  // IntersectionID starts at -1, so a road left unset does not read as intersection 0.
  int LaneCount = 0, IntersectionID = -1;
  bool RoadClosed = false;
  std::vector<LaneDataStandIn> Lanes;
  static void Describe(engine::RecordBuilder<RoadStandIn>& b) {
    b.field("RoadObj", &RoadStandIn::RoadObj)
        .field("LaneCount", &RoadStandIn::LaneCount)
        .field("IntersectionID", &RoadStandIn::IntersectionID)
        .field("RoadClosed", &RoadStandIn::RoadClosed)
        .field("Lanes", &RoadStandIn::Lanes);
  }
};
struct MapStandIn {
  // Like LaneCount in RoadStandIn, a plain number that does not follow the size of the vector
  // beside it.
  int RoadCount = 0;
  std::vector<RoadStandIn> RoadData;
  static void Describe(engine::RecordBuilder<MapStandIn>& b) {
    b.field("RoadCount", &MapStandIn::RoadCount).field("RoadData", &MapStandIn::RoadData);
  }
};

// The top of the nesting: one joint is reached as
// TrafficData[m].RoadData[r].Lanes[l].JointLanes[j].
class ManagerStandIn : public engine::Component {
 public:
  static const engine::TypeInfo& StaticType();
  const engine::TypeInfo& GetType() const override { return StaticType(); }
  std::vector<MapStandIn> TrafficData;
  static void Describe(engine::TypeBuilder<ManagerStandIn>& b) {
    b.field("TrafficData", &ManagerStandIn::TrafficData);
  }
};

// The prop types: a prop marker and the manager holding a city's props.
class PropStandIn : public engine::Component {
 public:
  static const engine::TypeInfo& StaticType();
  const engine::TypeInfo& GetType() const override { return StaticType(); }
  // Describes no fields: only the presence of the component on an object carries meaning.
  static void Describe(engine::TypeBuilder<PropStandIn>&) {}
};
class PropManagerStandIn : public engine::Component {
 public:
  static const engine::TypeInfo& StaticType();
  const engine::TypeInfo& GetType() const override { return StaticType(); }
  // A Ref turns false once its object is destroyed, so an entry can go empty while the vector
  // keeps its length.
  std::vector<engine::Ref<engine::GameObject>> UnfreezeRigidbodies;
  static void Describe(engine::TypeBuilder<PropManagerStandIn>& b) {
    b.field("UnfreezeRigidbodies", &PropManagerStandIn::UnfreezeRigidbodies);
  }
};

}  // namespace city_test
