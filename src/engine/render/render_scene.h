// RenderScene: what the render system keeps of the renderers of one engine between frames
// (internal to the render module). Each renderer has a record with its mesh, world matrix and
// world box, refreshed only when told that something changed:
//   - the object moved (the engine's move list for rendering), was switched on or off, or the
//     renderer was (Renderer::OnEnable / OnDisable), or the object's MeshFilter changed;
//   - a renderer was made (adopted on the next frame) or destroyed (dropped at once);
//   - a few records a frame are looked at again in turn, which catches a new name written
//     straight into MeshFilter::mesh;
//   - after any object's layer was written, every record's layer is checked against its object's:
//     the tree prunes by layer.
// Records that stood still a while live in a BoxTree built in one go; the others (moving ones,
// new ones) are tested one by one until enough of them stand still to be worth a rebuild.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/mesh.h"
#include "engine/core/object.h"
#include "engine/render/box_tree.h"
#include "engine/render/culling.h"

namespace engine {

class Engine;
class Renderer;

class RenderScene {
 public:
  struct Record {
    Renderer* renderer = nullptr;  // null for a free slot
    GameObject* object = nullptr;
    Mesh mesh;  // null while the renderer draws nothing (off, or no mesh)
    Mat4 model{1};
    Aabb box;
    Vec3 meshMin{0}, meshMax{0};       // the mesh's box the world box was made from
    Aabb treeBox;                      // the box its leaf was built with (hasLeaf)
    uint64_t changedFrame = 0;         // last frame its box changed
    int32_t dynamicIndex = -1;         // place in the list tested one by one, or -1
    uint32_t seenFrame = 0;            // the last frame a camera saw it
    uint32_t itemFrame = 0, item = 0;  // this frame's draw item (drawn frames only)
    bool inTree = false;               // its leaf is valid: drawn, with the box the tree holds
    bool hasLeaf = false;              // the current tree has a leaf for it
    bool dirty = false;                // waiting in the list of records to refresh
    bool onlyMoved = false;            // and told of nothing but moves since the last refresh
    uint32_t nextOnObject = kNoSlot;   // the next record of another renderer on the same object
    int layer = 0;                     // its object's layer as of this frame's update
  };
  static constexpr uint32_t kNoSlot = ~0u;

  explicit RenderScene(Engine& engine);
  ~RenderScene();
  RenderScene(const RenderScene&) = delete;
  RenderScene& operator=(const RenderScene&) = delete;

  // Brings every record up to date for frame `frame`: adoptions, moves, changes, the turn of
  // looks, and a rebuild of the tree when enough records stood still.
  void Update(uint64_t frame);

  // Which records a culling pass looks at: all, those of the tree or the others.
  enum class Part { All, Still, Moving };

  // Calls `visit(slot)` for each drawn record that is in `frustum`, on a layer of `mask` and
  // within `cull[layer]` of `eye` (the distance to the nearest point of its box).
  template <class Visit>
  void Cull(const Frustum& frustum, Vec3 eye, uint32_t mask, const float (&cull)[32], Visit&& visit,
            Part part = Part::All) const;

  Record& record(uint32_t slot) { return records_[slot]; }
  const Record& record(uint32_t slot) const { return records_[slot]; }
  size_t size() const { return live_; }  // renderers of the engine
  size_t treeSize() const { return tree_.size(); }
  size_t loose() const { return dynamic_.size(); }
  // Changes whenever the tree's records may draw differently: a rebuild, one of them moved,
  // switched, changed mesh or was destroyed.
  uint64_t stillVersion() const { return stillVersion_; }

  // Used by Renderer.
  void MarkDirty(uint32_t slot);
  void Remove(uint32_t slot);

 private:
  void Adopt(Renderer* r);
  void Refresh(uint32_t slot);
  void Place(Record& rec, const Aabb& localBox);  // its world matrix and box, and where it is culled
  void EnterDynamic(uint32_t slot);
  void LeaveDynamic(uint32_t slot);
  void Look(uint32_t slot);  // the turn of looks: refresh when the mesh is not the one kept
  void RebuildIfWorth();
  void FollowLayers();                         // the records whose object changed layer
  static void MarkObject(GameObject& object);  // every record of its renderers
  void MarkMoved(const GameObject& object);    // the same, found through byObject_
  void Unlist(uint32_t slot);                  // takes the record out of byObject_

  Engine& engine_;
  uint64_t frame_ = 0;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  std::vector<uint32_t> dirty_;
  std::vector<uint32_t> dynamic_;
  std::vector<Handle> moved_;
  // The first record of each object that has renderers (the rest hang on Record::nextOnObject):
  // a moved object finds its records without a look at each of its components.
  std::unordered_map<const GameObject*, uint32_t> byObject_;
  std::vector<BoxTree::Entry> entries_;
  BoxTree tree_;
  uint32_t lookNext_ = 0;
  uint64_t stillVersion_ = 1;
  uint64_t layerWrites_ = 0;  // ObjectLayer::writes() as of the last look at the layers
};

template <class Visit>
void RenderScene::Cull(const Frustum& frustum, Vec3 eye, uint32_t mask, const float (&cull)[32],
                       Visit&& visit, Part part) const {
  float cull2[32];  // squared
  for (int l = 0; l < 32; ++l) cull2[l] = cull[l] * cull[l];
  constexpr uint32_t kDistance = 1u << 6;  // beside the frustum's plane bits
  // The distance first: in a wide city most records inside the frustum lie beyond their layer's reach.
  auto accept = [&](const Record& r, uint32_t state) {
    const int layer = r.layer & 31;
    if (!(mask >> layer & 1u)) return false;
    if ((state & kDistance) && DistanceSquaredToAabb(r.box, eye) > cull2[layer]) return false;
    return !(state & Frustum::kAllPlanes) || frustum.Intersects(r.box, state);
  };
  if (part != Part::Moving)
    tree_.Walk(
        Frustum::kAllPlanes | kDistance,
        [&](const Aabb& box, uint32_t layers, uint32_t& state) {
          layers &= mask;
          if (!layers) return false;
          if (state & kDistance) {
            // A subtree beyond the reach of all its layers is out; one whose farthest corner lies
            // within the shortest of them needs no distance test below it.
            float reach2 = 0, shortest2 = std::numeric_limits<float>::infinity();
            for (; layers; layers &= layers - 1) {
              const float d2 = cull2[std::countr_zero(layers)];
              reach2 = std::max(reach2, d2);
              shortest2 = std::min(shortest2, d2);
            }
            if (DistanceSquaredToAabb(box, eye) > reach2) return false;
            if (FarthestSquaredInAabb(box, eye) <= shortest2) state &= ~kDistance;
          }
          return !(state & Frustum::kAllPlanes) || frustum.Intersects(box, state);
        },
        [&](uint32_t slot, uint32_t state) {
          const Record& r = records_[slot];
          if (r.inTree && accept(r, state)) visit(slot);
        });
  if (part == Part::Still) return;
  for (uint32_t slot : dynamic_)
    if (accept(records_[slot], Frustum::kAllPlanes | kDistance)) visit(slot);
}

}  // namespace engine
