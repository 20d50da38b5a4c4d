/*
 * Decides from a request's Transfer-Encoding values how its body is framed. Codings joins the
 * comma-separated lists of all values in arrival order, trimming spaces and tabs and skipping
 * empty elements. FramingOf accepts chunked only as the last coding and only once; a lone chunked
 * is decoded, and chunked after any other coding is refused as not implemented.
 */
#include "server/main/http/transfer_coding.hpp"

#include "server/api/http_message.hpp"

namespace imposer::server_main {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The codings of every value, in order; empty list elements are skipped.
// A coding keeps its parameters, so "chunked;x=1" is not chunked.
std::vector<std::string_view> Codings(const std::vector<std::string_view>& values) {
  std::vector<std::string_view> codings;
  for (std::string_view value : values) {
    while (!value.empty()) {
      const std::size_t comma = value.find(',');
      const std::string_view coding = Trim(value.substr(0, comma));
      if (!coding.empty()) codings.push_back(coding);
      // With no comma left, the rest was the last element, so the loop ends.
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
  }
  return codings;
}

bool IsChunked(std::string_view coding) { return api::EqualsIgnoreCase(coding, "chunked"); }

}  // namespace

TransferFraming FramingOf(const std::vector<std::string_view>& values) {
  if (values.empty()) return TransferFraming::kNone;
  const std::vector<std::string_view> codings = Codings(values);
  // A field made only of empty elements, such as " , ", leaves no codings and counts as unframed,
  // not as absent.
  if (codings.empty() || !IsChunked(codings.back())) return TransferFraming::kUnframed;
  for (std::size_t i = 0; i + 1 < codings.size(); ++i)
    if (IsChunked(codings[i])) return TransferFraming::kUnframed;
  // "gzip, chunked" gives two codings, chunked last and only once, so 501.
  return codings.size() == 1 ? TransferFraming::kChunked : TransferFraming::kNotImplemented;
}

}  // namespace imposer::server_main
