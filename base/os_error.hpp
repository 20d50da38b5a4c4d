#pragma once
// Failures reported by the operating system keep their error number as a
// payload, so callers can tell them apart (ENOSPC) without reading texts.
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace base {

struct OsError {
  int number;
};

// "<context>: <system text>", carrying OsError{number}.
inline Error os_error(std::string_view context, int number = errno) {
  std::string text(context);
  text += ": ";
  text += std::strerror(number);
  return Error::with_payload(std::move(text), OsError{number});
}

}  // namespace base
