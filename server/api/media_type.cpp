#include "server/api/media_type.hpp"

#include <map>

#include "server/api/utf8.hpp"

namespace imposer::api {
namespace {

// Unicode white space, not only ASCII: header values may carry raw UTF-8,
// and a type followed by, say, a no-break space is still that type.
bool IsSpace(char32_t r) {
  return r == ' ' || (r >= '\t' && r <= '\r') || r == 0x85 || r == 0xA0 || r == 0x1680 ||
         (r >= 0x2000 && r <= 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F ||
         r == 0x3000;
}

// Bytes of the white-space character that starts `s`, or 0.
std::size_t LeadingSpace(std::string_view s) {
  if (s.empty()) return 0;
  const utf8::Rune rune = utf8::Decode(s, 0);
  return rune.valid() && IsSpace(rune.value) ? rune.size : 0;
}

// Bytes of the white-space character that ends `s`, or 0. Every such
// character takes at most three bytes.
std::size_t TrailingSpace(std::string_view s) {
  for (std::size_t size = 1; size <= 3 && size <= s.size(); ++size) {
    const utf8::Rune rune = utf8::Decode(s, s.size() - size);
    if (rune.size == size && rune.valid() && IsSpace(rune.value)) return size;
  }
  return 0;
}

bool IsSpecial(char c) {
  constexpr std::string_view kSpecials = "()<>@,;:\\\"/[]?=";
  return kSpecials.find(c) != std::string_view::npos;
}

bool IsTokenChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && !IsSpecial(c);
}

std::string_view TrimLeft(std::string_view s) {
  while (const std::size_t n = LeadingSpace(s)) s.remove_prefix(n);
  return s;
}

std::string_view TrimSpace(std::string_view s) {
  s = TrimLeft(s);
  while (const std::size_t n = TrailingSpace(s)) s.remove_suffix(n);
  return s;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Splits off the leading run of token characters.
std::pair<std::string_view, std::string_view> ConsumeToken(std::string_view v) {
  std::size_t n = 0;
  while (n < v.size() && IsTokenChar(v[n])) ++n;
  return {v.substr(0, n), v.substr(n)};
}

base::Result<void> CheckTypeAndSubtype(std::string_view s) {
  auto [type, rest] = ConsumeToken(s);
  if (type.empty()) return base::fail("mime: no media type");
  if (rest.empty()) return {};
  if (rest.front() != '/') return base::fail("mime: expected slash after first token");
  auto [subtype, after] = ConsumeToken(rest.substr(1));
  if (subtype.empty()) return base::fail("mime: expected token after slash");
  if (!after.empty()) return base::fail("mime: unexpected content after media subtype");
  return {};
}

struct Value {
  std::string text;
  std::string_view rest;
  bool found = false;
};

// A token, or a quoted string in which a backslash escapes only a special
// character (elsewhere it stands for itself) and a line break is refused.
Value ConsumeValue(std::string_view v) {
  if (v.empty()) return {};
  if (v.front() != '"') {
    auto [token, rest] = ConsumeToken(v);
    return {std::string(token), rest, !token.empty()};
  }
  std::string text;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '"') return {std::move(text), v.substr(i + 1), true};
    if (c == '\\' && i + 1 < v.size() && IsSpecial(v[i + 1])) {
      text += v[++i];
      continue;
    }
    if (c == '\r' || c == '\n') return {};
    text += c;
  }
  return {};  // no closing quote
}

struct Param {
  std::string key;
  std::string value;
  std::string_view rest;
};

// One "; key=value"; an empty key means there was none to take.
Param ConsumeParam(std::string_view v) {
  std::string_view rest = TrimLeft(v);
  if (rest.empty() || rest.front() != ';') return {{}, {}, v};
  auto [key, after_key] = ConsumeToken(TrimLeft(rest.substr(1)));
  if (key.empty()) return {{}, {}, v};
  rest = TrimLeft(after_key);
  if (rest.empty() || rest.front() != '=') return {{}, {}, v};
  Value value = ConsumeValue(TrimLeft(rest.substr(1)));
  if (!value.found) return {{}, {}, v};
  return {ToLower(key), std::move(value.text), value.rest};
}

}  // namespace

base::Result<std::string> ParseMediaType(std::string_view value) {
  const std::string_view type_part = value.substr(0, value.find(';'));
  std::string media_type(TrimSpace(ToLower(type_part)));
  if (auto checked = CheckTypeAndSubtype(media_type); !checked) return base::fail(checked.error());

  std::map<std::string, std::string, std::less<>> params;
  std::string_view rest = value.substr(type_part.size());
  while (!(rest = TrimLeft(rest)).empty()) {
    Param param = ConsumeParam(rest);
    if (param.key.empty()) {
      if (TrimSpace(param.rest) == ";") break;  // a trailing semicolon is tolerated
      return base::fail("mime: invalid media parameter");
    }
    // A repeated name is accepted only with the same value.
    if (auto it = params.find(param.key); it != params.end() && it->second != param.value)
      return base::fail("mime: duplicate parameter name");
    params[param.key] = std::move(param.value);
    rest = param.rest;
  }
  return media_type;
}

}  // namespace imposer::api
