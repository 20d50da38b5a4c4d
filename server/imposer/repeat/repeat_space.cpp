#include "server/imposer/repeat/repeat_space.hpp"

#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::repeat {

definitions::RepeatSpace SpaceFor(const api::Size& page, const api::Size& sheet,
                                  const api::Opt<api::Prepress>& prepress,
                                  const api::Opt<api::SheetWork>& sheet_work) {
  definitions::RepeatSpace space{.cell = page, .room = sheet};
  if (prepress.IsSet()) {
    const double bleed = prepress.value.bleed.Or(0);
    const api::Size reach = utils::ToMm(
        prepress::MarksReach(vexlor::MmToPoints(bleed), prepress::MarkOptionsOf(prepress.value)));
    space = {.cell = {page.width + 2 * bleed, page.height + 2 * bleed},
             .room = {sheet.width - reach.width, sheet.height - reach.height}};
  }
  if (sheet_work.IsSet() && sheet_work.value == "workAndTurn") space.room.width /= 2;
  if (sheet_work.IsSet() && sheet_work.value == "workAndTumble") space.room.height /= 2;
  return space;
}

}  // namespace imposer::repeat
