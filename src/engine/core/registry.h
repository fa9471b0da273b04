// Registering component types, their fields and operations.
//
//   class Spinner : public Component {
//     LS_COMPONENT(Spinner)
//    public:
//     float speed = 90;
//     Ref<GameObject> target;
//     void Spin(float degrees);
//     static void Describe(TypeBuilder<Spinner>& b) {
//       b.field("speed", &Spinner::speed).field("target", &Spinner::target).op("Spin", &Spinner::Spin);
//     }
//   };
//   LS_DEFINE_COMPONENT(Spinner)   // in the .cpp
//
// Field types: bool, int, float, double, std::string, enums with LS_ENUM names, Vec2/Vec3/Vec4, Quat
// (as Euler degrees), Color, LayerMask (layer names ["Road", "Terrain"], one name, or the mask as an
// integer), Ref<GameObject>, Ref<SomeComponent>, Template, std::vector of these, and
// plain records with a static Describe(RecordBuilder<R>&). Operations take none or one int, float,
// bool or string argument and may return a value.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/value.h"

namespace engine {

// Left without a body, so an enum field that has no LS_ENUM fails to compile when its From is
// instantiated. The specialisation has to be visible before the Describe that registers the field.
template <class E>
struct EnumNames;  // specialise with LS_ENUM

template <class R>
class RecordBuilder;

// To turns a field into a Value; From parses one, returning false with error filled in when it
// does not fit. The primary template has no body, so registering an unsupported type is a compile
// error. The second parameter exists for the enable_if and void_t specialisations below.
template <class T, class = void>
struct FieldTraits;  // ToValue / FromValue for every supported field type

namespace detail {
bool NumberFrom(const Value& v, double& out, std::string& error);
bool IntFrom(const Value& v, int64_t& out, std::string& error);
bool FloatsFrom(const Value& v, float* out, int n, std::string& error);
Value FloatsTo(const float* in, int n);
bool EnumFrom(const Value& v, const std::vector<std::string>& names, int& out, std::string& error);
// ok separates the two meanings of a null result: true with null is a valid empty reference, false
// is a failure described in error.
Object* ObjectFrom(const Value& v, bool& ok, std::string& error);
std::string TypeNameOf(const Value& v);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static Value To(bool b) { return Value(b); }
  static bool From(const Value& v, bool& out, std::string& error) {
    if (auto b = v.as<bool>()) return out = *b, true;
    // Integers count as booleans, with any non-zero value true: 0 gives false, 2 gives true.
    if (auto i = v.as<int64_t>()) return out = *i != 0, true;
    error = "expected true or false, got " + detail::TypeNameOf(v);
    return false;
  }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Value To(T i) { return Value(static_cast<int64_t>(i)); }
  static bool From(const Value& v, T& out, std::string& error) {
    int64_t i;
    if (!detail::IntFrom(v, i, error)) return false;
    // Checked before the cast, which would otherwise wrap silently: 300 for a uint8_t field is an
    // error instead of becoming 44.
    if (!std::in_range<T>(i)) {
      error = "integer out of range";
      return false;
    }
    out = static_cast<T>(i);
    return true;
  }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Value To(T f) { return Value(static_cast<double>(f)); }
  static bool From(const Value& v, T& out, std::string& error) {
    double d;
    if (!detail::NumberFrom(v, d, error)) return false;
    // Converting a double beyond the target's range is undefined, so 1e39 for a float field is
    // refused here. Infinity exceeds max() too, and is refused for double fields as well.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
      error = "number out of range";
      return false;
    }
    out = static_cast<T>(d);
    return true;
  }
};
template <>
struct FieldTraits<std::string> {
  static Value To(const std::string& s) { return Value(s); }
  static bool From(const Value& v, std::string& out, std::string& error) {
    if (auto s = v.as<std::string>()) return out = *s, true;
    error = "expected a string, got " + detail::TypeNameOf(v);
    return false;
  }
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  // Written as the number, not the name. From casts the index found by EnumFrom straight to E, so
  // the LS_ENUM list must follow the enumerators from 0 without gaps.
  static Value To(E e) { return Value(static_cast<int64_t>(e)); }
  static bool From(const Value& v, E& out, std::string& error) {
    int i;
    if (!detail::EnumFrom(v, EnumNames<E>::Get(), i, error)) return false;
    out = static_cast<E>(i);
    return true;
  }
};
// Treats the vector as N consecutive floats starting at element 0, so a type using this must store
// its components side by side, in index order, without padding.
template <int N>
struct FloatVecTraits {
  template <class V>
  static Value To(const V& vec) {
    return detail::FloatsTo(&vec[0], N);
  }
  template <class V>
  static bool From(const Value& v, V& out, std::string& error) {
    return detail::FloatsFrom(v, &out[0], N, error);
  }
};
template <>
struct FieldTraits<Vec2> : FloatVecTraits<2> {};
template <>
struct FieldTraits<Vec3> : FloatVecTraits<3> {};
template <>
struct FieldTraits<Vec4> : FloatVecTraits<4> {};
template <>
struct FieldTraits<Color> {
  // Reads four floats starting at r, which relies on r, g, b and a being adjacent members in that
  // order.
  static Value To(const Color& c) { return detail::FloatsTo(&c.r, 4); }
  static bool From(const Value& v, Color& out, std::string& error);  // [r,g,b(,a)] or "#rrggbb(aa)"
};
template <>
struct FieldTraits<LayerMask> {
  static Value To(const LayerMask& m) { return Value(static_cast<int64_t>(m.value)); }
  static bool From(const Value& v, LayerMask& out, std::string& error);
};
template <>
struct FieldTraits<Quat> {
  // Fields show Euler angles while the object keeps a quaternion. Several angle triples describe
  // one rotation, so the angles read back may differ from those that were set.
  static Value To(const Quat& q) {
    Vec3 e = Quaternion::EulerAngles(q);
    return detail::FloatsTo(&e[0], 3);
  }
  static bool From(const Value& v, Quat& out, std::string& error) {
    Vec3 e;
    if (!detail::FloatsFrom(v, &e[0], 3, error)) return false;
    out = Quaternion::Euler(e);
    return true;
  }
};
template <>
struct FieldTraits<Template> {
  static Value To(const Template& t) { return Value(Value::TemplateRef{t.data}); }
  static bool From(const Value& v, Template& out, std::string& error) {
    // None clears the field. To does not produce none for an empty template; it wraps the empty
    // data in a TemplateRef.
    if (v.isNone()) return out = {}, true;
    if (auto t = v.as<Value::TemplateRef>()) return out.data = t->data, true;
    error = "expected a template, got " + detail::TypeNameOf(v);
    return false;
  }
};
// To goes through get(), so a destroyed target is written as a null reference. From accepts either
// an object or a component and converts to the kind the field wants. The casts need T to be a
// complete type, so the .cpp that defines the component must include the target's header.
template <class T>
struct FieldTraits<Ref<T>> {
  static Value To(const Ref<T>& r) { return Value(Value::ObjectRef{r.get()}); }
  static bool From(const Value& v, Ref<T>& out, std::string& error) {
    bool ok = false;
    Object* o = detail::ObjectFrom(v, ok, error);
    if (!ok) return false;
    if (!o) return out = nullptr, true;
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto g = dynamic_cast<GameObject*>(o)) return out = g, true;
      // A component given for a GameObject field stands for the object it sits on.
      if (auto c = dynamic_cast<Component*>(o)) return out = c->gameObject(), true;
    } else {
      if (auto t = dynamic_cast<T*>(o)) return out = t, true;
      // An object given for a component field is searched for a matching component. The
      // dynamic_cast above has already accepted a T or a type derived from it.
      if (auto g = dynamic_cast<GameObject*>(o)) {
        if (auto t = g->GetComponent<T>()) return out = t, true;
        error = "object '" + g->name + "' has no component of the field's type";
        return false;
      }
    }
    error = "reference of the wrong kind";
    return false;
  }
};
template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
  static Value To(const std::vector<T, A>& list) {
    Value::List out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(FieldTraits<T>::To(e));
    return Value(std::move(out));
  }
  static bool From(const Value& v, std::vector<T, A>& out, std::string& error) {
    auto l = v.as<Value::List>();
    if (!l) {
      error = "expected a list, got " + detail::TypeNameOf(v);
      return false;
    }
    // Parsed into a separate list, so a bad element leaves the field as it was. Elements start
    // from their defaults, not from the old entry at the same index: a record in a list that omits
    // a field gets that field's default.
    std::vector<T, A> result(l->size());
    for (size_t i = 0; i < l->size(); ++i) {
      if (!FieldTraits<T>::From((*l)[i], result[i], error)) {
        error.insert(0, "[" + std::to_string(i) + "]: ");
        return false;
      }
    }
    out = std::move(result);
    return true;
  }
};

// Plain records: a static Describe(RecordBuilder<R>&) lists their fields.
template <class R>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& field(std::string name, M R::* member) {
    fields_.push_back(MakeField(std::move(name), member));
    return *this;
  }
  std::vector<FieldInfo>& fields() { return fields_; }

  // Erases the member's type behind two lambdas. The void* they take must have been made from a
  // pointer to exactly R, since it is cast back without a check. TypeBuilder::field uses this too,
  // with the component type as R.
  template <class M>
  static FieldInfo MakeField(std::string name, M R::* member) {
    FieldInfo f;
    f.name = std::move(name);
    f.get = [member](const void* self) { return FieldTraits<M>::To(static_cast<const R*>(self)->*member); };
    f.set = [member](void* self, const Value& v, std::string& error) {
      return FieldTraits<M>::From(v, static_cast<R*>(self)->*member, error);
    };
    return f;
  }

 private:
  std::vector<FieldInfo> fields_;
};

template <class R>
const std::vector<FieldInfo>& RecordFields() {
  // Describe runs once per record type, on the first conversion, and the list is then reused. The
  // explicit move is needed because fields() returns a reference, which would otherwise be copied.
  static const std::vector<FieldInfo> fields = [] {
    RecordBuilder<R> b;
    R::Describe(b);
    return std::move(b.fields());
  }();
  return fields;
}

// Chosen when R has an accessible static Describe that takes a RecordBuilder<R>&. A component's
// Describe takes a TypeBuilder and so does not match.
template <class R>
struct FieldTraits<R, std::void_t<decltype(R::Describe(std::declval<RecordBuilder<R>&>()))>> {
  static Value To(const R& r) {
    Value::Record out;
    for (const auto& f : RecordFields<R>()) out.emplace_back(f.name, f.get(&r));
    return Value(std::move(out));
  }
  static bool From(const Value& v, R& out, std::string& error) {
    auto rec = v.as<Value::Record>();
    if (!rec) {
      error = "expected a record, got " + detail::TypeNameOf(v);
      return false;
    }
    // Starts from the current value, so fields the input omits keep theirs: {x: 1, y: 2} given {y:
    // 5} becomes {1, 5}. Working on a copy means an error partway through changes nothing in out.
    R result = out;
    for (const auto& [key, val] : *rec) {
      const FieldInfo* f = nullptr;
      for (const auto& cand : RecordFields<R>())
        if (cand.name == key) f = &cand;
      if (!f) {
        error = "unknown field '" + key + "'";
        return false;
      }
      if (!f->set(&result, val, error)) {
        // Each level puts its own key or index in front, so the message ends up as a path, such as
        // "wheels: [2]: radius: number out of range".
        error = key + ": " + error;
        return false;
      }
    }
    out = std::move(result);
    return true;
  }
};

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  // Tested first because is_integral also holds for bool. Whatever is neither bool, integer nor
  // floating point is reported as String, enums included.
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else return ArgKind::String;
}
template <class R>
Value ResultOf(R&& r) {
  // Decaying drops const and references, so a getter or operation returning const std::string&
  // uses the plain std::string traits. The result must be a supported field type.
  return FieldTraits<std::decay_t<R>>::To(r);
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(std::string name, M T::* member) {
    info_.fields.push_back(RecordBuilder<T>::MakeField(std::move(name), member));
    return *this;
  }
  // A computed field: getter, and optionally a setter (callables or member functions).
  template <class G>
  TypeBuilder& property(std::string name, G getter) {
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const void* self) {
      return detail::ResultOf(std::invoke(getter, *static_cast<const T*>(self)));
    };
    // The default setter only reports an error; the overload with a setter replaces it. The name
    // is copied into the lambda because f is moved away below.
    f.set = [n = f.name](void*, const Value&, std::string& error) {
      error = "field '" + n + "' is read-only";
      return false;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class G, class S>
  TypeBuilder& property(std::string name, G getter, S setter) {
    property(name, getter);
    using V = std::decay_t<std::invoke_result_t<G, const T&>>;
    // Patches the entry the getter overload has just appended, so nothing may be pushed between
    // the two statements.
    info_.fields.back().set = [setter](void* self, const Value& v, std::string& error) {
      // The value is converted in full before the setter runs, so bad input never reaches it. It
      // starts from V's default, not the current value: a record given in part reaches the setter
      // with defaults in the omitted fields.
      V value{};
      if (!FieldTraits<V>::From(v, value, error)) return false;
      std::invoke(setter, *static_cast<T*>(self), value);
      return true;
    };
    return *this;
  }
  // C may be a base of T, so inherited methods can be registered directly. Only non-const methods
  // match this signature.
  template <class R, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(std::string name, R (C::*fn)()) {
    OpInfo o;
    o.name = std::move(name);
    o.call = [fn](void* self, const Value&, std::string&) -> Value {
      T* t = static_cast<T*>(self);
      if constexpr (std::is_void_v<R>) {
        (t->*fn)();
        return Value();
      } else {
        return detail::ResultOf((t->*fn)());
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  template <class R, class C, class A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(std::string name, R (C::*fn)(A)) {
    using D = std::decay_t<A>;
    OpInfo o;
    o.name = std::move(name);
    o.arg = detail::ArgKindOf<A>();
    o.call = [fn](void* self, const Value& arg, std::string& error) -> Value {
      // Held by value, so a method taking const std::string& refers to a local that lives through
      // the call.
      D a{};
      // A failed conversion returns none without calling the method. A void operation also returns
      // none, so the caller has to look at error to tell them apart.
      if (!FieldTraits<D>::From(arg, a, error)) return Value();
      T* t = static_cast<T*>(self);
      if constexpr (std::is_void_v<R>) {
        (t->*fn)(a);
        return Value();
      } else {
        return detail::ResultOf((t->*fn)(a));
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }
  // The static single instance the console and others reach the type by.
  template <class R>
  TypeBuilder& instance(R* staticRef) {
    // Keeps the address of the Ref and reads it on each call, so it follows later assignments and
    // gives null once the instance is destroyed. The Ref itself must outlive the type entry, hence
    // a static.
    info_.instance = [staticRef]() -> Component* { return staticRef->get(); };
    return *this;
  }
  // Inherit the fields and operations of a registered base type.
  template <class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& base() {
    // Asking for the base's entry builds it if needed, so the order in which .cpp files initialise
    // does not matter.
    const TypeInfo& b = B::StaticType();
    for (FieldInfo f : b.fields) {
      auto get = f.get;
      auto set = f.set;
      // The stored pointer is a T*, but the base's lambdas expect a B*. Casting through both types
      // adjusts the address when B is not at the start of T; handing the void* straight on would
      // read the wrong memory.
      f.get = [get](const void* self) { return get(static_cast<const B*>(static_cast<const T*>(self))); };
      f.set = [set](void* self, const Value& v, std::string& e) {
        return set(static_cast<B*>(static_cast<T*>(self)), v, e);
      };
      info_.fields.push_back(std::move(f));
    }
    for (OpInfo o : b.ops) {
      auto call = o.call;
      o.call = [call](void* self, const Value& a, std::string& e) {
        return call(static_cast<B*>(static_cast<T*>(self)), a, e);
      };
      info_.ops.push_back(std::move(o));
    }
    // An instance set by T wins whether it is declared before or after base(). Otherwise the
    // base's is used, and the component it returns need not be a T.
    if (!info_.instance) info_.instance = b.instance;
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Must run once per type, since a second run would append the fields and operations again; the
// static inside StaticType ensures that. Describe must not ask for T's own StaticType, which is
// still being initialised at that point.
template <class T>
const TypeInfo& BuildType(const char* name) {
  static TypeInfo info;
  info.name = name;
  // Produces the exact T* that the field and operation lambdas cast back to, or null if the
  // component is not a T. Constness is removed because setters use the same pointer.
  info.self = [](const Component* c) -> void* {
    return const_cast<T*>(dynamic_cast<const T*>(c));
  };
  // Types that are abstract or lack a default constructor are still registered, for their fields
  // or as a base, but get no create function here.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  }
  // A member pointer's type names the class that declares the method, so it stays Component's
  // until some class between Component and T overrides it. Overrides must be accessible from here
  // and not overloaded, or these lines do not compile.
  info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  TypeBuilder<T> b(info);
  T::Describe(b);
  // Added last, so the registry receives a filled entry. It keeps a pointer to the static info,
  // which stays at one address.
  Registry::Add(&info);
  return info;
}

}  // namespace engine

namespace engine::detail {
// "game::Foo" -> "Foo": types register under their own name, whatever namespace they live in.
constexpr const char* UnqualifiedName(const char* name) {
  // Ends just after the last "::"; in "game::Foo" that is offset 6, and a name without one is
  // returned whole. The result points into the argument, so that string has to stay alive.
  const char* last = name;
  for (const char* p = name; *p; ++p)
    if (p[0] == ':' && p[1] == ':') last = p + 2;
  return last;
}
}  // namespace engine::detail

// Two steps are needed so that __LINE__ expands to its number before pasting. Pasted directly,
// each registration variable would get the same name and two in one .cpp would clash.
#define LS_CONCAT_INNER(a, b) a##b
#define LS_CONCAT(a, b) LS_CONCAT_INNER(a, b)

// Inside the class body: declares the type's registry entry. The class continues in `public:`.
#define LS_COMPONENT(T)                                                             \
 public:                                                                            \
  static const ::engine::TypeInfo& StaticType();                                    \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }

// In one .cpp, inside the type's namespace or at global scope with a qualified name
// (LS_DEFINE_COMPONENT(game::Foo)): defines the entry under the type's own name ("Foo") and
// registers it at start-up.
#define LS_DEFINE_COMPONENT_NAMED(T, NAME)                                          \
  const ::engine::TypeInfo& T::StaticType() {                                       \
    static const ::engine::TypeInfo& info = ::engine::BuildType<T>(NAME);           \
    return info;                                                                    \
  }                                                                                 \
  [[maybe_unused]] static const ::engine::TypeInfo& LS_CONCAT(ls_registered_, __LINE__) = T::StaticType();
// Types with the same own name in different namespaces would both register under it;
// LS_DEFINE_COMPONENT_NAMED lets one take another name.
#define LS_DEFINE_COMPONENT(T) LS_DEFINE_COMPONENT_NAMED(T, ::engine::detail::UnqualifiedName(#T))

// At global scope: names of an enum's values, in order from 0.
#define LS_ENUM(E, ...)                                                             \
  template <>                                                                       \
  struct engine::EnumNames<E> {                                                     \
    static const std::vector<std::string>& Get() {                                  \
      static const std::vector<std::string> names{__VA_ARGS__};                     \
      return names;                                                                 \
    }                                                                               \
  };
