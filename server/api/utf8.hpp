#pragma once
// UTF-8 helpers shared by the JSON reader, writer, quoting and validation.
#include <cstddef>
#include <string>
#include <string_view>

namespace imposer::api::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One decoded code point and the bytes it took. A byte that does not start a
// well-formed sequence decodes as {kReplacement, 1}, so callers can step over
// invalid input one byte at a time.
struct Rune {
  char32_t value;
  std::size_t size;
  bool valid() const { return !(value == kReplacement && size == 1); }
};

// Decodes the code point starting at `at` (which must be < text.size()).
Rune Decode(std::string_view text, std::size_t at);

// Code points in `text`, each invalid byte counting as one.
std::size_t CountCodePoints(std::string_view text);

// Appends the UTF-8 form of `value`; surrogates and values past U+10FFFF
// become U+FFFD.
void Append(std::string& out, char32_t value);

// Unicode white space (the ASCII spaces, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsSpace(char32_t r);

// `s` without white space at its start, or at both ends.
std::string_view TrimLeftSpace(std::string_view s);
std::string_view TrimSpace(std::string_view s);

}  // namespace imposer::api::utf8
