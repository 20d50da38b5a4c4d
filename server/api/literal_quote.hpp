#pragma once
// Quoted literals for messages: a byte as a single-quoted character literal
// ('5', '\n', '\x00', '\'') and a text as a double-quoted literal with
// backslash escapes ("a\tb", "\xff").
#include <string>
#include <string_view>

namespace imposer::api {

// The byte taken as the code point of the same value (0xE9 is 'é').
std::string QuoteByteLiteral(unsigned char byte);

// Printable code points stay as they are; control and non-printing ones are
// escaped; bytes that are not valid UTF-8 are written \xNN.
std::string QuoteLiteral(std::string_view text);

}  // namespace imposer::api
