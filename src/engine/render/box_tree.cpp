/*
 * Stores a box tree as one flat node array and one flat id array, and widens layer masks in a
 * built tree. Nodes lie in preorder, so a left child directly follows its parent and only the
 * right child's index is kept. Ids are appended as leaves are made, which gives each leaf one
 * contiguous run. AddLayers changes masks only; boxes and structure stay as Build left them.
 */
#include "engine/render/box_tree.h"

#include <algorithm>

namespace engine {

namespace {
constexpr uint32_t kLeafSize = 8;
constexpr int kMaxDepth = 48;  // the walk's stack holds a path of 64
}  // namespace

void BoxTree::Clear() {
  nodes_.clear();
  ids_.clear();
}

void BoxTree::Build(std::vector<Entry>& entries) {
  Clear();
  if (entries.empty()) return;
  nodes_.reserve(entries.size() / 2 + 1);
  ids_.reserve(entries.size());
  BuildRange(entries, 0, uint32_t(entries.size()), 0);
}

uint32_t BoxTree::BuildRange(std::vector<Entry>& entries, uint32_t begin, uint32_t end, int depth) {
  const uint32_t index = uint32_t(nodes_.size());
  // The slot is taken before recursing so that the children land after it. Write through
  // nodes_[index], not a held reference: the recursion grows nodes_ and may reallocate it.
  nodes_.emplace_back();
  Aabb box = entries[begin].box;
  Vec3 cmin = box.center(), cmax = cmin;
  uint32_t layers = entries[begin].layers;
  for (uint32_t i = begin + 1; i < end; ++i) {
    layers |= entries[i].layers;
    box.min = glm::min(box.min, entries[i].box.min);
    box.max = glm::max(box.max, entries[i].box.max);
    const Vec3 c = entries[i].box.center();
    cmin = glm::min(cmin, c);
    cmax = glm::max(cmax, c);
  }
  nodes_[index].box = box;
  nodes_[index].layers = layers;
  if (end - begin <= kLeafSize || depth >= kMaxDepth) {
    nodes_[index].first = uint32_t(ids_.size());
    nodes_[index].count = end - begin;
    for (uint32_t i = begin; i < end; ++i) ids_.push_back(entries[i].id);
    return index;
  }
  const Vec3 spread = cmax - cmin;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  // Splitting by count halves the range even when all centres coincide: 20 entries give 10 and 10,
  // then four leaves of 5.
  const uint32_t mid = begin + (end - begin) / 2;
  std::nth_element(entries.begin() + begin, entries.begin() + mid, entries.begin() + end,
                   [axis](const Entry& a, const Entry& b) {
                     // Twice the centre sorts the same as the centre, without the halving.
                     return a.box.min[axis] + a.box.max[axis] < b.box.min[axis] + b.box.max[axis];
                   });
  BuildRange(entries, begin, mid, depth + 1);  // lands at index + 1
  const uint32_t right = BuildRange(entries, mid, end, depth + 1);
  nodes_[index].first = right;
  return index;
}

void BoxTree::AddLayers(uint32_t id, const Aabb& box, uint32_t layers) {
  if (!nodes_.empty()) AddLayersBelow(0, id, box, layers);
}

// Only subtrees whose box holds `box` can have its leaf; the path is as deep as the walk's.
bool BoxTree::AddLayersBelow(uint32_t node, uint32_t id, const Aabb& box, uint32_t layers) {
  Node& n = nodes_[node];
  if (glm::any(glm::lessThan(box.min, n.box.min)) || glm::any(glm::greaterThan(box.max, n.box.max)))
    return false;
  bool found;
  if (n.count > 0) {
    const auto first = ids_.begin() + n.first, last = first + n.count;
    found = std::find(first, last, id) != last;
  } else {
    found = AddLayersBelow(node + 1, id, box, layers) || AddLayersBelow(n.first, id, box, layers);
  }
  // Masks widen as the recursion returns, so only the path down to the id changes.
  if (found) n.layers |= layers;
  return found;
}

}  // namespace engine
