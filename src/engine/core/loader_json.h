// Building scene-format objects from JSON already in memory (generated content), for code
// that makes its objects as data. Includes nlohmann-json: keep it out of widely used headers.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class Engine;
class GameObject;

// Builds every object of `doc` ({ "objects": [...] }, the scene-file format) under `parent`
// (nullptr: the scene root). False with `error` naming `name` and the place; nothing is left
// behind then.
bool LoadObjectsFromJson(Engine& engine, const std::string& name, const nlohmann::json& doc,
                         GameObject* parent, std::string* error = nullptr);

// How many times builds have written a created object into their bookkeeping, since start-up: once
// per object however deeply its templates nest (a test watches this for work that grows with depth).
size_t LoaderBookkeeping();

}  // namespace engine
