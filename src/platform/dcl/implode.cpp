// IMPLODE: an optimal parse over the fixed code lengths. The parse runs forward over a
// segment of positions, keeping for each position the cheapest bit count that reaches
// it; a segment ends where no match crosses the position reached (so the parse there is
// exact), after a very long match (taken as it is), or when the segment is full.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/dcl/bit_writer.h"
#include "platform/dcl/codes.h"
#include "platform/dcl/dcl.h"
#include "platform/dcl/input_window.h"
#include "platform/dcl/match_finder.h"

namespace lx::dcl {
namespace {

constexpr unsigned kHistory = 4096;
constexpr unsigned kSegment = 32768;
// Covers a whole segment plus the longest match from its last position, so a match is cut short
// only by the real end of the input.
constexpr unsigned kLookahead = kSegment + codes::kMaxMatch + 8;
constexpr unsigned kNiceLength = 200;  // longer matches end the segment at once
constexpr uint32_t kUnreached = UINT32_MAX;

// Bit counts of every token under one type and dictionary size.
struct Costs {
  // Each cost includes the flag bit. In binary mode with 6 low bits, a match of length 3 at
  // distance 1 costs 1 + 2 for the length and 2 + 6 for the distance, 11 bits against 27 for three
  // literals.
  Costs(bool ascii, unsigned dictBits) {
    for (unsigned c = 0; c < 256; ++c) literal[c] = 1 + (ascii ? codes::kLiteral.len[c] : 8);
    for (unsigned len = codes::kMinMatch; len <= codes::kMaxMatch; ++len) {
      const unsigned sym = codes::kLengthSymbol[len];
      length[len] = 1 + codes::kLength.len[sym] + codes::kLengthExtra[sym];
    }
    for (unsigned d = 1; d <= (64u << dictBits); ++d) {
      distance[d] = codes::kDistance.len[(d - 1) >> dictBits] + dictBits;
      // Length 2 has its own table because it sends only 2 low distance bits and so reaches back
      // no further than 256.
      if (d <= codes::kMaxShortDistance)
        shortDistance[d] =
            codes::kDistance.len[(d - 1) >> codes::kShortLowBits] + codes::kShortLowBits;
    }
  }
  std::array<uint32_t, 256> literal{};
  std::array<uint32_t, codes::kMaxMatch + 1> length{};
  std::array<uint32_t, kHistory + 1> distance{};
  std::array<uint32_t, codes::kMaxShortDistance + 1> shortDistance{};
};

class Imploder {
 public:
  // Initialisation follows declaration order: costs_ reads ascii_, and finder_ refers to in_. A
  // match from segment index 32767 can reach index 33285, which nodes_ must hold.
  Imploder(const READDATA& read, const WRITEDATA& write, unsigned type, unsigned dictBits)
      : ascii_(type == CMP_ASCII),
        dictBits_(dictBits),
        costs_(ascii_, dictBits),
        in_(read, kHistory, kLookahead),
        finder_(in_, 64u << dictBits),
        out_(write),
        nodes_(kSegment + codes::kMaxMatch + 1) {}

  int run() {
    out_.put(ascii_ ? CMP_ASCII : CMP_BINARY, 8);
    out_.put(dictBits_, 8);
    uint64_t pos = 0;
    for (;;) {
      // The window moves only here, between segments, so positions stay readable throughout a
      // parse. If pos still equals the end afterwards, the input is used up.
      in_.ensure(pos);
      if (pos == in_.end()) break;
      pos = parseSegment(pos);
      // The put calls ignore their results; the writer remembers a refusal, so one test per
      // segment is enough.
      if (!out_.ok()) return CMP_ABORT;
    }
    putMatch(codes::kEndLength, 0);
    return out_.finish() ? CMP_NO_ERROR : CMP_ABORT;
  }

 private:
  // Cheapest way found so far to reach a position: the last token and the total bits.
  struct Node {
    // Bits since the start of the segment.
    uint32_t cost;
    uint16_t len;  // 1: a literal
    uint16_t dist;
  };

  // Returns the position after the last token written, which is where the next segment starts.
  uint64_t parseSegment(uint64_t start) {
    const uint64_t dataEnd = in_.end();
    const uint64_t limit = std::min<uint64_t>(dataEnd, start + kSegment);
    // Resetting filled_ makes the nodes of the previous segment count as unset.
    nodes_[0] = {0, 0, 0};
    filled_ = 0;
    uint64_t reach = start;
    for (uint64_t pos = start; pos < limit;) {
      const unsigned maxLen =
          static_cast<unsigned>(std::min<uint64_t>(codes::kMaxMatch, dataEnd - pos));
      // Also records pos, so it must run exactly once for each position, in rising order.
      finder_.find(pos, maxLen, matches_);
      const size_t at = pos - start;
      // The literal step guarantees that the next position is always reachable.
      relax(at + 1, nodes_[at].cost + costs_.literal[*in_.at(pos)], 1, 0);
      if (!matches_.empty() && matches_.back().len >= kNiceLength) {
        const Match m = matches_.back();
        emitPath(start, at);
        putMatch(m.len, m.dist);
        // find has recorded only pos itself; the positions skipped inside the match must be added
        // for later searches to see them.
        for (uint64_t p = pos + 1; p < pos + m.len; ++p) finder_.insert(p);
        return pos + m.len;
      }
      relaxMatches(at);
      if (!matches_.empty()) reach = std::max(reach, pos + matches_.back().len);
      ++pos;
      // Without any match at start, reach stays at start and the segment ends after one literal.
      if (reach <= pos) {
        emitPath(start, pos - start);
        return pos;
      }
    }
    // Tokens that would cross the limit are dropped: the path is read back from the node at the
    // limit.
    emitPath(start, limit - start);
    return limit;
  }

  // Matches come in growing length and distance, so each length is tried with the nearest distance
  // found for it. With (4, 10) and (7, 300), lengths 2 to 4 use distance 10 and lengths 5 to 7 use
  // 300.
  void relaxMatches(size_t at) {
    const uint32_t base = nodes_[at].cost;
    unsigned len = codes::kMinMatch;
    for (const Match& m : matches_) {
      if (len == codes::kMinMatch) {
        if (m.dist <= codes::kMaxShortDistance)
          relax(at + len, base + costs_.length[len] + costs_.shortDistance[m.dist], len, m.dist);
        ++len;
      }
      const uint32_t withDist = base + costs_.distance[m.dist];
      for (; len <= m.len; ++len) relax(at + len, withDist + costs_.length[len], len, m.dist);
    }
  }

  // Nodes up to the target are opened as unreached first, so the first real cost wins. On a tie
  // the earlier way stays.
  void relax(size_t to, uint32_t cost, unsigned len, unsigned dist) {
    while (filled_ < to) nodes_[++filled_].cost = kUnreached;
    if (cost < nodes_[to].cost)
      nodes_[to] = {cost, static_cast<uint16_t>(len), static_cast<uint16_t>(dist)};
  }

  // Emits the cheapest tokens from start to start + end.
  void emitPath(uint64_t start, size_t end) {
    path_.clear();
    // A node knows only its last token, so the path is collected backwards and then sent in
    // reverse. If node 5 has length 3 and nodes 2 and 1 have length 1, the output is two literals
    // and a match.
    for (size_t at = end; at > 0; at -= nodes_[at].len) path_.push_back(nodes_[at]);
    uint64_t pos = start;
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
      if (it->len == 1) {
        putLiteral(*in_.at(pos));
      } else {
        putMatch(it->len, it->dist);
      }
      pos += it->len;
    }
  }

  void putLiteral(uint8_t c) {
    out_.put(0, 1);
    if (ascii_) {
      out_.put(codes::kLiteral.bits[c], codes::kLiteral.len[c]);
    } else {
      out_.put(c, 8);
    }
  }

  // Length 20 at distance 100 with 6 low bits sends symbol 10 with extra value 4, then 99 split
  // into high part 1 and low part 35.
  void putMatch(unsigned len, unsigned dist) {
    const unsigned sym = codes::kLengthSymbol[len];
    out_.put(1, 1);
    out_.put(codes::kLength.bits[sym], codes::kLength.len[sym]);
    out_.put(len - codes::kLengthBase[sym], codes::kLengthExtra[sym]);
    // The end code carries no distance; its dist of 0 would wrap around below.
    if (len == codes::kEndLength) return;
    const unsigned lowBits = len == codes::kMinMatch ? codes::kShortLowBits : dictBits_;
    const unsigned high = (dist - 1) >> lowBits;
    out_.put(codes::kDistance.bits[high], codes::kDistance.len[high]);
    out_.put((dist - 1) & ((1u << lowBits) - 1), lowBits);
  }

  bool ascii_;
  unsigned dictBits_;
  Costs costs_;
  InputWindow in_;
  MatchFinder finder_;
  BitWriter out_;
  std::vector<Node> nodes_;
  // Highest node index set up in the current segment.
  size_t filled_ = 0;
  std::vector<Match> matches_;
  std::vector<Node> path_;
};

unsigned dictBitsOf(unsigned dictSize) {
  switch (dictSize) {
    case 1024:
      return 4;
    case 2048:
      return 5;
    case 4096:
      return 6;
    default:
      // 0 marks an unsupported size.
      return 0;
  }
}

}  // namespace

int IMPLODE(const READDATA& read, const WRITEDATA& write, unsigned type, unsigned dictSize) {
  const unsigned dictBits = dictBitsOf(dictSize);
  if (dictBits == 0) return CMP_INVALID_DICTSIZE;
  if (type != CMP_BINARY && type != CMP_ASCII) return CMP_INVALID_MODE;
  // Kept on the heap: the cost tables and the writer's buffer lie inside the object, about 24 KB.
  auto state = std::make_unique<Imploder>(read, write, type, dictBits);
  return state->run();
}

}  // namespace lx::dcl
