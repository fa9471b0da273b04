// Handle_checkPoint: the root of a checkpoint course. Shows its points one at a time and keeps
// the shared counter display (child 0 the count, child 1 the caption) up to date.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

namespace game {

class Handle_checkPoint : public engine::Component {
  LS_COMPONENT(Handle_checkPoint)
 public:
  std::vector<engine::Ref<engine::GameObject>> CheckPoints;
  engine::Ref<engine::GameObject> CP_counter;

  void Active_next();
  void Counter();
  // The key of the counter's caption for a mission number: the points are coins, checkpoints or
  // stars.
  static std::string CaptionKey(int missionNo);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<Handle_checkPoint>& b);

 private:
  engine::Text* Label(size_t child) const;  // of the counter
  void SetLabel(size_t child, const std::string& text);
  int temp = 0;
};

}  // namespace game
