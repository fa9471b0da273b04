// Component types of a game library: namespaced, defined at global scope or inside their
// namespace, and still public after LS_COMPONENT.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace gamelib {

class Speedo : public engine::Component {
  LS_COMPONENT(Speedo)
  float kmh = 0;  // reachable: the class goes on in public
  static void Describe(engine::TypeBuilder<Speedo>& b) { b.field("kmh", &Speedo::kmh); }
};

class Odometer : public engine::Component {
  LS_COMPONENT(Odometer)
  static void Describe(engine::TypeBuilder<Odometer>&) {}
};
LS_DEFINE_COMPONENT(Odometer)

}  // namespace gamelib

LS_DEFINE_COMPONENT(gamelib::Speedo)

namespace {

TEST(Registration, NamespacedTypesRegisterUnderTheirOwnNameEitherWay) {
  const engine::TypeInfo* speedo = engine::Registry::Find("Speedo");
  ASSERT_NE(speedo, nullptr);
  EXPECT_EQ(speedo, &gamelib::Speedo::StaticType());
  EXPECT_NE(speedo->field("kmh"), nullptr);
  EXPECT_EQ(engine::Registry::Find("gamelib::Speedo"), nullptr);
  EXPECT_EQ(engine::Registry::Find("Odometer"), &gamelib::Odometer::StaticType());

  engine::Engine e;
  auto* s = e.CreateObject("bike")->AddComponent<gamelib::Speedo>();
  s->kmh = 80;
  EXPECT_EQ(&s->engine(), &e);
}

}  // namespace
