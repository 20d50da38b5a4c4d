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

#include "server/api/records.hpp"

namespace imposer {

struct PagesFileSettings {
  api::Size doc_on_page_size;
  api::Size page_size;
  api::Binding binding;
  bool is_perfect_bound = false;
  static constexpr std::string_view kName = "cfgHashPages";
  static constexpr auto Fields() {
    using R = PagesFileSettings;
    return std::tuple{api::Required("DocOnPageSize", &R::doc_on_page_size),
                      api::Required("PageSize", &R::page_size),
                      api::Required("Binding", &R::binding),
                      api::Required("IsPerfectBound", &R::is_perfect_bound)};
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
        api::RequiredOmittedAt("Duplex", &R::duplex, api::DuplexAxis::Literal("none"))};
  }
};

struct SheetsFileSettings {
  std::string imposed_digest;
  api::Size size;
  api::List<api::Overlay> overlays;
  static constexpr std::string_view kName = "cfgHashSheets";
  static constexpr auto Fields() {
    using R = SheetsFileSettings;
    // "Overlayts" as misspelt: the names of files already made depend on it.
    return std::tuple{api::Required("HashImposed", &R::imposed_digest),
                      api::Required("Size", &R::size), api::Required("Overlayts", &R::overlays)};
  }
};

}  // namespace imposer
