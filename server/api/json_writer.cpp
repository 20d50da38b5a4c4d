#include "server/api/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "base/shortest_float.hpp"
#include "server/api/utf8.hpp"

namespace imposer::api {
namespace {

enum class Mode { kPlain, kHtmlSafe };

// Bytes that may need more than copying: control bytes, the quote and the
// backslash always, and every byte from 0x80 on, since those start sequences
// that are checked; in html-safe mode also < > &.
constexpr std::array<bool, 256> SpecialBytes(Mode mode) {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = true;
  special['"'] = special['\\'] = true;
  for (int c = 0x80; c < 0x100; ++c) special[c] = true;
  if (mode == Mode::kHtmlSafe) special['<'] = special['>'] = special['&'] = true;
  return special;
}

template <Mode mode>
void AppendQuoted(std::string& out, std::string_view value) {
  static constexpr std::array<bool, 256> kSpecial = SpecialBytes(mode);
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < value.size();) {
    const auto c = static_cast<unsigned char>(value[at]);
    if (!kSpecial[c]) {
      ++at;
      continue;
    }
    utf8::Rune rune{c, 1};
    if (c >= 0x80) {
      rune = utf8::Decode(value, at);
      const bool line_separator = rune.value == 0x2028 || rune.value == 0x2029;
      if (rune.valid() && !(mode == Mode::kHtmlSafe && line_separator)) {
        at += rune.size;  // well-formed UTF-8 is copied as it is
        continue;
      }
    }
    out.append(value.substr(plain_from, at - plain_from));
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x80) {  // other control bytes, and < > & in html-safe mode
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else if (!rune.valid()) {
          // Plain strings carry other text as UTF-8, so the replacement too:
          // reading and writing the answer again gives the same bytes.
          out += mode == Mode::kPlain ? "\uFFFD" : "\\ufffd";
        } else {
          out += rune.value == 0x2028 ? "\\u2028" : "\\u2029";
        }
    }
    at += rune.size;
    plain_from = at;
  }
  out.append(value.substr(plain_from));
  out.push_back('"');
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view value) {
  AppendQuoted<Mode::kPlain>(out, value);
}

std::string QuoteJsonHtmlSafe(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  AppendQuoted<Mode::kHtmlSafe>(out, value);
  return out;
}

void JsonWriter::FieldStart(std::string_view key) {
  BeforeValue();
  AppendJsonString(out_, key);
  out_.push_back(':');
  need_comma_ = false;
}

void JsonWriter::String(std::string_view value) {
  BeforeValue();
  AppendJsonString(out_, value);
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
}

void JsonWriter::Number(double value) {
  BeforeValue();
  if (std::isfinite(value)) {
    base::AppendShortest(out_, value, base::kJsonLayout);
  } else {
    out_ += "null";
  }
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

}  // namespace imposer::api
