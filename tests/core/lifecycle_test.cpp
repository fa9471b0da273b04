/*
 * Drives the engine core through object and component life: callback order, activation,
 * destruction, transforms, scene loading, the count of live objects and lookup of systems. The
 * callback tests share a pattern: build objects, clear the journal to drop the Awake and OnEnable
 * entries, act, then compare what Recorder wrote. SetUp empties the journal because it is a static
 * list that outlives each test, while the fixture's engine is new for every test. The last two
 * tests need no fixture and make their own engine.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using test::Journal;
using test::Recorder;

namespace {
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  Engine e;
  // The label given here names only the object. The Recorder keeps its default label "r", so a
  // test that must tell entries apart sets r->label afterwards, when Awake and OnEnable have
  // already been written as "r.".
  Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
    auto* g = e.CreateObject(label, parent);
    auto* r = g->AddComponent<Recorder>();
    return r;
  }
};

TEST_F(Lifecycle, CallbackOrderWithinFrames) {
  auto* r = e.CreateObject("a")->AddComponent<Recorder>();
  // Awake and OnEnable run while the component is added, with the default label.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  r->label = "a";
  Journal().clear();
  // A fixed step is 0.02 s, so this frame uses up its time exactly and carries nothing into the
  // next one.
  e.Frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  Journal().clear();
  e.Frame(0.01f);  // not enough for a fixed step
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  Journal().clear();
  e.Frame(0.05f);  // 0.01 carried over + 0.05 = three steps
  EXPECT_EQ(test::Only({"FixedUpdate"}).size(), 3u);
}

TEST_F(Lifecycle, StartRunsOnceBeforeFirstUpdateAlsoForComponentsAddedLater) {
  Make("a");
  e.Frame(1.f / 60);
  Journal().clear();
  // Added after a frame has already run, so its Start has to come in the next frame, ahead of its
  // own first Update, and not again in the second.
  auto* b = Make("b");
  b->label = "b";
  e.Frame(1.f / 60);
  e.Frame(1.f / 60);
  auto seen = test::Only({"Start", "Update"});
  // The first Recorder still has the label "r", so the first letter is enough to pick out the
  // entries of "b".
  std::vector<std::string> bOnly;
  for (auto& s : seen)
    if (s[0] == 'b') bOnly.push_back(s);
  EXPECT_EQ(bOnly, (std::vector<std::string>{"b.Start", "b.Update", "b.Update"}));
}

TEST_F(Lifecycle, DisabledOrInactiveGetsNoCallbacks) {
  auto* parent = e.CreateObject("p");
  auto* r = Make("child", parent);
  r->label = "c";
  // Only the parent is switched off. The child's component must count as inactive through the
  // hierarchy although its own enabled flag was not touched.
  parent->SetActive(false);
  EXPECT_FALSE(r->isActiveAndEnabled());
  Journal().clear();
  e.Frame(0.02f);
  EXPECT_TRUE(Journal().empty());
  // OnEnable comes at once, without a frame. Awake is not repeated because it ran when the
  // component was added, and Start is absent because no frame has run while the component was
  // active.
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnEnable"}));
  r->SetEnabled(false);
  EXPECT_EQ(Journal().back(), "c.OnDisable");
}

TEST_F(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
  auto* g = e.CreateObject("g");
  // The object is switched off before the component is added, which holds back both Awake and
  // OnEnable until the first activation.
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>();
  EXPECT_TRUE(Journal().empty());
  g->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  (void)r;
}

TEST_F(Lifecycle, DestroyRemovesTheSubtreeAndHandlesReadEmpty) {
  auto* parent = e.CreateObject("p");
  auto* r = Make("child", parent);
  r->label = "c";
  // Handles are taken before the destroy because the raw pointers must not be used after it. A Ref
  // tests false once its object is gone, so it can still be asked.
  Ref<Recorder> comp = r;
  Ref<GameObject> child = r->gameObject();
  Ref<GameObject> p = parent;
  Journal().clear();
  e.Destroy(parent);  // outside a frame: at once
  EXPECT_FALSE(p);
  EXPECT_FALSE(child);
  EXPECT_FALSE(comp);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

// A component that destroys a target during Update; the target must live until the frame ends.
class DestroyerProbe : public engine::Component {
  LS_COMPONENT(DestroyerProbe)
 public:
  Ref<GameObject> target;
  bool targetAliveAfterDestroy = false;
  void Update() override {
    // Once the target is gone get() returns null, so the destroy is not repeated in later frames.
    if (auto* t = target.get()) {
      engine::Destroy(t);
      // Read straight after the call, inside Update, so it records whether the destruction was put
      // off.
      targetAliveAfterDestroy = static_cast<bool>(target);
    }
  }
  static void Describe(engine::TypeBuilder<DestroyerProbe>&) {}
};
LS_DEFINE_COMPONENT(DestroyerProbe)

TEST_F(Lifecycle, DestroyDuringFrameHappensAtTheEnd) {
  auto* victim = Make("victim");
  victim->label = "v";
  auto* probe = e.CreateObject("probe")->AddComponent<DestroyerProbe>();
  probe->target = victim->gameObject();
  Ref<Recorder> v = victim;
  Journal().clear();
  e.Frame(0.016f);
  EXPECT_TRUE(probe->targetAliveAfterDestroy);
  EXPECT_FALSE(v);
  // The victim is the only Recorder here, so these are all its own entries, and its OnDestroy must
  // follow any LateUpdate it received.
  auto seen = test::Only({"LateUpdate", "OnDestroy"});
  EXPECT_EQ(seen.back(), "v.OnDestroy");
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  auto* a = Make("a");
  a->gameObject()->SetActive(false);
  EXPECT_EQ(e.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Recorder>(true), a);
  // The first object is still inactive, so the plain search has to pass over it and return b. With
  // true both are found, hence the count of 2.
  auto* b = Make("b");
  EXPECT_EQ(e.FindObjectOfType<Recorder>(), b);
  EXPECT_EQ(e.FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(Lifecycle, TransformFollowsParent) {
  auto* p = e.CreateObject("p");
  auto* c = e.CreateObject("c", p);
  p->SetPosition({10, 0, 0});
  p->SetEulerAngles({0, 90, 0});
  // The parent's yaw of 90 degrees turns local +Z into world +X, so (0, 0, 1) becomes (1, 0, 0),
  // and adding the parent's (10, 0, 0) gives x = 11 and z = 0.
  c->SetLocalPosition({0, 0, 1});  // one metre ahead of the parent
  EXPECT_NEAR(c->position().x, 11, 1e-4);
  EXPECT_NEAR(c->position().z, 0, 1e-4);
  EXPECT_NEAR(c->forward().x, 1, 1e-4);
  c->SetParent(nullptr);  // keeps the world pose
  EXPECT_NEAR(c->position().x, 11, 1e-4);
  EXPECT_EQ(p->childCount(), 0u);
  // With false the local values are kept instead of the world pose. As a root, c had local x = 11
  // equal to its world x, and that 11 now counts relative to p.
  c->SetParent(p, false);
  EXPECT_NEAR(c->localPosition().x, 11, 1e-4);
  p->SetParent(c);  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(Lifecycle, ScenesReplaceObjectsExceptPersistentOnes) {
  // The third member, the content file, is left empty, so the scene's objects come from the
  // function.
  e.RegisterScene({0, "a", {}, [](Engine& en) { en.CreateObject("fromA"); }});
  e.RegisterScene({1, "b", {}, [](Engine& en) { en.CreateObject("fromB"); }});
  ASSERT_TRUE(e.LoadScene(0));
  // Created after scene 0 was loaded, so without DontDestroyOnLoad it would be replaced together
  // with "fromA".
  auto* keep = e.CreateObject("keep");
  e.DontDestroyOnLoad(keep);
  ASSERT_TRUE(e.LoadScene(1));
  EXPECT_EQ(e.FindRoot("fromA"), nullptr);
  EXPECT_NE(e.FindRoot("fromB"), nullptr);
  EXPECT_NE(e.FindRoot("keep"), nullptr);
  std::string error;
  EXPECT_FALSE(e.LoadScene(7, &error));
  EXPECT_NE(error.find("7"), std::string::npos);

  auto op = e.LoadSceneAsync(0);
  float last = 0;
  int frames = 0;
  // The limit of 100 frames ends the loop if the load never finishes. Progress may stand still
  // between frames but must not fall.
  while (!op->isDone && frames < 100) {
    e.Frame(1.f / 60);
    EXPECT_GE(op->progress, last);
    last = op->progress;
    ++frames;
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_GT(frames, 3);  // a loading bar gets to show something
  EXPECT_NE(e.FindRoot("fromA"), nullptr);
  EXPECT_EQ(e.FindRoot("fromB"), nullptr);
}
}  // namespace

// Every object and component gives its handle back: a destroyed subtree at once, whatever is
// still alive when the engine goes.
TEST(ObjectTable, DestroyedObjectsAndAClosedEngineLeaveNothingLive) {
  // The count is read without an engine, so the test compares against the value at the start and
  // does not assume zero.
  const uint32_t before = engine::Object::LiveCount();
  {
    Engine e;
    GameObject* a = e.CreateObject("a");
    a->AddComponent<Recorder>();
    e.CreateObject("child", a)->AddComponent<Recorder>();
    e.CreateObject("b")->AddComponent<Recorder>();
    // Three objects with one Recorder each make 3 + 3 = 6.
    EXPECT_EQ(engine::Object::LiveCount(), before + 6);
    e.Frame(1.f / 60);
    engine::Destroy(a);
    e.Frame(1.f / 60);
    // Destroying a also takes its child and both their Recorders, 4 of the 6, which leaves b and
    // its Recorder.
    EXPECT_EQ(engine::Object::LiveCount(), before + 2);
  }
  EXPECT_EQ(engine::Object::LiveCount(), before);
}

namespace {
// AlarmClock derives from Clock, so a lookup by the base type can be answered by a derived system,
// while Radio is unrelated to both.
struct Clock : engine::System {};
struct Radio : engine::System {};
struct AlarmClock : Clock {};
}  // namespace

// Systems are looked up by type many times a frame; the answers must follow systems coming and
// going, an absent system included.
TEST(Systems, LookupsFollowSystemsAddedAndRemoved) {
  Engine e;
  // Asking before any system exists means that a remembered "none" would show up as a wrong answer
  // after the AddSystem calls below.
  EXPECT_EQ(e.GetSystem<Clock>(), nullptr);
  auto* radio = e.AddSystem<Radio>();
  auto* alarm = e.AddSystem<AlarmClock>();
  EXPECT_EQ(e.GetSystem<Clock>(), alarm);  // the first system of the kind, derived ones too
  EXPECT_EQ(e.GetSystem<Radio>(), radio);
  EXPECT_EQ(e.GetSystem<AlarmClock>(), alarm);
  e.RemoveSystem(alarm);
  EXPECT_EQ(e.GetSystem<Clock>(), nullptr);
  EXPECT_EQ(e.GetSystem<Radio>(), radio);
  // A plain Clock answers for Clock but not for AlarmClock: the match goes from derived to base,
  // not the other way.
  auto* clock = e.AddSystem<Clock>();
  EXPECT_EQ(e.GetSystem<Clock>(), clock);
  EXPECT_EQ(e.GetSystem<AlarmClock>(), nullptr);
}
