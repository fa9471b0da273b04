/*
 * Decides when the scene's mesh is made and where it comes from. SceneLoaded marks a bake as due,
 * Adopt and AdoptLater supply a mesh or a function that yields one instead, and mesh() settles
 * whatever is outstanding before returning. An adoption made ahead of SceneLoaded counts only if
 * no FrameStart falls between them, since that drops adopted_.
 */
#include "engine/nav/navigation.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"

namespace engine {

Navigation& Navigation::Get(Engine& engine) {
  if (auto* n = engine.GetSystem<Navigation>()) return *n;
  return *engine.AddSystem<Navigation>(engine);
}

void Navigation::SceneLoaded(int) {
  if (adopted_) {
    adopted_ = false;
    return;
  }
  mesh_.Clear();  // the last scene's mesh never answers for this one
  finish_ = nullptr;
  pending_ = true;
}

const NavMesh& Navigation::mesh() {
  if (finish_) {
    const auto started = std::chrono::steady_clock::now();
    // finish_ is emptied before it runs, so it is called once even if it throws.
    mesh_ = std::exchange(finish_, nullptr)();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (ms >= 1) Log::Info("Navigation: waited " + std::to_string(static_cast<int>(ms)) + " ms for the mesh");
  }
  if (pending_) Rebuild(engine_);
  return mesh_;
}

void Navigation::Adopt(NavMesh mesh) {
  mesh_ = std::move(mesh);
  finish_ = nullptr;
  adopted_ = true;
  pending_ = false;
}

void Navigation::AdoptLater(std::function<NavMesh()> finish) {
  mesh_.Clear();
  finish_ = std::move(finish);
  adopted_ = true;
  pending_ = false;
}

void Navigation::Rebuild(Engine& engine) {
  // Cleared first, so an empty scene or a failed bake is not retried at each mesh() call.
  pending_ = false;
  std::vector<NavTriangles> drivable;
  for (MeshFilter* f : engine.FindObjectsOfType<MeshFilter>()) {
    if (!f->navigationDrivable) continue;
    Mesh m = f->sharedMesh();
    if (!m || m->indices.empty()) continue;
    NavTriangles t;
    // Vertices are baked in world space; an object moved later needs another Rebuild.
    const Mat4 toWorld = f->gameObject()->localToWorldMatrix();
    t.vertices.reserve(m->vertices.size());
    for (const Vec3& v : m->vertices) t.vertices.emplace_back(toWorld * Vec4(v, 1));
    t.indices = m->indices;
    drivable.push_back(std::move(t));
  }
  if (drivable.empty()) {
    mesh_.Clear();
    return;
  }
  auto start = std::chrono::steady_clock::now();
  if (mesh_.Bake(drivable, settings_)) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("Navigation: baked " + std::to_string(drivable.size()) + " drivable meshes in " +
              std::to_string(static_cast<int>(ms)) + " ms");
  }
}

}  // namespace engine
