#pragma once
// The ways of filling a slot list: single pages ("page" rules), pairs of
// pages of a nested booklet ("spread" rules), and the two modes without a
// catalogue rule, where every sheet carries front and back pages in pairs.
#include <cstdint>
#include <span>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::ordering {

// Each sheet takes the next 2 × nup pages, the odd ones on its front in cell
// order and the even ones on its back, mirrored as the duplex axis says.
void PlacePages(const api::ImpositionInfo& entry, const api::PageOrderingRule& rule,
                const api::DuplexAxis& duplex, bool transposed,
                std::span<api::ImposedPageOrderingInfoItem> slots);

// Every spread joins page k with page slots − k + 1 in two neighbouring cells.
base::Result<void> PlaceSpreads(const api::ImpositionInfo& entry, const api::PageOrderingRule& rule,
                                const api::BindingType& binding_type, const api::DuplexAxis& duplex,
                                bool transposed, std::span<api::ImposedPageOrderingInfoItem> slots);

// stepAndRepeat: every cell of side i shows page i + 1, so sheet k carries
// pages 2k + 1 and 2k + 2 on its front and back. `slots` holds whole sides of
// grid.cols x grid.rows cells; a turned cell's back is turned the other way,
// as PlacePages turns it.
void PlaceRepeats(const api::Grid& grid, bool transposed,
                  std::span<api::ImposedPageOrderingInfoItem> slots);

// cutAndStack: with N cells and S sheets (slots.size() = 2 S N), record r
// (pages 2r + 1 and 2r + 2) lies in cell r div S of sheet r mod S, front and
// back, the back's cell mirrored as the duplex axis says. Records beyond the
// document's carry the pages they would, for the caller to blank.
void PlaceStacks(const api::Grid& grid, const api::DuplexAxis& duplex, bool transposed,
                 std::span<api::ImposedPageOrderingInfoItem> slots);

}  // namespace imposer::ordering
