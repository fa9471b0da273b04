// LaneRecordPool: one block of memory for the lane records of a map, lane after lane in road
// order, so the lane step reads its records front to back instead of hopping between thousands
// of small heap blocks. Every lane's `ActiveAIVehicles` list is an ordinary list whose storage is
// a range of the pool; a list that outgrows its range moves to the pool's tail, and a list given
// back leaves its range for the next list of the same size. Copies of a lane made outside the
// manager take their storage from the heap as usual.
//
// The manager builds a fresh pool each time it activates a map (Rehouse), which puts the ranges
// back in lane order; old pools live on with the manager, since a list moved out of the map may
// still hold storage in them.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

namespace game {

struct MapTrafficData;

class LaneRecordPool : public std::pmr::memory_resource {
 public:
  explicit LaneRecordPool(size_t blockBytes) : blockBytes_(blockBytes) { freed_.reserve(32); }
  LaneRecordPool(const LaneRecordPool&) = delete;
  LaneRecordPool& operator=(const LaneRecordPool&) = delete;

  // Moves every lane list of `map` into this pool, lane after lane, each with room for at least
  // `minRecords` records (and for as many as it holds).
  void Rehouse(MapTrafficData& map, size_t minRecords);

 private:
  void* do_allocate(size_t bytes, size_t align) override;
  void do_deallocate(void* p, size_t bytes, size_t align) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  size_t blockBytes_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;  // free tail of the last block
  std::byte* end_ = nullptr;
  void*& FreedHead(size_t bytes);
  // By size, the last range given back, linked to the others. Lists grow by doubling, so there
  // are few sizes.
  std::vector<std::pair<size_t, void*>> freed_;
};

}  // namespace game
