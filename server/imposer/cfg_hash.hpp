#pragma once
// The settings that name the three output files: each record's digest
// (utils::HashMd5 of its value text) names one file, and each record holds the
// digest of the one before, so a change renames every later file. Field order
// is part of the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "server/api/records.hpp"

namespace imposer {

struct cfgHashPages {
  api::Size DocOnPageSize;
  api::Size PageSize;
  api::Binding Binding;
  bool IsPerfectBound = false;
  static constexpr std::string_view kName = "cfgHashPages";
  static constexpr auto fields() {
    using R = cfgHashPages;
    return std::tuple{api::req("DocOnPageSize", &R::DocOnPageSize),
                      api::req("PageSize", &R::PageSize), api::req("Binding", &R::Binding),
                      api::req("IsPerfectBound", &R::IsPerfectBound)};
  }
};

struct cfgHashImposed {
  std::string HashPages;
  std::int64_t Nup = 0;
  std::string VariantId;
  api::ImpositionMode ImpositionMode;
  api::Binding Binding;
  api::Size ImposedSize;
  // Orders the back sides. Added after names were in use, so "none" leaves
  // the text, and the names, as they were.
  api::DuplexAxis Duplex = api::DuplexAxis::Of("none");
  static constexpr std::string_view kName = "cfgHashImposed";
  static constexpr auto fields() {
    using R = cfgHashImposed;
    return std::tuple{api::req("HashPages", &R::HashPages),
                      api::req("Nup", &R::Nup),
                      api::req("VariantId", &R::VariantId),
                      api::req("ImpositionMode", &R::ImpositionMode),
                      api::req("Binding", &R::Binding),
                      api::req("ImposedSize", &R::ImposedSize),
                      api::req_omitted_at("Duplex", &R::Duplex, api::DuplexAxis::Literal("none"))};
  }
};

struct cfgHashSheets {
  std::string HashImposed;
  api::Size Size;
  api::List<api::Overlay> Overlayts;
  static constexpr std::string_view kName = "cfgHashSheets";
  static constexpr auto fields() {
    using R = cfgHashSheets;
    return std::tuple{api::req("HashImposed", &R::HashImposed), api::req("Size", &R::Size),
                      api::req("Overlayts", &R::Overlayts)};
  }
};

}  // namespace imposer
