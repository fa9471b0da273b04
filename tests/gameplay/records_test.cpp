// Records and the record run's ghost, through the gameplay scene: a best kept per mission and
// city, shown on the offer and the complete panel, kept across runs and a killed process; the
// ghost file refused when damaged; the ghost riding the record run through walls.
#include <signal.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store_commit.h"
#include "game/common/show.h"
#include "game/desktop/record_keeper.h"
#include "game/missions/timer.h"
#include "game/options/option_values.h"
#include "game/records/ghost_file.h"
#include "game/records/ghost_rider.h"
#include "game/records/record_book.h"
#include "game/records/records_screen.h"
#include "game/texts/texts.h"
#include "ride_fixture.h"

using namespace engine;
using game::records::RecordKind;

namespace test {
namespace {

// Plays missions to a result and checks what is kept of them: the best time in the preferences,
// the texts that show it, and the ghost file in a folder of the test's own. StartRide loads the
// ride up to the first offer, then Accept, Win and Next take one mission through to riding again;
// they run in that order, with two frames after each step so that per-frame code can react. The
// record book and the ghost format are also tested alone, without a scene.
class Records : public Ride {
 protected:
  Records() {
    game::texts::Load(ContentFolder());
    game::options::Current() = {};
    // The ghost shows at level 4 and is hidden at level 2, so the tests start from a level where
    // it can be seen.
    QualitySettings::SetQualityLevel(4);
    game::records::SetGhostFolder(dir() / "replays");
  }
  // The folder is a global setting; clearing it keeps later tests from using this test's
  // directory.
  ~Records() override { game::records::SetGhostFolder({}); }

  void Sim(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / 0.05f)); i < n; ++i) e->Frame(0.05f);
  }
  void StartRide() {
    Prefs::SetInt("LevelMode", 1);
    Load();
    Sim(15.2f);  // the first offer is up
  }
  // Offers and accepts mission `n`.
  void Accept(int n) {
    gm->Mission_Assign_Fn(n);
    Sim(0.1f);
    gm->GO();
    // These two frames already count as mission time, so a run measured after Accept starts 0.1 s
    // in.
    Sim(0.1f);
  }
  void Win() {
    gm->MissionComplete();
    Sim(0.1f);
  }
  void Next() {
    gm->Continue();
    Sim(0.1f);
  }
  game::RecordKeeper* keeper() const { return e->FindObjectOfType<game::RecordKeeper>(); }
  // Asks for the whole chain of parents: a text that is active inside a closed panel does not
  // count as visible.
  bool Visible(const Ref<Text>& t) const { return t && t->gameObject()->activeInHierarchy(); }
  // Needs a running mission, as CurrentMission is dereferenced. A timer on an inactive object is
  // found too.
  game::Timer* timer() const { return gm->CurrentMission->GetComponentInChildren<game::Timer>(true); }
};

TEST(RecordBook, KeepsTheBetterOfEachKind) {
  // No ride here, so the test opens a store of its own and binds the preferences to it.
  auto store = Store::Open(FreshTempFolder("lanesplit_book") / "prefs.db");
  Prefs::Bind(store.get());
  struct Case {
    RecordKind kind;
    float seconds;
    bool stored;
  };
  // Time left counts up, time taken counts down; a first result is always a record.
  const Case left[] = {{RecordKind::TimeLeft, 40, true},  {RecordKind::TimeLeft, 30, false},
                       {RecordKind::TimeLeft, 40, false}, {RecordKind::TimeLeft, 52, true},
                       {RecordKind::TimeLeft, -1, false}, {RecordKind::TimeLeft, NAN, false}};
  // The rows build on each other: 40 is stored, 30 is worse, a second 40 only ties, and 52 beats
  // it. Negative and NaN times are refused whatever the best is.
  for (const Case& c : left) EXPECT_EQ(game::records::Submit(1, 3, c.kind, c.seconds), c.stored) << c.seconds;
  const Case taken[] = {{RecordKind::TimeTaken, 90, true},
                        {RecordKind::TimeTaken, 95, false},
                        {RecordKind::TimeTaken, 72.5f, true},
                        {RecordKind::TimeTaken, INFINITY, false}};
  // Here smaller wins: 90 is stored, 95 is not, 72.5 replaces 90, and infinity is refused.
  for (const Case& c : taken)
    EXPECT_EQ(game::records::Submit(2, 8, c.kind, c.seconds), c.stored) << c.seconds;
  EXPECT_EQ(game::records::Best(1, 3)->seconds, 52);
  EXPECT_EQ(game::records::Best(2, 8)->seconds, 72.5f);
  EXPECT_FALSE(game::records::Best(1, 4)) << "records are per mission";
  EXPECT_FALSE(game::records::Best(2, 3)) << "and per city";
  // Spells out the stored key, city before mission. Changing its form would leave records already
  // saved under the old one unread.
  EXPECT_TRUE(Prefs::HasKey("Record_TimeLeft_c1_m3"));
  // Written past Submit, so its checks never saw the value; Best has to refuse NaN when reading as
  // well.
  Prefs::SetFloat("Record_TimeTaken_c0_m0", NAN);  // an edited store
  EXPECT_FALSE(game::records::Best(0, 0));
  // Unbinds before the local store goes out of scope, so that the preferences are not left
  // pointing at a closed one.
  Prefs::Bind(nullptr);
}

TEST_F(Records, SetAndBeaten) {
  StartRide();
  game::RecordKeeper* k = keeper();
  ASSERT_NE(k, nullptr);
  // Assigned without Accept, because the offer itself has to be looked at before GO closes it.
  gm->Mission_Assign_Fn(0);
  Sim(0.1f);
  EXPECT_FALSE(Visible(k->BestText)) << "no record yet";
  gm->GO();
  Sim(4);
  // Read before Win, while the mission and its timer are still there; this is the value the record
  // must equal.
  const int left = timer()->CountDown;
  Win();
  EXPECT_TRUE(k->newRecord());
  EXPECT_TRUE(Visible(k->NewRecordText));
  EXPECT_EQ(k->NewRecordText->text, "New record!");
  EXPECT_EQ(Prefs::GetFloat("Record_TimeLeft_c0_m0"), float(left));
  Next();
  EXPECT_FALSE(Visible(k->NewRecordText));

  // Slower: no record; faster: a new one.
  Accept(0);
  // Two seconds longer than the first run, so fewer seconds are left on the clock and the stored
  // best must not move.
  Sim(6);
  Win();
  EXPECT_FALSE(k->newRecord());
  EXPECT_FALSE(Visible(k->NewRecordText));
  EXPECT_EQ(Prefs::GetFloat("Record_TimeLeft_c0_m0"), float(left));
  Next();
  Accept(0);
  // Shorter than the first run's 4 s, which leaves more time on the clock and so beats it.
  Sim(2);
  const int better = timer()->CountDown;
  Win();
  EXPECT_TRUE(k->newRecord());
  EXPECT_GT(better, left);
  Next();

  // A chase without a clock keeps the time it took.
  Accept(8);
  Sim(5);
  Win();
  EXPECT_TRUE(k->newRecord());
  // About 5.1 s have run since GO, 0.1 in Accept and 5 here; the check allows 5.05 to 5.35.
  EXPECT_NEAR(Prefs::GetFloat("Record_TimeTaken_c0_m8"), 5.2f, 0.15f);
  Next();
}

// Records set in one run are shown in the next, on the offer and on the records screen.
TEST_F(Records, KeptAcrossARestart) {
  // Submitted straight to the book, without playing, so that the times to look for after the
  // restart are known exactly.
  EXPECT_TRUE(game::records::Submit(0, 0, RecordKind::TimeLeft, 52));
  EXPECT_TRUE(game::records::Submit(0, 8, RecordKind::TimeTaken, 30.2f));
  Restart();
  StartRide();
  game::RecordKeeper* k = keeper();
  ASSERT_NE(k, nullptr);
  gm->Mission_Assign_Fn(0);
  Sim(0.1f);
  ASSERT_TRUE(Visible(k->BestText));
  EXPECT_EQ(k->BestText->text, "Best " + NumberFormat::MinutesSeconds(52));
  gm->Abort();
  Sim(0.1f);
  EXPECT_FALSE(Visible(k->BestText)) << "only over the offer";
  const std::string list = game::RecordsScreen::List();
  EXPECT_NE(list.find("Low-poly town, mission 1: " + NumberFormat::MinutesSeconds(52) + " left"),
            std::string::npos)
      << list;
  // Mission index 8 is listed as 9, and 30.2 s is shown in whole seconds as 0:30.
  EXPECT_NE(list.find("Low-poly town, mission 9: 0:30"), std::string::npos) << list;
}

TEST_F(Records, ARecordSurvivesAKillAfterItsFrame) {
  // Writes the store as part of the frame, which is what this test relies on: the child gets one
  // frame and no orderly shutdown.
  e->AddSystem<StoreCommit>(store());
  StartRide();
  Accept(0);
  Sim(2);
  // The child gets a copy of the running ride. The record is set only in that copy, so the parent
  // can learn of it only through the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The frame that sets the record ends; the process dies before anything else runs.
    gm->MissionComplete();
    e->Frame(0.05f);
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save anything
    // late.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal and did not leave in some other way that could have
  // saved the store.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Opened anew from the file, so the answer comes from the disk and not from the parent's memory.
  auto reopened = Store::Open(dir() / "prefs.db");
  const StoreValue* v = reopened->Find("Record_TimeLeft_c0_m0");
  ASSERT_NE(v, nullptr) << "the killed run's record is on the disk";
}

TEST(GhostFile, RoundTripAndDamageRefused) {
  game::records::GhostPath path;
  // Every sample differs, and the headings run from -90 to 100 degrees, so swapped or dropped
  // fields would show in the comparison.
  for (int i = 0; i < 20; ++i) path.samples.push_back({{i * 2.f, 0.5f, -i * 1.f}, i * 10.f - 90});
  const std::string bytes = game::records::EncodeGhost(path);
  game::records::GhostPath back;
  std::string error;
  ASSERT_TRUE(game::records::DecodeGhost(bytes, back, error)) << error;
  EXPECT_EQ(back, path);

  // Cuts off the last 8 bytes, hashes the rest and appends the new hash. Without this the checksum
  // would refuse the changed file first, and the check meant by the case would never be reached.
  auto resealed = [](std::string b) {  // damage behind a good checksum
    b.resize(b.size() - 8);
    uint64_t h = 0xcbf29ce484222325ull;
    // The cast to uint8_t matters where char is signed: bytes from 0x80 up would otherwise be
    // sign-extended and give another hash.
    for (char c : b) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    b.append(reinterpret_cast<const char*>(&h), 8);
    return b;
  };
  // Overwrites one 4-byte float. As the cases use it, 16 is the interval and the first sample
  // starts at 20, with its position there and its heading at 32.
  auto at = [&](size_t offset, float v) {
    std::string b = bytes;
    std::memcpy(b.data() + offset, &v, 4);
    return resealed(b);
  };
  std::string otherVersion = bytes;
  otherVersion[8] = 2;
  std::string manySamples = bytes;
  const uint32_t many = game::records::kMaxGhostSamples + 1;
  std::memcpy(manySamples.data() + 12, &many, 4);
  std::string flipped = bytes;
  // Left without a new checksum on purpose, since the checksum is what has to notice it.
  flipped[40] ^= 0x10;
  const struct {
    std::string name, bytes, reason;
  } cases[] = {
      {"empty", "", "not a ghost file"},
      {"a ride file", "LSRIDE\x01\x02", "not a ghost file"},
      {"cut", bytes.substr(0, bytes.size() - 5), "cut or too long"},
      {"too long", bytes + "x", "cut or too long"},
      {"a flipped bit", flipped, "checksum"},
      {"another version", resealed(otherVersion), "version 2"},
      {"too many samples", resealed(manySamples), "samples"},
      {"a NaN position", at(20, NAN), "out of bounds"},
      {"far away", at(28, 1e7f), "out of bounds"},
      {"an infinite heading", at(32, INFINITY), "out of bounds"},
      {"no interval", at(16, 0), "interval"},
  };
  for (const auto& c : cases) {
    // Starts as a copy of the good path, so a decoder that cleared or partly filled it before
    // refusing would be caught below.
    game::records::GhostPath out = path;
    error.clear();
    EXPECT_FALSE(game::records::DecodeGhost(c.bytes, out, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(out, path) << c.name << ": a refused file leaves the path as it was";
  }
}

TEST_F(Records, GhostRidesTheRecordRunThroughWalls) {
  StartRide();
  // The record run: the bike carried along a curve, its place noted every frame.
  GameObject* bike = gm->Player.get();
  ASSERT_NE(bike, nullptr);
  // Kinematic, so forces and gravity do not pull the bike off the curve the test puts it on.
  bike->GetComponent<Rigidbody>()->SetIsKinematic(true);
  const Vec3 origin = bike->position();
  // A circle of radius 20 that starts at the origin, at 0.4 radians a second: 8 m a second, or 0.4
  // m a frame.
  auto along = [&](float t) {
    return origin + Vec3{20 * std::sin(t * 0.4f), 0, 20 * (1 - std::cos(t * 0.4f))};
  };
  Accept(8);
  // Moves the start back by the 0.1 s that Accept ran after GO, to line up with the mission's own
  // clock.
  const double start = e->time().time - 0.1;
  std::vector<std::pair<double, Vec3>> run;
  for (int i = 0; i < 200; ++i) {
    const float t = float(e->time().time - start);
    bike->SetPositionAndRotation(along(t), Quaternion::Euler(0, t * 0.4f * 57.29578f, 0));
    e->Frame(0.05f);
    // Noted after the frame, with the time the frame ended on; the ghost is compared at the same
    // moments.
    run.emplace_back(e->time().time - start, bike->position());
  }
  Win();
  ASSERT_TRUE(keeper()->newRecord());
  Next();
  ASSERT_TRUE(std::filesystem::exists(dir() / "replays" / game::records::GhostFileName(0, 8)));

  // A wall across the run; the bike stays at the start this time.
  GameObject* wall = e->CreateObject("Wall");
  // Halfway through the ten-second run: at 5 s the angle is 2 radians, about 18 m across and 28 m
  // along from the start.
  wall->SetPosition(along(5));
  wall->AddComponent<BoxCollider>()->SetSize({6, 6, 6});
  bike->SetPosition(origin);
  Accept(8);
  game::GhostRider* ghost = keeper()->ghost();
  ASSERT_NE(ghost, nullptr);
  // With no collider and no rigidbody on it or below it, the ghost has nothing that physics could
  // stop at the wall.
  EXPECT_TRUE(ghost->gameObject()->GetComponentsInChildren<Collider>(true).empty());
  EXPECT_EQ(ghost->gameObject()->GetComponentInChildren<Rigidbody>(true), nullptr);
  const double ghostStart = e->time().time - 0.1;
  float worst = 0;
  for (auto& [t, where] : run) {
    while (e->time().time - ghostStart < t) e->Frame(0.05f);
    // Keeps the largest distance over the whole run. The limit of 0.5 m is little more than the
    // 0.4 m covered in one frame.
    worst = std::max(worst, glm::length(ghost->gameObject()->position() - where));
  }
  EXPECT_LT(worst, 0.5f) << "through the wall as well";

  // Hidden at the lower quality levels and when switched off; gone when the mission ends.
  QualitySettings::SetQualityLevel(2);
  Sim(0.1f);
  EXPECT_FALSE(ghost->gameObject()->activeSelf());
  // Back to the level that shows it, so that the option below is the only thing that can hide the
  // ghost.
  QualitySettings::SetQualityLevel(4);
  Sim(0.1f);
  EXPECT_TRUE(ghost->gameObject()->activeSelf());
  game::options::Current().ghost = false;
  Sim(0.1f);
  EXPECT_FALSE(ghost->gameObject()->activeSelf());
  gm->MissionFailed();
  Sim(0.1f);
  EXPECT_EQ(keeper()->ghost(), nullptr);
}

TEST_F(Records, DamagedGhostFileGivesNoGhost) {
  // A record for this mission exists, so its ghost file has a reason to be read.
  game::records::Submit(0, 8, RecordKind::TimeTaken, 50);
  std::filesystem::create_directories(dir() / "replays");
  const auto file = dir() / "replays" / game::records::GhostFileName(0, 8);
  { std::ofstream(file) << "LSGHOST garbage"; }
  StartRide();
  // Cleared after loading, so the refusal found below was logged once the mission was being
  // offered and started.
  Log::Clear();
  Accept(8);
  EXPECT_EQ(keeper()->ghost(), nullptr);
  EXPECT_TRUE(gm->mission_continue) << "the mission goes on";
  EXPECT_TRUE(Log::Contains("is refused"));
}

}  // namespace
}  // namespace test
