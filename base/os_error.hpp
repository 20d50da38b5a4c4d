#pragma once
// Failures reported by the operating system keep their error number as a
// payload, so callers can tell them apart (ENOSPC) without reading texts.
#include <cerrno>
#include <string_view>

#include "base/error.hpp"

namespace imposer::base {

struct OsErrorNumber {
  int number;
};

// "<context>: <system text>" (the text alone when `context` is empty),
// carrying OsErrorNumber{number}. The system text starts in lower case, as in
// "no space left on device".
Error OsError(std::string_view context, int number = errno);

// True when any node of the chain carries an OsErrorNumber with this number.
bool HasOsError(const Error& err, int number);

}  // namespace imposer::base
