/*
 * Formats a double from the shortest scientific text that std::to_chars gives. That text is split
 * into sign, digit string and decimal exponent. The layout's exponent range then picks either an
 * exponent form or a plain decimal. The plain decimal places the digits around the point and pads
 * with zeros.
 */
#include "base/shortest_float.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace imposer::base {

void AppendShortest(std::string& out, double value, FloatLayout layout) {
  char buf[64];
  // Scientific shortest form: "-d.ddde+XX"; split into sign, digits and exponent.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  // For 297.5 the scientific text is "2.975e+02", which gives digits "2975" and exponent 2.
  const auto e_pos = sci.find('e');
  const std::string_view mantissa = sci.substr(0, e_pos);
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);

  if (negative) out.push_back('-');
  // Zero is checked after the sign is written, so -0.0 comes out as "-0".
  if (value == 0) {
    out.push_back('0');
    return;
  }
  const int n = static_cast<int>(digits.size());
  if (exponent < layout.plain_from || exponent >= layout.plain_below) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    // Positive exponents below 10 always get a leading zero ("1e+06"). Negative ones get it only
    // with pad_negative_exponent, so 1e-7 is "1e-7" in JSON and "1e-07" in value texts.
    if (magnitude < 10 && (exponent > 0 || layout.pad_negative_exponent)) out.push_back('0');
    out.append(std::to_string(magnitude));
    return;
  }
  // For 2.5e-5, exponent -5 gives "0.", then four zeros, then "25": "0.000025".
  if (exponent < 0) {  // 0.000ddd
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else if (exponent + 1 >= n) {  // ddd000
    out.append(digits);
    out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {  // dd.ddd
    // For 297.5 the point goes after exponent + 1 = 3 digits: "297", ".", "5".
    out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exponent + 1));
  }
}

}  // namespace imposer::base
