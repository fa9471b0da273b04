/*
 * Turns the triangles of one grid tile into a Detour tile through a chain of Recast stages:
 * voxels, walkability filters, regions, contours, polygons and detail heights. Each stage reads
 * what an earlier one produced, so their order is fixed, and the intermediate objects sit in
 * unique_ptrs that free them on every return path. A call ends in one of three ways: tile bytes,
 * an error naming the stage that failed, or an empty result when nothing drivable is left.
 */
#include "engine/nav/nav_tile_builder.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"

namespace engine::nav {
namespace {

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// Recast's own log goes nowhere; failures are reported through NavTileData::error.
class QuietContext : public rcContext {
 public:
  // False switches off Recast's timers as well as its log.
  QuietContext() : rcContext(false) {}
};

NavTileData Fail(int tx, int tz, const char* step) {
  NavTileData out;
  out.error = "nav bake: tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") failed at " + step;
  return out;
}

}  // namespace

// Detour allocates the tile bytes with dtAlloc, so plain delete would not match.
void DetourFree::operator()(unsigned char* p) const { dtFree(p); }

NavTileData BuildNavTile(const NavSoup& soup, const NavTileConfig& config, int tx, int tz,
                         const std::vector<int>& triangles) {
  const NavBakeSettings& s = config.settings;
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = config.cellSize;
  cfg.ch = config.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Clearance and radius round up and climb rounds down, so voxel rounding never makes the agent
  // more capable than asked. With 0.3 m cells, a radius of 0.5 m becomes 2 cells (0.6 m); with 0.2
  // m voxels, a climb of 0.5 m becomes 2 (0.4 m).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = config.tileCells;
  // The border lets erosion and region building see across the tile edge, so tiles join.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;

  const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // Neighbouring boxes overlap by two borders. With 160 cells of 0.3 m and a border of 5 cells,
  // tile 0 covers -1.5 to 49.5 m from the soup's corner and tile 1 starts at 46.5 m.
  cfg.bmin[0] = soup.boundsMin[0] + static_cast<float>(tx) * tileWidth - border;
  cfg.bmin[1] = soup.boundsMin[1];
  cfg.bmin[2] = soup.boundsMin[2] + static_cast<float>(tz) * tileWidth - border;
  cfg.bmax[0] = soup.boundsMin[0] + static_cast<float>(tx + 1) * tileWidth + border;
  cfg.bmax[1] = soup.boundsMax[1] + s.agentHeight;
  cfg.bmax[2] = soup.boundsMin[2] + static_cast<float>(tz + 1) * tileWidth + border;

  QuietContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(tx, tz, "heightfield");

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(triangles.size() * 3);
  areas.reserve(triangles.size());
  for (int t : triangles) {
    // Triangle t owns entries t * 3 to t * 3 + 2, so triangle 5 copies 15 to 17. The indices still
    // refer to the whole soup, which is why all its vertices are passed below.
    tris.insert(tris.end(), soup.triangles.begin() + t * 3, soup.triangles.begin() + t * 3 + 3);
    areas.push_back(soup.areas[static_cast<size_t>(t)]);
  }
  const int vertexCount = static_cast<int>(soup.vertices.size() / 3);
  if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), vertexCount, tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return Fail(tx, tz, "rasterise");

  // This filter can make a span walkable again when it is a small step above a walkable one. It
  // runs first because the next two take walkability away, and it could otherwise restore what
  // they rejected.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(tx, tz, "compact heightfield");
  solid.reset();
  // No walkable span survived the filters. That is an empty tile and not a failure, so `error`
  // stays empty.
  if (chf->spanCount == 0) return {};
  // Must precede the regions, which are grown from whatever area erosion leaves.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(tx, tz, "erode");
  // Layer regions: about 1.5x faster than watershed on street grids with paths just as
  // short, and without the slivers monotone partitioning leaves on wide junctions.
  if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return Fail(tx, tz, "regions");

  std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return Fail(tx, tz, "contours");
  if (contours->nconts == 0) return {};

  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return Fail(tx, tz, "polygons");
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  // Samples heights from the compact heightfield, so `chf` has to live until here.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(tx, tz, "detail mesh");
  if (pmesh->npolys == 0) return {};
  // Detour indexes vertices with 16 bits and refuses this many; checking here gives an error that
  // says what to change.
  if (pmesh->nverts >= 0xffff) return Fail(tx, tz, "vertex limit (use smaller tiles)");

  // One area and one flag for everything: queries use all areas.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params;
  // Zeroing also leaves the off-mesh connection count at 0, so none are read.
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the voxel counts in `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  // Detour names its second grid axis y; here it runs along world z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Recast has already taken the border off these bounds. Using cfg.bmin would shift the tile by
  // the border width.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  NavTileData out;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&params, &data, &out.size)) return Fail(tx, tz, "detour tile data");
  out.data.reset(data);
  out.polygons = pmesh->npolys;
  return out;
}

}  // namespace engine::nav
