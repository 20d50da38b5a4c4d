#pragma once
// The imposition mode and the sheet work as the code branches on them: C++
// enumerations, each made once from its checked wire value. Branches are
// `switch` statements without `default`, so that a value added here fails to
// build wherever it is not handled yet.
#include <cstddef>

#include "server/api/enums.hpp"

namespace imposer::api {

enum class Mode {
  kBooklet,        // saddle-stitched: nested sheets, pages against the binding
  kPerfect,        // stacked sheets of consecutive pages
  kStepAndRepeat,  // every cell of a side the same page
  kCutAndStack,    // records spread over the sheets so that cut piles stack in order
};

enum class Work {
  kSheetwise,      // each side a sheet page of its own
  kWorkAndTurn,    // front and back side by side, front left
  kWorkAndTumble,  // front and back one above the other, front on top
};

// The sheet work of a request that gives none.
inline constexpr SheetWork::Literal kDefaultSheetWork{"sheetwise"};

// A listed (validated) value as its C++ enumeration; the enumerators follow
// the tables' order, which the definitions check when compiled.
Mode ModeOf(const ImpositionMode& mode);
Work WorkOf(const Opt<SheetWork>& work);

// The wire value of `work`, as answers, messages and digest texts show it.
SheetWork SheetWorkOf(Work work);

// The modes laid out without a catalogue entry: their cells come from the
// page and sheet, every inner grid line a cut.
bool IsRepeat(Mode mode);

}  // namespace imposer::api
