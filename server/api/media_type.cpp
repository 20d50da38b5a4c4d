/*
 * Checks a Content-Type value and returns only its lowercased, trimmed media type. The type part
 * is everything before the first ';'. The text after it is parsed as a chain of `; key=value`
 * parameters, which are validated and then dropped. Parameter helpers return the unconsumed
 * remainder, so parsing keeps going from where the last one stopped.
 */
#include "server/api/media_type.hpp"

#include <map>

#include "server/api/utf8.hpp"

namespace imposer::api {
namespace {

// The separator characters that may not appear in a token and that a backslash can escape inside a
// quoted value.
bool IsSpecial(char c) {
  constexpr std::string_view kSpecials = "()<>@,;:\\\"/[]?=";
  return kSpecials.find(c) != std::string_view::npos;
}

// Bytes of 0x80 and above never count, so non-ASCII text never joins a token.
bool IsTokenChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7f && !IsSpecial(c);
}

// Only ASCII letters are changed, and all other bytes are copied unchanged.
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

// A type with no subtype, such as "application", is accepted here. "/json" fails as having no
// media type, because the first token is empty.
base::Result<void> CheckTypeAndSubtype(std::string_view s) {
  auto [type, rest] = ConsumeToken(s);
  if (type.empty()) return base::Fail("mime: no media type");
  if (rest.empty()) return {};
  if (rest.front() != '/') return base::Fail("mime: expected slash after first token");
  auto [subtype, after] = ConsumeToken(rest.substr(1));
  if (subtype.empty()) return base::Fail("mime: expected token after slash");
  if (!after.empty()) return base::Fail("mime: unexpected content after media subtype");
  return {};
}

// `found` tells an empty quoted value (`""`, found) apart from no value at all, since both leave
// `text` empty.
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
    // A backslash before a non-special character, or at the end, is kept as an ordinary character.
    // For example, `"x\"y"` yields x"y.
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
  std::string_view rest = utf8::TrimLeftSpace(v);
  // Every failure returns the input `v` unchanged with an empty key. The caller uses that to
  // recognise a lone trailing semicolon.
  if (rest.empty() || rest.front() != ';') return {{}, {}, v};
  auto [key, after_key] = ConsumeToken(utf8::TrimLeftSpace(rest.substr(1)));
  if (key.empty()) return {{}, {}, v};
  rest = utf8::TrimLeftSpace(after_key);
  if (rest.empty() || rest.front() != '=') return {{}, {}, v};
  Value value = ConsumeValue(utf8::TrimLeftSpace(rest.substr(1)));
  if (!value.found) return {{}, {}, v};
  return {ToLower(key), std::move(value.text), value.rest};
}

}  // namespace

// `value.find(';')` may be npos, in which case substr takes the whole value and the parameter loop
// sees an empty rest.
base::Result<std::string> ParseMediaType(std::string_view value) {
  const std::string_view type_part = value.substr(0, value.find(';'));
  std::string media_type(utf8::TrimSpace(ToLower(type_part)));
  if (auto checked = CheckTypeAndSubtype(media_type); !checked) return base::Fail(checked.error());

  std::map<std::string, std::string, std::less<>> params;
  std::string_view rest = value.substr(type_part.size());
  while (!(rest = utf8::TrimLeftSpace(rest)).empty()) {
    Param param = ConsumeParam(rest);
    if (param.key.empty()) {
      // For "application/json;charset=utf-8;", the last pass gets ";". ConsumeParam finds no key
      // and returns ";" unchanged, which matches, so the loop stops without an error.
      if (utf8::TrimSpace(param.rest) == ";") break;  // a trailing semicolon is tolerated
      return base::Fail("mime: invalid media parameter");
    }
    // A repeated name is accepted only with the same value.
    if (auto it = params.find(param.key); it != params.end() && it->second != param.value)
      return base::Fail("mime: duplicate parameter name");
    // Keys are lowercased but values are not, so `charset=utf-8` and `Charset=UTF-8` count as
    // different values of one name.
    params[param.key] = std::move(param.value);
    rest = param.rest;
  }
  return media_type;
}

}  // namespace imposer::api
