// What NavMesh keeps behind its interface (internal to the nav library): the Detour mesh and its
// query, the bounds and the extents queries snap with. nav_mesh.cpp bakes and queries it;
// nav_tile_cache.cpp saves and loads its tiles.
#pragma once

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include <glm/geometric.hpp>

#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

inline constexpr int kQueryNodes = 16384;  // A* node pool; a cross-city path fits easily

struct NavMeshFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

struct NavMesh::Impl {
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  dtQueryFilter filter;  // default: every flag, every area at cost 1
  mutable std::mutex mutex;
  mutable std::atomic<bool> warnedUnbaked{false};
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
  float diagonal = 0;
  glm::vec3 snapExtents{1};  // box that finds the mesh spot under a path end or edge query
  float cellSize = 0.3f;
  int tiles = 0;
  int polygons = 0;

  // Logs once per mesh, so a game loop polling an unbaked mesh does not flood the log.
  bool Ready(const char* what) const {
    if (mesh && query) return true;
    if (!warnedUnbaked.exchange(true))
      Log::Warning(std::string("nav: ") + what + " on a navigation mesh that is not baked");
    return false;
  }

  // Distance from p to the mesh's bounding box (0 inside).
  float DistanceToBounds(glm::vec3 p) const {
    const glm::vec3 c = glm::clamp(p, boundsMin, boundsMax);
    return glm::length(p - c);
  }

  bool Snap(glm::vec3 p, dtPolyRef& ref, glm::vec3& onMesh) const {
    ref = 0;
    if (DistanceToBounds(p) > glm::length(snapExtents)) return false;
    const dtStatus st = query->findNearestPoly(&p.x, &snapExtents.x, &filter, &ref, &onMesh.x);
    return dtStatusSucceed(st) && ref != 0;
  }

  // Horizontal normal of the wall nearest to `edge`, pointing into the mesh; used when the
  // query point lies on the edge itself and gives no direction.
  glm::vec3 WallNormal(glm::vec3 edge) const {
    const float ext[3] = {cellSize * 2, snapExtents.y, cellSize * 2};
    dtPolyRef refs[32];
    int count = 0;
    query->queryPolygons(&edge.x, ext, &filter, refs, &count, 32);
    float best = std::numeric_limits<float>::max();
    glm::vec3 normal{0, 1, 0};
    for (int i = 0; i < count; ++i) {
      float segs[DT_VERTS_PER_POLYGON * 3 * 2 * 4];
      int segCount = 0;
      if (dtStatusFailed(query->getPolyWallSegments(refs[i], &filter, segs, nullptr, &segCount,
                                                    DT_VERTS_PER_POLYGON * 4)))
        continue;
      for (int s = 0; s < segCount; ++s) {
        const glm::vec3 a(segs[s * 6], segs[s * 6 + 1], segs[s * 6 + 2]);
        const glm::vec3 b(segs[s * 6 + 3], segs[s * 6 + 4], segs[s * 6 + 5]);
        const glm::vec3 ab(b.x - a.x, 0, b.z - a.z);
        const float len = glm::length(ab);
        if (len < 1e-6f) continue;
        const float t = std::clamp(glm::dot(glm::vec3(edge.x - a.x, 0, edge.z - a.z), ab) / (len * len), 0.0f, 1.0f);
        const glm::vec3 closest = a + (b - a) * t;
        const float d = glm::length(glm::vec3(edge.x - closest.x, 0, edge.z - closest.z));
        if (d >= best) continue;
        glm::vec3 n(-ab.z / len, 0, ab.x / len);
        // Keep the side that lies inside this polygon.
        glm::vec3 probe = closest + n * (cellSize * 0.5f);
        glm::vec3 onPoly;
        bool inside = false;
        query->closestPointOnPoly(refs[i], &probe.x, &onPoly.x, &inside);
        if (!inside) n = -n;
        best = d;
        normal = n;
      }
    }
    return normal;
  }
};

}  // namespace engine
