// MeshCollider: a triangle mesh, from the object's MeshFilter or set by code. A non-convex mesh
// is static scenery (roads, buildings); on a moving body use `convex`, which wraps the vertices
// in a hull. Meshes shared by many objects share one Bullet tree.
#pragma once

#include "engine/core/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
  LS_COMPONENT(MeshCollider)
 public:
  bool convex() const { return convex_; }
  void SetConvex(bool on) { SetShapeField(convex_, on); }

  // The mesh in use: the one set by code, else the object's MeshFilter mesh (nullptr if none).
  Mesh sharedMesh() const;
  void SetMesh(Mesh mesh) { SetShapeField(mesh_, mesh); }

  static void Describe(TypeBuilder<MeshCollider>& b) {
    b.base<Collider>().property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
  bool shapeFollowsOthers() const override { return !mesh_; }

 private:
  Mesh mesh_;
  bool convex_ = false;
};

}  // namespace engine
