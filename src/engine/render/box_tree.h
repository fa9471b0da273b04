// BoxTree: a bounding-volume tree over boxes that do not move, built in one go (top-down, each
// node split at the median of its widest axis) and walked by the culling passes. Each leaf holds
// a few ids; a walk prunes whole subtrees by their box or by the layers their leaves hold, and
// hands the ids of the leaves it reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/culling.h"

namespace engine {

class BoxTree {
 public:
  struct Entry {
    Aabb box;
    uint32_t id;
    uint32_t layers = 0;  // a mask: bit l for layer l
  };

  // Replaces the tree by one over `entries` (reordered in place).
  void Build(std::vector<Entry>& entries);
  void Clear();
  size_t size() const { return ids_.size(); }
  // Adds `layers` to the mask of the leaf that holds `id` (built with `box`) and of the nodes
  // above it, so that a walk pruning by layer still reaches it.
  void AddLayers(uint32_t id, const Aabb& box, uint32_t layers);

  // Visits the ids of every leaf that `enter` lets in on the whole path from the root. Each subtree
  // carries a state word, `start` at the root: `enter(box, layers, state)` returns false to skip
  // the subtree (`layers`: every layer of its leaves), else it may narrow `state` (say, the tests
  // still to make) for everything below;
  // `visit(id, state)` gets the state its leaf was entered with.
  template <class Enter, class Visit>
  void Walk(uint32_t start, Enter&& enter, Visit&& visit) const {
    if (nodes_.empty()) return;
    struct Item {
      uint32_t node;
      uint32_t state;
    };
    Item stack[64];
    int top = 0;
    stack[top++] = {0, start};
    while (top > 0) {
      const Item it = stack[--top];
      const Node& n = nodes_[it.node];
      uint32_t state = it.state;
      if (!enter(n.box, n.layers, state)) continue;
      if (n.count > 0) {
        for (uint32_t i = n.first; i < n.first + n.count; ++i) visit(ids_[i], state);
      } else if (top + 2 <= 64) {
        stack[top++] = {n.first, state};      // right child
        stack[top++] = {it.node + 1, state};  // left child lies right after its parent
      }
    }
  }

 private:
  struct Node {
    Aabb box;
    uint32_t first = 0;  // leaf: first id; inner node: the right child
    uint32_t count = 0;  // ids of a leaf; 0 for an inner node
    uint32_t layers = 0;
  };
  uint32_t BuildRange(std::vector<Entry>& entries, uint32_t begin, uint32_t end, int depth);
  bool AddLayersBelow(uint32_t node, uint32_t id, const Aabb& box, uint32_t layers);

  std::vector<Node> nodes_;
  std::vector<uint32_t> ids_;
};

}  // namespace engine
