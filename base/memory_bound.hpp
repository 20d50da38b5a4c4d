#pragma once
// Whether a process may bound its own memory: not in sanitizer builds, whose
// shadow mappings exceed any address-space or data limit.
namespace imposer::base {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryBoundApplies = false;
#else
inline constexpr bool kMemoryBoundApplies = true;
#endif

}  // namespace imposer::base
