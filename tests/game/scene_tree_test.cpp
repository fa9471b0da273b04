// The ride, menu and start scenes are edited by hand and built from widget templates: what they build must
// stay what the game and the console reach. Each scene is built under a switched-off holder (so no
// component wakes and changes it) and written out as text: every object's name, properties and
// components, and every registered field that differs from a fresh component's. The text is compared
// with a reviewed copy under data/; LANESPLIT_WRITE_GOLDEN=1 writes that copy again after a deliberate
// change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader_json.h"
#include "engine/core/object_fields.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "headless_game.h"

namespace {

namespace fs = std::filesystem;
using engine::Component;
using engine::GameObject;
using engine::Value;

// Paths by child index keep objects with the same name apart.
std::string PathOf(const GameObject* g, const GameObject* holder) {
  std::string path;
  for (; g && g != holder; g = g->parent())
    path = "/" + std::to_string(g->siblingIndex()) + ":" + g->name + path;
  return path.empty() ? "/" : path;
}

std::string Show(const Value& v, const GameObject* holder) {
  if (v.isNone()) return "none";
  if (auto i = v.as<int64_t>()) return std::to_string(*i);
  if (auto d = v.as<double>()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", *d);
    return buf;
  }
  if (auto b = v.as<bool>()) return *b ? "true" : "false";
  if (auto s = v.as<std::string>()) return nlohmann::json(*s).dump();
  if (auto r = v.as<Value::ObjectRef>()) {
    if (!r->object) return "null";
    if (auto g = dynamic_cast<const GameObject*>(r->object)) return "@" + PathOf(g, holder);
    if (auto c = dynamic_cast<const Component*>(r->object)) {
      size_t index = 0;
      for (auto& other : c->gameObject()->components()) {
        if (other.get() == c) break;
        ++index;
      }
      return "@" + PathOf(c->gameObject(), holder) + "#" + std::to_string(index) + ":" + c->GetType().name;
    }
    return "@?";
  }
  if (auto t = v.as<Value::TemplateRef>()) return "template " + engine::Template{t->data}.path();
  std::string out;
  if (auto l = v.as<Value::List>()) {
    for (const Value& item : *l) out += (out.empty() ? "" : ", ") + Show(item, holder);
    return "[" + out + "]";
  }
  for (auto& [key, item] : *v.as<Value::Record>())
    out += (out.empty() ? "" : ", ") + key + ": " + Show(item, holder);
  return "{" + out + "}";
}

class SceneTree : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterAllTypes();
    e.SetContentRoot(test::ContentFolder());
    scratch = e.CreateObject("Scratch");
    e.SetObjectActive(scratch, false);
  }

  // The fields of a fresh component of `type`, to leave out what the file does not change.
  const std::map<std::string, std::string>& Defaults(const engine::TypeInfo& type) {
    auto [it, fresh] = defaults.try_emplace(type.name);
    if (fresh) {
      Component* c = e.AddComponentTo(*scratch, type);
      for (const engine::FieldInfo& f : type.fields)
        if (f.get) it->second[f.name] = Show(f.get(type.self(c)), nullptr);
    }
    return it->second;
  }

  void Dump(const GameObject* g, const GameObject* holder, std::ostream& out) {
    out << PathOf(g, holder) << "\n";
    for (const engine::FieldInfo& f : engine::GameObjectFields())
      if (f.get) out << "  ." << f.name << " = " << Show(f.get(g), holder) << "\n";
    for (auto& c : g->components()) {
      const engine::TypeInfo& type = c->GetType();
      out << "  " << type.name << (c->enabled() ? "" : " (off)") << "\n";
      const auto& base = Defaults(type);
      for (const engine::FieldInfo& f : type.fields) {
        if (!f.get) continue;
        std::string shown = Show(f.get(type.self(c.get())), holder);
        if (auto d = base.find(f.name); d == base.end() || d->second != shown)
          out << "    " << f.name << " = " << shown << "\n";
      }
    }
    for (const GameObject* child : g->children()) Dump(child, holder, out);
  }

  std::string Built(const std::string& scene) {
    std::ifstream in(test::ContentFolder() / scene);
    nlohmann::json doc = nlohmann::json::parse(in);
    GameObject* holder = e.CreateObject("Holder");
    e.SetObjectActive(holder, false);
    std::string error;
    EXPECT_TRUE(engine::LoadObjectsFromJson(e, scene, doc, holder, &error)) << error;
    std::ostringstream out;
    for (const GameObject* root : holder->children()) Dump(root, holder, out);
    return out.str();
  }

  void Compare(const std::string& scene, const std::string& golden) {
    std::string built = Built(scene);
    fs::path file = test::SourceFolder() / "tests" / "game" / "data" / golden;
    if (const char* w = std::getenv("LANESPLIT_WRITE_GOLDEN"); w && std::string(w) == "1") {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << built;
      return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so a failure names the first object that differs.
    std::istringstream a(expected.str()), b(built);
    std::string la, lb, object;
    for (int line = 1; std::getline(a, la); ++line) {
      if (!la.empty() && la[0] == '/') object = la;
      ASSERT_TRUE(std::getline(b, lb)) << scene << " ends early, at line " << line << " (" << object << ")";
      ASSERT_EQ(la, lb) << scene << " line " << line << " in " << object;
    }
    EXPECT_FALSE(std::getline(b, lb)) << scene << " builds more than expected: " << lb;
  }

  engine::Engine e;
  GameObject* scratch = nullptr;
  std::map<std::string, std::map<std::string, std::string>> defaults;
};

TEST_F(SceneTree, RideBuildsTheReviewedTree) { Compare("scenes/ride.json", "ride_tree.txt"); }
TEST_F(SceneTree, MenuBuildsTheReviewedTree) { Compare("scenes/menu.json", "menu_tree.txt"); }
TEST_F(SceneTree, StartBuildsTheReviewedTree) { Compare("scenes/start.json", "start_tree.txt"); }

}  // namespace
