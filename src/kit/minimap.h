// MiniMap: a north-up map of the city around `target`. The streets (meshes of the renderers on
// `roadLayer`) and the water (`waterLayer`) are drawn from above into one picture whenever the set
// of switched-on streets changes (a city switch), and shown through `streets`, a RawImage filling
// `mapArea`. Each frame then only moves the part of the picture shown, turns `marker` (the
// bike's arrow, at the map's centre) to the target's heading, places a dot for each position the
// dot source gives, and puts `objectiveMarker` on the objective, or `edgeArrow` on the map's edge
// pointing at it while it lies beyond the map.
//
// Shapes the scene leaves without a sprite get the kit's own: an arrow for `marker` and
// `edgeArrow`, discs for `objectiveMarker` and the dots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/pixel_image.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "kit/minimap_picture.h"

namespace kit {

class MiniMap : public engine::Component {
  LS_COMPONENT(MiniMap)
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> mapArea;          // a UI object with a UiRect: the map's frame
  engine::Ref<engine::GameObject> streets;          // a RawImage inside mapArea: the city picture
  engine::Ref<engine::GameObject> dots;             // holds one small image per dot, made as needed
  engine::Ref<engine::GameObject> objectiveMarker;  // on the objective while it is on the map
  engine::Ref<engine::GameObject> edgeArrow;        // on the edge, towards an objective off the map
  engine::Ref<engine::GameObject> marker;           // the target's arrow, drawn above the rest
  std::string roadLayer = "Road";
  std::string waterLayer = "Water";
  engine::Color roadColor{0.85f, 0.85f, 0.85f, 0.95f};
  engine::Color waterColor{0.2f, 0.45f, 0.8f, 0.9f};
  engine::Color groundColor{0.1f, 0.15f, 0.1f, 0.7f};
  engine::Color dotColor{0.3f, 0.85f, 1, 1};
  float viewMetres = 320;      // world width the map shows
  float metresPerPixel = 1.5;  // of the picture, coarser for cities wider than maxPixels allow
  int maxPixels = 1024;        // longest side of the picture
  int maxDots = 40;

  // Positions to show as dots, asked for every frame (the game's traffic); none by default.
  std::function<void(std::vector<engine::Vec3>&)> dotSource;

  void SetTarget(engine::GameObject* t) { target = t; }
  // What the mission wants reached; none hides both of its markers.
  void SetObjective(engine::GameObject* o) { objective_ = o; }
  engine::GameObject* objective() const { return objective_.get(); }
  // Draws the picture again from the streets and water switched on now.
  void Rebuild();
  int roadCount() const { return roadCount_; }
  const std::shared_ptr<engine::PixelImage>& picture() const { return picture_; }
  const MapFrame& frame() const { return frame_; }
  // Map point (canvas units inside mapArea, from its bottom-left) of a world position, with the
  // target at the centre.
  engine::Vec2 MapPoint(engine::Vec3 world) const;
  // Where the objective's marker goes: the map point when it lies on the map, else the point of
  // the edge on the way to it (inside = false), with the angle (degrees about the screen's axis)
  // that turns an upward arrow towards it.
  struct Placement {
    engine::Vec2 at{0};
    bool inside = true;
    float angle = 0;
  };
  Placement Place(engine::Vec3 world) const;

  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<MiniMap>& b);

 private:
  size_t RoadSignature() const;
  engine::Vec2 AreaSize() const;
  void ShowWindow(engine::Vec3 centre);
  void PlaceDots(engine::Vec3 centre);
  void PlaceObjective();
  void GiveSprites();

  engine::Ref<engine::GameObject> objective_;
  std::shared_ptr<engine::PixelImage> picture_;
  MapFrame frame_;
  int roadCount_ = 0;
  size_t signature_ = 0;
  float sinceCheck_ = 1e9f;
  bool spritesGiven_ = false;
  std::vector<engine::Ref<engine::GameObject>> dotPool_;
  std::vector<engine::Vec3> dotPositions_;
};

}  // namespace kit
