// Reading a feed document. Only the slots' three texts are kept, so the document is
// read as a stream of events rather than built as a tree: a 1 MB feed of 10 000
// slots then costs a few milliseconds of the frame it arrives in, not tens, and no
// tree of every value it holds. What it reads is what a tree would give: a member
// named twice counts by its last value, a missing or non-text member reads as "",
// any value in the "slots" array is a slot, and a non-array "slots" gives none.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/crosspromo/vexil_feed.h"

namespace game {

namespace {

using Json = nlohmann::json;

class SlotsReader final : public nlohmann::json_sax<Json> {
 public:
  std::vector<Vexil_Slot> slots;

  bool null() override { return Value(Kind::Other, nullptr); }
  bool boolean(bool) override { return Value(Kind::Other, nullptr); }
  bool number_integer(number_integer_t) override { return Value(Kind::Other, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return Value(Kind::Other, nullptr); }
  bool number_float(number_float_t, const string_t&) override { return Value(Kind::Other, nullptr); }
  bool string(string_t& s) override { return Value(Kind::Other, &s); }
  bool binary(binary_t&) override { return Value(Kind::Other, nullptr); }
  bool start_object(std::size_t) override {
    Value(Kind::Object, nullptr);
    ++depth_;
    return true;
  }
  bool end_object() override {
    if (--depth_ == 2) inSlot_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    Value(Kind::Array, nullptr);
    ++depth_;
    return true;
  }
  bool end_array() override {
    if (--depth_ == 1) inSlots_ = false;
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 1) rootKey_ = k;
    if (depth_ == 3 && inSlot_) member_ = k == "slotid" ? 0 : k == "adurl" ? 1 : k == "imgurl" ? 2 : -1;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Kind { Object, Array, Other };

  // A value starts at the current depth: 0 the document, 1 a member of the top
  // object, 2 an entry of "slots", 3 a member of that entry.
  bool Value(Kind kind, const string_t* text) {
    if (depth_ == 0) {
      rootIsObject_ = kind == Kind::Object;
    } else if (depth_ == 1 && rootIsObject_ && rootKey_ == "slots") {
      slots.clear();  // the last "slots" counts
      inSlots_ = kind == Kind::Array;
    } else if (depth_ == 2 && inSlots_) {
      slots.emplace_back();
      inSlot_ = kind == Kind::Object;
    } else if (depth_ == 3 && inSlot_ && member_ >= 0) {
      Vexil_Slot& s = slots.back();
      std::string& field = member_ == 0 ? s.slotid : member_ == 1 ? s.adurl : s.imgurl;
      field = text ? *text : std::string();
    }
    return true;
  }

  std::size_t depth_ = 0;
  bool rootIsObject_ = false, inSlots_ = false, inSlot_ = false;
  std::string rootKey_;
  int member_ = -1;  // the slot member a value at depth 3 belongs to: 0 slotid, 1 adurl, 2 imgurl
};

}  // namespace

bool ParseVexilFeed(std::string_view text, bool reversed, Vexil_Feed& out, std::string& error) {
  SlotsReader reader;
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) {
    error = "the feed is not valid JSON";
    return false;
  }
  out.slots = std::move(reader.slots);
  if (reversed) std::reverse(out.slots.begin(), out.slots.end());
  return true;
}

}  // namespace game
