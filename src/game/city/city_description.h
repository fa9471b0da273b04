// A city as a designer describes it (content/cities/*.json): the street layout, blocks,
// buildings, parks, water and bridges, hills and ramps, props, spawn and respawn points and
// the seed. Parsing checks every value; a bad file is refused with its name and the place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game::city {

enum class Layout { Grid, Ring };
enum class Style { LowPoly, Mega, Harbour, Hill };
enum class Heading { East, West, North, South };  // +X, -X, +Z, -Z

struct BlockRect {  // blocks min..max inclusive, in block coordinates
  int minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  bool Contains(int bx, int bz) const { return bx >= minX && bx <= maxX && bz >= minZ && bz <= maxZ; }
};

struct StreetLine {    // the whole street along grid line `line`
  bool alongX = true;  // runs along X (at z = line) or along Z (at x = line)
  int line = 0;
};

struct Hill {
  engine::Vec2 center{0};  // metres, x and z, from the city's centre
  float radius = 100;
  float height = 10;
};

struct Ramp {
  int blockX = 0, blockZ = 0;  // in a park block
  float heading = 0;           // degrees about Y
  float length = 10, width = 5, height = 2;
};

struct RoadPoint {  // a point on the street leaving node (x, z) in `heading`
  int nodeX = 0, nodeZ = 0;
  Heading heading = Heading::East;
};

struct CityDescription {
  std::string file;  // content path it came from
  std::string name;
  uint32_t seed = 1;
  Style style = Style::LowPoly;
  Layout layout = Layout::Grid;
  int blocksX = 4, blocksZ = 4;
  float blockSize = 60;  // metres between road edges
  int lanesPerDirection = 1;
  float laneWidth = 3.5f;
  float pavementWidth = 3;
  int lotsPerSide = 3;  // buildings stand on the outer lots of a lots x lots grid per block
  float minHeight = 6, maxHeight = 30;
  float density = 0.9f;   // chance that a lot is built on
  float centreBoost = 1;  // heights near the centre are multiplied up to this
  std::vector<BlockRect> parks;
  float parkChance = 0;  // further random park blocks
  std::vector<BlockRect> water;
  std::vector<StreetLine> bridges;
  std::vector<Hill> hills;
  float terraceStep = 0;  // hill heights snap to this (0: smooth)
  std::vector<Ramp> ramps;
  int props = 0;
  float treeSpacing = 0;   // metres between pavement trees (0: none)
  float lightSpacing = 0;  // metres between street lights (0: none)
  RoadPoint spawn;         // bikes are created unturned, facing north (+Z): spawn on a street heading north
  std::vector<RoadPoint> respawns;

  float roadWidth() const { return 2.0f * static_cast<float>(lanesPerDirection) * laneWidth; }
  float pitch() const { return blockSize + roadWidth(); }  // node to node
};

// Parses `text` read from content path `file`; nullopt with `error` = "file: place: problem".
std::optional<CityDescription> ParseCityDescription(const std::string& file, const std::string& text,
                                                    std::string& error);
// Reads and parses a description under the content root (same errors, or "file: cannot read").
std::optional<CityDescription> LoadCityDescription(const std::string& contentRoot, const std::string& file,
                                                   std::string& error, std::string* text = nullptr);

}  // namespace game::city
