/*
 * Parses colour text, "#rrggbb", "#rgb" or "r,g,b" in decimal, into three components from 0 to
 * 255. ParseColour scales them to fractions of 1, and ColourHexDigits writes them as six lowercase
 * hex digits. Both go through ParseBytes, so they accept and reject the same texts with the same
 * message.
 */
#include "pdf/vexlor/colour.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>

namespace imposer::vexlor {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

using Bytes = std::array<int, 3>;

// "rrggbb" or "rgb" after the "#".
std::optional<Bytes> ParseHex(std::string_view digits) {
  // The length picks the digits per component: 6 gives 2, 3 gives 1, and any other length fails.
  const std::size_t per_component = digits.size() == 6 ? 2 : digits.size() == 3 ? 1 : 0;
  if (per_component == 0) return std::nullopt;
  Bytes bytes{};
  for (std::size_t i = 0; i < 3; ++i) {
    int value = 0;
    for (std::size_t k = 0; k < per_component; ++k) {
      const auto digit = HexDigit(digits[i * per_component + k]);
      if (!digit) return std::nullopt;
      value = value * 16 + *digit;
    }
    // A single digit is doubled by multiplying by 17. For example, "a" (10) becomes 170, or 0xaa,
    // so "#fa0" equals "#ffaa00".
    bytes[i] = per_component == 1 ? value * 17 : value;
  }
  return bytes;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "r,g,b" with each component a decimal integer from 0 to 255.
std::optional<Bytes> ParseDecimal(std::string_view text) {
  Bytes bytes{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',');
    // There must be exactly two commas. A missing comma before the third part fails, and so does a
    // comma after it, so "1,2" and "1,2,3,4" are both rejected.
    if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
    // Only spaces around each part are trimmed, so "1, 2 ,3" parses but tabs do not.
    const std::string_view part = TrimSpaces(text.substr(0, comma));
    int value = -1;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars must consume the whole part, so "12a", "+5" and "" fail. "-5" parses as a number
    // and then fails the range check.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0 ||
        value > 255)
      return std::nullopt;
    bytes[i] = value;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return bytes;
}

base::Result<Bytes> ParseBytes(std::string_view text) {
  const std::optional<Bytes> parsed =
      text.starts_with('#') ? ParseHex(text.substr(1)) : ParseDecimal(text);
  if (!parsed) return base::Fail(fmt::format("vexlor: unparsable colour \"{}\"", text));
  return *parsed;
}

}  // namespace

base::Result<Rgb> ParseColour(std::string_view text) {
  auto bytes = ParseBytes(text);
  if (!bytes) return base::Fail(bytes.error());
  // For example, 255 becomes 1.0 and 128 becomes about 0.502.
  return Rgb{(*bytes)[0] / 255.0, (*bytes)[1] / 255.0, (*bytes)[2] / 255.0};
}

base::Result<std::string> ColourHexDigits(std::string_view text) {
  auto bytes = ParseBytes(text);
  if (!bytes) return base::Fail(bytes.error());
  // For example, "10,20,255" gives "0a14ff".
  return fmt::format("{:02x}{:02x}{:02x}", (*bytes)[0], (*bytes)[1], (*bytes)[2]);
}

}  // namespace imposer::vexlor
