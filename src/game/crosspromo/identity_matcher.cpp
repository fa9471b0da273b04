#include "game/crosspromo/identity_matcher.h"

#include <algorithm>
#include <deque>
#include <string>

namespace game {

namespace {
struct Edge {
  std::uint32_t from, to;
  unsigned char c;
};
}  // namespace

IdentityMatcher::IdentityMatcher(const std::vector<std::string_view>& identities) {
  std::vector<std::string_view> words = identities;
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());

  // The trie, from the sorted words: each word shares its first characters with the
  // one before, so only the rest makes new nodes, and every node's edges come out
  // in character order.
  std::vector<Edge> edges;
  std::vector<std::uint32_t> path = {0};  // path[d]: the node of the current word's first d characters
  std::uint32_t nodes = 1;
  word_.assign(1, false);
  std::string_view previous;
  for (std::string_view w : words) {
    size_t shared = 0;
    while (shared < w.size() && shared < previous.size() && w[shared] == previous[shared]) ++shared;
    path.resize(shared + 1);
    for (size_t d = shared; d < w.size(); ++d) {
      edges.push_back({path.back(), nodes, static_cast<unsigned char>(w[d])});
      path.push_back(nodes++);
      word_.push_back(false);
    }
    word_[path.back()] = true;
    previous = w;
  }
  // Edges grouped by their node, character order kept.
  firstEdge_.assign(nodes + 1, 0);
  for (const Edge& e : edges) ++firstEdge_[e.from + 1];
  for (std::uint32_t n = 0; n < nodes; ++n) firstEdge_[n + 1] += firstEdge_[n];
  edgeTo_.resize(edges.size());
  edgeChar_.resize(edges.size());
  {
    std::vector<std::uint32_t> next(firstEdge_.begin(), firstEdge_.end() - 1);
    for (const Edge& e : edges) {
      const std::uint32_t at = next[e.from]++;
      edgeTo_[at] = e.to;
      edgeChar_[at] = e.c;
    }
  }
  edges = {};

  // Failure links, breadth first: a node's link is the longest proper suffix of its
  // text that is also in the trie, found from its parent's link.
  fail_.assign(nodes, 0);
  std::deque<std::uint32_t> queue = {0};
  while (!queue.empty()) {
    const std::uint32_t u = queue.front();
    queue.pop_front();
    for (std::uint32_t e = firstEdge_[u]; e < firstEdge_[u + 1]; ++e) {
      const std::uint32_t v = edgeTo_[e];
      queue.push_back(v);
      if (u == 0) continue;
      for (std::uint32_t f = fail_[u];; f = fail_[f]) {
        const std::uint32_t w = Child(f, edgeChar_[e]);
        if (w != kNone) {
          fail_[v] = w;
          break;
        }
        if (f == 0) break;
      }
    }
  }
  firstFailChild_.assign(nodes + 1, 0);
  for (std::uint32_t v = 1; v < nodes; ++v) ++firstFailChild_[fail_[v] + 1];
  for (std::uint32_t n = 0; n < nodes; ++n) firstFailChild_[n + 1] += firstFailChild_[n];
  failChild_.resize(nodes > 0 ? nodes - 1 : 0);
  {
    std::vector<std::uint32_t> next(firstFailChild_.begin(), firstFailChild_.end() - 1);
    for (std::uint32_t v = 1; v < nodes; ++v) failChild_[next[fail_[v]]++] = v;
  }
  hit_.assign(nodes, false);
}

std::uint32_t IdentityMatcher::Child(std::uint32_t node, unsigned char c) const {
  const auto begin = edgeChar_.begin() + firstEdge_[node], end = edgeChar_.begin() + firstEdge_[node + 1];
  const auto it = std::lower_bound(begin, end, c);
  return it != end && *it == c ? edgeTo_[it - edgeChar_.begin()] : kNone;
}

std::uint32_t IdentityMatcher::Find(std::string_view word) const {
  std::uint32_t n = 0;
  for (char c : word)
    if ((n = Child(n, static_cast<unsigned char>(c))) == kNone) return kNone;
  return word_[n] ? n : kNone;
}

void IdentityMatcher::Accept(std::string_view identity) {
  const std::uint32_t n = Find(identity);
  if (n == kNone || hit_[n]) return;
  // Every state whose failure path holds `n`: its subtree in the failure tree. A
  // marked node's subtree is marked already, so the walk stops there.
  std::vector<std::uint32_t> stack = {n};
  hit_[n] = true;
  while (!stack.empty()) {
    const std::uint32_t u = stack.back();
    stack.pop_back();
    for (std::uint32_t i = firstFailChild_[u]; i < firstFailChild_[u + 1]; ++i) {
      const std::uint32_t v = failChild_[i];
      if (hit_[v]) continue;
      hit_[v] = true;
      stack.push_back(v);
    }
  }
}

bool IdentityMatcher::Matches(std::string_view text) const {
  std::uint32_t s = 0;
  if (hit_[s]) return true;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    for (;;) {
      const std::uint32_t w = Child(s, c);
      if (w != kNone) {
        s = w;
        break;
      }
      if (s == 0) break;
      s = fail_[s];
    }
    if (hit_[s]) return true;
  }
  return false;
}

}  // namespace game
