// A headless engine with a render system and one camera at the origin looking along +Z.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace test {

// Counts the visibility callbacks its object receives.
class VisibilityProbe : public engine::Component {
  LS_COMPONENT(VisibilityProbe)
 public:
  int becameVisible = 0;
  int becameInvisible = 0;
  void OnBecameVisible() override { ++becameVisible; }
  void OnBecameInvisible() override { ++becameInvisible; }
  static void Describe(engine::TypeBuilder<VisibilityProbe>&) {}
};

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    render = engine.AddSystem<engine::RenderSystem>(engine);
    cameraObject = engine.CreateObject("Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
  }

  // A unit box with a renderer and a probe, at `pos` on `layer`.
  engine::GameObject* Box(engine::Vec3 pos, int layer = 0, const std::string& name = "box") {
    auto* g = engine.CreateObject(name);
    g->layer = layer;
    g->SetPosition(pos);
    g->AddComponent<engine::MeshFilter>();
    g->AddComponent<engine::MeshRenderer>();
    g->AddComponent<VisibilityProbe>();
    return g;
  }
  static engine::MeshRenderer* R(engine::GameObject* g) { return g->GetComponent<engine::MeshRenderer>(); }
  static VisibilityProbe* P(engine::GameObject* g) { return g->GetComponent<VisibilityProbe>(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60);
  }

  engine::Engine engine;
  engine::RenderSystem* render = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace test
