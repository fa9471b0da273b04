// What the generator makes of a description before it becomes scene objects: static pieces
// (roads, blocks, buildings, street furniture, water), loose props, the spawn and respawn
// points and the lane graph. Deterministic: the same description (and detail level) always
// gives the same plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/city/city_description.h"
#include "game/city/lane_graph.h"

namespace game::city {

// Bumped whenever the same description would generate a different city.
inline constexpr int kGeneratorVersion = 3;

enum class Group { Ground, Roads, Blocks, Buildings, Water, Furniture, Ramps, Edge };
enum class Collision { None, Box, Mesh, Trigger };

struct Piece {
  Group group = Group::Blocks;
  std::string name;
  std::string mesh = "box";  // a built-in shape
  engine::Vec3 position{0};
  engine::Vec3 rotation{0};  // Euler degrees
  engine::Vec3 scale{1};
  std::string material;  // material name, also its look
  engine::Color color{1, 1, 1, 1};
  std::string texture;  // content path or ""
  std::string layer = "Default";
  std::string tag;
  Collision collision = Collision::None;
  engine::Vec3 colliderSize{1};  // in mesh units (the cylinder is 2 tall)
  bool drivable = false;
  bool visible = true;  // false: a collider or trigger with nothing drawn
  bool operator==(const Piece&) const = default;
};

struct Prop {
  std::string name;
  std::string mesh;
  engine::Vec3 position{0};
  float yaw = 0;
  engine::Vec3 scale{1};
  engine::Vec3 colliderSize{1};
  engine::Color color{1, 1, 1, 1};
  std::string material;
  float mass = 10;
  bool operator==(const Prop&) const = default;
};

struct Marker {
  engine::Vec3 position{0};
  float yaw = 0;  // degrees, facing along the street
  bool operator==(const Marker&) const = default;
};

struct CityPlan {
  std::string name;
  engine::Vec3 boundsMin{0}, boundsMax{0};  // the streets' extent
  // Where riding is allowed, x and z: up to the city's edge (a wall, the sea, a bank). Beyond
  // it every place is a "Water" trigger, so a bike that gets out is brought back to a respawn
  // point the way a fall into the harbour is.
  engine::Vec2 playMin{0}, playMax{0};
  bool InPlayArea(engine::Vec3 p) const {
    return p.x >= playMin.x && p.x <= playMax.x && p.z >= playMin.y && p.z <= playMax.y;
  }
  std::vector<Piece> pieces;
  std::vector<Prop> props;
  LaneGraph lanes;
  Marker spawn;
  std::vector<Marker> respawns;
  int buildings = 0;
  bool operator==(const CityPlan&) const = default;  // the same city, to the last bit
};

// Detail level 1..4 thins trees and street lights (4: all of them). nullopt with `error`
// ("file: place: problem") when the description asks for something the city cannot hold.
std::optional<CityPlan> GenerateCityPlan(const CityDescription& d, int detail, std::string& error);

}  // namespace game::city
