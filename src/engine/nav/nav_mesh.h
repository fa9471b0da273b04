// Navigation mesh for a city's drivable surfaces, baked with Recast into tiled Detour
// data. Every query uses all areas. Queries are serialised internally (one Detour query
// object), so a mesh may be read from any thread, but Bake must not overlap queries.
#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// One drivable mesh in world space (metres): index triples into `vertices`. Winding does
// not matter; a triangle counts as drivable when it is no steeper than agentMaxSlope.
struct NavTriangles {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
};

struct NavBakeSettings {
  float cellSize = 0.3f;       // voxel width across the ground (m); smaller = finer and slower
  float cellHeight = 0.2f;     // voxel height (m)
  float agentHeight = 2.0f;    // clearance needed above the surface (m)
  float agentRadius = 0.5f;    // the mesh stays this far from kerbs and walls (m)
  float agentMaxClimb = 0.5f;  // step still driven over (m)
  float agentMaxSlope = 45.0f; // steepest drivable slope (degrees)
  float tileSize = 48.0f;      // tile edge (m); tiles bake in parallel, grown if a city needs too many
  int threads = 0;             // bake threads; 0 = one per processor this process may run on
};

// Result of a point query. On a miss `hit` is false and `position` is +infinity.
struct NavHit {
  bool hit = false;
  glm::vec3 position{};  // point on the mesh (or on its edge)
  float distance = 0;    // metres from the query point to `position`
  glm::vec3 normal{};    // up for samples; for edges, horizontal and pointing into the mesh
};

enum class NavPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::PathInvalid;
  std::vector<glm::vec3> corners;  // turning points on the mesh, first = start, last = end
};

// Processors this process may run on (a taskset or a container may allow fewer than the machine has).
unsigned UsableProcessors();

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Bakes the drivable surfaces, replacing any previous mesh. Returns false and logs the
  // reason on bad input or a failed build; the mesh is then unbaked. A stop requested through
  // `stop` ends the bake after the tiles under way (false, the mesh unbaked).
  bool Bake(const std::vector<NavTriangles>& drivable, const NavBakeSettings& settings = {},
            std::stop_token stop = {});
  // Drops the baked data; every query fails afterwards.
  void Clear();
  bool IsBaked() const;

  // Nearest point on the mesh within `maxDistance` metres (a sphere) of `source`.
  bool SamplePosition(glm::vec3 source, NavHit& hit, float maxDistance) const;
  // Nearest boundary edge (kerb) of the mesh, searched from the spot of the mesh that
  // `source` stands on; `distance` is measured across the ground from that spot.
  bool FindClosestEdge(glm::vec3 source, NavHit& hit) const;
  // Path between the mesh spots under `from` and `to`. True for a complete path and for a
  // partial one (ends as close to `to` as the mesh allows); false with PathInvalid when
  // either end is off the mesh.
  bool CalculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const;

  // The baked tiles as bytes, for a cache file; empty when not baked.
  std::vector<uint8_t> SaveTiles() const;
  // Replaces the mesh with tiles saved by SaveTiles. False (and the mesh unchanged) for data that
  // is damaged, truncated or of another format.
  bool LoadTiles(const std::vector<uint8_t>& bytes);

  // Size of the baked data, for logs and benchmarks.
  int TileCount() const;
  int PolygonCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
