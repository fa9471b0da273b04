// Value: the loosely typed form in which registered fields and operation
// arguments travel between the loader, UI bindings, delayed calls and the console.
// Vectors and colours travel as lists of numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Object;
class TemplateData;

struct Value {
  struct None {
    bool operator==(const None&) const = default;
  };
  struct ObjectRef {  // a scene object or a component; nullptr = none
    Object* object = nullptr;
    bool operator==(const ObjectRef&) const = default;
  };
  struct TemplateRef {
    std::shared_ptr<const TemplateData> data;
    bool operator==(const TemplateRef&) const = default;
  };
  using List = std::vector<Value>;
  using Record = std::vector<std::pair<std::string, Value>>;

  std::variant<None, int64_t, double, bool, std::string, ObjectRef, TemplateRef, List, Record> v;

  Value() = default;
  Value(int i) : v(int64_t{i}) {}
  Value(int64_t i) : v(i) {}
  Value(double d) : v(d) {}
  Value(float f) : v(double{f}) {}
  Value(bool b) : v(b) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(ObjectRef r) : v(r) {}
  Value(TemplateRef t) : v(std::move(t)) {}
  Value(List l) : v(std::move(l)) {}
  Value(Record r) : v(std::move(r)) {}

  bool isNone() const { return std::holds_alternative<None>(v); }
  bool isNumber() const { return std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v); }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&v);
  }
  template <class T>
  T* as() {
    return std::get_if<T>(&v);
  }
  // Numbers convert between int and float; false when not a number.
  bool toDouble(double& out) const;
  bool toInt(int64_t& out) const;  // floats only when integral
  bool operator==(const Value&) const = default;

  // Member of a record by name, or nullptr.
  const Value* member(std::string_view name) const;
};

}  // namespace engine
