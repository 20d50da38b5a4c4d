#include "server/imposer/validate.hpp"

#include <fmt/format.h>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer {

base::Result<void> Validate(const api::Imposition& imposition, const api::ImposeResult& result) {
  auto entry = definitions::GetInfo(imposition.nup, imposition.variantId);
  if (!entry) return base::fail(entry.error());
  if (!entry->IsBindingConstraintMet(imposition.BindingType()))
    return base::fail(fmt::format("binding type must be {} for layout nup={} {}",
                                  entry->bindingConstraint.value.value, entry->nup,
                                  entry->variantId));
  if (const std::size_t overlays = imposition.overlays ? imposition.overlays->size() : 0;
      overlays > kMaxOverlays)
    return base::fail(
        fmt::format("overlay count {} exceeds the maximum of {} overlays", overlays, kMaxOverlays));
  if (result.imposed.size.LargerWithTol(result.sheets.size))
    return base::fail(
        fmt::format("imposed size must be less than sheet size. imposed:{}, sheet:{}mm",
                    result.imposed.size.String(), result.sheets.size.String()));
  return {};
}

}  // namespace imposer
