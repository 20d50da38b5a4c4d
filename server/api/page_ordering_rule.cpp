// The length check that completes a page-ordering rule before it is used.
#include <fmt/format.h>

#include "server/api/records.hpp"

namespace imposer::api {

base::Result<void> PageOrderingRule::ValidateLen(std::int64_t nup) {
  // Spread rules order pairs of pages.
  const std::int64_t expected = kind == "page" ? nup : nup / 2;
  if (kind == "page" && seqKind.value == "workAndTurn")
    return base::Fail("work and turn sequence is only valid for spreads, not pages");

  if (seqKind.IsSet()) {
    if (seqKind.value != "ordered")
      return base::Fail(fmt::format("unknown page ordering rule {}", seqKind.value.value));
    std::vector<std::int64_t> odd;
    odd.reserve(expected > 0 ? static_cast<std::size_t>(expected) : 0);
    for (std::int64_t i = 0; i < expected; ++i) odd.push_back(2 * i + 1);
    seq = std::move(odd);
    return {};
  }

  const auto actual = static_cast<std::int64_t>(seq ? seq->size() : 0);
  if (actual != expected)
    return base::Fail(fmt::format("expected len(seq)={} but got {}", expected, actual));
  return {};
}

}  // namespace imposer::api
