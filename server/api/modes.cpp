#include "server/api/modes.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace imposer::api {

namespace {

// The position of `value` in the table of its enumeration, which is its
// enumerator's. A value that is not listed is a caller that skipped
// validation: nothing sensible can be made of it.
template <class E, class Tag>
E FromTable(const Enum<Tag>& value) {
  const auto& values = Tag::values;
  const auto found = std::find(values.begin(), values.end(), value.value);
  if (found == values.end()) std::abort();
  return static_cast<E>(found - values.begin());
}

template <class Tag, class E>
constexpr bool Listed(E e, std::string_view text) {
  return Tag::values[static_cast<std::size_t>(e)] == text;
}

static_assert(ImpositionModeTag::values.size() == 4 &&
              Listed<ImpositionModeTag>(Mode::kBooklet, "booklet") &&
              Listed<ImpositionModeTag>(Mode::kPerfect, "perfect") &&
              Listed<ImpositionModeTag>(Mode::kStepAndRepeat, "stepAndRepeat") &&
              Listed<ImpositionModeTag>(Mode::kCutAndStack, "cutAndStack"));
static_assert(SheetWorkTag::values.size() == 3 &&
              Listed<SheetWorkTag>(Work::kSheetwise, "sheetwise") &&
              Listed<SheetWorkTag>(Work::kWorkAndTurn, "workAndTurn") &&
              Listed<SheetWorkTag>(Work::kWorkAndTumble, "workAndTumble"));

}  // namespace

Mode ModeOf(const ImpositionMode& mode) { return FromTable<Mode>(mode); }

Work WorkOf(const Opt<SheetWork>& work) {
  return FromTable<Work>(work.Or(SheetWork::Of(kDefaultSheetWork)));
}

SheetWork SheetWorkOf(Work work) {
  return SheetWork(std::string(SheetWorkTag::values[static_cast<std::size_t>(work)]));
}

bool IsRepeat(Mode mode) {
  switch (mode) {
    case Mode::kBooklet:
    case Mode::kPerfect:
      return false;
    case Mode::kStepAndRepeat:
    case Mode::kCutAndStack:
      return true;
  }
  std::unreachable();
}

}  // namespace imposer::api
