// LaneRecordPool: one block of memory for the lanes and lane records of a map, road after road
// (its lanes, then their records), so the lane step reads them front to back instead of hopping
// between thousands of small heap blocks. Every road's `Lanes` and every lane's `ActiveAIVehicles`
// is an ordinary list whose storage is a range of the pool; a list that outgrows its range moves
// to the pool's tail, and a range given back is reused by the next list of the same size. Copies
// of a map made outside the manager take their storage from the heap as usual.
//
// The manager builds a fresh pool each time it activates a map (Rehouse), which puts the ranges
// back in order, and drops the pools no list draws on any more.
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
