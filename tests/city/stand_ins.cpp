/*
 * Gives four test components their type descriptions under fixed names. Each StaticType builds its
 * description once, on the first call, and returns that same object afterwards. RegisterStandIns
 * looks a name up before calling StaticType, so a type already registered under it is kept and a
 * repeated call changes nothing.
 */
#include "stand_ins.h"

#include "city_fixture.h"

namespace city_test {

const engine::TypeInfo& LaneStandIn::StaticType() {
  static const engine::TypeInfo& info = engine::BuildType<LaneStandIn>("LaneBezierHandler");
  return info;
}
const engine::TypeInfo& ManagerStandIn::StaticType() {
  static const engine::TypeInfo& info = engine::BuildType<ManagerStandIn>("TrafficLaneManager");
  return info;
}

const engine::TypeInfo& PropStandIn::StaticType() {
  static const engine::TypeInfo& info = engine::BuildType<PropStandIn>("UnfreezeOnCollision");
  return info;
}
const engine::TypeInfo& PropManagerStandIn::StaticType() {
  static const engine::TypeInfo& info = engine::BuildType<PropManagerStandIn>("UnfreezeManager");
  return info;
}

void RegisterStandIns() {
  if (!engine::Registry::Find("UnfreezeOnCollision")) (void)PropStandIn::StaticType();
  if (!engine::Registry::Find("UnfreezeManager")) (void)PropManagerStandIn::StaticType();
  if (!engine::Registry::Find("LaneBezierHandler")) (void)LaneStandIn::StaticType();
  if (!engine::Registry::Find("TrafficLaneManager")) (void)ManagerStandIn::StaticType();
}

}  // namespace city_test
