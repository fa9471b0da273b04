/*
 * Turns the JSON text of a city into a CityDescription or a single error text. LoadCityDescription
 * checks the path and reads the file, ParseCityDescription makes JSON of the text, and Parse walks
 * the keys with a Reader that applies defaults and ranges. The first problem throws a Bad, which
 * ParseCityDescription turns into the error, so a caller never gets a half-filled description.
 * Order matters in Parse: block counts and sizes must be read before the parks, ramps and road
 * points that are checked against them.
 */
#include "game/city/city_description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/host/files.h"

namespace game::city {
namespace {

using Json = nlohmann::json;

// Thrown at the first bad value. where is its place in the JSON, such as bridges[1].line, and is
// empty when the root itself is wrong.
struct Bad {
  std::string where, what;
};

// Reads typed values out of JSON objects. The at argument is the path of the object being read and
// serves only the error texts. An absent key gives the default or an empty list, except in Pair
// and Vec, which throw.
class Reader {
 public:
  // The pointer leads into obj, so obj must outlive it. A key set to null counts as present: it
  // fails the type check instead of taking the default.
  const Json* Find(const Json& obj, const char* key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  // The one way a whole number is read: `v` must be one from lo to hi. (Reading it as
  // an int first would wrap 2^32 + 3 to 3; past 2^63 it comes as unsigned, and as
  // int64 it would wrap too.)
  static bool Bounded(const Json& v, int lo, int hi, int& out) {
    // A number written as 3.0 is a float to the JSON library and is refused here.
    if (!v.is_number_integer()) return false;
    // A negative hi cast to unsigned would become a huge bound; max makes it 0, and the signed
    // test below settles the rest.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::max(hi, 0))) return false;
    const int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) return false;
    out = static_cast<int>(i);
    return true;
  }
  // The default is returned without a range check, so a caller can pass one outside lo to hi to
  // recognise an absent key, as the bridge line does with -1.
  int Int(const Json& obj, const std::string& at, const char* key, int def, int lo, int hi) const {
    const Json* v = Find(obj, key);
    if (!v) return def;
    int out = 0;
    if (!Bounded(*v, lo, hi, out))
      throw Bad{At(at, key),
                "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return out;
  }
  float Float(const Json& obj, const std::string& at, const char* key, float def, float lo, float hi) const {
    const Json* v = Find(obj, key);
    if (!v) return def;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi)
      throw Bad{At(at, key), "expected a number from " + Num(lo) + " to " + Num(hi)};
    return static_cast<float>(v->get<double>());
  }
  std::string Str(const Json& obj, const std::string& at, const char* key, const std::string& def) const {
    const Json* v = Find(obj, key);
    if (!v) return def;
    if (!v->is_string()) throw Bad{At(at, key), "expected a string"};
    return v->get<std::string>();
  }
  // The empty list is static because a reference is returned, which must stay valid after the
  // call.
  const Json& List(const Json& obj, const std::string& at, const char* key) const {
    static const Json empty = Json::array();
    const Json* v = Find(obj, key);
    if (!v) return empty;
    if (!v->is_array()) throw Bad{At(at, key), "expected a list"};
    return *v;
  }
  const Json& Object(const Json& v, const std::string& at) const {
    if (!v.is_object()) throw Bad{at, "expected an object"};
    return v;
  }
  // [x, z] of whole numbers (any int: the caller says which are in the city).
  std::pair<int, int> Pair(const Json& obj, const std::string& at, const char* key) const {
    const Json* v = Find(obj, key);
    if (!v) throw Bad{At(at, key), "missing"};
    std::pair<int, int> p;
    constexpr int kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
    // The size is tested before the elements are touched, since || stops at the first true part.
    if (!v->is_array() || v->size() != 2 || !Bounded((*v)[0], kLo, kHi, p.first) ||
        !Bounded((*v)[1], kLo, kHi, p.second))
      throw Bad{At(at, key), "expected [x, z] whole numbers"};
    return p;
  }
  // Fractions are allowed here, unlike in Pair; each coordinate may lie up to 100000 metres either
  // side of zero.
  engine::Vec2 Vec(const Json& obj, const std::string& at, const char* key) const {
    const Json* v = Find(obj, key);
    if (!v) throw Bad{At(at, key), "missing"};
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        std::fabs((*v)[0].get<double>()) > 1e5 || std::fabs((*v)[1].get<double>()) > 1e5)
      throw Bad{At(at, key), "expected [x, z] in metres"};
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }

  // At("buildings", "density") gives buildings.density, while At("", "seed") gives just seed.
  static std::string At(const std::string& at, const char* key) { return at.empty() ? key : at + "." + key; }
  static std::string Idx(const std::string& at, size_t i) { return at + "[" + std::to_string(i) + "]"; }
  static std::string Num(float f) {
    // to_string writes six decimals: 2.5 comes as 2.500000 and is cut to 2.5, and 40 comes as
    // 40.000000, is cut to "40." and then loses its point. The point stops the trimming, so the
    // zero of 40 stays.
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

// Keys allowed at the top level. A new key must be added here as well as read in Parse, or files
// that use it are refused. "comment" is accepted but not read, which leaves room for notes.
const char* kKeys[] = {"name",         "seed",          "style",     "layout",
                       "blocksX",      "blocksZ",       "blockSize", "lanesPerDirection",
                       "laneWidth",    "pavementWidth", "buildings", "parks",
                       "parkChance",   "water",         "bridges",   "hills",
                       "terraceStep",  "ramps",         "props",     "treeSpacing",
                       "lightSpacing", "spawn",         "respawn",   "comment"};

// Without this check a misspelt key would go unnoticed and its default would be used. The nested
// objects checked here do not accept "comment".
void CheckKeys(const Json& obj, const std::string& at, std::initializer_list<const char*> keys) {
  for (auto& [k, v] : obj.items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (!known) throw Bad{at.empty() ? k : at + "." + k, "unknown key"};
  }
}

// Without "max" the rectangle is the single block "min". Blocks count from 0, so blocksX = 4
// allows x from 0 to 3.
BlockRect Rect(const Reader& r, const Json& v, const std::string& at, const CityDescription& d) {
  r.Object(v, at);
  CheckKeys(v, at, {"min", "max"});
  auto [x0, z0] = r.Pair(v, at, "min");
  auto [x1, z1] = v.contains("max") ? r.Pair(v, at, "max") : std::pair{x0, z0};
  if (x0 > x1 || z0 > z1) throw Bad{at, "min must not exceed max"};
  // As min is known not to exceed max, testing min against 0 and max against the counts covers the
  // whole rectangle.
  if (x0 < 0 || z0 < 0 || x1 >= d.blocksX || z1 >= d.blocksZ)
    throw Bad{at, "outside the " + std::to_string(d.blocksX) + " x " + std::to_string(d.blocksZ) + " blocks"};
  return {x0, z0, x1, z1};
}

// Crossings number one more than the blocks along each axis: 4 blocks have nodes 0 to 4, hence >
// here where Rect has >=. Without "heading" the point faces east.
RoadPoint Point(const Reader& r, const Json& v, const std::string& at, const CityDescription& d) {
  r.Object(v, at);
  CheckKeys(v, at, {"node", "heading"});
  auto [x, z] = r.Pair(v, at, "node");
  if (x < 0 || z < 0 || x > d.blocksX || z > d.blocksZ)
    throw Bad{at + ".node", "outside the " + std::to_string(d.blocksX + 1) + " x " +
                                std::to_string(d.blocksZ + 1) + " street crossings"};
  std::string h = r.Str(v, at, "heading", "east");
  RoadPoint p{x, z, Heading::East};
  if (h == "east")
    p.heading = Heading::East;
  else if (h == "west")
    p.heading = Heading::West;
  else if (h == "north")
    p.heading = Heading::North;
  else if (h == "south")
    p.heading = Heading::South;
  else
    throw Bad{at + ".heading", "expected east, west, north or south"};
  return p;
}

// The members of d start with the defaults of the struct, and many are passed back in as the
// default of their own key, so changing a default in the header changes what an absent key means.
CityDescription Parse(const std::string& file, const Json& root) {
  Reader r;
  if (!root.is_object()) throw Bad{"", "a city description is a JSON object"};
  for (auto& [k, v] : root.items()) {
    bool known = false;
    for (const char* key : kKeys) known = known || k == key;
    if (!known) throw Bad{k, "unknown key"};
  }
  CityDescription d;
  d.file = file;
  // Without a "name" the city takes its file's name: cities/mega.json gives mega.
  d.name = r.Str(root, "", "name", std::filesystem::path(file).stem().string());
  // The upper limit is the largest int, because Int works in int although the seed is unsigned.
  d.seed = static_cast<uint32_t>(r.Int(root, "", "seed", 1, 0, 2147483647));
  const std::string style = r.Str(root, "", "style", "lowpoly");
  if (style == "lowpoly")
    d.style = Style::LowPoly;
  else if (style == "mega")
    d.style = Style::Mega;
  else if (style == "harbour")
    d.style = Style::Harbour;
  else if (style == "hill")
    d.style = Style::Hill;
  else
    throw Bad{"style", "expected lowpoly, mega, harbour or hill"};
  const std::string layout = r.Str(root, "", "layout", "grid");
  if (layout == "grid")
    d.layout = Layout::Grid;
  else if (layout == "ring")
    d.layout = Layout::Ring;
  else
    throw Bad{"layout", "expected grid or ring"};
  d.blocksX = r.Int(root, "", "blocksX", d.blocksX, 2, 40);
  d.blocksZ = r.Int(root, "", "blocksZ", d.blocksZ, 2, 40);
  if (d.layout == Layout::Ring && (d.blocksX < 3 || d.blocksZ < 3))
    throw Bad{"layout", "a ring needs at least 3 x 3 blocks"};
  d.blockSize = r.Float(root, "", "blockSize", d.blockSize, 20, 200);
  d.lanesPerDirection = r.Int(root, "", "lanesPerDirection", d.lanesPerDirection, 1, 3);
  d.laneWidth = r.Float(root, "", "laneWidth", d.laneWidth, 2.5f, 5);
  d.pavementWidth = r.Float(root, "", "pavementWidth", d.pavementWidth, 1, 8);
  if (const Json* b = r.Find(root, "buildings")) {
    r.Object(*b, "buildings");
    CheckKeys(*b, "buildings", {"lotsPerSide", "minHeight", "maxHeight", "density", "centreBoost"});
    d.lotsPerSide = r.Int(*b, "buildings", "lotsPerSide", d.lotsPerSide, 1, 6);
    d.minHeight = r.Float(*b, "buildings", "minHeight", d.minHeight, 3, 300);
    d.maxHeight = r.Float(*b, "buildings", "maxHeight", d.maxHeight, 3, 300);
    // Each height passes its own range alone, so their order needs this test. Defaults take part
    // too: a file that sets only minHeight to 40 is refused, because maxHeight stays at 30.
    if (d.maxHeight < d.minHeight) throw Bad{"buildings.maxHeight", "must not be below minHeight"};
    d.density = r.Float(*b, "buildings", "density", d.density, 0, 1);
    d.centreBoost = r.Float(*b, "buildings", "centreBoost", d.centreBoost, 1, 5);
  }
  const Json& parks = r.List(root, "", "parks");
  for (size_t i = 0; i < parks.size(); ++i) d.parks.push_back(Rect(r, parks[i], Reader::Idx("parks", i), d));
  d.parkChance = r.Float(root, "", "parkChance", 0, 0, 1);
  const Json& water = r.List(root, "", "water");
  for (size_t i = 0; i < water.size(); ++i) d.water.push_back(Rect(r, water[i], Reader::Idx("water", i), d));
  const Json& bridges = r.List(root, "", "bridges");
  for (size_t i = 0; i < bridges.size(); ++i) {
    const std::string at = Reader::Idx("bridges", i);
    r.Object(bridges[i], at);
    CheckKeys(bridges[i], at, {"along", "line"});
    const std::string along = r.Str(bridges[i], at, "along", "");
    // An absent "along" reads as an empty string and is refused like any other wrong text.
    if (along != "x" && along != "z") throw Bad{at + ".along", "expected \"x\" or \"z\""};
    StreetLine s{along == "x", 0};
    s.line = r.Int(bridges[i], at, "line", -1, 0, s.alongX ? d.blocksZ : d.blocksX);
    if (s.line < 0) throw Bad{at + ".line", "missing"};
    d.bridges.push_back(s);
  }
  const Json& hills = r.List(root, "", "hills");
  for (size_t i = 0; i < hills.size(); ++i) {
    const std::string at = Reader::Idx("hills", i);
    r.Object(hills[i], at);
    CheckKeys(hills[i], at, {"center", "radius", "height"});
    Hill h;
    // Only the center is required; a hill with nothing else gets radius 100 and height 10.
    h.center = r.Vec(hills[i], at, "center");
    h.radius = r.Float(hills[i], at, "radius", h.radius, 10, 5000);
    h.height = r.Float(hills[i], at, "height", h.height, 0, 80);
    d.hills.push_back(h);
  }
  d.terraceStep = r.Float(root, "", "terraceStep", 0, 0, 20);
  const Json& ramps = r.List(root, "", "ramps");
  for (size_t i = 0; i < ramps.size(); ++i) {
    const std::string at = Reader::Idx("ramps", i);
    r.Object(ramps[i], at);
    CheckKeys(ramps[i], at, {"block", "heading", "length", "width", "height"});
    Ramp p;
    auto [bx, bz] = r.Pair(ramps[i], at, "block");
    if (bx < 0 || bz < 0 || bx >= d.blocksX || bz >= d.blocksZ)
      throw Bad{at + ".block", "outside the blocks"};
    p.blockX = bx;
    p.blockZ = bz;
    p.heading = r.Float(ramps[i], at, "heading", 0, -360, 360);
    p.length = r.Float(ramps[i], at, "length", p.length, 2, 60);
    p.width = r.Float(ramps[i], at, "width", p.width, 1, 30);
    p.height = r.Float(ramps[i], at, "height", p.height, 0.2f, 15);
    // The ramp must fit between the pavements: with the default sizes that is 60 - 2 * 3 = 54
    // metres, so a length of 58 passes the range above and fails here.
    if (p.length > d.blockSize - 2 * d.pavementWidth) throw Bad{at + ".length", "longer than the block"};
    d.ramps.push_back(p);
  }
  d.props = r.Int(root, "", "props", 0, 0, 2000);
  d.treeSpacing = r.Float(root, "", "treeSpacing", 0, 0, 500);
  // A single range cannot say "zero or at least 4", so the gap is cut out here: 0 and 4 pass, 2.5
  // does not. lightSpacing does the same with 8.
  if (d.treeSpacing > 0 && d.treeSpacing < 4) throw Bad{"treeSpacing", "expected 0 or at least 4"};
  d.lightSpacing = r.Float(root, "", "lightSpacing", 0, 0, 500);
  if (d.lightSpacing > 0 && d.lightSpacing < 8) throw Bad{"lightSpacing", "expected 0 or at least 8"};
  const Json* spawn = r.Find(root, "spawn");
  if (!spawn) throw Bad{"spawn", "missing: a city needs a spawn point"};
  d.spawn = Point(r, *spawn, "spawn", d);
  const Json& respawn = r.List(root, "", "respawn");
  // An absent list reads as empty, so this refuses it as well.
  if (respawn.empty() || respawn.size() > 5) throw Bad{"respawn", "expected 1 to 5 respawn points"};
  for (size_t i = 0; i < respawn.size(); ++i)
    d.respawns.push_back(Point(r, respawn[i], Reader::Idx("respawn", i), d));
  return d;
}

}  // namespace

std::optional<CityDescription> ParseCityDescription(const std::string& file, const std::string& text,
                                                    std::string& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n')
        line++, col = 1;
      else
        col++;
    }
    std::string what = e.what();
    // The library's message opens with its own exception tag; cutting to "parse error" drops that.
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
    return std::nullopt;
  }
  try {
    return Parse(file, root);
  } catch (const Bad& b) {
    // A finished text reads like "cities/mega.json: bridges[1].line: missing"; for a root problem
    // the middle part is left out.
    error = file + ": " + (b.where.empty() ? "" : b.where + ": ") + b.what;
  } catch (const std::exception& e) {  // a JSON type surprise the checks above did not name
    error = file + ": " + e.what();
  }
  return std::nullopt;
}

std::optional<CityDescription> LoadCityDescription(const std::string& contentRoot, const std::string& file,
                                                   std::string& error, std::string* text) {
  // Normalising first folds inner dots away, so cities/../a.json becomes a.json and is accepted,
  // while a/../../b.json becomes ../b.json and is caught by its first part. The test for an empty
  // rel must come before *rel.begin(), which needs an element.
  const std::filesystem::path rel = std::filesystem::path(file).lexically_normal();
  if (file.empty() || rel.is_absolute() || rel.empty() || *rel.begin() == "..") {
    error = file + ": a city description is a path inside the content folder";
    return std::nullopt;
  }
  std::string readError;
  auto bytes = engine::Files::ReadAll(std::filesystem::path(contentRoot) / rel, &readError, size_t(1) << 20);
  if (!bytes) {
    error = file + ": cannot read: " + readError;
    return std::nullopt;
  }
  std::string content(bytes->begin(), bytes->end());
  // The normalised path goes in, so d.file and the parse errors carry it with forward slashes.
  auto d = ParseCityDescription(rel.generic_string(), content, error);
  // The caller's text is filled only on success and stays untouched on failure; content can be
  // moved because parsing is over.
  if (d && text) *text = std::move(content);
  return d;
}

}  // namespace game::city
