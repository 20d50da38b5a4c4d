/*
 * Builds the error values and runs the constraint checks that the generic decode and validate
 * templates in codec.hpp call. Each failed check returns an error labelled with the kind of value
 * (int, float, string, path or list) around a message that gives the value and the bound. The
 * range checks run the minimum check first, so a value below the minimum reports that and never
 * the maximum. String lengths count UTF-8 code points, not bytes.
 */
#include "server/api/codec.hpp"

#include <fmt/format.h>
#include <cmath>

#include "server/api/utf8.hpp"

namespace imposer::api::internal {
namespace {

// "%f": six digits after the point; NaN and infinities as NaN, +Inf, -Inf.
std::string FloatText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // For example, 0.25 prints as "0.250000", so both values and bounds in messages share this form.
  return fmt::format("{:.6f}", value);
}

base::Result<void> Labelled(std::string_view label, std::string text) {
  // Wraps the message under the label and returns it as a failed result, which keeps each check to
  // one line per failure.
  return base::Fail(base::Error::WrapLabel(label, base::Error(std::move(text))));
}

// Not std::isalnum, which follows the locale.
bool NameChar(char c) {
  // Only ASCII ranges are tested, so each byte of a multibyte UTF-8 character fails.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

base::Error DecodeFieldError(std::string_view key, const base::Error& cause) {
  return base::Error::WrapLabel(fmt::format("decode field \"{}\"", key), cause);
}

base::Error DecodeRecordError(std::string_view record, const base::Error& cause) {
  return base::Error::WrapLabel(fmt::format("decode {}", record), cause);
}

base::Error FieldRequired() { return base::Error("field required"); }
base::Error TrailingData() { return base::Error("unexpected trailing data"); }
base::Error NilList() { return base::Error("nil is invalid value"); }

base::Error UnlistedValue(std::string_view value) {
  return base::Error(fmt::format("invalid value: {}", value));
}

base::Result<void> CheckValue(std::int64_t value, MinInt check) {
  // For example, -1 against a minimum of 0 reads "value -1 less than 0".
  if (value < check.min)
    return Labelled("int", fmt::format("value {} less than {}", value, check.min));
  return {};
}

base::Result<void> CheckValue(std::int64_t value, IntRange check) {
  if (auto low = CheckValue(value, MinInt{check.min}); !low) return low;
  if (value > check.max)
    return Labelled("int", fmt::format("value {} greater than {}", value, check.max));
  return {};
}

base::Result<void> CheckValue(double value, MinNum check) {
  // NaN compares false against any bound and +Inf passes every minimum, so both must be refused
  // before the comparisons.
  if (std::isnan(value))
    return Labelled("float", fmt::format("value {} is not a number", FloatText(value)));
  if (std::isinf(value))
    return Labelled("float", fmt::format("value {} is infinite", FloatText(value)));
  if (value < check.min)
    return Labelled("float",
                    fmt::format("value {} less than {}", FloatText(value), FloatText(check.min)));
  return {};
}

base::Result<void> CheckValue(double value, NumRange check) {
  if (auto low = CheckValue(value, MinNum{check.min}); !low) return low;
  if (value > check.max)
    return Labelled(
        "float", fmt::format("value {} greater than {}", FloatText(value), FloatText(check.max)));
  return {};
}

base::Result<void> CheckValue(std::string_view value, MinLen check) {
  // "é" counts as one although it takes two bytes.
  const auto length = static_cast<std::int64_t>(utf8::CountCodePoints(value));
  if (length < check.min)
    return Labelled("string", fmt::format("len {} less than minimum {}", length, check.min));
  return {};
}

base::Result<void> CheckValue(std::string_view value, FilePath) {
  // An empty path fails as length 0 less than minimum 1 before the NUL search runs.
  if (auto length = CheckValue(value, MinLen{1}); !length) return length;
  // The reported offset is in bytes, not code points.
  if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos)
    return Labelled("path", fmt::format("NUL byte at offset {} not allowed", nul));
  return {};
}

base::Result<void> CheckValue(std::string_view value, NameChars check) {
  if (auto length = CheckValue(value, MinLen{1}); !length) return length;
  // The maximum is in code points, but the byte loop below refuses any non-ASCII text in any case.
  if (const auto length = static_cast<std::int64_t>(utf8::CountCodePoints(value));
      length > check.max)
    return Labelled("string", fmt::format("len {} greater than maximum {}", length, check.max));
  for (const char c : value)
    if (!NameChar(c))
      return Labelled("string", fmt::format("\"{}\" holds a character other than A-Z, a-z, 0-9, "
                                            "'.', '_' and '-'",
                                            value));
  return {};
}

base::Result<void> CheckCount(std::size_t count, ListLen check) {
  // Converted to signed so it compares directly with the int64 bounds.
  const auto length = static_cast<std::int64_t>(count);
  if (length < check.min)
    return Labelled("list", fmt::format("len {} less than minimum {}", length, check.min));
  if (length > check.max)
    return Labelled("list", fmt::format("len {} greater than maximum {}", length, check.max));
  return {};
}

}  // namespace imposer::api::internal
