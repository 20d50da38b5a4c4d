#pragma once
// The layouts of a gang and their run lengths, chosen for the least cost:
// layouts built one after another, each for the run length that makes the
// most useful area per sheet and layout cost, then runs shortened and
// layouts dropped while that lowers the cost; searched several ways (how
// copies with overs share the room), the cheapest kept. Under a
// most-layouts limit, plans are also finished with layouts of items grouped
// by what they still need. Every step is counted work, never time.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/error.hpp"
#include "server/imposer/gang/cut_tree.hpp"
#include "server/imposer/gang/pattern_table.hpp"

namespace imposer::gang {

struct Demand {
  std::int64_t quantity = 0;
  std::int64_t allowed = 0;  // the cap, at least the quantity
};

struct Draft {
  CutTree tree;
  std::vector<std::int64_t> copies;  // by item
  std::int64_t run = 0;
};

struct SearchInput {
  std::span<const PatternTable* const> tables;  // by item
  std::span<const Demand> demands;              // by item
  Box room;                                     // in cells, where trims start
  double layout_cost = 0;
  std::optional<std::int64_t> max_layouts;
};

// The drafts of the cheapest plan found; an error when no plan of at most
// max_layouts layouts meets every demand.
base::Result<std::vector<Draft>> SearchLayouts(const SearchInput& input);

}  // namespace imposer::gang
