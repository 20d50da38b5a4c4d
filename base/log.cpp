#include "base/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace imposer::base {

void LogLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to report it
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace imposer::base
