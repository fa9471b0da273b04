// Fill amounts clamp on every write and uncover the right part of the image
// for each fill method and origin.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

TEST(Fill, AmountIsClampedOnEveryWrite) {
  Engine e;
  Image* img = e.CreateObject("bar")->AddComponent<Image>();
  struct Case {
    // NaN needs its own row because it compares false with every number, so a clamp made of plain
    // comparisons can let it through. It has to end up as 0.
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {1.5f, 1}, {-0.2f, 0}, {NAN, 0}, {1, 1}, {0, 0}};
  for (auto c : cases) {
    img->SetFillAmount(c.in);
    EXPECT_EQ(img->fillAmount(), c.out) << c.in;
  }
  // Repeated draining never goes below zero (the fuel gauge runs 121 ticks of 0.0084).
  img->SetFillAmount(1);
  // 119 steps remove 0.9996 and leave about 0.0004, so step 120 would go below zero and must stop
  // at 0. Step 121 then starts from 0 and has to stay there.
  for (int i = 0; i < 121; ++i) img->SetFillAmount(img->fillAmount() - 0.0084f);
  EXPECT_EQ(img->fillAmount(), 0.f);
  // Through the registry, as a scene file or the console sets it.
  const FieldInfo* f = Image::StaticType().field("fillAmount");
  ASSERT_NE(f, nullptr);
  std::string error;
  // Setting 2.5 succeeds and is clamped to 1; an amount out of range is not reported as an error.
  ASSERT_TRUE(f->set(img, Value(2.5), error)) << error;
  EXPECT_EQ(img->fillAmount(), 1.f);
}

TEST(Fill, SimpleImagesIgnoreTheAmount) {
  Engine e;
  Image* img = e.CreateObject("bar")->AddComponent<Image>();
  img->SetFillAmount(0.3f);
  // The 0.3 is kept but has no effect until the type becomes Filled, when it shows up without
  // being set again.
  EXPECT_EQ(img->fill().amount, 1.f);
  img->imageType = ImageType::Filled;
  EXPECT_FLOAT_EQ(img->fill().amount, 0.3f);
}

struct Bounds {
  // The bounds start inside out so that the first point replaces both. With no points they stay
  // that way, so callers should check for an empty list first.
  Vec2 min{1e9f}, max{-1e9f}, centroid{0};
};
Bounds BoundsOf(const std::vector<FillPoint>& tris) {
  Bounds b;
  for (const auto& p : tris) {
    b.min = glm::min(b.min, p.position);
    b.max = glm::max(b.max, p.position);
  }
  float area = 0;
  // Each run of three points is one triangle, with no points shared between runs.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 a = tris[i].position, c = tris[i + 1].position, d = tris[i + 2].position;
    // Half the cross product of two edges is the area, and fabs makes the winding irrelevant. For
    // (0,0), (100,0), (0,100) it gives 5000.
    float w = std::fabs((c - a).x * (d - a).y - (c - a).y * (d - a).x) * 0.5f;
    // Weighting by area makes the centroid independent of how the shape is cut into triangles.
    b.centroid += (a + c + d) / 3.f * w;
    area += w;
  }
  if (area > 0) b.centroid /= area;
  return b;
}

TEST(Fill, MethodsUncoverTheRightPart) {
  // A 200 x 100 rectangle at (10, 20) for the linear fills, a 100 x 100 square for radial ones.
  struct Case {
    const char* what;
    FillSpec fill;
    float areaFraction;
    // The linear rows follow from the size: 0.25 of 200 is 50, giving x 10 to 60 from the left or
    // 160 to 210 from the right, and 0.6 of 100 is 60, giving y 20 to 80 from the bottom.
    Vec2 min, max;      // expected bounds (linear fills); ignored when min.x < 0
    Vec2 centroidSide;  // sign of (centroid - centre) per axis, 0 = don't care
  } cases[] = {
      {"horizontal from left", {FillMethod::Horizontal, 0, true, 0.25f}, 0.25f, {10, 20}, {60, 120}, {}},
      {"horizontal from right", {FillMethod::Horizontal, 1, true, 0.25f}, 0.25f, {160, 20}, {210, 120}, {}},
      {"vertical from bottom", {FillMethod::Vertical, 0, true, 0.6f}, 0.6f, {10, 20}, {210, 80}, {}},
      {"vertical from top", {FillMethod::Vertical, 1, true, 0.6f}, 0.6f, {10, 60}, {210, 120}, {}},
      {"radial full", {FillMethod::Radial360, 0, true, 1}, 1, {-1, 0}, {}, {0, 0}},
      {"radial half from bottom clockwise",
       {FillMethod::Radial360, 0, true, 0.5f},
       0.5f,
       {-1, 0},
       {},
       {-1, 0}},
      {"radial half from bottom counter-clockwise",
       {FillMethod::Radial360, 0, false, 0.5f},
       0.5f,
       {-1, 0},
       {},
       {1, 0}},
      {"radial quarter from top clockwise",
       {FillMethod::Radial360, 2, true, 0.25f},
       0.25f,
       {-1, 0},
       {},
       {1, 1}},
      {"radial eighth from right", {FillMethod::Radial360, 1, true, 0.125f}, 0.125f, {-1, 0}, {}, {1, -1}},
      {"radial three eighths from left",
       {FillMethod::Radial360, 3, true, 0.375f},
       0.375f,
       {-1, 0},
       {},
       {0, 1}},
      {"nothing", {FillMethod::Radial360, 0, true, 0}, 0, {-1, 0}, {}, {}},
      {"over-full clamps", {FillMethod::Horizontal, 0, true, 7}, 1, {10, 20}, {210, 120}, {}},
  };
  // One vector serves all the cases, so FillTriangles must replace its contents. The "nothing" row
  // depends on this, as it follows a case that left triangles behind.
  std::vector<FillPoint> tris;
  for (const auto& c : cases) {
    const bool radial = c.fill.method == FillMethod::Radial360;
    const Vec2 lo = radial ? Vec2(0, 0) : Vec2(10, 20), hi = radial ? Vec2(100, 100) : Vec2(210, 120);
    FillTriangles(lo, hi, c.fill, tris);
    const float full = (hi.x - lo.x) * (hi.y - lo.y);
    EXPECT_NEAR(TrianglesArea(tris) / full, c.areaFraction, 1e-4f) << c.what;
    if (c.areaFraction == 0) {
      EXPECT_TRUE(tris.empty()) << c.what;
      continue;
    }
    Bounds b = BoundsOf(tris);
    if (c.min.x >= 0) {
      EXPECT_NEAR(b.min.x, c.min.x, 1e-3f) << c.what;
      EXPECT_NEAR(b.min.y, c.min.y, 1e-3f) << c.what;
      EXPECT_NEAR(b.max.x, c.max.x, 1e-3f) << c.what;
      EXPECT_NEAR(b.max.y, c.max.y, 1e-3f) << c.what;
    }
    for (int axis = 0; axis < 2; ++axis) {
      // 50 is the middle of the radial square. A clockwise half from the bottom covers x 0 to 50,
      // so its centroid lies at 25 and d is -25. Linear rows leave both sides at 0 and skip these
      // checks.
      const float side = c.centroidSide[axis], d = b.centroid[axis] - 50;
      if (side > 0) {
        EXPECT_GT(d, 1) << c.what << " axis " << axis;
      } else if (side < 0) {
        EXPECT_LT(d, -1) << c.what << " axis " << axis;
      }
    }
    // Texture coordinates follow the positions.
    for (const auto& p : tris) {
      // Coordinates span the whole rectangle, not the filled part: a quarter fill from the left
      // ends at u 0.25, so the image is uncovered rather than squeezed.
      EXPECT_NEAR(p.uv.x, (p.position.x - lo.x) / (hi.x - lo.x), 1e-4f) << c.what;
      EXPECT_NEAR(p.uv.y, (p.position.y - lo.y) / (hi.y - lo.y), 1e-4f) << c.what;
    }
  }
}

}  // namespace
}  // namespace engine
