#pragma once
// Shortest round-trip text of a double, in the two layouts the system prints:
// plain decimal, or mantissa + exponent when the decimal exponent falls
// outside [plain_from, plain_below).
#include <string>

namespace imposer::base {

struct FloatLayout {
  int plain_from;              // smallest decimal exponent printed plain
  int plain_below;             // first decimal exponent printed with an exponent
  bool pad_negative_exponent;  // "e-07" rather than "e-7"
};

// JSON numbers: plain for 1e-6 <= |x| < 1e21; "1e-7", "1e+21".
inline constexpr FloatLayout kJsonLayout{-6, 21, false};
// Value texts digested for file names: plain for 1e-4 <= |x| < 1e6; "2.5e-05", "1e+06".
inline constexpr FloatLayout kValueTextLayout{-4, 6, true};

// Appends the shortest text that reads back to `value`. Zero is "0" (or "-0");
// callers handle NaN and infinities themselves.
void AppendShortest(std::string& out, double value, FloatLayout layout);

inline std::string FormatShortest(double value, FloatLayout layout) {
  std::string out;
  AppendShortest(out, value, layout);
  return out;
}

}  // namespace imposer::base
