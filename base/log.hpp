#pragma once
// The process logger: bare lines on standard error, with no date, time or
// prefix.
#include <string>
#include <string_view>

namespace imposer::base {

// Writes `line` and a line feed to standard error in one write, so lines from
// concurrent requests never interleave.
void LogLine(std::string_view line);

// `text` made fit for one line of the log, whoever wrote it (a client's file
// name, a parser's message): line feeds and carriage returns become "\n"
// and "\r", other control characters "\x" and two hex digits.
std::string OnOneLine(std::string_view text);

}  // namespace imposer::base
