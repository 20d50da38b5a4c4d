#pragma once
// The spreads of every sheet side of a booklet, in spread-grid order.
#include <cstdint>
#include <vector>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::ordering {

struct SeqFlip {
  std::int64_t seq = 0;  // spread number, from 1
  bool flip = false;     // the spread is turned by a half turn
  friend bool operator==(const SeqFlip&, const SeqFlip&) = default;
};

// One SeqFlip per spread position of all sides needed for `slots` cells. The
// spread number follows the duplex mirroring of back sides; the turn stays
// with the position on the side.
base::Result<std::vector<SeqFlip>> SpreadsAll(const api::ImpositionInfo& entry,
                                              const api::Grid& spread_grid,
                                              const api::PageOrderingRule& rule,
                                              const api::DuplexAxis& duplex, std::int64_t slots);

}  // namespace imposer::ordering
