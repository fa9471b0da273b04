/*
 * Forwards each call to a single process-wide store pointer set by Bind. While it is null, the
 * read functions answer from their arguments, and the changing ones go through Dropped, which logs
 * the first loss and stays quiet until the next Bind. The pointer is used without a lock, and the
 * store must stay alive while bound; Store's destructor clears a binding to itself.
 */
#include "engine/store/prefs.h"

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace engine::Prefs {
namespace {
Store* g_store = nullptr;
bool g_warned = false;  // one warning per unbound stretch, not one per dropped write

void Dropped(const std::string& what) {
  if (g_warned) return;
  g_warned = true;
  Log::Warning("Prefs: no store bound; " + what + " dropped (further drops are not logged)");
}
}  // namespace

void Bind(Store* store) {
  g_store = store;
  // Binding nullptr resets this too, so the first write lost after an unbind is logged again.
  g_warned = false;
}
Store* Bound() { return g_store; }

int GetInt(std::string_view key, int defaultValue) {
  return g_store ? g_store->GetInt(key, defaultValue) : defaultValue;
}
float GetFloat(std::string_view key, float defaultValue) {
  return g_store ? g_store->GetFloat(key, defaultValue) : defaultValue;
}
std::string GetString(std::string_view key, std::string_view defaultValue) {
  return g_store ? g_store->GetString(key, defaultValue) : std::string(defaultValue);
}
bool HasKey(std::string_view key) { return g_store && g_store->HasKey(key); }

void SetInt(std::string_view key, int value) {
  if (g_store)
    g_store->SetInt(key, value);
  else
    Dropped("write of '" + std::string(key) + "'");
}
void SetFloat(std::string_view key, float value) {
  if (g_store)
    g_store->SetFloat(key, value);
  else
    Dropped("write of '" + std::string(key) + "'");
}
void SetString(std::string_view key, std::string_view value) {
  if (g_store)
    g_store->SetString(key, value);
  else
    Dropped("write of '" + std::string(key) + "'");
}
void DeleteKey(std::string_view key) {
  if (g_store)
    g_store->DeleteKey(key);
  else
    Dropped("delete of '" + std::string(key) + "'");
}
void Save() {
  if (g_store)
    g_store->Flush();
  else
    Dropped("save");
}

}  // namespace engine::Prefs
