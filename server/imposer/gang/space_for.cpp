/*
 * Works out where items may go on a press sheet, all in millimetres. The usable rectangle is what
 * remains after the gripper, registration, slug and colour-bar bands and any back offset. The
 * trims rectangle lies inside that after a border, and the spacing is kept between neighbouring
 * trims. When the trims have no room, the failure names each reservation that is not zero.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::gang {

base::Result<Space> SpaceFor(const Settings& settings) {
  const double bleed = settings.bleed;
  // Only a short-edge turn with some back brings the back's gripper edge to the top, so only then
  // is a second gripper band kept there.
  const bool tumbled_back = settings.duplex == "short" && settings.any_back;
  const double registration = settings.marks.registration ? kRegistrationBand : 0;
  const double slug = settings.marks.slug ? kSlugBand : 0;
  const double border = settings.marks.crop ? CropMarkReach(bleed) : bleed;
  const double top_gripper = tumbled_back ? settings.gripper : 0;
  // The colour bar's band lies at the top, above the registration band.
  const double colour_bar =
      settings.marks.colour_bar ? vexlor::PointsToMm(prepress::ColourBarBand()) : 0;
  // A moved back's room, on every side of fronts and backs alike.
  const double across = std::abs(settings.back_offset.x), down = std::abs(settings.back_offset.y);

  Space space;
  // With crop marks a neighbour's bleed begins beyond the marks' reach, which
  // always exceeds the bleed.
  space.spacing = settings.marks.crop ? CropMarkReach(bleed) + bleed : 2 * bleed;
  // The bottom holds the gripper, registration band and slug, which raise y. The top's
  // registration, colour bar and second gripper only cut height. For example, 450 high with
  // gripper 12 tumbled, registration 6 and slug 4 gives y 22 and height 410.
  space.usable = {.x = registration + across,
                  .y = settings.gripper + registration + slug + down,
                  .width = settings.sheet.width - 2 * registration - 2 * across,
                  .height = settings.sheet.height - settings.gripper - top_gripper -
                            2 * registration - slug - colour_bar - 2 * down};
  space.trims = {.x = space.usable.x + border,
                 .y = space.usable.y + border,
                 .width = space.usable.width - 2 * border,
                 .height = space.usable.height - 2 * border};
  // Both sides must be strictly positive, so trims of zero width fail too.
  if (space.trims.width > 0 && space.trims.height > 0) return space;

  // Each non-zero reservation is named in this fixed order and then joined with commas.
  std::vector<std::string> takers;
  if (settings.gripper > 0)
    takers.push_back(fmt::format("gripper {:.1f}mm{}", settings.gripper,
                                 tumbled_back ? " at the top and bottom" : ""));
  if (registration > 0)
    takers.push_back(fmt::format("registration bands {:.1f}mm on every edge", registration));
  if (slug > 0) takers.push_back(fmt::format("slug band {:.1f}mm", slug));
  if (colour_bar > 0) takers.push_back(fmt::format("colour bar band {:.1f}mm", colour_bar));
  if (across > 0 || down > 0)
    takers.push_back(fmt::format("back offset {:.1f}x{:.1f}mm on every side", across, down));
  if (border > 0) takers.push_back(fmt::format("border {:.1f}mm around the trims", border));
  return base::Fail(fmt::format("sheet {:.1f}x{:.1f}mm leaves no room for items: {}",
                                settings.sheet.width, settings.sheet.height,
                                fmt::join(takers, ", ")));
}

}  // namespace imposer::gang
