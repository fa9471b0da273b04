// The minimap's picture holds the streets and the water where they lie in the world, and is
// drawn again for another city's streets; the map follows the bike, turns its arrow, shows the
// dots it is given, and points at an objective off the map from the right edge.
#include "kit/minimap.h"

#include <cmath>

#include "bike_fixture.h"
#include "engine/core/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_rect.h"

using namespace engine;

namespace test {
namespace {

class Map : public BikeTest {
 protected:
  Map() {
    area = Ui("Area", nullptr, {200, 200});
    streets = Ui("Streets", area, {200, 200});
    streets->AddComponent<RawImage>();
    dots = Ui("Dots", area, {200, 200});
    objective = Ui("Objective", area, {14, 14});
    objective->AddComponent<Image>();
    arrow = Ui("EdgeArrow", area, {16, 16});
    arrow->AddComponent<Image>();
    marker = Ui("Marker", area, {18, 18});
    marker->AddComponent<Image>();
    target = e.CreateObject("Bike");
    map = e.CreateObject("MiniMap")->AddComponent<kit::MiniMap>();
    map->mapArea = area;
    map->streets = streets;
    map->dots = dots;
    map->objectiveMarker = objective;
    map->edgeArrow = arrow;
    map->marker = marker;
    map->viewMetres = 200;  // one canvas unit a metre
    map->metresPerPixel = 1;
    map->SetTarget(target);
  }
  GameObject* Ui(const char* name, GameObject* parent, Vec2 size) {
    GameObject* g = e.CreateObject(name, parent);
    g->AddComponent<UiRect>()->sizeDelta = size;
    return g;
  }
  GameObject* Box(const char* layer, Vec3 at, Vec3 size) {
    GameObject* g = e.CreateObject(layer);
    g->layer = Layers::NameToLayer(layer);
    g->SetPosition(at);
    g->SetLocalScale(size);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    return g;
  }
  // The picture's colour at a world point.
  uint32_t At(float x, float z) const {
    const Vec2 p = map->frame().Pixel({x, z});
    return map->picture()->PixelAt(int(p.x), int(p.y));
  }
  Vec2 Position(GameObject* g) const { return g->GetComponent<UiRect>()->anchoredPosition; }
  // Where the arrow's tip points, on the screen (x right, y up).
  static Vec2 Pointing(GameObject* g) {
    const Vec3 up = g->localRotation() * Vec3(0, 1, 0);
    return {up.x, up.y};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(0.02f);
  }

  GameObject *area, *streets, *dots, *objective, *arrow, *marker, *target;
  kit::MiniMap* map;
};

TEST_F(Map, PictureHoldsStreetsOverWaterAndFollowsACitySwitch) {
  Box("Road", {0, 0, 0}, {10, 0.1f, 100});  // a street running north
  GameObject* cross = Box("Road", {0, 0, 30}, {80, 0.1f, 8});
  Box("Water", {30, 0, 30}, {20, 0.1f, 20});  // the cross street bridges it
  map->Rebuild();
  ASSERT_TRUE(map->picture());
  const uint32_t road = kit::PackRgba(map->roadColor), water = kit::PackRgba(map->waterColor),
                 ground = kit::PackRgba(map->groundColor);
  EXPECT_EQ(map->roadCount(), 2);
  EXPECT_EQ(At(0, -40), road) << "the street, far south";
  EXPECT_EQ(At(3, 45), road) << "the street, far north";
  EXPECT_EQ(At(-30, 30), road) << "the cross street";
  EXPECT_EQ(At(12, 30), road);
  EXPECT_EQ(At(33, 36), water);
  EXPECT_EQ(At(30, 30), road) << "the bridge lies over the water";
  EXPECT_EQ(At(20, -20), ground) << "between the streets";
  const Vec2 north = map->frame().Pixel({0, 45}), south = map->frame().Pixel({0, -45});
  EXPECT_LT(north.y, south.y) << "north is the picture's top row";
  EXPECT_EQ(streets->GetComponent<RawImage>()->texture().pixels, map->picture());

  cross->SetActive(false);  // another city's streets
  Frames(60);
  EXPECT_EQ(map->roadCount(), 1);
  EXPECT_EQ(At(12, 30), ground) << "where the cross street was";
}

TEST_F(Map, FollowsTheBikeTurnsItsArrowAndShowsTheDotsOnIt) {
  Box("Road", {0, 0, 0}, {10, 0.1f, 400});
  target->SetPosition({0, 0, 50});
  target->SetEulerAngles({0, 90, 0});  // heading east
  map->dotSource = [](std::vector<Vec3>& out) { out = {{20, 0, 60}, {0, 0, 400}, {-30, -10000, 50}}; };
  Frames(2);
  EXPECT_NEAR(Position(marker).x, 100, 0.01f);
  EXPECT_NEAR(Position(marker).y, 100, 0.01f);
  EXPECT_NEAR(Pointing(marker).x, 1, 1e-3f) << "the arrow points east";
  // The window of the picture shown is 200 m wide around the bike.
  const Vec4 uv = streets->GetComponent<RawImage>()->uvRect;
  const Vec2 span = map->frame().span();
  EXPECT_NEAR(uv.z * span.x, 200, 0.5f);
  EXPECT_NEAR(map->frame().min.x + (uv.x + uv.z / 2) * span.x, 0, 0.5f);
  EXPECT_NEAR(map->frame().min.y + (uv.y + uv.w / 2) * span.y, 50, 0.5f);

  int shown = 0;
  for (GameObject* d : dots->children())
    if (d->activeSelf()) {
      ++shown;
      EXPECT_NEAR(Position(d).x, 120, 0.01f);
      EXPECT_NEAR(Position(d).y, 110, 0.01f);
    }
  EXPECT_EQ(shown, 1) << "a vehicle off the map and one parked below the city stay hidden";
}

TEST_F(Map, PointsFromTheEdgeAtAnObjectiveOffTheMap) {
  GameObject* goal = e.CreateObject("Goal");
  map->SetObjective(goal);
  struct Case {
    Vec3 at;
    bool onMap;
    Vec2 edge;      // where the arrow sits (when off the map)
    Vec2 pointing;  // the arrow's direction
  } cases[] = {
      {{30, 0, 40}, true, {}, {}},
      {{500, 0, 0}, false, {190, 100}, {1, 0}},                 // east
      {{0, 0, -800}, false, {100, 10}, {0, -1}},                // south
      {{-300, 0, 300}, false, {10, 190}, {-0.7071f, 0.7071f}},  // north-west
  };
  for (const Case& c : cases) {
    goal->SetPosition(c.at);
    Frames(1);
    EXPECT_EQ(objective->activeSelf(), c.onMap) << c.at.x << ", " << c.at.z;
    EXPECT_EQ(arrow->activeSelf(), !c.onMap);
    if (c.onMap) {
      EXPECT_NEAR(Position(objective).x, 130, 0.01f);
      EXPECT_NEAR(Position(objective).y, 140, 0.01f);
      continue;
    }
    EXPECT_NEAR(Position(arrow).x, c.edge.x, 0.01f) << c.at.x << ", " << c.at.z;
    EXPECT_NEAR(Position(arrow).y, c.edge.y, 0.01f);
    EXPECT_NEAR(Pointing(arrow).x, c.pointing.x, 1e-3f);
    EXPECT_NEAR(Pointing(arrow).y, c.pointing.y, 1e-3f);
  }
  goal->SetActive(false);  // reached
  Frames(1);
  EXPECT_FALSE(objective->activeSelf());
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
}  // namespace test
