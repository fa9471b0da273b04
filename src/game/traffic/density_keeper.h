// TrafficDensityKeeper: keeps the vehicles beyond a city's usual fifteen near the rider, so that
// denser traffic is traffic the rider meets and not vehicles spread over a whole mega city. A
// vehicle that has stayed far from the rider for some seconds leaves its lane and starts again
// on a free lane ahead of the rider that does not lead away from them, where the camera does not
// see it and not close by. The first
// fifteen vehicles roam the city as ever, so the usual traffic is left exactly as it was.
//
// It works between frames on the lane manager's records (TrafficLaneManager::Instance), with the
// manager's own spawn-room check for the new place and its own level-of-detail step to place the
// vehicle there, so the lane rules (spacing, no overlap, the rider's corridor) hold.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

class TrafficLaneManager;

class TrafficDensityKeeper : public engine::System {
 public:
  struct Tuning {
    int roaming = 15;            // vehicles 0 .. roaming-1 are never moved
    float farDistance = 300;     // metres from the rider beyond which a vehicle counts as far
    float farSeconds = 3;        // how long it stays far before it is moved
    float nearest = 120;         // metres: a moved vehicle starts at least this far from the rider
    float farthest = 250;        // and at most this far
    float checkInterval = 0.5f;  // seconds of game time between checks
    int movesPerCheck = 6;       // spreads a big catch-up over several checks
    int triesPerMove = 300;      // random lane places tried for one vehicle
  };
  struct Move {
    int vehicle = 0, road = 0, lane = 0;
    float progress = 0;
    engine::Vec3 at{0};
  };

  explicit TrafficDensityKeeper(engine::Engine& engine) : TrafficDensityKeeper(engine, Tuning{}) {}
  TrafficDensityKeeper(engine::Engine& engine, Tuning tuning) : engine_(engine), tuning_(tuning) {}
  void FrameStart() override;

  // The moves of the latest check that moved anything, and the count of all moves so far.
  const std::vector<Move>& lastMoves() const { return lastMoves_; }
  int moveCount() const { return moveCount_; }

 private:
  void Check(TrafficLaneManager& m, engine::Vec3 rider, engine::Vec3 ahead);
  std::optional<Move> MoveAhead(TrafficLaneManager& m, int vehicle, int road, int lane, engine::Vec3 rider,
                                engine::Vec3 ahead);

  engine::Engine& engine_;
  Tuning tuning_;
  float sinceCheck_ = 0;
  std::vector<float> farFor_;  // by vehicle id: seconds spent far
  std::vector<Move> lastMoves_;
  int moveCount_ = 0;
};

}  // namespace game
