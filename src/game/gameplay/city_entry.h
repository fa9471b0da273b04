// CityEntry: one element of the ride's city list. Entry 0 is a template built afresh whenever
// that city is chosen; the others are objects already in the scene, switched on and off. Scene
// files give either { "ref": "id" } or { "template": "file" }.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace game {

struct CityEntry {
  engine::Ref<engine::GameObject> object;
  engine::Template tpl;
  bool empty() const { return !object && !tpl; }
};

}  // namespace game

template <>
struct engine::FieldTraits<game::CityEntry> {
  static Value To(const game::CityEntry& c) {
    if (c.tpl) return FieldTraits<Template>::To(c.tpl);
    return FieldTraits<Ref<GameObject>>::To(c.object);
  }
  static bool From(const Value& v, game::CityEntry& out, std::string& error) {
    out = {};
    if (v.as<Value::TemplateRef>()) return FieldTraits<Template>::From(v, out.tpl, error);
    return FieldTraits<Ref<GameObject>>::From(v, out.object, error);
  }
};
