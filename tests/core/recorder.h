// Test components that write every callback they receive into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace test {

// A static inside an inline function is one list for the whole program, so entries stay until a
// test clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Component {
  LS_COMPONENT(Recorder)
 public:
  // Read each time an entry is written, so a change affects later entries only.
  std::string label = "r";
  int ticks = 0;
  float speed = 1;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Recorder> partner;
  std::vector<int> numbers;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Tick() {
    ++ticks;
    Note("Tick");
  }
  void Add(int n) { ticks += n; }
  int Twice(int n) { return 2 * n; }
  void SetLabel(std::string s) { label = std::move(s); }
  void Note(const std::string& what) { Journal().push_back(label + "." + what); }

  // These names are how data files, Invoke and the registry reach the members, so renaming one
  // here breaks them even though the code still compiles.
  static void Describe(engine::TypeBuilder<Recorder>& b) {
    b.field("label", &Recorder::label)
        .field("ticks", &Recorder::ticks)
        .field("speed", &Recorder::speed)
        .field("target", &Recorder::target)
        .field("partner", &Recorder::partner)
        .field("numbers", &Recorder::numbers)
        .op("Tick", &Recorder::Tick)
        .op("Add", &Recorder::Add)
        .op("Twice", &Recorder::Twice)
        .op("SetLabel", &Recorder::SetLabel);
  }
};

// Keeps only the journal entries of the given callback names.
inline std::vector<std::string> Only(const std::vector<std::string>& names) {
  // An entry matches if it ends in the name with a dot just before it, so "Update" picks
  // "a.Update" but not "a.LateUpdate". Journal order is kept.
  std::vector<std::string> out;
  for (auto& e : Journal())
    for (auto& n : names)
      if (e.size() > n.size() && e.compare(e.size() - n.size(), n.size(), n) == 0 && e[e.size() - n.size() - 1] == '.')
        out.push_back(e);
  return out;
}

}  // namespace test
