/*
 * Charges the body budget before growing the buffer. Capacity grows by doubling but is capped at
 * the announced length.
 */
#include "server/main/http/budgeted_body.hpp"

#include <algorithm>

namespace imposer::server_main {

bool BodyInMemory::MakeRoom(std::size_t size, const std::optional<std::uint64_t>& announced) {
  // When the budget refuses, the buffer is left untouched and over_budget is set.
  if (!held.Grow(size)) {
    over_budget = true;
    return false;
  }
  if (bytes.capacity() - bytes.size() < size) {
    // For 4000 held of 4096, a chunk of 1000 and 6000 announced, the capacity is max(5000, 8192),
    // then capped to 6000.
    std::uint64_t capacity = std::max<std::uint64_t>(bytes.size() + size, 2 * bytes.capacity());
    if (announced) capacity = std::min(capacity, *announced);
    // The cap never goes below what must fit, even if more arrives than was announced.
    bytes.reserve(std::max<std::uint64_t>(capacity, bytes.size() + size));
  }
  return true;
}

}  // namespace imposer::server_main
