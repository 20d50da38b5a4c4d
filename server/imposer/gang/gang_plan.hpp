#pragma once
// A gang run planned: many items (each a finished piece with its own
// quantity) laid out on press sheets, the layouts and their run lengths
// chosen to make every quantity for the least cost. The plan is a pure
// function of its inputs: the search is bounded by counted work, never by
// time, so the same items give the same layouts on any machine. Sizes are
// millimetres, positions measured from the sheet's lower-left corner (as
// PDF draws).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"

namespace imposer::gang {

// A rectangle on the sheet, lower-left corner and size.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  double Right() const { return x + width; }
  double Top() const { return y + height; }
  friend bool operator==(const Box&, const Box&) = default;
};

// One finished piece to make: its trim and how many.
struct Item {
  std::string id;  // names the item in errors
  api::Size trim;
  std::int64_t quantity = 0;        // at least 1
  std::optional<double> max_overs;  // per cent beyond quantity; none: no cap
  bool has_back = false;            // a second page printed behind the front
};

struct Settings {
  api::Size sheet;
  double gripper = 0;  // the band along the sheet's lower edge that stays blank
  double bleed = 0;    // artwork kept beyond every trim
  prepress::MarkOptions marks;
  // How the sheet turns for its back. When it tumbles (short) and an item
  // has a back, the back's gripper band lies along the front's upper edge.
  api::DuplexAxis duplex;
  bool any_back = false;  // some item has a back
  // How far every back moves, as the press misprints it; its room is kept
  // free on every side.
  api::BackOffset back_offset;
  bool rotate = true;       // an item may lie turned a quarter on a layout
  double layout_cost = 50;  // one more layout, counted in sheets
  std::optional<std::int64_t> max_layouts;
};

// The bands the marks take beyond the usable area, in millimetres: a
// registration target with its gap on every edge, the slug line below.
inline constexpr double kRegistrationBand =
    vexlor::PointsToMm(prepress::kTargetSize + prepress::kMarkBandGap);
inline constexpr double kSlugBand = 4;
// How far a crop mark reaches beyond its trim: its offset, then its length.
inline constexpr double CropMarkReach(double bleed) {
  return std::max(vexlor::PointsToMm(prepress::kMarkMinOffset), bleed) +
         vexlor::PointsToMm(prepress::kMarkLength);
}

// Where trims may lie on a sheet, and how far apart neighbouring trims are.
struct Space {
  Box trims;           // every trim lies inside
  double spacing = 0;  // between neighbouring trims: the bleeds, or room for crop marks
  Box usable;          // the sheet less the gripper and the marks' bands
};

// One copy of an item on a layout's front.
struct Placement {
  std::size_t item = 0;  // index into the items
  Box trim;              // as placed: width and height swapped when rotated
  bool rotated = false;  // turned a quarter anticlockwise
  friend bool operator==(const Placement&, const Placement&) = default;
};

// One straight guillotine cut, edge to edge of the piece being cut.
struct Cut {
  Box piece;              // the piece being cut
  bool vertical = false;  // runs up the piece (at x = at), else across it (y = at)
  double at = 0;
  friend bool operator==(const Cut&, const Cut&) = default;
};

struct Layout {
  std::int64_t run_length = 0;  // sheets printed
  std::vector<Placement> placements;
  std::vector<Cut> cuts;  // in the order an operator makes them
};

struct Plan {
  Space space;
  std::vector<Layout> layouts;         // in the order to print
  std::vector<std::int64_t> produced;  // by item, in the items' order
  std::int64_t total_sheets = 0;
  double cost = 0;  // total_sheets + layout_cost x layouts
  std::int64_t area_bound = 0;
};

// The space `settings` leave for trims; an error when the sheet keeps none.
base::Result<Space> SpaceFor(const Settings& settings);

// The plan of `items` (1 or more, ids unique, quantities at least 1). Fails,
// naming the item, for an item that fits the space in neither orientation,
// and for a max_layouts too few to meet every quantity within its overs.
base::Result<Plan> PlanGang(std::span<const Item> items, const Settings& settings);

}  // namespace imposer::gang
