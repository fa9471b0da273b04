// A headless engine with physics and a flat street to ride the real bike templates on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "kit/kit_types.h"
#include "kit/motorbike_controller.h"
#include "source_folder.h"

namespace test {

// Each test gets its own engine with a street, spawns a bike from its template, sets the
// controller's inputs and steps the engine with Run. The types are registered and the content root
// is set in the constructor, before Spawn loads a template. Log and Input are reached through
// static calls, so they are reset here and the log echo is turned back on at the end.
class BikeTest : public ::testing::Test {
 protected:
  BikeTest() {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    kit::RegisterKitTypes();
    e.SetContentRoot(test::ContentFolder());
    ground = e.CreateObject("Ground");
    ground->layer = 9;  // Road
    // A box 1 high centred at -0.5 has its top at y = 0; it reaches 200 out from the origin along
    // x and z.
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
  }
  ~BikeTest() override { engine::Log::SetEcho(true); }

  kit::MotorbikeController* Spawn(int n, engine::Vec3 at = {0, 0.3f, 0}) {
    std::string error;
    engine::Template t = e.LoadTemplate("templates/bikes/bike" + std::to_string(n) + ".json", &error);
    // EXPECT does not stop the test, so a failed load goes on and Spawn may return null.
    EXPECT_TRUE(t) << error;
    engine::GameObject* g = e.Instantiate(t, at, engine::Quat(1, 0, 0, 0));
    EXPECT_NE(g, nullptr);
    return g ? g->GetComponent<kit::MotorbikeController>() : nullptr;
  }
  void Run(float seconds) {
    // Rounded, as a float product just under a whole number would lose a frame if cut off; 0.5 s
    // gives 25 frames.
    int frames = static_cast<int>(std::lround(seconds * 50));
    for (int i = 0; i < frames; ++i) e.Frame(0.02f);
  }
  static float Heading(engine::GameObject* g) {
    engine::Vec3 f = g->forward();
    // Degrees from +z towards +x: 0 along +z, 90 along +x. It jumps at 180, so turns are summed
    // from wrapped differences.
    return glm::degrees(std::atan2(f.x, f.z));
  }

  engine::Engine e;
  engine::GameObject* ground = nullptr;
};

}  // namespace test
