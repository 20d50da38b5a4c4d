#pragma once
// The seven operations of the API, described once: path, names, one-line
// summary, request and result records, the Handler method and whether the
// request record is checked after decoding. The router and the API
// description both walk this table.
#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "server/api/handler.hpp"

namespace imposer::api {

struct OperationInfo {
  std::string_view path;
  std::string_view name;     // upper camel case, used in error texts
  std::string_view id;       // lower camel case
  std::string_view summary;  // the one-line description
  // Reads or writes files on the service's machine; only those web pages may
  // call it that the service allows (a 403 answer otherwise).
  bool uses_files = false;
};

// `Result` void: the operation answers 200 without a body.
template <class Request, class Result, auto kCall, bool kChecked>
struct Operation {
  using request_type = Request;
  using result_type = Result;
  static constexpr auto call = kCall;
  static constexpr bool checked = kChecked;
  OperationInfo info;
};

// Every operation takes POST only and a JSON body. InfoImpositionReq has no checks.
inline constexpr auto kOperations = std::tuple{
    Operation<ExportRequest, void, &Handler::Export, true>{
        {"/export", "Export", "export", "impose and export pdf sheets", true}},
    Operation<ExportNumberedRequest, void, &Handler::ExportNumbered, true>{
        {"/export-numbered", "ExportNumbered", "exportNumbered",
         "export pdf sheets with numbered page overlays", true}},
    Operation<PdfNumberedRequest, PdfInfo, &Handler::GenerateNumbered, true>{
        {"/generate-numbered", "GenerateNumbered", "generateNumbered", "generate numbered pdf",
         true}},
    Operation<ImposeRequest, ImposeResult, &Handler::Impose, true>{
        {"/impose", "Impose", "impose", "impose pdf", true}},
    Operation<PdfInfoRequest, PdfInfoBasic, &Handler::PdfInfo, true>{
        {"/info", "PdfInfo", "pdfInfo", "get pdf info", true}},
    Operation<InfoImpositionReq, ImpositionInfo, &Handler::InfoImposition, false>{
        {"/info-imposition", "InfoImposition", "infoImposition",
         "info about this type of imposition"}},
    Operation<PageOrderingRequest, ImposedPageOrderingInfo, &Handler::PageOrdering, true>{
        {"/page-ordering", "PageOrdering", "pageOrdering",
         "get the page ordering for this imposition"}},
};

inline constexpr std::size_t kOperationCount = std::tuple_size_v<decltype(kOperations)>;

// The operation at `path` (a route path, see RoutePath), or nullptr.
inline const OperationInfo* FindOperation(std::string_view path) {
  static constexpr auto kInfos = std::apply(
      [](const auto&... op) { return std::array<OperationInfo, sizeof...(op)>{op.info...}; },
      kOperations);
  for (const OperationInfo& info : kInfos)
    if (info.path == path) return &info;
  return nullptr;
}

// Calls f(operation) for every operation, in table order.
template <class F>
constexpr void for_each_operation(F&& f) {
  std::apply([&](const auto&... operation) { (f(operation), ...); }, kOperations);
}

}  // namespace imposer::api
