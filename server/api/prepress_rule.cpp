// The rule between an imposition's mode and its prepress settings.
#include <fmt/format.h>

#include "server/api/records.hpp"

namespace imposer::api {

std::optional<FieldError> Imposition::RuleBetweenFields() const {
  const double creep = prepress.value.creep.Or(0);
  if (creep <= 0 || impositionMode != "perfect") return std::nullopt;
  return FieldError{
      "prepress",
      MakeValidationError(
          {{"creep", base::Error(fmt::format(
                         "value {:.6f} needs impositionMode booklet, not perfect", creep))}})};
}

}  // namespace imposer::api
