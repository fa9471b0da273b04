/*
 * Supplies a city's navigation mesh from a cache file, or bakes it and writes that file. A file is
 * a magic line, a key line and then the tiles, and it serves only if both lines match and the
 * tiles load. The surfaces to bake come either from the scene objects under a root or from a
 * caller's function; PlanDrivable gets them from a plan before objects exist. Both sources must
 * yield the same surfaces for the same key, since they share the file.
 */
#include "game/city/city_nav_cache.h"

#include <cstring>
#include <vector>

#include "engine/core/fnv1a.h"
#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "engine/host/files.h"
#include "game/city/city_plan.h"
#include "game/city/city_scene.h"

namespace game::city {
namespace {

// Tells a damaged file from a stale one. Changing it makes existing files count as damaged, so
// they are baked again.
constexpr char kMagic[] = "LSCITYNAV1\n";

// Moves the vertices into world space (w = 1 applies the translation) and keeps the indices, which
// still fit because the vertex order is unchanged.
engine::NavTriangles Placed(const engine::MeshData& m, const engine::Mat4& toWorld) {
  engine::NavTriangles t;
  t.vertices.reserve(m.vertices.size());
  for (const engine::Vec3& v : m.vertices) t.vertices.emplace_back(toWorld * engine::Vec4(v, 1));
  t.indices = m.indices;
  return t;
}

std::vector<engine::NavTriangles> Drivable(const engine::GameObject& root) {
  std::vector<engine::NavTriangles> out;
  for (engine::MeshFilter* f : root.GetComponentsInChildren<engine::MeshFilter>()) {
    if (!f->navigationDrivable) continue;
    engine::Mesh m = f->sharedMesh();
    if (!m || m->indices.empty()) continue;
    out.push_back(Placed(*m, f->gameObject()->localToWorldMatrix()));
  }
  return out;
}

}  // namespace

// Each hash continues from the one before, so a change in the text, the generator version or a
// listed setting changes the key.
std::string NavCacheKey(const std::string& descriptionText, const engine::NavBakeSettings& s) {
  // This start value names the cache files already on players' disks: keep it.
  uint64_t h = engine::Fnv1a(descriptionText, 1469598103934665603ull);
  const int version = kGeneratorVersion;
  h = engine::Fnv1a(&version, sizeof version, h);
  // Hashed as raw bytes, in this order; reordering them would make existing caches stale. The
  // thread count is left out on purpose of the match: the prebake may raise it and must still
  // arrive at the ride's key.
  const float numbers[] = {s.cellSize,      s.cellHeight,    s.agentHeight, s.agentRadius,
                           s.agentMaxClimb, s.agentMaxSlope, s.tileSize};
  h = engine::Fnv1a(numbers, sizeof numbers, h);
  char buf[32];
  // Zero-padded to 16 digits, so a key for version 3 is "v3-" and 16 hex digits.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return "v" + std::to_string(version) + "-" + buf;
}

std::filesystem::path NavCacheFile(const std::filesystem::path& dataFolder, const std::string& description) {
  // The stem of a checked content path: a plain file name.
  return dataFolder / "cache" / "nav" / (std::filesystem::path(description).stem().string() + ".navtiles");
}

std::vector<engine::NavTriangles> PlanDrivable(const CityPlan& plan) {
  std::vector<engine::NavTriangles> out;
  for (Group g : kGroupOrder)  // in the objects' order, so the bake sees the same surfaces the same way
    for (const Piece& p : plan.pieces) {
      if (p.group != g || !p.drivable) continue;
      engine::Mesh m = engine::Meshes::Builtin(p.mesh);
      if (!m || m->indices.empty()) continue;
      // The pose its scene object takes (see GameObject::RebuildWorld), under parents that do not
      // move it.
      const engine::Quat q = p.rotation != engine::Vec3(0)
                                 ? glm::normalize(engine::Quaternion::Euler(SceneVector(p.rotation)))
                                 : engine::Quat(1, 0, 0, 0);
      // Builds translation * rotation * scale by columns. With scale (2, 1, 1), no rotation and
      // translation (10, 0, 0), vertex (1, 0, 0) lands on (12, 0, 0).
      const glm::mat3 r = glm::mat3_cast(q);
      const engine::Vec3 s = SceneVector(p.scale);
      const engine::Mat4 toWorld(engine::Vec4(r[0] * s.x, 0), engine::Vec4(r[1] * s.y, 0),
                                 engine::Vec4(r[2] * s.z, 0), engine::Vec4(SceneVector(p.position), 1));
      out.push_back(Placed(*m, toWorld));
    }
  return out;
}

// Wraps the search in a function, so the objects are walked only when the cache does not serve.
engine::NavMesh CityNavMesh(const engine::GameObject& root, const std::filesystem::path& cacheFile,
                            const std::string& key, const engine::NavBakeSettings& settings) {
  return CityNavMesh([&] { return Drivable(root); }, cacheFile, key, settings);
}

engine::NavMesh CityNavMesh(const std::function<std::vector<engine::NavTriangles>()>& drivable,
                            const std::filesystem::path& cacheFile, const std::string& key,
                            const engine::NavBakeSettings& settings, std::stop_token stop) {
  engine::NavMesh mesh;
  const std::string header = std::string(kMagic) + key + "\n";
  const std::string shown = cacheFile.filename().string();
  if (!cacheFile.empty() && engine::Files::Exists(cacheFile)) {
    std::string error;
    auto bytes = engine::Files::ReadAll(cacheFile, &error, size_t(256) << 20);
    // The size is tested before the comparisons, which would otherwise read past the end of a
    // short file. A wrong magic line means damaged; a right one with another key means stale.
    if (!bytes) {
      engine::Log::Warning("City: navigation cache " + shown + " cannot be read (" + error +
                           "); baking again");
    } else if (bytes->size() < header.size() ||
               std::memcmp(bytes->data(), header.data(), std::strlen(kMagic)) != 0) {
      engine::Log::Warning("City: navigation cache " + shown + " is damaged; baking again");
    } else if (std::memcmp(bytes->data(), header.data(), header.size()) != 0) {
      engine::Log::Info("City: navigation cache " + shown + " is stale; baking again");
    } else {
      std::vector<uint8_t> tiles(bytes->begin() + std::ptrdiff_t(header.size()), bytes->end());
      if (mesh.LoadTiles(tiles)) {
        engine::Log::Info("City: navigation from cache " + shown + " (" + std::to_string(mesh.TileCount()) +
                          " tiles)");
        return mesh;
      }
      engine::Log::Warning("City: navigation cache " + shown + " is damaged; baking again");
    }
  }
  // A failed or stopped bake returns before the write, so the file on disk stays as it was.
  if (!mesh.Bake(drivable(), settings, stop)) return mesh;
  if (cacheFile.empty()) return mesh;
  std::vector<uint8_t> tiles = mesh.SaveTiles();
  std::vector<unsigned char> out(header.begin(), header.end());
  out.insert(out.end(), tiles.begin(), tiles.end());
  std::string error;
  // A failed write costs only a warning: the mesh in memory is complete, and the next run bakes
  // again.
  if (!engine::Files::CreateFolder(cacheFile.parent_path(), &error) ||
      !engine::Files::WriteAtomic(cacheFile, out, &error))
    engine::Log::Warning("City: navigation cache " + shown + " not written: " + error);
  return mesh;
}

}  // namespace game::city
