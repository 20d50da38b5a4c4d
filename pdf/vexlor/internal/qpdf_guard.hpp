#pragma once
// QPDF reports failures by throwing; vexlor turns them into error values at
// every entry point.
#include <utility>

#include "base/error.hpp"

namespace imposer::vexlor {

// Thrown from work nested under Guarded where no value can be returned;
// Guarded hands the error on as it is, sentinel identity kept.
struct GuardedFailure {
  base::Error error;
};

// The error for the exception being handled; call only inside a catch block.
base::Error CurrentExceptionError();

// Runs `body` (returning a base::Result) and returns its result, or the error
// for whatever it threw.
template <class Body>
auto Guarded(Body&& body) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return base::Fail(CurrentExceptionError());
  }
}

}  // namespace imposer::vexlor
