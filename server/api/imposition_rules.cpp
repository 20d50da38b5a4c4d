// The rules between an imposition's fields: creep needs a booklet, a grid a
// mode without a catalogue entry, and its cells are the n-up count; a sheet
// worked and turned or tumbled needs the duplex of its turn.
#include <fmt/format.h>

#include "server/api/records.hpp"

namespace imposer::api {

namespace {

// Front and back printed from one plate: the turn between the passes mirrors
// the back as the duplex axis does, side to side ("long", the columns) or
// head over foot ("short", the rows); another axis puts backs behind the
// wrong fronts.
std::optional<FieldError> SheetWorkRule(const Opt<SheetWork>& work, const DuplexAxis& duplex) {
  if (!work.IsSet() || work.value == "sheetwise") return std::nullopt;
  const bool turn = work.value == "workAndTurn";
  const std::string_view needed = turn ? "long" : "short";
  if (duplex.value == needed) return std::nullopt;
  return FieldError{"sheetWork", base::Error(fmt::format(
                                     "\"{}\" turns the sheet {}: duplex must be \"{}\", not \"{}\"",
                                     work.value.value, turn ? "side to side" : "head over foot",
                                     needed, duplex.value))};
}

}  // namespace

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
  if (auto turn = SheetWorkRule(sheetWork, duplex)) return turn;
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
