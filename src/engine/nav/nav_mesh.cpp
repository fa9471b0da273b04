/*
 * Bakes triangle meshes into a tiled Detour navigation mesh and answers nearest-point,
 * nearest-edge and path queries on it. Bake checks the settings, merges the meshes into one soup,
 * sorts its triangles into tile buckets, builds the tiles on several threads and adds them to the
 * mesh on the calling thread. The finished mesh and its query object are moved into Impl under its
 * mutex, so a bake that fails before that leaves the object cleared. The queries take the same
 * mutex and first ask Impl whether it is ready.
 */
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include <glm/geometric.hpp>
#if defined(__linux__)
#include <sched.h>
#endif

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "Recast.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/nav_tile_builder.h"

namespace engine {
namespace {

constexpr int kMaxPathPolygons = 4096;
constexpr int kMaxTileBits = 12;         // 32-bit refs: tile + polygon bits <= 22, salt keeps 10
constexpr int kRefBits = 22;
constexpr float kFarLimit = 100000.0f;   // points farther off the mesh than this are never near it


bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 Infinity() {
  const float inf = std::numeric_limits<float>::infinity();
  return {inf, inf, inf};
}

// Puts a miss into the result before a query runs: on a false return the position is infinite, not
// a plausible point at the origin.
void ResetHit(NavHit& hit) {
  hit = NavHit{};
  hit.position = Infinity();
}

int BitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// Returns the first problem found, or an empty string. The cell sizes are tested first because
// later checks divide by them, and NaN fails each comparison that guards a float.
std::string SettingsProblem(const NavBakeSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
  if (!positive(s.agentHeight) || !nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb))
    return "agent height must be positive, radius and climb not negative";
  if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90)) return "agent max slope must be in [0, 90) degrees";
  if (!positive(s.tileSize) || s.tileSize / s.cellSize < 16 || s.tileSize / s.cellSize > 1024)
    return "tile size must span 16 to 1024 cells";
  if (s.agentHeight / s.cellHeight < 3) return "agent height must span at least 3 cell heights";
  if (s.threads < 0) return "thread count must not be negative";
  return {};
}

// Merges the meshes into one soup and marks drivable triangles; empty string on success.
std::string MakeSoup(const std::vector<NavTriangles>& drivable, float maxSlope, nav::NavSoup& soup) {
  size_t vertexTotal = 0;
  size_t indexTotal = 0;
  for (const auto& m : drivable) {
    vertexTotal += m.vertices.size();
    indexTotal += m.indices.size();
  }
  if (vertexTotal > static_cast<size_t>(std::numeric_limits<int>::max() / 3) ||
      indexTotal > static_cast<size_t>(std::numeric_limits<int>::max()))
    return "too many triangles";
  soup.vertices.reserve(vertexTotal * 3);
  soup.triangles.reserve(indexTotal);
  soup.areas.reserve(indexTotal / 3);
  // A triangle is flat enough when the vertical part of its unit normal exceeds the cosine of the
  // slope limit: at 45 degrees that is about 0.707, so a 30 degree ramp (0.866) passes and a 60
  // degree one (0.5) does not.
  const float walkableY = std::cos(maxSlope / 180.0f * 3.14159265f);
  for (size_t mi = 0; mi < drivable.size(); ++mi) {
    const auto& m = drivable[mi];
    if (m.indices.size() % 3 != 0)
      return "mesh " + std::to_string(mi) + " has " + std::to_string(m.indices.size()) + " indices, not triples";
    const int base = static_cast<int>(soup.vertices.size() / 3);
    for (const glm::vec3& v : m.vertices) {
      if (!Finite(v)) return "mesh " + std::to_string(mi) + " has a non-finite vertex";
      soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size())
        return "mesh " + std::to_string(mi) + " has an index out of range at " + std::to_string(i);
      // Either winding counts: scene meshes come in both conventions.
      const glm::vec3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
      const float len = glm::length(n);
      // A zero-length normal means a degenerate triangle; testing len first avoids 0/0 and marks
      // it as not walkable.
      const bool walkable = len > 0 && std::abs(n.y) / len > walkableY;
      soup.triangles.insert(soup.triangles.end(),
                            {base + static_cast<int>(a), base + static_cast<int>(b), base + static_cast<int>(c)});
      soup.areas.push_back(walkable ? RC_WALKABLE_AREA : 0);
    }
  }
  if (soup.triangles.empty()) return "no drivable triangles";
  for (int k = 0; k < 3; ++k) {
    soup.boundsMin[k] = std::numeric_limits<float>::max();
    soup.boundsMax[k] = std::numeric_limits<float>::lowest();
  }
  for (size_t i = 0; i < soup.vertices.size(); ++i) {
    const size_t k = i % 3;
    soup.boundsMin[k] = std::min(soup.boundsMin[k], soup.vertices[i]);
    soup.boundsMax[k] = std::max(soup.boundsMax[k], soup.vertices[i]);
  }
  return {};
}

}  // namespace

// Counts the processors the calling thread may run on, which can be fewer than the machine has:
// pinned to 2 of 16, it gives 2 on Linux. Otherwise it takes hardware_concurrency, which may
// report 0 and is raised to 1.
unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// The special members are defined here, where nav_mesh_impl.h has made Impl a complete type, as
// unique_ptr needs to delete it. Moving leaves impl_ null in the source, which is why the methods
// below test it.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::IsBaked() const { return impl_ && impl_->mesh && impl_->query; }
int NavMesh::TileCount() const { return IsBaked() ? impl_->tiles : 0; }
int NavMesh::PolygonCount() const { return IsBaked() ? impl_->polygons : 0; }

void NavMesh::Clear() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  std::lock_guard lock(impl_->mutex);
  // The query holds a pointer to the mesh, so it goes first.
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->tiles = 0;
  impl_->polygons = 0;
}

// Any earlier mesh is gone from the first line on, even if the new bake fails or is stopped. A
// std::exception thrown while baking is logged and turned into false.
bool NavMesh::Bake(const std::vector<NavTriangles>& drivable, const NavBakeSettings& settings,
                   std::stop_token stop) {
  Clear();
  if (stop.stop_requested()) return false;
  const auto started = std::chrono::steady_clock::now();
  std::vector<nav::NavTileData> results;  // tile data not handed to the mesh goes with it
  try {
    if (const std::string problem = SettingsProblem(settings); !problem.empty()) {
      Log::Error("nav bake: bad settings: " + problem);
      return false;
    }
    nav::NavSoup soup;
    if (const std::string problem = MakeSoup(drivable, settings.agentMaxSlope, soup); !problem.empty()) {
      Log::Error("nav bake: " + problem);
      return false;
    }
    if ((soup.boundsMax[1] - soup.boundsMin[1]) / settings.cellHeight > 8000) {
      Log::Error("nav bake: surfaces span too much height for the cell height");
      return false;
    }

    nav::NavTileConfig config;
    config.cellSize = settings.cellSize;
    config.cellHeight = settings.cellHeight;
    config.tileCells = static_cast<int>(std::lround(settings.tileSize / settings.cellSize));
    config.settings = settings;
    const float extentX = soup.boundsMax[0] - soup.boundsMin[0];
    const float extentZ = soup.boundsMax[2] - soup.boundsMin[2];
    int tilesX = 0, tilesZ = 0;
    // Tile ids share 22 bits with polygon ids, so a big city gets bigger tiles.
    for (;;) {
      const float tileWidth = static_cast<float>(config.tileCells) * config.cellSize;
      // The extra 1 covers the remainder and gives an extent of 0 one tile: 1000 units at 48 per
      // tile make floor(20.8) + 1 = 21. The counts stay floats until they pass the limit of 4096,
      // since a huge extent could overflow an int.
      const float fx = std::floor(extentX / tileWidth) + 1, fz = std::floor(extentZ / tileWidth) + 1;
      if (fx * fz <= static_cast<float>(1 << kMaxTileBits)) {
        tilesX = static_cast<int>(fx);
        tilesZ = static_cast<int>(fz);
        break;
      }
      if (config.tileCells * 2 > 2048) {
        Log::Error("nav bake: surfaces cover too large an area for the cell size");
        return false;
      }
      config.tileCells *= 2;
    }
    if (config.tileCells != static_cast<int>(std::lround(settings.tileSize / settings.cellSize)))
      Log::Info("nav bake: tiles grown to " + std::to_string(config.tileCells) + " cells for this city");
    const int tileCount = tilesX * tilesZ;
    const int tileBits = BitsFor(tileCount);
    // Bits the tile number does not need go to polygons: 441 tiles take 9 bits and leave 13, or
    // 8192 polygons per tile, while 4096 tiles leave 1024 each.
    const int maxPolys = 1 << (kRefBits - tileBits);
    const float tileWidth = static_cast<float>(config.tileCells) * config.cellSize;

    // Each tile gets the triangles that reach into it or its border.
    const float border = (std::ceil(settings.agentRadius / settings.cellSize) + 3) * settings.cellSize;
    std::vector<std::vector<int>> buckets(static_cast<size_t>(tileCount));
    std::vector<char> drivableTile(static_cast<size_t>(tileCount), 0);
    auto tileOf = [&](float v, float origin, int limit) {
      return std::clamp(static_cast<int>(std::floor((v - origin) / tileWidth)), 0, limit - 1);
    };
    const int triCount = static_cast<int>(soup.areas.size());
    for (int t = 0; t < triCount; ++t) {
      float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
      float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
      for (int k = 0; k < 3; ++k) {
        const float* v = &soup.vertices[static_cast<size_t>(soup.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
        lo[0] = std::min(lo[0], v[0]);
        hi[0] = std::max(hi[0], v[0]);
        lo[1] = std::min(lo[1], v[2]);
        hi[1] = std::max(hi[1], v[2]);
      }
      const int x0 = tileOf(lo[0] - border, soup.boundsMin[0], tilesX);
      const int x1 = tileOf(hi[0] + border, soup.boundsMin[0], tilesX);
      const int z0 = tileOf(lo[1] - border, soup.boundsMin[2], tilesZ);
      const int z1 = tileOf(hi[1] + border, soup.boundsMin[2], tilesZ);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const size_t i = static_cast<size_t>(z * tilesX + x);
          buckets[i].push_back(t);
          // A tile is built only if a walkable triangle reaches it; the steep ones in its bucket
          // still go along to the builder.
          if (soup.areas[static_cast<size_t>(t)]) drivableTile[i] = 1;
        }
    }
    std::vector<int> jobs;
    for (int i = 0; i < tileCount; ++i)
      if (drivableTile[static_cast<size_t>(i)]) jobs.push_back(i);
    if (jobs.empty()) {
      Log::Error("nav bake: no triangle is flat enough to drive on");
      return false;
    }

    results.resize(jobs.size());
    std::atomic<size_t> next{0};
    // Threads draw job numbers from the shared counter and write only to their own slots of
    // results, which was sized beforehand, so no lock is needed. After a stop request each
    // finishes the tile in hand and takes no other. A std::exception leaving a worker thread would
    // end the program, so it is stored as that tile's error.
    auto work = [&] {
      for (size_t j = next++; j < jobs.size() && !stop.stop_requested(); j = next++) {
        const int tile = jobs[j];
        try {
          results[j] = nav::BuildNavTile(soup, config, tile % tilesX, tile / tilesX, buckets[static_cast<size_t>(tile)]);
        } catch (const std::exception& e) {
          results[j].error = std::string("nav bake: tile build threw: ") + e.what();
        }
      }
    };
    unsigned threadCount =
        settings.threads > 0 ? static_cast<unsigned>(settings.threads) : UsableProcessors();
    threadCount = std::min<unsigned>(threadCount, static_cast<unsigned>(jobs.size()));
    {
      // The calling thread works too, so only threadCount - 1 are started. Leaving this scope
      // joins the jthreads, which must happen before results is read.
      std::vector<std::jthread> workers;
      for (unsigned i = 1; i < threadCount; ++i) workers.emplace_back(work);
      work();
    }
    // Last look at the stop token: workers may have skipped tiles, so the results are thrown away.
    // A request after this point no longer stops the bake.
    if (stop.stop_requested()) {
      Log::Info("nav bake: stopped");
      return false;
    }

    std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
    dtNavMeshParams params{};
    params.orig[0] = soup.boundsMin[0];
    params.orig[1] = soup.boundsMin[1];
    params.orig[2] = soup.boundsMin[2];
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = maxPolys;
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
      Log::Error("nav bake: could not set up the tiled mesh");
      return false;
    }
    int tiles = 0, polygons = 0, failures = 0;
    std::string firstError;
    for (auto& r : results) {
      if (!r.error.empty() || (r.data && r.polygons > maxPolys)) {
        if (firstError.empty()) firstError = r.error.empty() ? "nav bake: a tile has too many polygons" : r.error;
        ++failures;
        continue;
      }
      // No error and no data means the tile produced nothing to add, which is not a failure.
      if (!r.data) continue;
      // With DT_TILE_FREE_DATA the mesh frees the buffer itself once it has accepted it. The
      // pointer is therefore released only after success; on failure r.data still owns it.
      if (dtStatusFailed(mesh->addTile(r.data.get(), r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        if (firstError.empty()) firstError = "nav bake: a tile could not be added";
        ++failures;
        continue;
      }
      r.data.release();  // owned by the mesh now
      ++tiles;
      polygons += r.polygons;
    }
    results.clear();
    if (failures > 0) {
      Log::Error(firstError + " (" + std::to_string(failures) + " tile(s) failed)");
      return false;
    }
    if (tiles == 0) {
      Log::Error("nav bake: no drivable surface is wide and tall enough for the agent");
      return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
      Log::Error("nav bake: could not set up queries");
      return false;
    }

    // Only the hand-over needs the lock; the long build above worked on locals, so queries on
    // other threads were not held up by it.
    std::lock_guard lock(impl_->mutex);
    impl_->mesh = std::move(mesh);
    impl_->query = std::move(query);
    impl_->boundsMin = {soup.boundsMin[0], soup.boundsMin[1], soup.boundsMin[2]};
    impl_->boundsMax = {soup.boundsMax[0], soup.boundsMax[1] + settings.agentHeight, soup.boundsMax[2]};
    impl_->diagonal = glm::length(impl_->boundsMax - impl_->boundsMin) + 1.0f;
    const float across = std::max({2 * settings.agentRadius, 4 * settings.cellSize, 1.0f});
    impl_->snapExtents = {across, std::max(settings.agentHeight, 2 * settings.agentMaxClimb), across};
    impl_->cellSize = settings.cellSize;
    impl_->tiles = tiles;
    impl_->polygons = polygons;
    impl_->warnedUnbaked = false;
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Log::Info("nav bake: " + std::to_string(tiles) + " tiles, " + std::to_string(polygons) + " polygons in " +
              std::to_string(static_cast<int>(ms)) + " ms");
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("nav bake: failed: ") + e.what());
    return false;
  }
}

bool NavMesh::SamplePosition(glm::vec3 source, NavHit& hit, float maxDistance) const {
  ResetHit(hit);
  if (!impl_) return false;
  // Even const queries lock, because a dtNavMeshQuery keeps its search nodes inside itself and
  // cannot serve two threads at once.
  std::lock_guard lock(impl_->mutex);
  if (!impl_->Ready("SamplePosition")) return false;
  // Written as a negated comparison so that a NaN distance is refused too; infinity is accepted
  // and leaves kFarLimit as the limit.
  if (!Finite(source) || !(maxDistance >= 0)) {
    Log::Warning("nav: SamplePosition with a non-finite point or a bad distance");
    return false;
  }
  const float toBounds = impl_->DistanceToBounds(source);
  if (toBounds > maxDistance || toBounds > kFarLimit) return false;
  // The nearest mesh point lies inside the bounds, so the search box never needs to be larger.
  const float reach = std::min(maxDistance, toBounds + impl_->diagonal);
  // Grow the box from small: a hit no farther than the box half-size cannot be beaten by
  // anything outside it, and most samples start next to a road.
  dtPolyRef ref = 0;
  glm::vec3 nearest;
  float d = 0;
  // With a reach of 50 the half-size goes 4, 16, 50.
  for (float r = std::min(reach, 4.0f);; r = std::min(reach, r * 4)) {
    const float ext[3] = {r, r, r};
    const dtStatus st = impl_->query->findNearestPoly(&source.x, ext, &impl_->filter, &ref, &nearest.x);
    if (dtStatusFailed(st)) return false;
    if (ref != 0) {
      d = glm::length(nearest - source);
      // The box corners lie farther off than r. For r = 4 a hit at offset (3.5, 0, 3.5) is 4.95
      // away, and a point at (4.5, 0, 0) outside the box would be nearer, so the search goes on
      // with a larger box.
      if (d <= r || r >= reach) break;
    }
    if (r >= reach) return false;
  }
  // The last box can also return a corner hit beyond the limit: for maxDistance 5, an offset of
  // (4, 0, 4) is 5.66 away.
  if (d > maxDistance) return false;
  hit.hit = true;
  hit.position = nearest;
  hit.distance = d;
  hit.normal = {0, 1, 0};
  return true;
}

bool NavMesh::FindClosestEdge(glm::vec3 source, NavHit& hit) const {
  ResetHit(hit);
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->Ready("FindClosestEdge")) return false;
  if (!Finite(source)) {
    Log::Warning("nav: FindClosestEdge with a non-finite point");
    return false;
  }
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!impl_->Snap(source, ref, onMesh)) return false;
  float dist = 0;
  // Stays infinite if no wall is found within the search radius, since Detour then leaves the
  // point unwritten; the Finite check below turns that into a miss.
  glm::vec3 edge = Infinity();
  glm::vec3 detourNormal;
  const dtStatus st = impl_->query->findDistanceToWall(ref, &onMesh.x, impl_->diagonal, &impl_->filter, &dist,
                                                       &edge.x, &detourNormal.x);
  if (dtStatusFailed(st) || !Finite(edge)) return false;
  // Points from the edge to the snapped point in the horizontal plane: from edge (3, 0, 3) to (5,
  // 0, 3) it is (2, 0, 0), normalised to (1, 0, 0).
  glm::vec3 inward(onMesh.x - edge.x, 0, onMesh.z - edge.z);
  const float len = glm::length(inward);
  hit.hit = true;
  hit.position = edge;
  hit.distance = dist;
  // On the edge itself the direction has almost no length and dividing by it would give noise, so
  // WallNormal supplies one.
  hit.normal = len > 1e-3f ? inward / len : impl_->WallNormal(edge);
  return true;
}

// Finds a corridor of polygons, then pulls it tight into corners. True also covers a partial path,
// so callers must look at the status; on false the path is invalid and has no corners.
bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) const {
  path.status = NavPathStatus::PathInvalid;
  path.corners.clear();
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->Ready("CalculatePath")) return false;
  if (!Finite(from) || !Finite(to)) {
    Log::Warning("nav: CalculatePath with a non-finite point");
    return false;
  }
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start, end;
  if (!impl_->Snap(from, startRef, start) || !impl_->Snap(to, endRef, end)) return false;

  std::vector<dtPolyRef> polys(kMaxPathPolygons);
  int polyCount = 0;
  const dtStatus found = impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys.data(),
                                                &polyCount, kMaxPathPolygons);
  if (dtStatusFailed(found) || polyCount == 0) return false;
  // A corridor cut off by the buffer limit ends in some polygon other than endRef, so the second
  // test catches it as well.
  bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(polyCount - 1)] != endRef;
  glm::vec3 target = end;
  if (partial) {
    // Stop at the reachable point closest to the goal.
    if (dtStatusFailed(impl_->query->closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], &end.x,
                                                        &target.x, nullptr)))
      return false;
  }
  std::vector<glm::vec3> corners(kMaxPathPolygons);
  int cornerCount = 0;
  const dtStatus straight = impl_->query->findStraightPath(&start.x, &target.x, polys.data(), polyCount,
                                                           &corners[0].x, nullptr, nullptr, &cornerCount,
                                                           kMaxPathPolygons);
  if (dtStatusFailed(straight) || cornerCount == 0) return false;
  // Too many corners for the buffer: those stored stop short of the target, so the path is marked
  // partial.
  if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) partial = true;
  corners.resize(static_cast<size_t>(cornerCount));
  path.corners = std::move(corners);
  path.status = partial ? NavPathStatus::PathPartial : NavPathStatus::PathComplete;
  return true;
}

}  // namespace engine
