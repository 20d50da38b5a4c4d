#pragma once
// Test aid: slot lists in the notation the ordering tables are written in.
// Sides are "front: ..." and "back: ..." joined by "; ", rows of a side are
// joined by " / ", cells by spaces; "~" before a page number marks a turned
// slot and "b" after it a blank one: "front: 8b 1 / ~3 ~6b; back: 2 7b / ~5 ~4".
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/records.hpp"

namespace imposer::ordering::notation {

inline std::string FormatSlots(const std::vector<api::ImposedPageOrderingInfoItem>& slots,
                               std::int64_t cols, std::int64_t nup) {
  std::string out;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const auto cell = static_cast<std::int64_t>(k) % nup;
    const auto side = static_cast<std::int64_t>(k) / nup;
    if (cell == 0)
      out += std::string(side == 0 ? "" : "; ") + (side % 2 == 0 ? "front: " : "back: ");
    else if (cell % cols == 0)
      out += " / ";
    else
      out += " ";
    if (slots[k].isFlipped) out += "~";
    out += std::to_string(slots[k].pageNumber);
    if (slots[k].isBlank) out += "b";
  }
  return out;
}

// Reads the cells of the notation in order; labels and separators only guide the eye.
inline std::vector<api::ImposedPageOrderingInfoItem> ParseSlots(std::string_view text) {
  std::vector<api::ImposedPageOrderingInfoItem> slots;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view token = text.substr(at, end - at);
    at = end + 1;
    if (token.ends_with(';')) token.remove_suffix(1);
    if (token.empty() || token == "/" || token.ends_with(':')) continue;
    api::ImposedPageOrderingInfoItem slot;
    if (token.front() == '~') {
      slot.isFlipped = true;
      token.remove_prefix(1);
    }
    if (token.ends_with('b')) {
      slot.isBlank = true;
      token.remove_suffix(1);
    }
    slot.pageNumber = std::stoll(std::string(token));
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace imposer::ordering::notation
