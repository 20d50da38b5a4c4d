// The rules between an imposition's fields: creep needs a booklet, a grid a
// mode without a catalogue entry, and its cells are the n-up count.
#include <fmt/format.h>

#include "server/api/records.hpp"

namespace imposer::api {

bool Imposition::IsRepeatMode() const {
  return impositionMode == "stepAndRepeat" || impositionMode == "cutAndStack";
}

std::optional<FieldError> Imposition::RuleBetweenFields() const {
  const double creep = prepress.value.creep.Or(0);
  if (creep > 0 && impositionMode != "booklet")
    return FieldError{
        "prepress",
        MakeValidationError({{"creep", base::Error(fmt::format("value {:.6f} needs impositionMode "
                                                               "booklet, not {}",
                                                               creep, impositionMode.value))}})};
  if (!grid.IsSet()) return std::nullopt;
  if (!IsRepeatMode())
    return FieldError{
        "grid", base::Error(fmt::format("needs impositionMode stepAndRepeat or cutAndStack, not {}",
                                        impositionMode.value))};
  const Grid& cells = grid.value;
  // Divided, not multiplied: columns and rows are any positive numbers.
  if (nup % cells.cols != 0 || nup / cells.cols != cells.rows)
    return FieldError{"grid", base::Error(fmt::format("cols {} x rows {} must equal nup {}",
                                                      cells.cols, cells.rows, nup))};
  return std::nullopt;
}

}  // namespace imposer::api
