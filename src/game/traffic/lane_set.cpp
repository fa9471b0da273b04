/*
 * Lays out one bit per lane of a map, all cleared.
 */
#include "game/traffic/lane_set.h"

#include "game/traffic/records.h"

namespace game {

void LaneSet::Reset(const MapTrafficData& map) {
  roadFirst_.assign(1, 0);
  laneRoad_.clear();
  for (const TrafficRoadData& road : map.RoadData) {
    // This road's end is pushed only afterwards, so size minus one is still its index.
    laneRoad_.insert(laneRoad_.end(), road.Lanes.size(), static_cast<int32_t>(roadFirst_.size() - 1));
    roadFirst_.push_back(roadFirst_.back() + static_cast<int64_t>(road.Lanes.size()));
  }
  // Rounds up: 65 lanes take two words.
  words_.assign(static_cast<size_t>((roadFirst_.back() + 63) / 64), 0);
}

}  // namespace game
