/*
 * Turns a byte or a text into a quoted literal for messages, with one shared rune escaper doing
 * the work. QuoteByteLiteral treats the byte as a code point, while QuoteLiteral decodes UTF-8 and
 * writes each byte of an invalid sequence as \xNN.
 */
#include "server/api/literal_quote.hpp"

#include <fmt/format.h>

#include "server/api/utf8.hpp"

namespace imposer::api {
namespace {

// Exact for U+0000..U+00FF, which is all that bytes need; above that only the
// common separators and invisible formatting characters count as non-printing.
bool Printable(char32_t r) {
  // Below 0x80, only space through tilde print. DEL and the C0 controls are escaped further down.
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  if (r <= 0xA0 || r == 0xAD) return false;
  return !(r == 0x2028 || r == 0x2029 || (r >= 0x200B && r <= 0x200F) || r == 0xFEFF);
}

// The quote check comes before Printable, because quote characters print. Only the active quote
// gets a backslash, so a byte literal leaves `"` alone and a text literal leaves `'` alone.
void AppendQuotedRune(std::string& out, char32_t r, char quote) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (Printable(r)) return utf8::Append(out, r);
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
  }
  if (r < 0x20 || r == 0x7F) {
    fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned>(r));
  } else if (r < 0x10000) {
    fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(r));
  } else {
    fmt::format_to(std::back_inserter(out), "\\U{:08x}", static_cast<unsigned>(r));
  }
}

}  // namespace

std::string QuoteByteLiteral(unsigned char byte) {
  std::string out = "'";
  AppendQuotedRune(out, byte, '\'');
  out.push_back('\'');
  return out;
}

std::string QuoteLiteral(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Rune rune = utf8::Decode(text, at);
    if (rune.valid()) {
      AppendQuotedRune(out, rune.value, '"');
    } else {
      // The byte at `at` is escaped, and the loop then advances by rune.size. The tests show one
      // escape for each invalid byte.
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned char>(text[at]));
    }
    at += rune.size;
  }
  out.push_back('"');
  return out;
}

}  // namespace imposer::api
