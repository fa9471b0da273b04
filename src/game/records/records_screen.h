// RecordsScreen: the list of every record, per city and mission (template ui/records_screen.json,
// opened from the menu). Open fills it from the store; Close or Back leaves it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

namespace game {

class RecordsScreen : public engine::Component {
  LS_COMPONENT(RecordsScreen)
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Text> ListText;  // one line a record

  void Open();
  void Close();
  bool isOpen() const;
  // True while a records screen is open, and in the frame Back closed one (the menu's own Back
  // then leaves that press alone).
  static bool BackTaken();
  // The lines Open shows, from the store as it is now.
  static std::string List();

  void Update() override;
  static void Describe(engine::TypeBuilder<RecordsScreen>& b);

 private:
  static inline long long backTakenFrame_ = -1;
  static inline engine::Ref<RecordsScreen> opened_;
};

}  // namespace game
