/*
 * Translates between Key values, their names and SDL key codes through one constant table whose
 * row index equals the integer value of its Key. Name relies on that and indexes the table
 * directly, while FromName and FromSdlKeycode scan the rows and give Key::None when nothing
 * matches. Compile-time checks tie the table to the enum, so a key added on one side alone does
 * not build.
 */
#include "engine/input/key.h"

#include <SDL2/SDL_keycode.h>

#include <array>

namespace engine {
namespace {

// The name views a string literal, so what Keys::Name returns stays valid for the whole run.
struct KeyRow {
  Key key;
  std::string_view name;
  SDL_Keycode sdl;
};

// Every key the game can read, in Key order.
constexpr KeyRow kKeys[] = {
    {Key::None, "None", SDLK_UNKNOWN},
    {Key::Escape, "Escape", SDLK_ESCAPE},
    {Key::Space, "Space", SDLK_SPACE},
    {Key::Return, "Return", SDLK_RETURN},
    {Key::Tab, "Tab", SDLK_TAB},
    {Key::Backspace, "Backspace", SDLK_BACKSPACE},
    {Key::Delete, "Delete", SDLK_DELETE},
    {Key::Insert, "Insert", SDLK_INSERT},
    {Key::Home, "Home", SDLK_HOME},
    {Key::End, "End", SDLK_END},
    {Key::PageUp, "PageUp", SDLK_PAGEUP},
    {Key::PageDown, "PageDown", SDLK_PAGEDOWN},
    {Key::LeftArrow, "LeftArrow", SDLK_LEFT},
    {Key::RightArrow, "RightArrow", SDLK_RIGHT},
    {Key::UpArrow, "UpArrow", SDLK_UP},
    {Key::DownArrow, "DownArrow", SDLK_DOWN},
    {Key::LeftShift, "LeftShift", SDLK_LSHIFT},
    {Key::RightShift, "RightShift", SDLK_RSHIFT},
    {Key::LeftControl, "LeftControl", SDLK_LCTRL},
    {Key::RightControl, "RightControl", SDLK_RCTRL},
    {Key::LeftAlt, "LeftAlt", SDLK_LALT},
    {Key::RightAlt, "RightAlt", SDLK_RALT},
    {Key::A, "A", SDLK_a},
    {Key::B, "B", SDLK_b},
    {Key::C, "C", SDLK_c},
    {Key::D, "D", SDLK_d},
    {Key::E, "E", SDLK_e},
    {Key::F, "F", SDLK_f},
    {Key::G, "G", SDLK_g},
    {Key::H, "H", SDLK_h},
    {Key::I, "I", SDLK_i},
    {Key::J, "J", SDLK_j},
    {Key::K, "K", SDLK_k},
    {Key::L, "L", SDLK_l},
    {Key::M, "M", SDLK_m},
    {Key::N, "N", SDLK_n},
    {Key::O, "O", SDLK_o},
    {Key::P, "P", SDLK_p},
    {Key::Q, "Q", SDLK_q},
    {Key::R, "R", SDLK_r},
    {Key::S, "S", SDLK_s},
    {Key::T, "T", SDLK_t},
    {Key::U, "U", SDLK_u},
    {Key::V, "V", SDLK_v},
    {Key::W, "W", SDLK_w},
    {Key::X, "X", SDLK_x},
    {Key::Y, "Y", SDLK_y},
    {Key::Z, "Z", SDLK_z},
    {Key::Alpha0, "Alpha0", SDLK_0},
    {Key::Alpha1, "Alpha1", SDLK_1},
    {Key::Alpha2, "Alpha2", SDLK_2},
    {Key::Alpha3, "Alpha3", SDLK_3},
    {Key::Alpha4, "Alpha4", SDLK_4},
    {Key::Alpha5, "Alpha5", SDLK_5},
    {Key::Alpha6, "Alpha6", SDLK_6},
    {Key::Alpha7, "Alpha7", SDLK_7},
    {Key::Alpha8, "Alpha8", SDLK_8},
    {Key::Alpha9, "Alpha9", SDLK_9},
    {Key::F1, "F1", SDLK_F1},
    {Key::F2, "F2", SDLK_F2},
    {Key::F3, "F3", SDLK_F3},
    {Key::F4, "F4", SDLK_F4},
    {Key::F5, "F5", SDLK_F5},
    {Key::F6, "F6", SDLK_F6},
    {Key::F7, "F7", SDLK_F7},
    {Key::F8, "F8", SDLK_F8},
    {Key::F9, "F9", SDLK_F9},
    {Key::F10, "F10", SDLK_F10},
    {Key::F11, "F11", SDLK_F11},
    {Key::F12, "F12", SDLK_F12},
    {Key::Minus, "Minus", SDLK_MINUS},
    {Key::Equals, "Equals", SDLK_EQUALS},
    {Key::Comma, "Comma", SDLK_COMMA},
    {Key::Period, "Period", SDLK_PERIOD},
    {Key::Slash, "Slash", SDLK_SLASH},
};
static_assert(std::size(kKeys) == static_cast<size_t>(Key::Count), "one row per key, in order");

// Runs at compile time. The count check above would still accept two swapped rows, and Name would
// then return the wrong text; here row 1 must hold Key::Escape (1), row 2 Key::Space (2) and so
// on.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (static_cast<size_t>(kKeys[i].key) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "rows follow the Key enum");

}  // namespace

namespace Keys {

Key FromName(std::string_view name) {
  if (name.empty()) return Key::None;
  for (const auto& row : kKeys)
    if (row.name == name) return row.key;
  return Key::None;
}

std::string_view Name(Key key) {
  // A negative Key becomes a huge unsigned index, so the single bound check below covers both ends
  // of the range.
  auto i = static_cast<size_t>(key);
  return i < std::size(kKeys) ? kKeys[i].name : kKeys[0].name;
}

Key FromSdlKeycode(int keycode) {
  // A row holds one SDL code, so a second code for the same key has to be matched before the scan.
  if (keycode == SDLK_AC_BACK) return Key::Escape;  // Android back behaves as Escape
  if (keycode == SDLK_KP_ENTER) return Key::Return;
  // Row 0 is skipped because it stands for no key; SDLK_UNKNOWN falls through to the same
  // Key::None.
  for (size_t i = 1; i < std::size(kKeys); ++i)
    if (kKeys[i].sdl == keycode) return kKeys[i].key;
  return Key::None;
}

}  // namespace Keys
}  // namespace engine
