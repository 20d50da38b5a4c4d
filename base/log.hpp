#pragma once
// The process logger: bare lines on standard error, with no date, time or
// prefix.
#include <string_view>

namespace imposer::base {

// Writes `line` and a line feed to standard error in one write, so lines from
// concurrent requests never interleave.
void LogLine(std::string_view line);

}  // namespace imposer::base
