#pragma once
// How long the overlays of one request may take to draw, all together.
#include <chrono>

namespace imposer {

inline constexpr std::chrono::seconds kDefaultOverlayRenderingBudget{60};

// The budget of every request of this process: the default unless set, once,
// before the first request (a PDF worker takes it from its command line).
std::chrono::seconds OverlayRenderingBudget();
void SetOverlayRenderingBudget(std::chrono::seconds budget);

}  // namespace imposer
