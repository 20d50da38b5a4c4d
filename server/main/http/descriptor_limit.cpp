/*
 * Raises the process's soft open-file limit to its hard limit, and skips the raise when the limits
 * cannot be read or the soft limit already reaches the hard one.
 */
#include "server/main/http/descriptor_limit.hpp"

#include <sys/resource.h>

namespace imposer::server_main {

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  // Only the soft limit moves, which an unprivileged process may raise up to the hard limit; a
  // failed setrlimit is ignored.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace imposer::server_main
