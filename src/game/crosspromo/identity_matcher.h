// The back-screen's duplicate test: does an ad URL contain the game identity of a
// URL accepted before it? Comparing each URL with every accepted one is quadratic,
// and a feed of 10 000 games would stall a frame. Every identity a feed can bring is
// known before the pass starts, so one Aho-Corasick automaton over them all reads
// each URL once; accepting a game marks the automaton's states that then report a
// match, and no state is marked twice. Linear in the feed's size overall.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

class IdentityMatcher {
 public:
  // `identities`: every text Accept() may later be given (the views need not outlive this).
  explicit IdentityMatcher(const std::vector<std::string_view>& identities);

  // From now on texts that contain `identity` match; one of the constructor's, or no effect.
  void Accept(std::string_view identity);
  // True when `text` contains an accepted identity (the empty one is in every text).
  bool Matches(std::string_view text) const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::uint32_t Child(std::uint32_t node, unsigned char c) const;
  std::uint32_t Find(std::string_view word) const;  // the word's node, or kNone

  // The trie of the identities, node 0 the root: each node's edges are
  // edgeChar_/edgeTo_[firstEdge_[n], firstEdge_[n + 1]), sorted by character.
  std::vector<std::uint32_t> firstEdge_, edgeTo_;
  std::vector<unsigned char> edgeChar_;
  std::vector<bool> word_;  // a node that ends an identity
  // The failure links as a tree: a node's children are the nodes whose longest proper
  // suffix in the trie it is; a text read up to a node contains every word on the
  // node's path to the root of that tree.
  std::vector<std::uint32_t> fail_, firstFailChild_, failChild_;
  std::vector<bool> hit_;  // an accepted identity lies on the node's failure path
};

}  // namespace game
