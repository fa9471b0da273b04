// The minimap draws the roads that are on now and puts the marker at the target, turned to its
// heading; a city switch (other roads) redraws it.
#include "kit/minimap.h"

#include "bike_fixture.h"
#include "engine/core/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_rect.h"

using namespace engine;

namespace test {
namespace {

class Map : public BikeTest {
 protected:
  Map() {
    area = e.CreateObject("Area");
    auto* r = area->AddComponent<UiRect>();
    r->sizeDelta = {200, 200};
    marker = e.CreateObject("Marker", area);
    marker->AddComponent<UiRect>();
    target = e.CreateObject("Bike");
    map = e.CreateObject("MiniMap")->AddComponent<kit::MiniMap>();
    map->mapArea = area;
    map->marker = marker;
    map->SetTarget(target);
  }
  GameObject* Road(Vec3 at, Vec3 size) {
    GameObject* g = e.CreateObject("Road");
    g->layer = Layers::NameToLayer("Road");
    g->SetPosition(at);
    g->SetLocalScale(size);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    return g;
  }
  GameObject *area, *marker, *target;
  kit::MiniMap* map;
};

TEST_F(Map, RoadsAndMarker) {
  Road({0, 0, 0}, {10, 0.1f, 100});
  GameObject* cross = Road({0, 0, 0}, {100, 0.1f, 10});
  map->Rebuild();
  EXPECT_EQ(map->roadCount(), 2);
  Vec2 centre = map->MapPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 100, 0.01f);
  EXPECT_NEAR(centre.y, 100, 0.01f);
  Vec2 corner = map->MapPoint({50, 0, 50});
  EXPECT_NEAR(corner.x, 200, 0.01f);
  EXPECT_NEAR(corner.y, 200, 0.01f) << "north is up";

  target->SetPosition({25, 0, -25});
  target->SetEulerAngles({0, 90, 0});  // heading east
  e.Frame(0.02f);
  auto* rect = marker->GetComponent<UiRect>();
  EXPECT_NEAR(rect->anchoredPosition.x, 150, 0.01f);
  EXPECT_NEAR(rect->anchoredPosition.y, 50, 0.01f);
  Vec3 turned = marker->localRotation() * Vec3(0, 1, 0);
  EXPECT_NEAR(turned.x, 1, 1e-3f) << "the marker points east";

  cross->SetActive(false);  // another city's roads
  for (int i = 0; i < 40; ++i) e.Frame(0.02f);
  EXPECT_EQ(map->roadCount(), 1);
}

}  // namespace
}  // namespace test
