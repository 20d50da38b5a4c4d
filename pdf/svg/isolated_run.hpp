#pragma once
// Runs a piece of work in a child process of its own, with bounds on its
// memory and time, and hands back what it made. A caller's drawing can make
// the renderer decode images of any declared size or run filters over huge
// regions; a child that hits a bound dies alone and the service answers with
// an error.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "base/error.hpp"

namespace imposer::svg {

// Whether `memory_bytes` is applied: not in sanitizer builds, whose shadow
// mappings exceed any data limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryBoundApplies = false;
#else
inline constexpr bool kMemoryBoundApplies = true;
#endif

struct ChildLimits {
  std::size_t memory_bytes = std::size_t{1} << 30;  // data segment and private mappings
  std::chrono::seconds cpu_time{30};
  std::chrono::seconds wall_time{60};  // also ends a child that waits on something forever
};

// `work` runs in a forked child that only computes and exits; its bytes or
// its error text come back through a pipe. A child that ends without an
// answer (a bound reached, a crash) gives "svg: renderer ended without a
// result (<how>)".
base::Result<std::string> RunIsolated(const std::function<base::Result<std::string>()>& work,
                                      const ChildLimits& limits);

}  // namespace imposer::svg
