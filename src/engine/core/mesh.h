// Triangle meshes shared by rendering, physics and navigation, and the built-in
// low-poly shapes. A mesh is immutable once shared; edit a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshData {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex (may be empty)
  std::vector<Vec2> uvs;      // one per vertex (may be empty)
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  Vec3 boundsMin{0}, boundsMax{0};
  void RecalculateBounds();
  void RecalculateNormals();  // flat-ish: averaged per shared vertex
  size_t triangleCount() const { return indices.size() / 3; }
};

using Mesh = std::shared_ptr<const MeshData>;

namespace Meshes {
Mesh Box();       // 1 x 1 x 1, centred
Mesh Plane();     // 10 x 10 in x-z, facing +Y (as engines ship it)
Mesh Quad();      // 1 x 1 in x-y, facing -Z
Mesh Cylinder();  // radius 0.5, height 2, axis +Y, centred
Mesh Sphere();    // radius 0.5, low-poly
Mesh Ramp();      // 1 x 1 x 1 wedge rising along +Z
// A built-in by name ("box", "plane", "quad", "cylinder", "sphere", "ramp"), or nullptr.
Mesh Builtin(std::string_view name);
}  // namespace Meshes

}  // namespace engine
