// The game-facing static facade over the bound store ("player prefs"). Main thread only.
// Unbound, reads return their defaults and writes are dropped with a warning.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Store;

namespace Prefs {
// Binds the store every call forwards to (not owned; nullptr unbinds).
void Bind(Store* store);
// The bound store, or nullptr.
Store* Bound();

int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);
// Commits pending writes and makes them durable (Store::Flush).
void Save();
}  // namespace Prefs

}  // namespace engine
