#include "engine/ui/fill.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kTau = 6.283185307179586f;

FillPoint At(Vec2 rectMin, Vec2 rectMax, Vec2 uv) { return {rectMin + (rectMax - rectMin) * uv, uv}; }

// Where a ray from the centre of the unit square at `angle` (radians, 0 = +x,
// counter-clockwise) leaves it.
Vec2 SquareExit(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
  return {0.5f + c * t, 0.5f + s * t};
}

void Quad(const FillPoint& a, const FillPoint& b, const FillPoint& c, const FillPoint& d,
          std::vector<FillPoint>& out) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

void FillTriangles(Vec2 rectMin, Vec2 rectMax, const FillSpec& fill, std::vector<FillPoint>& out) {
  out.clear();
  const float a = Mathf::Clamp01(fill.amount);
  if (!(a > 0)) return;  // also rejects NaN
  switch (fill.method) {
    case FillMethod::Horizontal: {
      float u0 = fill.origin == 1 ? 1 - a : 0, u1 = fill.origin == 1 ? 1 : a;
      Quad(At(rectMin, rectMax, {u0, 0}), At(rectMin, rectMax, {u1, 0}), At(rectMin, rectMax, {u1, 1}),
           At(rectMin, rectMax, {u0, 1}), out);
      return;
    }
    case FillMethod::Vertical: {
      float v0 = fill.origin == 1 ? 1 - a : 0, v1 = fill.origin == 1 ? 1 : a;
      Quad(At(rectMin, rectMax, {0, v0}), At(rectMin, rectMax, {1, v0}), At(rectMin, rectMax, {1, v1}),
           At(rectMin, rectMax, {0, v1}), out);
      return;
    }
    case FillMethod::Radial360: {
      // Work on the unit square in uv space, then map; a sweep across the square's
      // corners keeps each corner as a vertex so the edges stay straight.
      static constexpr float kOriginAngle[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};
      const float start = kOriginAngle[((fill.origin % 4) + 4) % 4];
      const float dir = fill.clockwise ? -1.f : 1.f;
      const float sweep = a * kTau;
      // The rim: where the sweep starts, every corner it passes (at 45 + k*90
      // degrees), where it ends; then a fan of triangles from the centre.
      FillPoint rim[7];
      int n = 0;
      rim[n++] = At(rectMin, rectMax, SquareExit(start));
      float startMod = std::fmod(dir * start - kTau / 8, kTau / 4);
      if (startMod < 0) startMod += kTau / 4;
      for (float rel = kTau / 4 - startMod; rel < sweep - 1e-5f && n < 6; rel += kTau / 4)
        rim[n++] = At(rectMin, rectMax, SquareExit(start + dir * rel));
      rim[n++] = At(rectMin, rectMax, SquareExit(start + dir * sweep));
      const FillPoint centre = At(rectMin, rectMax, {0.5f, 0.5f});
      for (int i = 0; i + 1 < n; ++i) out.insert(out.end(), {centre, rim[i], rim[i + 1]});
      return;
    }
  }
}

float TrianglesArea(const std::vector<FillPoint>& triangles) {
  float area = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vec2 e1 = triangles[i + 1].position - triangles[i].position;
    Vec2 e2 = triangles[i + 2].position - triangles[i].position;
    area += std::fabs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
  }
  return area;
}

}  // namespace engine
