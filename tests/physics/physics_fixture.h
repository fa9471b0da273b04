// A headless engine with a physics world, ground helpers and a component that records the
// physics callbacks it hears.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/collision.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

namespace test {

// Writes "enter:<other tag>", "exit:<other tag>", "hit:<other tag>" into a shared journal.
class PhysicsProbe : public engine::Component {
  LS_COMPONENT(PhysicsProbe)
 public:
  // Goes in front of every journal line, so a test with several probes can tell whose callback
  // fired.
  std::string label = "probe";
  std::vector<engine::Collision> collisions;
  void OnTriggerEnter(engine::Collider& other) override { Log("enter", other); }
  void OnTriggerExit(engine::Collider& other) override { Log("exit", other); }
  void OnCollisionEnter(const engine::Collision& c) override {
    // The vector keeps its own copy of the collision, so a test can read it after the callback has
    // returned.
    collisions.push_back(c);
    Log("hit", *c.collider);
  }
  // One list for every probe in the process. It outlives the engine of a single test, so SetUp has
  // to empty it.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  static void Describe(engine::TypeBuilder<PhysicsProbe>&) {}

 private:
  // A probe labelled "zone" that hears a collider tagged "Crate" enter writes "zone.enter:Crate".
  // The tag comes from the other object, so tests must tag what they want to recognise.
  void Log(const char* what, engine::Collider& other) {
    Journal().push_back(label + "." + what + ":" + other.gameObject()->tag);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // A fixture that overrides SetUp must call this one, or it starts with the lines of the test
  // before.
  void SetUp() override { PhysicsProbe::Journal().clear(); }

  engine::PhysicsWorld& world() { return engine::PhysicsWorld::Get(e); }
  // A 200 m static box whose top is at height y.
  engine::GameObject* Ground(float y = 0, std::string tag = "Ground") {
    auto* g = e.CreateObject("Ground");
    g->tag = std::move(tag);
    // The box is 1 m thick, so its centre sits half a metre below the top: y = 0 puts the centre
    // at -0.5.
    g->SetPosition({0, y - 0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    return g;
  }
  engine::GameObject* Box(std::string name, engine::Vec3 pos, engine::Vec3 size = engine::Vec3(1), bool body = true) {
    auto* g = e.CreateObject(std::move(name));
    g->SetPosition(pos);
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    if (body) g->AddComponent<engine::Rigidbody>();
    return g;
  }
  void Run(float seconds) {
    // Rounded, not cut off, so a quotient just under a whole number loses no frame: 0.5 s gives 25
    // frames.
    int steps = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < steps; ++i) e.Frame(0.02f);
  }
  std::vector<std::string> Journal() const { return PhysicsProbe::Journal(); }

  engine::Engine e;
};

}  // namespace test
