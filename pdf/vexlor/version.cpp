/*
 * Parses PDF version numbers from a file header or from a catalog /Version name. Both paths go
 * through ParseDigits, which reads a major and a minor number and reports how many characters it
 * used.
 */
#include "pdf/vexlor/version.hpp"

#include <fmt/format.h>

#include <charconv>

namespace imposer::vexlor {

std::string PdfVersion::Text() const { return fmt::format("{}.{}", major, minor); }

namespace {

struct ParsedVersion {
  PdfVersion version;
  std::size_t length;  // characters read
};

// Reads "<digits>.<digits>" from the start of `text`.
std::optional<ParsedVersion> ParseDigits(std::string_view text) {
  PdfVersion v;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars accepts a leading minus for int, so negative parts are rejected explicitly; a
  // missing minor, as in "1.", fails the second read.
  auto [dot, ec] = std::from_chars(begin, end, v.major);
  if (ec != std::errc() || dot == end || *dot != '.' || v.major < 0) return std::nullopt;
  auto [stop, ec2] = std::from_chars(dot + 1, end, v.minor);
  if (ec2 != std::errc() || v.minor < 0) return std::nullopt;
  return ParsedVersion{v, static_cast<std::size_t>(stop - begin)};
}

}  // namespace

std::optional<PdfVersion> FindHeaderVersion(std::string_view bytes) {
  constexpr std::string_view kMarker = "%PDF-";
  // The window is 1024 - 1 + 5 = 1028 bytes, so a marker starting at byte 1023 still ends inside
  // it and one starting at 1024 does not.
  const std::string_view window = bytes.substr(0, kHeaderSearchWindow - 1 + kMarker.size());
  // A marker without readable digits is skipped, and the search goes on from the next byte.
  for (std::size_t at = window.find(kMarker); at != std::string_view::npos;
       at = window.find(kMarker, at + 1)) {
    // The digits may run past the window, so they are read from the whole bytes.
    if (auto parsed = ParseDigits(bytes.substr(at + kMarker.size(), 16))) return parsed->version;
  }
  return std::nullopt;
}

std::optional<PdfVersion> ParseVersion(std::string_view text) {
  if (text.starts_with('/')) text.remove_prefix(1);
  auto parsed = ParseDigits(text);
  // The whole text must be consumed, so trailing characters such as the x in "1.7x" make it fail.
  if (!parsed || parsed->length != text.size()) return std::nullopt;
  return parsed->version;
}

}  // namespace imposer::vexlor
