/*
 * Answers the console commands for adverts, analytics and reachability by driving the current ad
 * network, analytics sink and host directly. RunAdsCommand picks a handler by name; the handler
 * splits its arguments at whitespace, checks their count and spelling, and only then acts. Calls
 * that end a load or an advert go through Deferred, because game callbacks may run inside them.
 * Lists are answered as single-line JSON.
 */
#include "console_ads.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/host/desktop_host.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"

namespace app {

namespace {
using Json = nlohmann::ordered_json;  // keys in the order the commands document

// Splits at any run of whitespace and knows no quoting, so an argument cannot contain a space.
std::vector<std::string> Words(std::string_view s) {
  std::istringstream in{std::string(s)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}
// Indent -1 keeps the JSON on one line. The replace handler substitutes invalid UTF-8, where the
// default handler would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string Ok(const std::string& v = {}) { return v.empty() ? "ok" : "ok " + v; }
std::string Err(const std::string& m) { return "error " + m; }

// Handlers may switch objects off or destroy them: as inside a frame.
template <class F>
auto Deferred(F f) {
  // f's return type must be default-constructible, as result exists before f runs. Without a
  // current engine there is nothing to defer to, so f is called directly.
  decltype(f()) result{};
  if (engine::Engine::HasCurrent())
    engine::Engine::Current().RunDeferred([&] { result = f(); });
  else
    result = f();
  return result;
}

std::string Ads(std::string_view args) {
  const auto w = Words(args);
  sdk::ads::AdNetwork& net = sdk::ads::AdNetwork::Current();
  if (w.size() == 1 && w[0] == "requests") {
    Json out = Json::array();
    // Taking the requests empties the list, so a request is reported once. Extras become an object
    // in the order they are iterated.
    for (const auto& r : net.TakeRequests()) {
      Json extras = Json::object();
      for (const auto& [k, v] : r.extras) extras[k] = v;
      out.push_back(
          {{"kind", sdk::ads::KindName(r.kind)}, {"unit", r.unitId}, {"extras", std::move(extras)}});
    }
    return Ok(Dump(out));
  }
  if (!w.empty() && w[0] == "load") {
    sdk::ads::AdKind kind;
    // The count is tested first because the later tests index w. SLOT is a single digit: `ads load
    // banner 2 ok` passes, `12` does not.
    if (w.size() != 4 || !sdk::ads::KindFromName(w[1], kind) || w[2].size() != 1 || !std::isdigit(w[2][0]) ||
        (w[3] != "ok" && w[3] != "fail"))
      return Err("usage: ads load interstitial|banner|rewarded|rewarded_interstitial SLOT ok|fail");
    const int slot = w[2][0] - '0';
    const bool ok = w[3] == "ok";
    // False means that no load of this kind was waiting in this slot, which is answered as an
    // error.
    if (!Deferred([&] { return net.FinishLoad(kind, slot, ok); }))
      return Err(std::string("no pending ") + w[1] + " load for slot " + w[2]);
    return Ok();
  }
  if (w.size() == 1 && w[0] == "shown") {
    auto shown = net.shown();
    if (!shown) return Ok("none");
    return Ok(Dump(Json{{"kind", sdk::ads::KindName(shown->kind)}, {"slot", shown->tag}}));
  }
  if (w.size() == 2 && w[0] == "finish" && (w[1] == "reward" || w[1] == "close")) {
    const bool earned = w[1] == "reward";
    if (!Deferred([&] { return net.FinishShown(earned); })) return Err("no ad on screen");
    return Ok();
  }
  return Err("usage: ads requests | ads load KIND SLOT ok|fail | ads shown | ads finish reward|close");
}

std::string Analytics(std::string_view args) {
  if (!Words(args).empty()) return Err("usage: analytics");
  Json out = Json::array();
  for (const auto& e : sdk::analytics::Analytics::Current().TakeEvents()) {
    // Each parameter becomes a [key, value] pair in an array, not a member of an object, so order
    // and repeated keys survive.
    Json params = Json::array();
    for (const auto& [k, v] : e.params) params.push_back({k, v});
    out.push_back({{"name", e.name}, {"params", std::move(params)}});
  }
  return Ok(Dump(out));
}

std::string Network(std::string_view args) {
  const auto w = Words(args);
  engine::Host* host = engine::Host::Current();
  if (!host) return Err("no host in this build");
  if (w.empty()) return Ok(host->NetworkReachable() ? "on" : "off");
  auto* desktop = dynamic_cast<engine::DesktopHost*>(host);
  // Reading works with any host, but setting needs a DesktopHost. Spelling is checked first, so a
  // mistyped argument gets the usage text on every host.
  if (w.size() != 1 || (w[0] != "on" && w[0] != "off")) return Err("usage: network [on|off]");
  if (!desktop) return Err("this host's reachability cannot be set");
  desktop->SetNetworkOverride(w[0] == "on");
  return Ok();
}
}  // namespace

// An empty optional leaves the word to the caller; a failed command still returns a text.
std::optional<std::string> RunAdsCommand(std::string_view command, std::string_view args) {
  if (command == "ads") return Ads(args);
  if (command == "analytics") return Analytics(args);
  if (command == "network") return Network(args);
  return std::nullopt;
}

}  // namespace app
