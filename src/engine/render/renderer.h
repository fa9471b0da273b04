// Renderer: what makes an object drawn. `enabled` (Component) switches drawing on
// and off; isVisible() says whether some camera saw it in the last rendered frame
// (frustum, culling mask and per-layer distance), which the render system works out
// once per frame, with or without a window. On changes the object's components get
// OnBecameVisible / OnBecameInvisible.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/mesh.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace engine {

class RenderScene;

class Renderer : public Component {
  LS_COMPONENT(Renderer)
 public:
  Renderer();
  ~Renderer() override;

  // The renderer's materials as authored; only the first is used to draw a mesh.
  std::vector<Material> sharedMaterials;

  bool isVisible() const { return visible_; }
  // Per-object materials: names gain the " (Instance)" suffix on first access, as the
  // copies a game edits. Never empty (a default material is added when needed).
  std::vector<Material>& materials();
  Material& material() { return materials().front(); }
  void SetMaterials(std::vector<Material> m) { sharedMaterials = std::move(m); }

  // The mesh to draw in the object's space, or nullptr when there is none. The reference stays
  // good until the renderer's object changes its components or their mesh.
  virtual const Mesh& mesh() const = 0;
  // World-space box around the drawn mesh; false when there is no mesh.
  bool GetWorldBounds(Vec3& min, Vec3& max) const;

  // Saves what the current engine's render system shows as a PNG; false (and a log
  // line) headless or when the file cannot be written.
  static bool Screenshot(const std::filesystem::path& path);

  // Every renderer alive in the process (all engines, active or not).
  static const std::vector<Renderer*>& All();

  static void Describe(TypeBuilder<Renderer>& b);

  // The render system keeps what it draws between frames: tell it when the renderer goes on or off.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend class RenderScene;
  void ListUnadopted();  // waits for the render system of its engine
  void Unlink();         // leaves its render system (or the waiting list)
  // The world box of `m` on this object, recomputed only when the object moved or the mesh's box changed.
  void WorldBox(const MeshData& m, Vec3& min, Vec3& max) const;
  struct BoxCache {
    uint64_t transformVersion = 0;
    const MeshData* mesh = nullptr;
    Vec3 meshMin{0}, meshMax{0}, min{0}, max{0};
  };
  mutable BoxCache box_;
  bool visible_ = false;
  size_t registryIndex_ = 0;
  RenderScene* scene_ = nullptr;  // the render system's records that hold this one
  uint32_t sceneSlot_ = 0;
  int32_t pendingIndex_ = -1;  // place in the waiting list, or -1
};

}  // namespace engine
