/*
 * Computes bounds and normals for triangle meshes and builds the built-in shapes. A shape starts
 * from an empty MeshData, appends faces through AddQuad and AddTri, which keep vertices, normals,
 * uvs and indices in step, and ends in Finish, which freezes it. Each face gets vertices of its
 * own, so edges shade hard. A shape is built on its first request, and later calls share the same
 * mesh.
 */
#include "engine/core/mesh.h"

#include <cmath>

namespace engine {

void MeshData::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  boundsMin = boundsMax = vertices[0];
  for (const Vec3& v : vertices) {
    boundsMin = glm::min(boundsMin, v);
    boundsMax = glm::max(boundsMax, v);
  }
}

void MeshData::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  // Written as i + 2 < size() because size() - 2 would wrap around for an empty list. One or two
  // leftover indices are ignored.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    // Left unnormalized on purpose: the length is twice the triangle's area, so larger triangles
    // weigh more in a shared vertex's average.
    Vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  // A vertex that no triangle uses still holds a zero sum here and keeps a zero normal.
  for (Vec3& n : normals) n = Vector3::Normalized(n);
}

namespace Meshes {
namespace {
// Adds a flat quad a-b-c-d (counter-clockwise seen from outside).
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Only a, b and c decide the normal, so d has to lie in their plane.
  Vec3 n = Vector3::Normalized(glm::cross(b - a, c - a));
  for (Vec3 v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Splits the quad along a-c: with 4 vertices already in the mesh, base is 4 and the triangles
  // are 4,5,6 and 4,6,7.
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
void AddTri(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  Vec3 n = Vector3::Normalized(glm::cross(b - a, c - a));
  for (Vec3 v : {a, b, c}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}
Mesh Finish(MeshData m, const char* name) {
  m.name = name;
  // Has to come before the move below, because the shared mesh is const.
  m.RecalculateBounds();
  return std::make_shared<const MeshData>(std::move(m));
}
}  // namespace

Mesh Box() {
  static const Mesh mesh = [] {
    MeshData m;
    const float h = 0.5f;
    Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
    AddQuad(m, p[1], p[0], p[3], p[2]);  // -Z
    AddQuad(m, p[4], p[5], p[6], p[7]);  // +Z
    AddQuad(m, p[0], p[4], p[7], p[3]);  // -X
    AddQuad(m, p[5], p[1], p[2], p[6]);  // +X
    AddQuad(m, p[3], p[7], p[6], p[2]);  // +Y
    AddQuad(m, p[0], p[1], p[5], p[4]);  // -Y
    return Finish(std::move(m), "box");
  }();
  return mesh;
}

Mesh Plane() {
  static const Mesh mesh = [] {
    MeshData m;
    AddQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    return Finish(std::move(m), "plane");
  }();
  return mesh;
}

Mesh Quad() {
  static const Mesh mesh = [] {
    MeshData m;
    AddQuad(m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0});
    return Finish(std::move(m), "quad");
  }();
  return mesh;
}

Mesh Cylinder() {
  static const Mesh mesh = [] {
    MeshData m;
    const int n = 16;
    for (int i = 0; i < n; ++i) {
      float a0 = 2 * glm::pi<float>() * i / n, a1 = 2 * glm::pi<float>() * (i + 1) / n;
      Vec3 b0{0.5f * std::sin(a0), -1, 0.5f * std::cos(a0)}, b1{0.5f * std::sin(a1), -1, 0.5f * std::cos(a1)};
      Vec3 t0 = b0 + Vec3(0, 2, 0), t1 = b1 + Vec3(0, 2, 0);
      AddQuad(m, b0, b1, t1, t0);
      AddTri(m, {0, 1, 0}, t0, t1);
      // The bottom cap takes b1 before b0, the reverse of the top cap's order, so that it faces
      // down.
      AddTri(m, {0, -1, 0}, b1, b0);
    }
    return Finish(std::move(m), "cylinder");
  }();
  return mesh;
}

Mesh Sphere() {
  static const Mesh mesh = [] {
    MeshData m;
    const int rings = 8, segs = 12;
    auto at = [&](int r, int s) {
      float th = glm::pi<float>() * r / rings, ph = 2 * glm::pi<float>() * s / segs;
      return Vec3(0.5f * std::sin(th) * std::sin(ph), 0.5f * std::cos(th), 0.5f * std::sin(th) * std::cos(ph));
    };
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segs; ++s) {
        Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
        // At a pole one side of the quad shrinks to a point: a and d meet in the first ring, b and
        // c in the last, so a single triangle fills the gap.
        if (r == 0) AddTri(m, a, b, c);
        else if (r == rings - 1) AddTri(m, a, b, d);
        else AddQuad(m, a, b, c, d);
      }
    // Faces share no vertices, so this averages at most the two triangles of one quad and the
    // facets stay flat.
    m.RecalculateNormals();
    return Finish(std::move(m), "sphere");
  }();
  return mesh;
}

Mesh Ramp() {
  static const Mesh mesh = [] {
    MeshData m;
    const float h = 0.5f;
    Vec3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{h, h, h}, f{-h, h, h};
    AddQuad(m, a, b, c, d);  // bottom
    // The slope starts at the bottom edge a-b, so the wedge has no wall on its -Z side.
    AddQuad(m, a, f, e, b);  // slope
    AddQuad(m, d, c, e, f);  // back wall, +Z
    AddTri(m, a, d, f);      // -X side
    AddTri(m, b, e, c);      // +X side
    return Finish(std::move(m), "ramp");
  }();
  return mesh;
}

Mesh Builtin(std::string_view name) {
  if (name == "box" || name == "cube") return Box();
  if (name == "plane") return Plane();
  if (name == "quad") return Quad();
  if (name == "cylinder") return Cylinder();
  if (name == "sphere") return Sphere();
  if (name == "ramp") return Ramp();
  return nullptr;
}
}  // namespace Meshes
}  // namespace engine
