/*
 * Keeps a process-wide list of live renderers and caches the world box of each one's mesh.
 * Construction enters a renderer in the list and in the queue for a render system; destruction
 * undoes both.
 */
#include "engine/render/renderer.h"

#include "engine/render/culling.h"

namespace engine {
LS_DEFINE_COMPONENT(Renderer)

namespace {
std::vector<Renderer*>& AllRenderers() {
  static std::vector<Renderer*> all;
  return all;
}
constexpr std::string_view kInstanceSuffix = " (Instance)";
}  // namespace

Renderer::Renderer() {
  registryIndex_ = AllRenderers().size();
  AllRenderers().push_back(this);
  ListUnadopted();
}

// Removes itself in constant time: the last entry moves into the freed slot and learns its new
// index. With four renderers, destroying number 1 puts number 3 there, so the order of All() is
// not stable.
Renderer::~Renderer() {
  Unlink();
  auto& all = AllRenderers();
  all[registryIndex_] = all.back();
  all[registryIndex_]->registryIndex_ = registryIndex_;
  all.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return AllRenderers(); }

std::vector<Material>& Renderer::materials() {
  if (sharedMaterials.empty()) sharedMaterials.emplace_back();
  // Renames the entries of sharedMaterials in place; the suffix test keeps repeated calls from
  // appending it twice.
  for (Material& m : sharedMaterials)
    if (!m.name.ends_with(kInstanceSuffix)) m.name += kInstanceSuffix;
  return sharedMaterials;
}

// Needs a game object, which GetWorldBounds checks first. The initial null mesh in the cache
// forces a computation on the first call.
void Renderer::WorldBox(const MeshData& m, Vec3& min, Vec3& max) const {
  const GameObject* g = gameObject();
  const uint64_t version = g->transformVersion();
  if (box_.transformVersion != version || box_.mesh != &m || box_.meshMin != m.boundsMin ||
      box_.meshMax != m.boundsMax) {
    Aabb box = TransformAabb({m.boundsMin, m.boundsMax}, g->localToWorldMatrix());
    box_ = {version, &m, m.boundsMin, m.boundsMax, box.min, box.max};
  }
  min = box_.min;
  max = box_.max;
}

bool Renderer::GetWorldBounds(Vec3& min, Vec3& max) const {
  Mesh m = mesh();
  if (!m || !gameObject()) return false;
  WorldBox(*m, min, max);
  return true;
}

void Renderer::Describe(TypeBuilder<Renderer>& b) {
  b.field("materials", &Renderer::sharedMaterials).property("isVisible", [](const Renderer& r) {
    return r.isVisible();
  });
}

}  // namespace engine
