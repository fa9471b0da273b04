// Recast build of one navigation tile (internal to the nav library). Safe to run on
// several threads at once: every call owns its own Recast context and buffers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace engine::nav {

// All drivable triangles merged into flat arrays, as Recast wants them.
struct NavSoup {
  std::vector<float> vertices;      // x, y, z per vertex
  std::vector<int> triangles;       // index triples
  std::vector<unsigned char> areas; // per triangle: drivable or not
  float boundsMin[3] = {0, 0, 0};
  float boundsMax[3] = {0, 0, 0};
};

// Voxel sizes derived from the bake settings, shared by all tiles.
struct NavTileConfig {
  float cellSize = 0;
  float cellHeight = 0;
  int tileCells = 0;  // tile edge in cells
  NavBakeSettings settings;
};

// Detour tile data (dtAlloc'ed), freed unless released to dtNavMesh::addTile with DT_TILE_FREE_DATA.
struct DetourFree {
  void operator()(unsigned char* p) const;
};
using DetourTileBytes = std::unique_ptr<unsigned char, DetourFree>;

// Detour tile data built from a tile's triangles. Empty `data` with empty `error` means the
// tile simply holds no drivable surface.
struct NavTileData {
  DetourTileBytes data;
  int size = 0;
  int polygons = 0;
  std::string error;
};

// Builds tile (tx, tz) of the grid that starts at the soup's minimum corner, from the
// listed triangles (indices into soup.triangles / 3).
NavTileData BuildNavTile(const NavSoup& soup, const NavTileConfig& config, int tx, int tz,
                         const std::vector<int>& triangles);

}  // namespace engine::nav
