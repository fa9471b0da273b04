/*
 * Keeps the best time of each mission in Prefs, one float per kind, city and mission. Submit gets
 * the standing record from Best, compares through Beats and writes only a better result.
 */
#include "game/records/record_book.h"

#include <cmath>

#include "engine/core/number_format.h"
#include "engine/store/prefs.h"
#include "game/texts/texts.h"

namespace game::records {

using namespace engine;

std::string RecordKey(RecordKind kind, int city, int mission) {
  return std::string("Record_") + (kind == RecordKind::TimeLeft ? "TimeLeft" : "TimeTaken") + "_c" +
         std::to_string(city) + "_m" + std::to_string(mission);
}

// Time left is looked up first, so it hides a time taken stored for the same mission. A damaged
// value does not end the search; the other kind is still tried.
std::optional<Record> Best(int city, int mission) {
  for (RecordKind kind : {RecordKind::TimeLeft, RecordKind::TimeTaken}) {
    const std::string key = RecordKey(kind, city, mission);
    if (!Prefs::HasKey(key)) continue;
    const float s = Prefs::GetFloat(key, -1);
    // A value that is no time (edited or damaged store) counts as no record.
    if (std::isfinite(s) && s >= 0) return Record{kind, s};
  }
  return std::nullopt;
}

// Both comparisons are strict, so a tie is no new record: 48 seconds against 48 gives false.
bool Beats(RecordKind kind, float candidate, float best) {
  return kind == RecordKind::TimeLeft ? candidate > best : candidate < best;
}

bool Submit(int city, int mission, RecordKind kind, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return false;
  const std::optional<Record> best = Best(city, mission);
  if (best && best->kind == kind && !Beats(kind, seconds, best->seconds)) return false;
  Prefs::SetFloat(RecordKey(kind, city, mission), seconds);
  return true;
}

std::string Describe(const Record& r) {
  const std::string clock = NumberFormat::MinutesSeconds(r.seconds);
  return r.kind == RecordKind::TimeLeft ? texts::Get("records.left", {clock}) : clock;
}

}  // namespace game::records
