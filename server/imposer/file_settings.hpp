#pragma once
// The settings that name the three output files: each record's digest
// (utils::HashMd5 of its value text) names one file, and each record holds the
// digest of the one before, so a change renames every later file. The record
// and field names and the field order are part of the text, and so of the
// names of files already made; they stay as they are.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "server/api/modes.hpp"
#include "server/api/records.hpp"

namespace imposer {

// The prepress part of each record: present exactly when the imposition has
// prepress settings, so a record without them keeps its text and the names
// of files made before they existed. Present, even with every setting at its
// default, it tells pages placed by their trim from pages fitted by their
// crop box. Lengths in millimetres.
struct PagesPrepressSettings {
  double bleed = 0;
  static constexpr std::string_view kName = "cfgPrepressPages";
  static constexpr auto Fields() {
    return std::tuple{api::Required("Bleed", &PagesPrepressSettings::bleed)};
  }
  friend bool operator==(const PagesPrepressSettings&, const PagesPrepressSettings&) = default;
};

struct ImposedPrepressSettings {
  double creep = 0;
  static constexpr std::string_view kName = "cfgPrepressImposed";
  static constexpr auto Fields() {
    return std::tuple{api::Required("Creep", &ImposedPrepressSettings::creep)};
  }
  friend bool operator==(const ImposedPrepressSettings&, const ImposedPrepressSettings&) = default;
};

struct SheetsPrepressSettings {
  bool crop = false;
  bool fold = false;
  bool registration = false;
  bool slug = false;
  // The source's base name, which the slug prints: the same bytes under
  // another name make other sheets. Empty, and so left out, without the slug.
  std::string slug_name;
  // What the press asks of the sheet; each left out when not asked for, so
  // that the names of files made before they existed stay as they were.
  double gripper = 0;  // millimetres
  bool colour_bar = false;
  bool collating = false;
  api::Opt<api::BackOffset> back_offset;
  static constexpr std::string_view kName = "cfgPrepressSheets";
  static constexpr auto Fields() {
    using R = SheetsPrepressSettings;
    return std::tuple{
        api::Required("Crop", &R::crop),
        api::Required("Fold", &R::fold),
        api::Required("Registration", &R::registration),
        api::Required("Slug", &R::slug),
        api::RequiredOmittedAt("SlugName", &R::slug_name, std::string_view{}),
        api::RequiredOmittedAt("Gripper", &R::gripper, 0.0),
        api::RequiredOmittedAt("ColourBar", &R::colour_bar, false),
        api::RequiredOmittedAt("Collating", &R::collating, false),
        api::RequiredOmittedAt("BackOffset", &R::back_offset, api::Opt<api::BackOffset>{})};
  }
  friend bool operator==(const SheetsPrepressSettings&, const SheetsPrepressSettings&) = default;
};

struct PagesFileSettings {
  api::Size doc_on_page_size;
  api::Size page_size;
  api::Binding binding;
  bool is_perfect_bound = false;
  api::Opt<PagesPrepressSettings> prepress;
  static constexpr std::string_view kName = "cfgHashPages";
  static constexpr auto Fields() {
    using R = PagesFileSettings;
    return std::tuple{
        api::Required("DocOnPageSize", &R::doc_on_page_size),
        api::Required("PageSize", &R::page_size), api::Required("Binding", &R::binding),
        api::Required("IsPerfectBound", &R::is_perfect_bound),
        api::RequiredOmittedAt("Prepress", &R::prepress, api::Opt<PagesPrepressSettings>{})};
  }
};

struct ImposedFileSettings {
  std::string pages_digest;
  std::int64_t nup = 0;
  std::string variant_id;
  api::ImpositionMode imposition_mode;
  api::Binding binding;
  api::Size imposed_size;
  // Orders the back sides. Added after names were in use, so "none" leaves
  // the text, and the names, as they were.
  api::DuplexAxis duplex = api::DuplexAxis::Of("none");
  api::Opt<ImposedPrepressSettings> prepress;
  // The cells as the request shapes them; left out (the catalogue's, or the
  // shape chosen for the sheet) it leaves the text as it was.
  api::Opt<api::Grid> grid;
  static constexpr std::string_view kName = "cfgHashImposed";
  static constexpr auto Fields() {
    using R = ImposedFileSettings;
    return std::tuple{
        api::Required("HashPages", &R::pages_digest),
        api::Required("Nup", &R::nup),
        api::Required("VariantId", &R::variant_id),
        api::Required("ImpositionMode", &R::imposition_mode),
        api::Required("Binding", &R::binding),
        api::Required("ImposedSize", &R::imposed_size),
        api::RequiredOmittedAt("Duplex", &R::duplex, api::DuplexAxis::Literal("none")),
        api::RequiredOmittedAt("Prepress", &R::prepress, api::Opt<ImposedPrepressSettings>{}),
        api::RequiredOmittedAt("Grid", &R::grid, api::Opt<api::Grid>{})};
  }
};

struct SheetsFileSettings {
  std::string imposed_digest;
  api::Size size;
  api::List<api::Overlay> overlays;
  api::Opt<SheetsPrepressSettings> prepress;
  // Front and back on one sheet page; the default leaves the text, and the
  // names, as they were.
  api::SheetWork sheet_work = api::SheetWork::Of(api::kDefaultSheetWork);
  static constexpr std::string_view kName = "cfgHashSheets";
  static constexpr auto Fields() {
    using R = SheetsFileSettings;
    // "Overlayts" as misspelt: the names of files already made depend on it.
    return std::tuple{
        api::Required("HashImposed", &R::imposed_digest), api::Required("Size", &R::size),
        api::Required("Overlayts", &R::overlays),
        api::RequiredOmittedAt("Prepress", &R::prepress, api::Opt<SheetsPrepressSettings>{}),
        api::RequiredOmittedAt("SheetWork", &R::sheet_work, api::kDefaultSheetWork)};
  }
};

}  // namespace imposer
