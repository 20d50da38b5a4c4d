/*
 * Turns command-line integer text into a signed 64-bit value. ParseIntLiteral strips at most one
 * sign and passes the rest to ParseMagnitude. ParseMagnitude picks the base from the prefix and
 * builds an unsigned magnitude with overflow checks. Only when it skipped an underscore does it
 * ask UnderscoresWellPlaced to rescan the text. The sign is applied last, against the lopsided
 * signed range.
 */
#include "server/main/cli/int_literal.hpp"

#include <limits>

namespace imposer::server_main {
namespace {

// Setting bit 0x20 folds ASCII capitals to lower case. Other characters may change too, so the
// result is compared only against letter ranges.
char Lower(char c) { return static_cast<char>(c | 0x20); }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (Lower(c) >= 'a' && Lower(c) <= 'z') return Lower(c) - 'a' + 10;
  // 99 is above every base, so ParseMagnitude's digit >= base test rejects any other character as
  // kSyntax.
  return 99;
}

// Underscores may stand only between digits, or between a base prefix and a
// digit.
bool UnderscoresWellPlaced(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  char last = '^';  // '^' start, '0' digit or prefix, '_' underscore, '!' other
  std::size_t i = 0;
  bool hex = false;
  // A prefix counts as a digit, so "0x_1F" passes. A bare octal 0 needs no case here because it is
  // a digit itself.
  if (s.size() >= 2 && s[0] == '0' &&
      (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    last = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      last = '0';
    } else if (c == '_') {
      if (last != '0') return false;
      last = '_';
    } else {
      if (last == '_') return false;
      last = '!';
    }
  }
  // A trailing underscore fails here. A leading one has already failed, since last starts as '^'.
  return last != '_';
}

std::expected<std::uint64_t, IntLiteralError> ParseMagnitude(std::string_view s) {
  if (s.empty()) return std::unexpected(IntLiteralError::kSyntax);
  const std::string_view whole = s;
  unsigned base = 10;
  if (s[0] == '0') {
    // Requiring three characters sends a lone "0x", "0o" or "0b" to the bare-0 branch, where the
    // letter fails the digit test. "0" alone leaves no digits and yields 0.
    if (s.size() >= 3 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Any n below cutoff survives n * base. In base 10 the cutoff is 1844674407370955162, so n =
  // 1844674407370955161 gives 18446744073709551610, and only the added digit can still wrap.
  const std::uint64_t cutoff = kMax / base + 1;
  std::uint64_t n = 0;
  bool underscores = false;
  for (const char c : s) {
    if (c == '_') {
      underscores = true;
      continue;
    }
    const unsigned digit = static_cast<unsigned>(DigitValue(c));
    if (digit >= base) return std::unexpected(IntLiteralError::kSyntax);
    // Overflow returns kRange at once, so a bad character or a misplaced underscore after that
    // point is never reported.
    if (n >= cutoff) return std::unexpected(IntLiteralError::kRange);
    n *= base;
    const std::uint64_t next = n + digit;
    if (next < n) return std::unexpected(IntLiteralError::kRange);
    n = next;
  }
  if (underscores && !UnderscoresWellPlaced(whole))
    return std::unexpected(IntLiteralError::kSyntax);
  return n;
}

}  // namespace

std::expected<std::int64_t, IntLiteralError> ParseIntLiteral(std::string_view text) {
  if (text.empty()) return std::unexpected(IntLiteralError::kSyntax);
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  auto magnitude = ParseMagnitude(text);
  if (!magnitude) return std::unexpected(magnitude.error());
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  // A negative magnitude may equal 2^63, as in -9223372036854775808. A positive one must stay
  // below it.
  if (negative ? *magnitude > kLimit : *magnitude >= kLimit)
    return std::unexpected(IntLiteralError::kRange);
  // ~m + 1 negates in unsigned arithmetic. For example, 16 becomes 2^64 - 16, which converts to
  // -16, and 2^63 converts to INT64_MIN.
  return negative ? static_cast<std::int64_t>(~*magnitude + 1)
                  : static_cast<std::int64_t>(*magnitude);
}

}  // namespace imposer::server_main
