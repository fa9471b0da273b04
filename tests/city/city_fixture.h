// Shared by the city tests: the content folder, the four cities' descriptions, and
// stand-ins for the traffic and prop types of other subsystems, registered only when the
// real ones are not linked in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/city/city_description.h"
#include "game/city/city_export.h"
#include "game/city/city_plan.h"
#include "source_folder.h"

namespace city_test {

inline std::filesystem::path Content() { return test::ContentFolder(); }

inline game::city::CityDescription Describe(int n) {
  std::string error;
  auto d = game::city::LoadCityDescription(Content().string(), game::city::CityDescriptionPath(n), error);
  if (!d) throw std::runtime_error(error);
  return *d;
}

inline game::city::CityPlan Plan(int n, int detail = 4) {
  std::string error;
  auto p = game::city::GenerateCityPlan(Describe(n), detail, error);
  if (!p) throw std::runtime_error(error);
  return std::move(*p);
}

// Registers test stand-ins for LaneBezierHandler, TrafficLaneManager (with the traffic
// records), UnfreezeOnCollision and UnfreezeManager when those types are not there.
void RegisterStandIns();

}  // namespace city_test
