// The cross-promotion service on the feed manager's live single instance, when there is one.
#pragma once

#include "game/services/services.h"

namespace game {

class VexilCrossPromo : public CrossPromoService {
 public:
  void ResetMainBanners() override;
};

}  // namespace game
