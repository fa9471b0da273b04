#include "game/traffic/lane_record_pool.h"

#include <algorithm>
#include <cstdint>

#include "game/traffic/records.h"

namespace game {

namespace {
// A list made anew around other storage: assignment would keep the old storage, since a list keeps
// its allocator when assigned to.
template <class T>
void Replace(std::pmr::vector<T>& list, std::pmr::vector<T>&& with) {
  std::destroy_at(&list);
  std::construct_at(&list, std::move(with));
}
}  // namespace

void LaneRecordPool::Rehouse(MapTrafficData& map, size_t minRecords) {
  // Road after road: its lanes, then their records, so the lane step reads one stream.
  for (TrafficRoadData& road : map.RoadData) {
    std::pmr::vector<TrafficLaneData> lanes(this);
    lanes.reserve(road.Lanes.size());
    for (TrafficLaneData& lane : road.Lanes) lanes.push_back(std::move(lane));
    Replace(road.Lanes, std::move(lanes));
    for (TrafficLaneData& lane : road.Lanes) {
      std::pmr::vector<AIVehicleLaneData> records(this);
      records.reserve(std::max(minRecords, lane.ActiveAIVehicles.size()));
      records.assign(lane.ActiveAIVehicles.begin(), lane.ActiveAIVehicles.end());
      Replace(lane.ActiveAIVehicles, std::move(records));
    }
  }
}

void* LaneRecordPool::do_allocate(size_t bytes, size_t align) {
  if (void*& head = FreedHead(bytes)) {
    void* p = head;
    head = *static_cast<void**>(p);
    return p;
  }
  auto fits = [&] {
    if (!next_) return false;
    size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
    if (static_cast<size_t>(end_ - next_) < pad + bytes) return false;
    next_ += pad;
    return true;
  };
  if (!fits()) {
    size_t size = std::max(blockBytes_, bytes + align);
    blocks_.push_back(std::make_unique<std::byte[]>(size));
    next_ = blocks_.back().get();
    end_ = next_ + size;
    fits();
  }
  void* p = next_;
  next_ += bytes;
  return p;
}

void*& LaneRecordPool::FreedHead(size_t bytes) {
  for (auto& [size, head] : freed_)
    if (size == bytes) return head;
  return freed_.emplace_back(bytes, nullptr).second;
}

// A range given back holds the link to the next free range of its size.
void LaneRecordPool::do_deallocate(void* p, size_t bytes, size_t) {
  if (bytes < sizeof(void*)) return;
  void*& head = FreedHead(bytes);
  *static_cast<void**>(p) = head;
  head = p;
}

}  // namespace game
