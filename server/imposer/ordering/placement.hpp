#pragma once
// The two ways of filling a slot list: single pages ("page" rules) and pairs
// of pages of a nested booklet ("spread" rules).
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

}  // namespace imposer::ordering
