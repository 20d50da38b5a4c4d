#pragma once
// Integer literals as the command line accepts them: an optional sign, then
// decimal digits, or a 0x, 0o, 0b or bare leading 0 prefix for hexadecimal,
// octal or binary; underscores may separate digits ("1_000", "0x_1F").
#include <cstdint>
#include <expected>
#include <string_view>

namespace imposer::server_main {

enum class IntLiteralError {
  kSyntax,  // not such a literal
  kRange,   // a literal beyond the signed 64-bit range
};

std::expected<std::int64_t, IntLiteralError> ParseIntLiteral(std::string_view text);

}  // namespace imposer::server_main
