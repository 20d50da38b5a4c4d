#include "server/api/utf8.hpp"

namespace imposer::api::utf8 {

Rune Decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  constexpr Rune kInvalid{kReplacement, 1};

  // Well-formed sequences: the second byte's range depends on the lead byte,
  // which excludes overlong forms, surrogates and values past U+10FFFF.
  std::size_t size;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kInvalid;
  }
  if (text.size() - at < size) return kInvalid;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(at + i);
    if (next < low || next > high) return kInvalid;
    low = 0x80, high = 0xBF;
    value = (value << 6) | (next & 0x3F);
  }
  return {value, size};
}

std::size_t CountCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += Decode(text, at).size) ++count;
  return count;
}

void Append(std::string& out, char32_t value) {
  if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = kReplacement;
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// Unicode white space, not only ASCII: header values and SVG texts may carry
// raw UTF-8, and text followed by, say, a no-break space is still that text.
bool IsSpace(char32_t r) {
  return r == ' ' || (r >= '\t' && r <= '\r') || r == 0x85 || r == 0xA0 || r == 0x1680 ||
         (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F ||
         r == 0x3000;
}

namespace {

// Bytes of the white-space character that starts `s`, or 0.
std::size_t LeadingSpace(std::string_view s) {
  if (s.empty()) return 0;
  const Rune rune = Decode(s, 0);
  return rune.valid() && IsSpace(rune.value) ? rune.size : 0;
}

// Bytes of the white-space character that ends `s`, or 0. Every such
// character takes at most three bytes.
std::size_t TrailingSpace(std::string_view s) {
  for (std::size_t size = 1; size <= 3 && size <= s.size(); ++size) {
    const Rune rune = Decode(s, s.size() - size);
    if (rune.size == size && rune.valid() && IsSpace(rune.value)) return size;
  }
  return 0;
}

}  // namespace

std::string_view TrimLeftSpace(std::string_view s) {
  while (const std::size_t n = LeadingSpace(s)) s.remove_prefix(n);
  return s;
}

std::string_view TrimSpace(std::string_view s) {
  s = TrimLeftSpace(s);
  while (const std::size_t n = TrailingSpace(s)) s.remove_suffix(n);
  return s;
}

}  // namespace imposer::api::utf8
