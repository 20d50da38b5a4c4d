#pragma once
// The media type of a "Content-Type" value: the type part trimmed and lower
// cased. Parameters must be well formed but are otherwise ignored.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::api {

// Fails with "mime: no media type", "mime: expected slash after first token",
// "mime: expected token after slash", "mime: unexpected content after media
// subtype", "mime: invalid media parameter" or "mime: duplicate parameter name".
base::Result<std::string> ParseMediaType(std::string_view value);

}  // namespace imposer::api
