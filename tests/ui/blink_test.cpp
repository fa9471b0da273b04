// The blink animator toggles its graphic's alpha at its rate in scaled time
// and leaves the graphic fully visible when switched off.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/blink_animator.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

TEST(Blink, TogglesAtItsRateAndStopsWhenSwitchedOff) {
  Engine e;
  GameObject* g = e.CreateObject("fill_Image");
  Image* img = g->AddComponent<Image>();
  img->color = {1, 0, 0, 0.8f};
  auto* blink = g->AddComponent<BlinkAnimator>();
  blink->rate = 2;  // on for 0.25 s, off for 0.25 s
  blink->SetBlinking(false);
  EXPECT_TRUE(blink->lit());

  blink->SetBlinking(true);
  std::vector<bool> lit;
  for (int i = 0; i < 10; ++i) {  // 0.1 s frames: lit at 0.1 0.2, dark 0.3 0.4, lit 0.5 0.6 0.7, ...
    e.Frame(0.1f);
    lit.push_back(blink->lit());
  }
  EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false, true, true, true, false, false, true}));
  e.Frame(0.1f);  // phase 2.2: lit
  e.Frame(0.1f);  // 2.4: lit
  e.Frame(0.1f);  // 2.6: dark
  ASSERT_FALSE(blink->lit());
  EXPECT_EQ(img->drawColor().a, 0.f);
  EXPECT_EQ(img->color.a, 0.8f);  // the authored colour is left alone

  e.time().timeScale = 0;  // paused: the gauge freezes
  for (int i = 0; i < 5; ++i) e.Frame(0.1f);
  EXPECT_FALSE(blink->lit());
  e.time().timeScale = 1;

  blink->SetBlinking(false);
  EXPECT_TRUE(blink->lit());
  EXPECT_FLOAT_EQ(img->drawColor().a, 0.8f);
  img->color = {1, 1, 1, 1};  // code recolours after switching it off
  e.Frame(0.3f);
  EXPECT_EQ(img->drawColor().a, 1.f);
}

TEST(Blink, ByOperationName) {
  Engine e;
  GameObject* g = e.CreateObject("gauge");
  g->AddComponent<Image>();
  auto* blink = g->AddComponent<BlinkAnimator>();
  Value result;
  std::string error;
  ASSERT_TRUE(BlinkAnimator::StaticType().Call(blink, "SetBlinking", Value(false), result, error)) << error;
  EXPECT_FALSE(blink->enabled());
}

}  // namespace
}  // namespace engine
