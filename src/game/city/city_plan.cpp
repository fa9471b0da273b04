/*
 * Runs the stages that turn a description into a city plan, and picks the colours for its style.
 * GenerateCityPlan uses a new PlanBuilder for each call, and Run passes its stages' shared plan_
 * on to the caller.
 */
#include "game/city/city_plan.h"

#include "game/city/plan_builder.h"

namespace game::city {
namespace detail {

// The values set before the switch hold for each style unless its case replaces them: Mega has its
// own asphalt and LowPoly its own grass, while water and kerb are the same for all four.
Palette PaletteFor(Style s) {
  Palette p;
  p.asphalt = Rgb(0x5a5d62);
  p.grass = Rgb(0x6fae4f);
  p.water = Rgb(0x2f78a8);
  p.kerb = Rgb(0xb9b6ae);
  switch (s) {
    case Style::Mega:
      p.walls = {Rgb(0x9fb4c8), Rgb(0x7f96ad), Rgb(0xc9cfd6), Rgb(0x8a9aa0),
                 Rgb(0xb8a890), Rgb(0x6f8799), Rgb(0xd9d4c8)};
      p.roofs = {Rgb(0x4a4e55), Rgb(0x5b5f66), Rgb(0x3e4248)};
      p.pavement = Rgb(0xa9a8a4);
      p.ground = Rgb(0x6d7468);
      p.asphalt = Rgb(0x4b4e53);
      break;
    case Style::LowPoly:
      p.walls = {Rgb(0xf2d7a7), Rgb(0xf4b6a0), Rgb(0xbfe0c8), Rgb(0xa8cde8),
                 Rgb(0xf6ebd0), Rgb(0xe8c3e0), Rgb(0xf7e08a)};
      p.roofs = {Rgb(0xc6533f), Rgb(0x8c4a3a), Rgb(0x4f6f8f), Rgb(0x6b8e4e)};
      p.pavement = Rgb(0xe3dccd);
      p.ground = Rgb(0x86c06a);
      p.grass = Rgb(0x7cc25a);
      break;
    case Style::Harbour:
      p.walls = {Rgb(0xe8e2d4), Rgb(0xd9a777), Rgb(0x9cb7c9), Rgb(0xc96f55), Rgb(0xf0d58c), Rgb(0x86a58a)};
      p.roofs = {Rgb(0x5b5752), Rgb(0x8f4a3b), Rgb(0x3f5566)};
      p.pavement = Rgb(0xc9c2b4);
      p.ground = Rgb(0x9aa58a);
      break;
    case Style::Hill:
      p.walls = {Rgb(0xf5efe3), Rgb(0xe9d3b0), Rgb(0xd8c6a5), Rgb(0xf2e6c9), Rgb(0xcfd9c4)};
      p.roofs = {Rgb(0xb8573b), Rgb(0xa4492f), Rgb(0xc4703f)};
      p.pavement = Rgb(0xd6ccb8);
      p.ground = Rgb(0x8fae62);
      break;
  }
  return p;
}

// Stages report an impossible description by throwing a std::string, which becomes "file:
// problem"; other exceptions pass through. Since plan_ is moved out, a builder is good for one
// run.
std::optional<CityPlan> PlanBuilder::Run(std::string& error) {
  try {
    Network();
    Heights();
    Streets();
    Blocks();
    Lanes();
    Furniture();
    Props();
    Frame();
    CityEdge();
    plan_.name = d_.name;
    return std::move(plan_);
  } catch (const std::string& problem) {
    error = d_.file + ": " + problem;
    return std::nullopt;
  }
}

}  // namespace detail

std::optional<CityPlan> GenerateCityPlan(const CityDescription& d, int detail, std::string& error) {
  return detail::PlanBuilder(d, detail).Run(error);
}

}  // namespace game::city
