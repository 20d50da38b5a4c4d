#include "server/imposer/repeat/repeat_space.hpp"

#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::repeat {

definitions::RepeatSpace SpaceFor(const api::Size& page, const api::Size& sheet,
                                  const api::Opt<api::Prepress>& prepress) {
  if (!prepress.IsSet()) return {.cell = page, .room = sheet};
  const double bleed = prepress.value.bleed.Or(0);
  const api::Size reach = utils::ToMm(
      prepress::MarksReach(vexlor::MmToPoints(bleed), prepress::MarkOptionsOf(prepress.value)));
  return {.cell = {page.width + 2 * bleed, page.height + 2 * bleed},
          .room = {sheet.width - reach.width, sheet.height - reach.height}};
}

}  // namespace imposer::repeat
