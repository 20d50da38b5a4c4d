#include "server/imposer/gang/job/gang_digest.hpp"

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "server/imposer/gang/job/gang_inputs.hpp"
#include "server/imposer/utils/digests/md5.hpp"

namespace imposer::gang {

namespace {

// The records digested. Their names, field order and contents are part of
// the folders' names: a change makes earlier gangs' files unfound.
struct ItemDigestText {
  std::string id;
  std::string source_md5;
  std::int64_t quantity = 0;
  api::Opt<double> max_overs;
  static constexpr std::string_view kName = "cfgGangItem";
  static constexpr auto Fields() {
    using R = ItemDigestText;
    return std::tuple{api::Required("Id", &R::id), api::Required("SourceMd5", &R::source_md5),
                      api::Required("Quantity", &R::quantity),
                      api::Required("MaxOvers", &R::max_overs)};
  }
};

// The prepress settings a gang reads, in the shape and order the digest took
// them first, the colour bar and a back offset only when asked for: settings a gang does not
// read (collating marks, which it has no signatures for) leave its folder's
// name as it was.
struct GangMarksText {
  api::OptBool crop, fold, registration, slug;
  bool colour_bar = false;  // left out unless asked for
  static constexpr std::string_view kName = "cfgGangMarks";
  static constexpr auto Fields() {
    using R = GangMarksText;
    return std::tuple{api::Required("Crop", &R::crop), api::Required("Fold", &R::fold),
                      api::Required("Registration", &R::registration),
                      api::Required("Slug", &R::slug),
                      api::RequiredOmittedAt("ColourBar", &R::colour_bar, false)};
  }
};

struct GangPrepressText {
  api::Opt<double> bleed, creep;
  api::Opt<GangMarksText> marks;
  api::Opt<double> gripper;
  api::Opt<api::BackOffset> back_offset;  // left out unless given
  static constexpr std::string_view kName = "cfgGangPrepress";
  static constexpr auto Fields() {
    using R = GangPrepressText;
    return std::tuple{
        api::Required("Bleed", &R::bleed), api::Required("Creep", &R::creep),
        api::Required("Marks", &R::marks), api::Required("Gripper", &R::gripper),
        api::RequiredOmittedAt("BackOffset", &R::back_offset, api::Opt<api::BackOffset>{})};
  }
};

api::Opt<GangPrepressText> PrepressText(const api::Opt<api::Prepress>& prepress) {
  if (!prepress.IsSet()) return {};
  const api::Prepress& p = prepress.value;
  GangPrepressText text{
      .bleed = p.bleed, .creep = p.creep, .gripper = p.gripper, .back_offset = p.backOffset};
  if (p.marks.IsSet()) {
    const api::PrepressMarks& m = p.marks.value;
    text.marks = GangMarksText{.crop = m.crop,
                               .fold = m.fold,
                               .registration = m.registration,
                               .slug = m.slug,
                               .colour_bar = m.colourBar.Or(false)};
  }
  return text;
}

struct GangDigestText {
  std::vector<ItemDigestText> items;
  api::Size sheet;
  api::DuplexAxis duplex;
  api::Opt<GangPrepressText> prepress;
  bool rotate = true;
  double layout_cost = 0;
  api::OptInt max_layouts;
  static constexpr std::string_view kName = "cfgGang";
  static constexpr auto Fields() {
    using R = GangDigestText;
    return std::tuple{
        api::Required("Items", &R::items),           api::Required("SheetSize", &R::sheet),
        api::Required("Duplex", &R::duplex),         api::Required("Prepress", &R::prepress),
        api::Required("Rotate", &R::rotate),         api::Required("LayoutCost", &R::layout_cost),
        api::Required("MaxLayouts", &R::max_layouts)};
  }
};

}  // namespace

base::Result<std::string> GangDigest(const api::GangRequest& request,
                                     std::span<const ItemSource> sources) {
  // The settings as the plan reads them, defaults filled in once.
  const Settings settings = PlanSettings(request, {});
  GangDigestText text{.sheet = request.sheetSize,
                      .duplex = request.duplex.value,
                      .prepress = PrepressText(request.prepress),
                      .rotate = settings.rotate,
                      .layout_cost = settings.layout_cost,
                      .max_layouts = request.maxLayouts};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const api::GangItem& item = (*request.items)[i];
    text.items.push_back({.id = item.id,
                          .source_md5 = sources[i].md5,
                          .quantity = item.quantity,
                          .max_overs = item.maxOvers});
  }
  return utils::HashMd5(text);
}

}  // namespace imposer::gang
