/*
 * Hands each Object a slot in one global table and checks handles against it, reusing freed slots
 * last in, first out.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{1};  // slot 0 stands for "none"
  std::vector<uint32_t> free;
  uint32_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[handle_.index];
  s.object = nullptr;
  // Bumped before the slot is reused: if slot 3 is freed at generation 1, its next owner gets {3,
  // 2}, and Resolve on the old {3, 1} finds a mismatch and returns nullptr.
  ++s.generation;
  t.free.push_back(handle_.index);
  --t.live;
}

Object* Object::Resolve(Handle h) {
  if (!h) return nullptr;
  Table& t = table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

uint32_t Object::LiveCount() { return table().live; }

}  // namespace engine
