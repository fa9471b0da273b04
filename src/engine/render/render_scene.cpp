/*
 * Keeps one record per adopted renderer in step with the game, so culling reads cached boxes
 * instead of the objects. Marks put slots in dirty_, and Update drains that list once a frame:
 * Refresh reads mesh and matrix again, and Place sends the record back to its tree leaf or to
 * dynamic_. Adoption comes first in Update, then moves, refreshes, layers and looks, so that a
 * rebuild works from current boxes and layers. A slot number identifies a record in the tree, in
 * the lists and in its renderer, so a live record keeps its index and freed slots are reused.
 */
#include "engine/render/render_scene.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
constexpr uint64_t kStillFrames = 30;    // frames without a change before a record joins the tree
constexpr size_t kRebuildAtLeast = 32;   // still loose records that make a rebuild worth it
constexpr uint32_t kLooksPerFrame = 64;  // records looked at again each frame, in turn

// A function-local static is built on the first call, so the list exists however early a renderer
// registers itself.
std::vector<Renderer*>& Unadopted() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

// --- Renderer's side of the link ---------------------------------------------------------------
void Renderer::ListUnadopted() {
  pendingIndex_ = int32_t(Unadopted().size());
  Unadopted().push_back(this);
}

void Renderer::Unlink() {
  if (scene_) {
    scene_->Remove(sceneSlot_);
    scene_ = nullptr;
  }
  if (pendingIndex_ >= 0) {
    auto& list = Unadopted();
    // The last entry fills the gap and learns its new place: with 5 waiting and index 1 leaving,
    // entry 4 moves to 1. If this renderer is itself last it gets its own index again, so the -1
    // below must come afterwards.
    list[size_t(pendingIndex_)] = list.back();
    list[size_t(pendingIndex_)]->pendingIndex_ = pendingIndex_;
    list.pop_back();
    pendingIndex_ = -1;
  }
}

void Renderer::OnEnable() {
  if (scene_) scene_->MarkDirty(sceneSlot_);
}

void Renderer::OnDisable() {
  if (scene_) scene_->MarkDirty(sceneSlot_);
}

// --- the scene ------------------------------------------------------------------------------------
RenderScene::RenderScene(Engine& engine) : engine_(engine) { MeshFilter::onMeshChanged = &MarkObject; }

RenderScene::~RenderScene() {
  for (Record& r : records_)
    if (r.renderer) {
      r.renderer->scene_ = nullptr;
      r.renderer->ListUnadopted();  // another render system of the engine may take it on
    }
}

// Goes by each renderer's own scene_, so one static callback serves the scenes of several engines.
void RenderScene::MarkObject(GameObject& object) {
  for (const auto& c : object.components())
    if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->scene_) r->scene_->MarkDirty(r->sceneSlot_);
}

void RenderScene::MarkDirty(uint32_t slot) {
  Record& r = records_[slot];
  // Cleared even when the record already waits: a move followed by a mesh change must get the full
  // refresh, not the short one.
  r.onlyMoved = false;
  if (r.dirty) return;
  r.dirty = true;
  dirty_.push_back(slot);
}

void RenderScene::MarkMoved(const GameObject& object) {
  const auto it = byObject_.find(&object);
  if (it == byObject_.end()) return;
  for (uint32_t slot = it->second; slot != kNoSlot; slot = records_[slot].nextOnObject) {
    Record& r = records_[slot];
    // A waiting record is left alone, so a move can't turn a full refresh already asked for into a
    // short one.
    if (r.dirty) continue;
    r.dirty = r.onlyMoved = true;
    dirty_.push_back(slot);
  }
}

void RenderScene::Unlist(uint32_t slot) {
  const auto it = byObject_.find(records_[slot].object);
  if (it == byObject_.end()) return;
  // Walks the links rather than the slots, so the head in the map and a nextOnObject field are cut
  // the same way.
  uint32_t* link = &it->second;
  while (*link != kNoSlot && *link != slot) link = &records_[*link].nextOnObject;
  if (*link == slot) *link = records_[slot].nextOnObject;
  if (it->second == kNoSlot) byObject_.erase(it);
}

void RenderScene::Remove(uint32_t slot) {
  Unlist(slot);
  // Adds 1 only if the tree was drawing this record. The tree may keep a leaf with this slot until
  // the next rebuild, but Cull tests inTree, which the reset below clears, so a reused slot isn't
  // drawn through it.
  stillVersion_ += records_[slot].inTree;
  LeaveDynamic(slot);
  records_[slot] = Record{};  // a dirty entry left for it finds a free slot and passes
  free_.push_back(slot);
  --live_;
}

void RenderScene::Adopt(Renderer* r) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = uint32_t(records_.size());
    records_.emplace_back();
  }
  ++live_;
  Record& rec = records_[slot];
  rec.renderer = r;
  rec.object = r->gameObject();
  auto [first, isFirst] = byObject_.try_emplace(rec.object, slot);
  if (!isFirst) {
    rec.nextOnObject = first->second;
    first->second = slot;
  }
  rec.layer = rec.object->layer;
  r->scene_ = this;
  r->sceneSlot_ = slot;
  rec.object->WatchMoves(MoveWatcher::Render);
  Refresh(slot);
}

void RenderScene::Refresh(uint32_t slot) {
  Record& rec = records_[slot];
  rec.dirty = false;
  if (!rec.renderer) return;
  const bool wasInTree = rec.inTree;
  const MeshData* meshBefore = rec.mesh.get();
  const Mat4 modelBefore = rec.model;
  if (rec.onlyMoved) {
    // A move changes neither the mesh nor the switches (those are announced, or found by the
    // turn of looks), so the box is made again from the mesh's box as kept.
    if (rec.mesh) Place(rec, {rec.meshMin, rec.meshMax});
  } else {
    // An object switched off asks for no mesh.
    const Mesh* drawn = rec.renderer->isActiveAndEnabled() ? &rec.renderer->mesh() : nullptr;
    if (!drawn || !*drawn) {
      rec.mesh = nullptr;
      rec.inTree = false;
      LeaveDynamic(slot);
    } else {
      const Mesh& mesh = *drawn;
      rec.mesh = mesh;
      rec.meshMin = mesh->boundsMin;
      rec.meshMax = mesh->boundsMax;
      Place(rec, {mesh->boundsMin, mesh->boundsMax});
    }
  }
  // Look calls Refresh on records that are not dirty and relies on the full branch, so the flag
  // must not stay set.
  rec.onlyMoved = false;
  // Told of a move that left it where it was, a still record changes nothing drawn.
  if (wasInTree != rec.inTree || (rec.inTree && (rec.mesh.get() != meshBefore || rec.model != modelBefore)))
    ++stillVersion_;
}

void RenderScene::Place(Record& rec, const Aabb& localBox) {
  // rec must be an element of records_, since its slot is worked out from its address.
  const uint32_t slot = uint32_t(&rec - records_.data());
  rec.model = rec.object->localToWorldMatrix();
  const Aabb box = TransformAabb(localBox, rec.model);
  // The still count restarts only when the box changes, so a move announced without effect does
  // not delay joining the tree.
  if (box.min != rec.box.min || box.max != rec.box.max) rec.changedFrame = frame_;
  rec.box = box;
  // Back in its leaf when it stands where the tree has it (a renderer switched off and on).
  rec.inTree = rec.hasLeaf && box.min == rec.treeBox.min && box.max == rec.treeBox.max;
  if (rec.inTree)
    LeaveDynamic(slot);
  else
    EnterDynamic(slot);
}

void RenderScene::EnterDynamic(uint32_t slot) {
  Record& rec = records_[slot];
  if (rec.dynamicIndex >= 0) return;
  rec.dynamicIndex = int32_t(dynamic_.size());
  dynamic_.push_back(slot);
}

void RenderScene::LeaveDynamic(uint32_t slot) {
  Record& rec = records_[slot];
  if (rec.dynamicIndex < 0) return;
  const uint32_t last = dynamic_.back();
  dynamic_[size_t(rec.dynamicIndex)] = last;
  records_[last].dynamicIndex = rec.dynamicIndex;
  dynamic_.pop_back();
  rec.dynamicIndex = -1;
}

void RenderScene::Look(uint32_t slot) {
  Record& rec = records_[slot];
  if (!rec.renderer || rec.dirty) return;
  const Mesh& mesh = rec.renderer->mesh();
  const bool same = rec.mesh
                        ? mesh == rec.mesh && mesh->boundsMin == rec.meshMin && mesh->boundsMax == rec.meshMax
                        : !mesh || !rec.renderer->isActiveAndEnabled();
  if (!same) Refresh(slot);
}

void RenderScene::RebuildIfWorth() {
  size_t still = 0;
  for (uint32_t slot : dynamic_) still += frame_ - records_[slot].changedFrame >= kStillFrames;
  // A box last changed in frame 70 counts as still from frame 100. With 800 records in the tree
  // 100 still ones are needed, so a large tree isn't rebuilt for a handful.
  if (still < kRebuildAtLeast || still < tree_.size() / 8) return;
  entries_.clear();
  for (uint32_t slot = 0; slot < records_.size(); ++slot) {
    Record& rec = records_[slot];
    rec.hasLeaf = false;
    if (!rec.renderer || !rec.mesh) continue;
    // A record in the tree stays whatever its changedFrame: one that left its treeBox and came
    // back may have changed a frame ago.
    if (!rec.inTree && frame_ - rec.changedFrame < kStillFrames) continue;
    entries_.push_back({rec.box, slot, 1u << (rec.layer & 31)});
  }
  for (const BoxTree::Entry& e : entries_) {
    Record& rec = records_[e.id];
    rec.hasLeaf = rec.inTree = true;
    rec.treeBox = rec.box;
    LeaveDynamic(e.id);
  }
  tree_.Build(entries_);
  ++stillVersion_;
}

void RenderScene::FollowLayers() {
  if (ObjectLayer::writes() == layerWrites_) return;
  layerWrites_ = ObjectLayer::writes();
  for (Record& rec : records_) {
    if (!rec.renderer || rec.object->layer == rec.layer) continue;
    rec.layer = rec.object->layer;
    // Without the new bit the walk could prune the leaf for a camera that sees this layer; Cull
    // still checks rec.layer itself. Records now out of their leaf are included, since Place may
    // put them back.
    if (rec.hasLeaf) tree_.AddLayers(uint32_t(&rec - records_.data()), rec.treeBox, 1u << (rec.layer & 31));
  }
}

void RenderScene::Update(uint64_t frame) {
  frame_ = frame;
  auto& unadopted = Unadopted();
  for (size_t i = 0; i < unadopted.size();) {
    Renderer* r = unadopted[i];
    GameObject* g = r->gameObject();
    if (!g || &g->engine() != &engine_) {
      ++i;
      continue;
    }
    // The last entry takes this place, so i stays put and that entry is examined next.
    unadopted[i] = unadopted.back();
    unadopted[i]->pendingIndex_ = int32_t(i);
    unadopted.pop_back();
    r->pendingIndex_ = -1;
    Adopt(r);
  }

  moved_.clear();
  if (engine_.TakeMoved(moved_, MoveWatcher::Render)) {
    for (Handle h : moved_)
      if (auto* g = static_cast<GameObject*>(Object::Resolve(h))) MarkMoved(*g);
  } else {
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
      if (records_[slot].renderer) MarkDirty(slot);
  }
  // Refreshing reads only the record itself: nothing it does adds to the list.
  for (uint32_t slot : dirty_) Refresh(slot);
  dirty_.clear();
  FollowLayers();

  // With 640 records a full turn takes 10 frames; with 10, each is looked at once a frame.
  for (uint32_t n = std::min<uint32_t>(kLooksPerFrame, uint32_t(records_.size())); n > 0; --n) {
    if (lookNext_ >= records_.size()) lookNext_ = 0;
    Look(lookNext_++);
  }
  RebuildIfWorth();
}

}  // namespace engine
