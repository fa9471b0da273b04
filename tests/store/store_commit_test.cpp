// The engine's store commit: what components write during a frame is on disk when it ends.
#include "engine/store/store_commit.h"

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/store/prefs.h"
#include "temp_dir.h"

namespace engine {
namespace {

class Scorer : public Component {
  LS_COMPONENT(Scorer)
  void Update() override { Prefs::SetInt("GameScore", Prefs::GetInt("GameScore", 100) + 1); }
  static void Describe(TypeBuilder<Scorer>&) {}
};
LS_DEFINE_COMPONENT(Scorer)

TEST(StoreCommit, WritesOfAFrameReachTheFileAtItsEnd) {
  testing::TempDir dir;
  {
    auto store = Store::Open(dir / "prefs.db");
    Prefs::Bind(store.get());
    Engine e;
    e.AddSystem<StoreCommit>(*store);
    e.CreateObject("scorer")->AddComponent<Scorer>();
    e.Frame(1.f / 60);
    e.Frame(1.f / 60);
    EXPECT_EQ(store->PendingCount(), 0u);
    Prefs::Bind(nullptr);
  }
  auto reopened = Store::Open(dir / "prefs.db");
  EXPECT_EQ(reopened->GetInt("GameScore"), 102);
}

}  // namespace
}  // namespace engine
