// Trigger and collision callbacks. Contacts are gathered after each step into one list of
// collider pairs (a compound body yields one pair per child collider), compared with the pairs
// of the step before, and only then delivered, so callbacks that create, move or destroy
// objects never run while Bullet is walking its own lists.
#include <algorithm>

#include "engine/core/collision.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {
enum EventKind { TriggerEnter, TriggerExit, CollisionEnter };

// A point this close (metres) counts as a new touch; an existing pair lasts while Bullet keeps
// any point for it, so resting contacts do not flicker in and out.
constexpr float kTouch = 0.005f;

bool Less(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

struct Event {
  EventKind kind;
  Handle a, b;  // colliders; for collisions `a` is body 0 of the contact normals
  Vec3 velocityA{0}, velocityB{0};
  std::vector<ContactPoint> contacts;  // as seen from a: normals point from b towards a
};
}  // namespace

void PhysicsWorldImpl::GatherContacts() {
  long long step = steps;
  std::vector<Event> events;
  std::unordered_map<PairKey, size_t, PairKeyHash> born;  // new pairs of this step -> event
  auto preStep = [](const Collider* c) { return c->attached_ ? c->attached_->preStepVelocity_ : Vec3(0); };
  int n = dispatcher->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
    int count = man->getNumContacts();
    if (count == 0) continue;
    const PhysicsEntry* e0 = EntryOf(man->getBody0());
    const PhysicsEntry* e1 = EntryOf(man->getBody1());
    if (!e0 || !e1 || !Allowed(*e0, *e1)) continue;
    bool trigger = e0->trigger || e1->trigger;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = man->getContactPoint(j);
      Collider* c0 = ColliderOf(*e0, pt.m_index0);
      Collider* c1 = ColliderOf(*e1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool swap = Less(c1->handle(), c0->handle());
      PairKey key = swap ? PairKey{c1->handle(), c0->handle()} : PairKey{c0->handle(), c1->handle()};
      size_t index;
      if (auto it = pairs.find(key); it != pairs.end()) {
        auto f = born.find(key);
        if (f == born.end()) {  // an old pair still touching
          it->second.seen = step;
          continue;
        }
        index = f->second;
      } else {
        if (pt.getDistance() > kTouch) continue;
        pairs.emplace(key, PairState{trigger, step});
        Event ev{trigger ? TriggerEnter : CollisionEnter, c0->handle(), c1->handle()};
        if (!trigger) {
          ev.velocityA = preStep(c0);
          ev.velocityB = preStep(c1);
        }
        index = events.size();
        born.emplace(key, index);
        events.push_back(std::move(ev));
      }
      Event& ev = events[index];
      if (ev.kind != CollisionEnter) continue;
      ContactPoint cp;
      cp.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = ToVec(pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      if (ev.a != c0->handle()) cp.normal = -cp.normal;  // the event is seen from c0's partner
      ev.contacts.push_back(cp);
    }
  }
  // Pairs not seen this step have separated.
  std::vector<std::pair<PairKey, bool>> gone;
  for (auto& [key, state] : pairs)
    if (state.seen < step) gone.emplace_back(key, state.trigger);
  std::sort(gone.begin(), gone.end(), [](auto& x, auto& y) {
    return Less(x.first.a, y.first.a) || (x.first.a == y.first.a && Less(x.first.b, y.first.b));
  });
  for (auto& [key, trigger] : gone) {
    pairs.erase(key);
    if (trigger) events.push_back(Event{TriggerExit, key.a, key.b});
  }

  for (Event& ev : events) {
    if (ev.kind == CollisionEnter) {
      Collision ca;
      ca.relativeVelocity = ev.velocityA - ev.velocityB;
      ca.contacts = ev.contacts;
      Deliver(ev.a, ev.b, CollisionEnter, &ca);
      Collision cb;
      cb.relativeVelocity = ev.velocityB - ev.velocityA;
      cb.contacts = std::move(ev.contacts);
      for (ContactPoint& p : cb.contacts) p.normal = -p.normal;
      Deliver(ev.b, ev.a, CollisionEnter, &cb);
    } else {
      Deliver(ev.a, ev.b, ev.kind, nullptr);
      Deliver(ev.b, ev.a, ev.kind, nullptr);
    }
  }
}

void PhysicsWorldImpl::RemovePairsOf(Collider* c, bool notify) {
  Handle h = c->handle();
  std::vector<Handle> others;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.a == h || it->first.b == h) {
      if (it->second.trigger) others.push_back(it->first.a == h ? it->first.b : it->first.a);
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  if (!notify) return;
  // The leaving collider is still whole here (its OnDisable is running), so the other side can
  // be told; its own object is going away and gets nothing.
  std::sort(others.begin(), others.end(), Less);
  for (Handle o : others) Deliver(o, h, TriggerExit, nullptr);
}

void PhysicsWorldImpl::Deliver(Handle selfHandle, Handle otherHandle, int kind, const Collision* collision) {
  auto* self = dynamic_cast<Collider*>(Object::Resolve(selfHandle));
  auto* first = dynamic_cast<Collider*>(Object::Resolve(otherHandle));
  if (!self || !first || self->gameObject()->destroyed()) return;
  // Every component of the collider's object hears it, and those of the body it belongs to.
  std::vector<Handle> targets;
  GameObject* g = self->gameObject();
  for (auto& comp : g->components()) targets.push_back(comp->handle());
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != g)
    for (auto& comp : rb->gameObject()->components()) targets.push_back(comp->handle());
  for (Handle t : targets) {
    auto* comp = static_cast<Component*>(Object::Resolve(t));
    auto* other = dynamic_cast<Collider*>(Object::Resolve(otherHandle));
    if (!other) return;  // destroyed by an earlier callback
    if (!comp || !comp->isActiveAndEnabled() || comp->gameObject()->destroyed()) continue;
    switch (kind) {
      case TriggerEnter: comp->OnTriggerEnter(*other); break;
      case TriggerExit: comp->OnTriggerExit(*other); break;
      default: {
        Collision c = *collision;
        c.collider = other;
        c.gameObject = other->gameObject();
        comp->OnCollisionEnter(c);
      }
    }
  }
}

}  // namespace engine
