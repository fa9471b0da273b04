// LaneSet: a set of the active map's lanes, one bit a lane in map order (road after road). The
// manager keeps two: the lanes that hold records, and the lanes that hold records of vehicles near
// enough to be placed in the scene (modes 0 to 2). The walks over the traffic visit only the lanes
// of a set, still in lane order, so a big city's empty or far lanes cost nothing however few
// vehicles it has.
//
// A lane is added whenever a record enters it (or comes near); the walks take a lane out when they
// find it has no such record any more, so leaving needs no bookkeeping: a lane in a set may have
// just been left, but a lane holding such a record is always in it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace game {

struct MapTrafficData;

class LaneSet {
 public:
  // Takes the shape of `map` (its roads and their lane counts), with no lane in the set.
  void Reset(const MapTrafficData& map);
  void Clear() { std::fill(words_.begin(), words_.end(), 0); }

  // Lane `lane` of road `road`; out of range does nothing.
  void Add(int road, int lane) {
    if (const int64_t i = Index(road, lane); i >= 0) Add(i);
  }
  void Remove(int road, int lane) {
    if (const int64_t i = Index(road, lane); i >= 0) Remove(i);
  }
  bool Contains(int road, int lane) const {
    const int64_t i = Index(road, lane);
    return i >= 0 && Contains(i);
  }

  // Lanes by their place in map order: road r's lanes are First(r) .. First(r + 1) - 1. These take
  // indices the caller knows to be in range.
  int64_t First(int road) const { return roadFirst_[road]; }
  void Add(int64_t i) { words_[i >> 6] |= uint64_t{1} << (i & 63); }
  void Remove(int64_t i) { words_[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
  bool Contains(int64_t i) const { return (words_[i >> 6] >> (i & 63) & 1) != 0; }
  // The first lane in the set in [from, end), or `end`.
  int64_t Next(int64_t from, int64_t end) const {
    while (from < end) {
      const uint64_t word = words_[from >> 6] >> (from & 63);
      if (word) return std::min(end, from + std::countr_zero(word));
      from = (from | 63) + 1;
    }
    return end;
  }

  // The first road at or after `road` with a lane in the set; roads() when there is none.
  int NextRoad(int road) const {
    if (road < 0) road = 0;
    if (road >= roads()) return roads();
    const int64_t i = Next(roadFirst_[road], roadFirst_.back());
    return i < roadFirst_.back() ? laneRoad_[i] : roads();
  }
  // Calls visit(lane) for the lanes of `road` below `laneLimit` in the set, in lane order. Lanes
  // added during the walk ahead of the lane being visited are visited too, as a walk over every
  // lane would reach them.
  template <class F>
  void ForEachInRoad(int road, int laneLimit, F&& visit) const {
    if (road < 0 || road >= roads()) return;
    const int64_t first = roadFirst_[road];
    const int64_t end = first + std::clamp<int64_t>(laneLimit, 0, roadFirst_[road + 1] - first);
    for (int64_t i = Next(first, end); i < end; i = Next(i + 1, end)) visit(static_cast<int>(i - first));
  }
  // Calls visit(road, lane) for every lane in the set of the first `roadLimit` roads, in map order.
  template <class F>
  void ForEach(int roadLimit, F&& visit) const {
    for (int r = NextRoad(0); r < std::min(roadLimit, roads()); r = NextRoad(r + 1))
      ForEachInRoad(r, static_cast<int>(roadFirst_[r + 1] - roadFirst_[r]),
                    [&](int lane) { visit(r, lane); });
  }

  int roads() const { return static_cast<int>(roadFirst_.size()) - 1; }

 private:
  int64_t Index(int road, int lane) const {
    if (road < 0 || road >= roads() || lane < 0 || lane >= roadFirst_[road + 1] - roadFirst_[road]) return -1;
    return roadFirst_[road] + lane;
  }
  std::vector<int64_t> roadFirst_{0};  // index of each road's first lane, and the lane count last
  std::vector<int32_t> laneRoad_;      // by lane index: its road
  std::vector<uint64_t> words_;
};

}  // namespace game
