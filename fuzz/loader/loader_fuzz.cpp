// Feeds arbitrary bytes to the scene and template loader. The input is up to three files separated by
// a line "----": a scene file and two templates it may name ("t1.json", "t2.json"); the scene is
// loaded, the first template instantiated. Any crash, leak, hang or sanitizer report is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace fuzz {

enum class Mode { Idle, Drive, Park };

struct Tuning {
  float gain = 1;
  std::string label;
  static void Describe(engine::RecordBuilder<Tuning>& b) {
    b.field("gain", &Tuning::gain).field("label", &Tuning::label);
  }
};

// A component with a field of every kind the loader sets.
class Probe : public engine::Component {
  LS_COMPONENT(Probe)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string text;
  Mode mode = Mode::Idle;
  engine::Vec3 offset{};
  engine::Quat turn = engine::Quaternion::identity;
  engine::Color tint{};
  engine::LayerMask mask;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> partner;
  engine::Template spawn;
  std::vector<int> numbers;
  std::vector<engine::Ref<engine::GameObject>> targets;
  Tuning tuning;
  static void Describe(engine::TypeBuilder<Probe>& b) {
    b.field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("precise", &Probe::precise)
        .field("text", &Probe::text)
        .field("mode", &Probe::mode)
        .field("offset", &Probe::offset)
        .field("turn", &Probe::turn)
        .field("tint", &Probe::tint)
        .field("mask", &Probe::mask)
        .field("target", &Probe::target)
        .field("partner", &Probe::partner)
        .field("spawn", &Probe::spawn)
        .field("numbers", &Probe::numbers)
        .field("targets", &Probe::targets)
        .field("tuning", &Probe::tuning);
  }
};
LS_DEFINE_COMPONENT(Probe)

}  // namespace fuzz

LS_ENUM(fuzz::Mode, "Idle", "Drive", "Park")

namespace {
const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("lanesplit_fuzz_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  return root;
}

void Write(const char* name, std::string_view text) {
  std::ofstream(Root() / name, std::ios::binary | std::ios::trunc) << text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() < 2) {
    size_t cut = input.find("\n----\n");
    if (cut == std::string_view::npos) break;
    parts.push_back(input.substr(0, cut));
    input.remove_prefix(cut + 6);
  }
  parts.push_back(input);
  parts.resize(3);
  Write("scene.json", parts[0]);
  Write("t1.json", parts[1]);
  Write("t2.json", parts[2]);
  {
    engine::Engine e;
    e.SetContentRoot(Root());
    e.LoadObjects("scene.json");
    if (engine::Template t = e.LoadTemplate("t1.json")) e.Instantiate(t);
    e.Frame(1.f / 60);
  }
  engine::Log::Clear();
  return 0;
}
