// The rules between an imposition's fields: creep needs a booklet, a grid a
// mode without a catalogue entry, and its cells are the n-up count; a sheet
// worked and turned or tumbled needs the duplex of its turn. The catalogue
// request's page, sheet, prepress, grid and sheet work belong to those modes
// too.
#include <fmt/format.h>

#include <utility>

#include "server/api/modes.hpp"
#include "server/api/records.hpp"

namespace imposer::api {

namespace {

// Creep moves pages towards the spine of nested sheets.
bool Creeps(Mode mode) {
  switch (mode) {
    case Mode::kBooklet:
      return true;
    case Mode::kPerfect:
    case Mode::kStepAndRepeat:
    case Mode::kCutAndStack:
      return false;
  }
  std::unreachable();
}

std::optional<FieldError> CreepRule(const Opt<Prepress>& prepress, const ImpositionMode& mode) {
  const double creep = prepress.value.creep.Or(0);
  if (creep <= 0 || Creeps(ModeOf(mode))) return std::nullopt;
  return FieldError{
      "prepress",
      MakeValidationError({{"creep", base::Error(fmt::format("value {:.6f} needs impositionMode "
                                                             "booklet, not {}",
                                                             creep, mode.value))}})};
}

// A grid belongs to the repeat modes and holds nup cells.
std::optional<FieldError> GridRule(const Opt<Grid>& grid, std::int64_t nup,
                                   const ImpositionMode& mode) {
  if (!grid.IsSet()) return std::nullopt;
  if (!IsRepeat(ModeOf(mode)))
    return FieldError{
        "grid", base::Error(fmt::format("needs impositionMode stepAndRepeat or cutAndStack, not {}",
                                        mode.value))};
  const Grid& cells = grid.value;
  // Divided, not multiplied: columns and rows are any positive numbers.
  if (nup % cells.cols != 0 || nup / cells.cols != cells.rows)
    return FieldError{"grid", base::Error(fmt::format("cols {} x rows {} must equal nup {}",
                                                      cells.cols, cells.rows, nup))};
  return std::nullopt;
}

// Front and back printed from one plate: the turn between the passes mirrors
// the back as the duplex axis does, side to side ("long", the columns) or
// head over foot ("short", the rows); another axis puts backs behind the
// wrong fronts.
std::optional<FieldError> SheetWorkRule(const Opt<SheetWork>& work, const DuplexAxis& duplex) {
  std::string_view turn;
  DuplexAxis needed;
  switch (WorkOf(work)) {
    case Work::kSheetwise:
      return std::nullopt;
    case Work::kWorkAndTurn:
      turn = "side to side";
      needed = DuplexAxis::Of("long");
      break;
    case Work::kWorkAndTumble:
      turn = "head over foot";
      needed = DuplexAxis::Of("short");
      break;
  }
  if (duplex == needed) return std::nullopt;
  return FieldError{"sheetWork", base::Error(fmt::format(
                                     "\"{}\" turns the sheet {}: duplex must be \"{}\", not \"{}\"",
                                     work.value.value, turn, needed.value, duplex.value))};
}

// A back printed from the front's plate (work and turn or tumble) cannot be
// moved apart from its front.
std::optional<FieldError> BackOffsetRule(const Opt<Prepress>& prepress,
                                         const Opt<SheetWork>& work) {
  if (!prepress.value.backOffset.IsSet() || WorkOf(work) == Work::kSheetwise) return std::nullopt;
  return FieldError{
      "prepress",
      MakeValidationError(
          {{"backOffset", base::Error(fmt::format("\"{}\" prints front and back from one "
                                                  "plate: only sheetwise moves the backs",
                                                  work.value.value))}})};
}

}  // namespace

std::optional<FieldError> Imposition::RuleBetweenFields() const {
  if (auto offset = BackOffsetRule(prepress, sheetWork)) return offset;
  if (auto creep = CreepRule(prepress, impositionMode)) return creep;
  if (auto turn = SheetWorkRule(sheetWork, duplex)) return turn;
  return GridRule(grid, nup, impositionMode);
}

std::optional<FieldError> InfoImpositionReq::RuleBetweenFields() const {
  if (!impositionMode.IsSet() || !IsRepeat(ModeOf(impositionMode.value))) {
    const std::string mode =
        impositionMode.IsSet() ? fmt::format(", not {}", impositionMode.value.value) : "";
    for (const auto& [key, set] :
         {std::pair{"pageSize", pageSize.IsSet()}, std::pair{"sheetSize", sheetSize.IsSet()},
          std::pair{"prepress", prepress.IsSet()}, std::pair{"grid", grid.IsSet()},
          std::pair{"sheetWork", sheetWork.IsSet()}})
      if (set)
        return FieldError{key, base::Error(fmt::format(
                                   "needs impositionMode stepAndRepeat or cutAndStack{}", mode))};
    return std::nullopt;
  }
  const std::string& mode = impositionMode.value.value;
  for (const auto& [key, set] :
       {std::pair{"pageSize", pageSize.IsSet()}, std::pair{"sheetSize", sheetSize.IsSet()}})
    if (!set)
      return FieldError{key, base::Error(fmt::format("required with impositionMode {}", mode))};
  if (auto offset = BackOffsetRule(prepress, sheetWork)) return offset;
  if (nup < 2)
    return FieldError{"nup", base::Error(fmt::format("int: value {} less than 2 in "
                                                     "impositionMode {}",
                                                     nup, mode))};
  if (auto creep = CreepRule(prepress, impositionMode.value)) return creep;
  return GridRule(grid, nup, impositionMode.value);
}

}  // namespace imposer::api
