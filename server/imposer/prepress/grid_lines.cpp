/*
 * Classifies the inner lines of an imposition's grid as cuts or folds. ClassifyGridLines sizes one
 * list per direction from the grid's rows and columns. FindSet picks the cut-and-fold set to
 * apply, and Classify lets the first instruction naming a line decide its kind. NamesLine decides
 * which lines an instruction covers by its multiples, and any line left unnamed is a cut.
 */
#include "server/imposer/prepress/grid_lines.hpp"

#include <optional>

namespace imposer::prepress {

namespace {

const api::CutFoldSet* FindSet(const api::ImpositionInfo& entry, const api::BindingType& binding) {
  if (!entry.cutsAndFoldSets) return nullptr;
  for (const api::CutFoldSet& set : *entry.cutsAndFoldSets)
    if (!set.bindingType.IsSet() || set.bindingType.value == binding) return &set;
  return nullptr;
}

// Fills `lines` (line i is the line after i + 1) from the instructions of one direction.
void Classify(const api::CutFoldSet* set, const api::Direction& direction,
              std::vector<LineKind>& lines) {
  std::vector<std::optional<LineKind>> named(lines.size());
  if (set && set->cutsAndFolds) {
    for (const api::CutFold& step : *set->cutsAndFolds) {
      // Only steps of this direction are read. Any kind other than "fold" counts as a cut.
      if (!(step.direction == direction)) continue;
      const LineKind kind = step.kind == "fold" ? LineKind::kFold : LineKind::kCut;
      for (std::size_t i = 0; i < named.size(); ++i)
        if (!named[i] &&
            NamesLine(step.afterGridNum, step.exceptAfterGridNum, static_cast<std::int64_t>(i) + 1))
          named[i] = kind;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = named[i].value_or(LineKind::kCut);
}

std::size_t InnerLines(std::int64_t cells) {
  // A grid of 0 or 1 cells has no inner lines; 4 columns have 3.
  return cells > 1 ? static_cast<std::size_t>(cells - 1) : 0;
}

}  // namespace

bool NamesLine(std::int64_t after, std::int64_t except_after, std::int64_t line) {
  if (after < 0 || except_after < 0) return false;
  const bool named = after == 0 || line % after == 0;
  const bool excepted = except_after != 0 && line % except_after == 0;
  return named && !excepted;
}

GridLines ClassifyGridLines(const api::ImpositionInfo& entry, const api::BindingType& binding) {
  GridLines lines{.grid = entry.grid,
                  .horizontal = std::vector<LineKind>(InnerLines(entry.grid.rows)),
                  .vertical = std::vector<LineKind>(InnerLines(entry.grid.cols))};
  const api::CutFoldSet* set = FindSet(entry, binding);
  Classify(set, api::Direction::Of("horizontal"), lines.horizontal);
  Classify(set, api::Direction::Of("vertical"), lines.vertical);
  return lines;
}

}  // namespace imposer::prepress
