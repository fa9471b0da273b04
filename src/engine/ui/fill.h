// Geometry of a partly filled image: the part of a rectangle that a fill
// amount uncovers, as triangles with texture coordinates, for the three fill
// methods. Pure functions, so they are tested without drawing.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
}  // namespace engine
LS_ENUM(engine::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace engine {

// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left (the direction from the centre).
struct FillSpec {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  bool clockwise = true;  // Radial360 only
  float amount = 1;       // clamped to 0..1
};

struct FillPoint {
  Vec2 position;  // in the rectangle's space
  Vec2 uv;        // 0..1 across the rectangle (v = 0 at the bottom)
};

// The uncovered part as triangles (three points each) replacing `out`; empty when nothing shows.
void FillTriangles(Vec2 rectMin, Vec2 rectMax, const FillSpec& fill, std::vector<FillPoint>& out);

// Total area of triangles as FillTriangles gives them.
float TrianglesArea(const std::vector<FillPoint>& triangles);

}  // namespace engine
