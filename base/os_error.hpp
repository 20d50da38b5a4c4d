#pragma once
// Operating-system failures as error values. The error number travels as a
// payload, so a condition such as ENOSPC is recognised by its number, never
// by the wording of its message.
#include <string_view>

#include "base/error.hpp"

namespace base {

struct OsError {
  int number;
};

// An error for the error number `number`: "<context>: <message>", or the
// message alone when `context` is empty. The message is the system's text
// with a lower-case first letter ("no space left on device").
Error ErrorFromErrno(int number, std::string_view context = {});

// True when any node of the chain carries an OsError with this number.
bool HasOsError(const Error& err, int number);

}  // namespace base
