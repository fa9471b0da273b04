// Keys by code and by name. One table (key.cpp) maps each Key to its name and
// its SDL key code; the console and scene data use the names.
#pragma once

#include <string_view>

namespace engine {

enum class Key : int {
  None = 0,
  Escape,  // also the Android back key
  Space,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Count
};

namespace Keys {
// The key of a name ("Escape", "A", "Alpha3", "LeftArrow"...); Key::None when unknown. Case-sensitive.
Key FromName(std::string_view name);
// The name of a key ("None" for Key::None or out of range).
std::string_view Name(Key key);
// The key of an SDL key code (SDL_Keycode), Key::None when the game has no use for it.
Key FromSdlKeycode(int keycode);
}  // namespace Keys

}  // namespace engine
