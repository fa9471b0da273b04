// RoadSet: a set of the active map's roads, one bit a road. The manager keeps two: the roads whose
// lanes hold records, and the roads with records of vehicles near enough to be placed in the scene
// (modes 0 to 2). The walks over the traffic visit only the roads of a set, still in road order, so
// a big city's empty or far roads cost nothing however few vehicles it has.
//
// A road is added whenever a record enters one of its lanes (or comes near); the walks take a road
// out when they find it has no such record any more, so leaving needs no bookkeeping: a road in a
// set may have just been left, but a road holding such a record is always in it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace game {

class RoadSet {
 public:
  // `roads` roads, none of them in the set.
  void Reset(int roads) {
    roads_ = std::max(roads, 0);
    words_.assign(static_cast<size_t>(roads_ + 63) / 64, 0);
  }
  void Clear() { std::fill(words_.begin(), words_.end(), 0); }
  int size() const { return roads_; }

  void Add(int road) {
    if (In(road)) words_[static_cast<size_t>(road) >> 6] |= Bit(road);
  }
  void Remove(int road) {
    if (In(road)) words_[static_cast<size_t>(road) >> 6] &= ~Bit(road);
  }
  bool Contains(int road) const {
    return In(road) && (words_[static_cast<size_t>(road) >> 6] & Bit(road)) != 0;
  }

  // The first road at or after `road` in the set; size() when there is none. Roads added ahead
  // of a walk in progress are found by it, as a walk over every road would reach them.
  int Next(int road) const {
    road = std::max(road, 0);
    while (road < roads_) {
      const uint64_t word = words_[static_cast<size_t>(road) >> 6] >> (road & 63);
      if (word) return std::min(roads_, road + std::countr_zero(word));
      road = (road | 63) + 1;
    }
    return roads_;
  }

 private:
  bool In(int road) const { return road >= 0 && road < roads_; }
  static uint64_t Bit(int road) { return uint64_t{1} << (road & 63); }

  int roads_ = 0;
  std::vector<uint64_t> words_;
};

}  // namespace game
