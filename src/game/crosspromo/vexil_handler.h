// Vexil_Handler: a banner widget on a scene object with a RawImage (and a Button
// bound to FncBtnPress). It shows banner `bannerID` of its pipeline, reloads once
// after every time the pipeline becomes ready, and opens the banner's link when pressed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/raw_image.h"

namespace game {

class Vexil_Handler : public engine::Component {
  LS_COMPONENT(Vexil_Handler)
 public:
  int bannerID = 1;            // main: the screen number; back-screen: 1 .. Backscreen_AdLimit
  bool backscreen_ad = false;  // shows a back-screen banner
  bool textureSet = false;     // the image holds the current banner
  float LastUpdated = 0;       // game time of the last refresh
  engine::Ref<engine::RawImage> TextureVexil;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LoadTexture();
  void FncBtnPress();

  static void Describe(engine::TypeBuilder<Vexil_Handler>& b) {
    b.field("bannerID", &Vexil_Handler::bannerID)
        .field("backscreen_ad", &Vexil_Handler::backscreen_ad)
        .field("textureSet", &Vexil_Handler::textureSet)
        .field("LastUpdated", &Vexil_Handler::LastUpdated)
        .field("TextureVexil", &Vexil_Handler::TextureVexil)
        .op("LoadTexture", &Vexil_Handler::LoadTexture)
        .op("FncBtnPress", &Vexil_Handler::FncBtnPress);
  }

 private:
  bool PipelineReady() const;
};

}  // namespace game
