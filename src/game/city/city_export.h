// The cities by number, and writing a generated city to a file for inspection
// (lanesplit --export-city N FILE).
#pragma once

#include <filesystem>
#include <string>

namespace game::city {

inline constexpr int kCityCount = 4;
// Description of city `n` (0 low-poly, 1 mega, 2 harbour, 3 hill town); "" when out of range.
std::string CityDescriptionPath(int n);
// Writes city `n` in the scene-file format ({ "objects": [ the city ], "trafficMap": ... }).
// False with `error` for a bad number, a broken description or an unwritable file.
bool ExportCity(const std::filesystem::path& contentRoot, int n, const std::filesystem::path& file,
                std::string& error);

}  // namespace game::city
