// BoxTree: a bounding-volume tree over boxes that do not move, built in one go (top-down, each
// node split at the median of its widest axis) and walked by the culling passes. Each leaf holds
// a few ids; a walk prunes whole subtrees by their box and hands the ids of the leaves it reaches.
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
  };

  // Replaces the tree by one over `entries` (reordered in place).
  void Build(std::vector<Entry>& entries);
  void Clear();
  size_t size() const { return ids_.size(); }

  // Visits the ids of every leaf whose box `enter(box)` accepts on the whole path from the root.
  // `enter` returns 0 to skip the subtree, 1 to go in and test further, 2 to take the whole
  // subtree without more tests; `visit(id, tested)` says which (tested = false means taken whole).
  template <class Enter, class Visit>
  void Walk(Enter&& enter, Visit&& visit) const {
    if (nodes_.empty()) return;
    struct Item {
      uint32_t node;
      bool whole;
    };
    Item stack[64];
    int top = 0;
    stack[top++] = {0, false};
    while (top > 0) {
      const Item it = stack[--top];
      const Node& n = nodes_[it.node];
      bool whole = it.whole;
      if (!whole) {
        const int verdict = enter(n.box);
        if (verdict == 0) continue;
        whole = verdict == 2;
      }
      if (n.count > 0) {
        for (uint32_t i = n.first; i < n.first + n.count; ++i) visit(ids_[i], !whole);
      } else if (top + 2 <= 64) {
        stack[top++] = {n.first, whole};      // right child
        stack[top++] = {it.node + 1, whole};  // left child lies right after its parent
      }
    }
  }

 private:
  struct Node {
    Aabb box;
    uint32_t first = 0;  // leaf: first id; inner node: the right child
    uint32_t count = 0;  // ids of a leaf; 0 for an inner node
  };
  uint32_t BuildRange(std::vector<Entry>& entries, uint32_t begin, uint32_t end, int depth);

  std::vector<Node> nodes_;
  std::vector<uint32_t> ids_;
};

}  // namespace engine
