// Rejoin paths: waypoints on the navigation mesh from a detached car to where its lane record is
// now, sampled every 20 m and moved to the road side, built over many frames and rebuilt for as
// long as the car stays off its lane.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kSampleSpacing = 20;  // metres between densified samples

const engine::NavMesh& Nav(engine::Engine& e) { return engine::Navigation::Get(e).mesh(); }

bool Down(Vec3 from, float length, engine::RaycastHit& hit,
          engine::LayerMask mask = engine::Physics::DefaultRaycastLayers) {
  return engine::Physics::Raycast(from, {0, -1, 0}, hit, length, mask);
}
}  // namespace

// The end of the last drive (reached, or cut short by the far rule) and any path a chain of an
// earlier knock is still building belong to that drive: left in place they would put the car
// straight back on its lane.
void AICarHandler::BeginRejoinDrive() {
  StopAllCoroutines();
  AICarVehicleData fresh;
  fresh.DistanceToReachWaypoint = PathData.DistanceToReachWaypoint;
  PathData = std::move(fresh);
  StartCoroutine(InitialRejoinPathDelay());
}

engine::Routine AICarHandler::InitialRejoinPathDelay() {
  co_await engine::WaitForSeconds{2};
  GenerateRejoinPath();
}

void AICarHandler::GenerateRejoinPath() {
  if (!SelfVehicleData) return;
  StartCoroutine(GeneratePath(SelfVehicleData->LastTargetPosition));
}

engine::Routine AICarHandler::GeneratePath(Vec3 Destination) {
  engine::Engine& e = gameObject()->engine();
  const Vec3 up(0, 5, 0);
  engine::RaycastHit hit;
  engine::NavHit start, end;
  if (!Down(gameObject()->position() + up, 100, hit) || !Nav(e).SamplePosition(hit.point, start, 100))
    co_return;
  co_await engine::NextFrame{};
  if (!Down(Destination + up, 100, hit) || !Nav(e).SamplePosition(hit.point, end, 100)) co_return;
  co_await engine::NextFrame{};
  engine::NavPath path;
  if (!Nav(e).CalculatePath(start.position, end.position, path)) co_return;
  co_await engine::NextFrame{};

  std::vector<Vec3> samples;
  co_await DensifyPath(path.corners, samples);
  std::vector<Vec3> waypoints;
  for (const Vec3& q : samples) {
    co_await PlaceAtRoadSide(q, waypoints);
    co_await engine::NextFrame{};
  }
  if (Down(Destination + Vec3(0, 3, 0), 50, hit))
    waypoints.push_back(hit.point);
  else
    engine::Log::Error("Failed to raycast final point. Final point not added to path list!");

  // An empty list would leave the car nothing to drive to; it keeps the waypoints it has.
  if (!waypoints.empty()) {
    // The car has driven on while the path was built (a few seconds for a long one): it picks up
    // the waypoints from the one nearest to it instead of turning back for the first.
    const Vec3 at = gameObject()->position();
    size_t nearest = 0;
    for (size_t i = 1; i < waypoints.size(); ++i)
      if (glm::length(waypoints[i] - at) < glm::length(waypoints[nearest] - at)) nearest = i;
    PathData.GeneratedPath = std::move(waypoints);
    PathData.HasPathGenerated = true;
    PathData.CurPathId = static_cast<int32_t>(nearest);
    PathData.Path = nullptr;
  }
  if (SelfVehicleData && !SelfVehicleData->IsOnRoad && !IsDestroyed) GenerateRejoinPath();
}

engine::Routine AICarHandler::DensifyPath(const std::vector<Vec3>& corners, std::vector<Vec3>& samples) {
  if (corners.empty()) co_return;
  engine::Engine& e = gameObject()->engine();
  const engine::LayerMask road = engine::LayerMask::GetMask({"Road"});
  Vec3 last = corners[0];
  for (size_t ci = 1; ci < corners.size(); ++ci) {
    const Vec3 c = corners[ci];
    const int n = static_cast<int>(std::ceil(glm::length(c - last) / kSampleSpacing));
    bool heightKnown = false;
    float h = 0;
    for (int s = 0; s < n; ++s) {
      const float f = std::clamp(static_cast<float>(s) / static_cast<float>(n), 0.f, 1.f);
      Vec3 x(last.x + (c.x - last.x) * f, heightKnown ? h : last.y + (c.y - last.y) * f,
             last.z + (c.z - last.z) * f);
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(x, {0, -1, 0}, hit, 50, road) ||
          engine::Physics::Raycast(x, {0, 1, 0}, hit, 50, road))
        x = hit.point;
      engine::NavHit on;
      if (Nav(e).SamplePosition(x, on, 50)) {
        samples.push_back(on.position);
        h = on.position.y;
        heightKnown = true;
      } else {
        engine::Log::Error("Failed to SamplePosition D:");
      }
      co_await engine::NextFrame{};
    }
    last = c;
  }
}

engine::Routine AICarHandler::PlaceAtRoadSide(Vec3 q, std::vector<Vec3>& waypoints) {
  engine::Engine& e = gameObject()->engine();
  engine::NavHit edge, onEdge;
  if (!Nav(e).FindClosestEdge(q, edge) || !Nav(e).SamplePosition(edge.position, onEdge, 10)) co_return;
  const Vec3 E = onEdge.position;
  const Vec3 r =
      engine::Vector3::Normalized(waypoints.empty() ? -gameObject()->forward() : waypoints.back() - E);

  // Ring of ground probes 2 m around the edge point: those off the mesh lie outside the road.
  Vec3 offSum(0);
  float angleSum = 0;
  int count = 0;
  for (int a = 0; a < 360; a += 30) {
    const Vec3 d = engine::Quaternion::AngleAxis(static_cast<float>(a), engine::Vector3::up) * r;
    engine::RaycastHit hit;
    if (!Down(E + d * 2.f + Vec3(0, 5, 0), 50, hit)) {
      engine::Log::Error("Failed to hit ground alignment raycast!");
    } else {
      engine::NavHit near;
      if (!Nav(e).SamplePosition(hit.point, near, 1)) {
        offSum += hit.point;
        angleSum += static_cast<float>(a);
        ++count;
      }
    }
    co_await engine::NextFrame{};
  }
  if (count == 0) co_return;  // no outside found: no way to tell across from along
  const float meanAngle = angleSum / static_cast<float>(count);
  Vec3 outside = offSum / static_cast<float>(count);
  Vec3 across(E.x - outside.x, 0, E.z - outside.z);
  across = engine::Vector3::Normalized(across);

  // The other kerb, up to 20 m across; the waypoint goes a quarter or three quarters of the way.
  for (int k = 1; k <= 4; ++k) {
    engine::NavHit p, otherEdge, other;
    if (!Nav(e).SamplePosition(E + across * (5.f * static_cast<float>(k)), p, 5) ||
        !Nav(e).FindClosestEdge(p.position, otherEdge) ||
        !Nav(e).SamplePosition(otherEdge.position, other, 10))
      continue;
    if (glm::length(E - other.position) < 5) continue;
    const float g = meanAngle < 180 ? 0.25f : 0.75f;
    engine::NavHit placed;
    if (Nav(e).SamplePosition(E + (other.position - E) * g, placed, 15)) {
      waypoints.push_back(placed.position);
      co_await engine::NextFrame{};
    }
    break;
  }
}

}  // namespace game
