/*
 * Writes log lines to standard error, retrying on interrupted and partial writes. It escapes
 * control characters so that outside text cannot break one log line into two.
 */
#include "base/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace imposer::base {

void LogLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  // Line and line feed are joined first so that, in the usual case, one write call carries both.
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write, or any error other than EINTR, drops the rest of the line.
    if (n <= 0) return;  // nowhere left to report it
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string OnOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High nibble, then low: ESC (0x1b) becomes "\x1b".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace imposer::base
