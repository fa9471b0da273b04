#include "kit/kit_types.h"

#include "kit/chase_camera.h"
#include "kit/minimap.h"
#include "kit/motorbike_controller.h"

namespace kit {

void RegisterKitTypes() {
  MotorbikeController::StaticType();
  ChaseCamera::StaticType();
  MiniMap::StaticType();
}

}  // namespace kit
