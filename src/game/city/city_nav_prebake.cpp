#include "game/city/city_nav_prebake.h"

#include <thread>

#include "engine/core/log.h"
#include "engine/host/free_heap.h"
#include "engine/host/host.h"
#include "engine/nav/navigation.h"
#include "engine/render/quality_settings.h"
#include "game/city/city_description.h"
#include "game/city/city_export.h"
#include "game/city/city_nav_cache.h"
#include "game/city/city_plan.h"

namespace game::city {

struct CityNavPrebake::Job {
  std::string description;
  std::string key;
  // Written by the worker, read once it has been joined.
  std::optional<engine::NavMesh> mesh;
  std::jthread worker;  // last: joined (and told to stop) before the rest goes
};

CityNavPrebake& CityNavPrebake::Get(engine::Engine& engine) {
  if (auto* p = engine.GetSystem<CityNavPrebake>()) return *p;
  return *engine.AddSystem<CityNavPrebake>(engine);
}

CityNavPrebake::CityNavPrebake(engine::Engine& engine) : engine_(engine) {}
CityNavPrebake::~CityNavPrebake() { Cancel(); }

const std::string& CityNavPrebake::pending() const {
  static const std::string none;
  return job_ ? job_->description : none;
}

void CityNavPrebake::Cancel() {
  if (!job_) return;
  job_->worker.request_stop();
  job_.reset();  // joins
}

void CityNavPrebake::Start(const std::string& description) {
  if (job_ && job_->description == description) return;
  Cancel();
  std::string error, text;
  auto desc = LoadCityDescription(engine_.contentRoot().string(), description, error, &text);
  if (!desc) return;
  engine::NavBakeSettings settings = engine::Navigation::Get(engine_).settings();
  // With processors to spare, one stays the main thread's: the game goes on while this bakes. With
  // two or fewer the bake takes them all, or it would take twice as long.
  if (const unsigned n = engine::UsableProcessors(); settings.threads == 0 && n > 2)
    settings.threads = int(n - 1);
  std::filesystem::path file;
  if (engine::Host* host = engine::Host::Current()) file = NavCacheFile(host->DataFolder(), description);
  const int detail = engine::QualitySettings::GetQualityLevel();
  job_ = std::make_unique<Job>();
  job_->description = description;
  job_->key = NavCacheKey(text, settings);
  Job* job = job_.get();
  job->worker = std::jthread([job, desc = std::move(*desc), detail, file, settings](std::stop_token stop) {
    auto drivable = [&] {
      if (stop.stop_requested()) return std::vector<engine::NavTriangles>{};
      std::string why;
      auto plan = GenerateCityPlan(desc, detail, why);
      if (!plan) return std::vector<engine::NavTriangles>{};  // the ride reports the description
      return PlanDrivable(*plan);
    };
    engine::NavMesh mesh = CityNavMesh(drivable, file, job->key, settings, stop);
    if (mesh.IsBaked()) job->mesh = std::move(mesh);
    // The plan, the triangles and the bake's workers are gone: their arenas hold megabytes.
    engine::ReleaseFreeHeap();
  });
  engine::Log::Info("City: getting the navigation of " + description + " ready in the background");
}

void CityNavPrebake::StartCity(int n) {
  if (const std::string path = CityDescriptionPath(n); !path.empty()) Start(path);
}

std::optional<engine::NavMesh> CityNavPrebake::Take(const std::string& description, const std::string& key) {
  if (!job_) return std::nullopt;
  if (job_->description != description || job_->key != key) {  // not what the ride needs: free the cores
    Cancel();
    return std::nullopt;
  }
  job_->worker.join();
  std::optional<engine::NavMesh> mesh = std::move(job_->mesh);
  job_.reset();
  return mesh;
}

}  // namespace game::city
