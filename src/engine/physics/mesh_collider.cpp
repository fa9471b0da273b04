/*
 * Builds the Bullet shape for a triangle mesh once the mesh has passed its checks. A convex
 * collider, or one on a dynamic body, gets a hull of the scaled vertices. Any other gets a scaled
 * wrapper around a triangle tree, which the world builds once per mesh at unit scale. The world
 * keeps only a weak reference to that tree, so the wrappers own it and it goes with the last of
 * them.
 */
#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "engine/physics/world_impl.h"

namespace engine {
LS_DEFINE_COMPONENT(MeshCollider)

Mesh MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  if (auto* mf = GetComponent<MeshFilter>()) return mf->sharedMesh();
  return nullptr;
}

// The mesh counts by address: two meshes with equal contents still get different keys.
ShapeKey MeshCollider::Key(Vec3 scale) const {
  Mesh m = sharedMesh();
  return {4, {convex_ ? 1.f : 0.f, scale.x, scale.y, scale.z, 0, 0, 0}, m.get()};
}

// Size of the scaled bounding box, not the space the triangles enclose. The floor of 1e-3 per side
// keeps a flat mesh above zero: 10 x 0 x 10 gives 10 * 0.001 * 10 = 0.1.
float MeshCollider::Volume(Vec3 scale) const {
  Mesh m = sharedMesh();
  if (!m) return 0;
  Vec3 s = glm::abs((m->boundsMax - m->boundsMin) * scale);
  return std::max(s.x, 1e-3f) * std::max(s.y, 1e-3f) * std::max(s.z, 1e-3f);
}

std::shared_ptr<MeshShapeData> PhysicsWorldImpl::MeshShape(const Mesh& mesh) {
  // A mesh not met before gets an empty slot here; an empty or expired slot fails to lock and the
  // tree is built anew.
  auto& slot = meshes[mesh.get()];
  if (auto shared = slot.lock()) return shared;
  auto data = std::make_shared<MeshShapeData>();
  // Bullet reads indices and vertices in place through the pointers below, so the data must hold
  // the mesh for as long as the tree lives.
  data->mesh = mesh;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(mesh->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->arrays.addIndexedMesh(part, PHY_INTEGER);
  data->bvh = std::make_unique<btBvhTriangleMeshShape>(&data->arrays, true, true);
  slot = data;
  return data;
}

std::shared_ptr<btCollisionShape> MeshCollider::BuildShape(Vec3 scale, PhysicsWorld& world) {
  Mesh m = sharedMesh();
  const std::string& who = gameObject()->name;
  if (!m) {
    Log::Error("MeshCollider on '" + who + "' has no mesh (no MeshFilter, or an unknown built-in name)");
    return nullptr;
  }
  size_t nv = m->vertices.size();
  if (m->indices.empty() || m->indices.size() % 3 != 0) {
    Log::Error("MeshCollider on '" + who + "': mesh '" + m->name + "' has no whole triangles");
    return nullptr;
  }
  // Bullet does not check indices against the vertex count, so a bad one has to be stopped here.
  for (uint32_t i : m->indices)
    if (i >= nv) {
      Log::Error("MeshCollider on '" + who + "': mesh '" + m->name + "' indexes past its vertices");
      return nullptr;
    }
  for (const Vec3& v : m->vertices)
    if (!std::isfinite(v.x + v.y + v.z)) {
      Log::Error("MeshCollider on '" + who + "': mesh '" + m->name + "' has vertices that are not numbers");
      return nullptr;
    }
  bool moving = attachedRigidbody() && !attachedRigidbody()->isKinematic();
  if (convex_ || moving) {
    if (!convex_)
      Log::Warning("MeshCollider on '" + who + "' moves with a dynamic body: using its convex hull");
    auto hull = std::make_shared<btConvexHullShape>();
    // The false puts off the bounds update, which is done once after the loop and not for each
    // point.
    for (const Vec3& v : m->vertices) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  std::shared_ptr<MeshShapeData> data = world.impl().MeshShape(m);
  auto scaled = std::make_shared<btScaledBvhTriangleMeshShape>(data->bvh.get(), ToBt(scale));
  // The scaled wrapper shares the tree; the tree lives as long as any wrapper of it.
  return std::shared_ptr<btCollisionShape>(scaled.get(), [scaled, data](btCollisionShape*) mutable {
    // The wrapper has a plain pointer into the tree, so it goes before the data that may free the
    // tree.
    scaled.reset();
    data.reset();
  });
}

}  // namespace engine
