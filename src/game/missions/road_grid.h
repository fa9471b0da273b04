// The streets of the city being ridden, as a level object sees them: the road boxes (layer
// "Road") of the active city, and where a point meant for "a road near here" lands on them.
// Mission content is authored as offsets from the city's spawn point and lands on whichever
// city is active, so one template plays in every city. Offsets are drawn on the street grid of
// content/missions/street_grid.json (the content tools check against the same file) and
// stretched to the active city's own street spacing.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game::missions {

struct RoadBox {
  engine::Vec2 min, max;  // footprint, world x and z
  float top = 0;          // height of the surface
  bool alongZ() const { return max.y - min.y >= max.x - min.x; }
};

struct RoadGrid {
  static constexpr const char* kGridFile = "missions/street_grid.json";
  static constexpr float kDefaultPitch = 50;  // when the grid file cannot be read
  std::vector<RoadBox> roads;
  engine::Vec3 origin{0};  // the city's spawn point
  float stretch = 1;       // the city's street spacing over the authored pitch

  // The active city's roads and spawn point; empty when there is no ride.
  static RoadGrid Active();
  static RoadGrid Of(const engine::GameObject* city, engine::Vec3 origin);
  // The street spacing content is authored on, from kGridFile under `contentRoot`; kDefaultPitch
  // with a logged error when the file is missing or wrong.
  static float AuthoredPitch(const std::filesystem::path& contentRoot);
  // The centre line of the nearest road, `height` above its surface.
  engine::Vec3 OnRoad(engine::Vec3 offset) const;
  // The nearest crossing: a square slab where streets meet.
  engine::Vec3 AtCrossing(engine::Vec3 offset) const;
  // The next corner of a route that has reached the crossing at `from`: the crossing (or, for a
  // plain point, the place on a street) nearest `offset` that a straight run of streets leads
  // to from there, so a car driving corner to corner never cuts across a block. Where no street
  // leaves `from`, the same as AtCrossing or OnRoad. `heading`: the way the route arrived at
  // `from`; it does not turn back that way while another street leads on (a car cannot U-turn
  // in one lane).
  engine::Vec3 AlongStreetFrom(engine::Vec3 from, engine::Vec3 offset, bool crossing,
                               engine::Vec2 heading = engine::Vec2(0)) const;

 private:
  engine::Vec3 NearestOnRoad(engine::Vec3 p, float height) const;
};

}  // namespace game::missions
