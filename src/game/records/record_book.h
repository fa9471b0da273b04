// The player's best result per mission template and city, kept in the store under keys of its
// own ("Record_..."). A mission with a clock keeps the most time left; the others (chases,
// pick-ups) the least time taken.
#pragma once

#include <optional>
#include <string>

namespace game::records {

enum class RecordKind { TimeLeft, TimeTaken };

inline constexpr int kCities = 4;
inline constexpr int kMissions = 12;

struct Record {
  RecordKind kind = RecordKind::TimeTaken;
  float seconds = 0;
};

// "Record_TimeLeft_c1_m3": city 1, mission 3.
std::string RecordKey(RecordKind kind, int city, int mission);
// The stored best of a mission in a city, of either kind.
std::optional<Record> Best(int city, int mission);
// True when `candidate` beats `best` (more time left, or less time taken).
bool Beats(RecordKind kind, float candidate, float best);
// Stores `seconds` when it is the first result or beats the best; true when it did.
bool Submit(int city, int mission, RecordKind kind, float seconds);
// "1:12 left" or "0:48", for lists.
std::string Describe(const Record& r);

}  // namespace game::records
