#pragma once
// Where a write to a path really lands. A file is replaced by renaming a new
// one over it, and a rename acts on the name itself: over a symbolic link it
// would replace the link, over a device or a FIFO it would put a plain file in
// its place. So the path is resolved first, the way opening it would resolve
// it, and anything but a regular file (or nothing) at its end is refused.
#include <sys/types.h>

#include <optional>
#include <string>

#include "base/error.hpp"

namespace imposer::utils {

struct WriteTarget {
  std::string path;  // the requested path with every symbolic link at its end followed
  std::string dir;   // what precedes the last "/" of `path` ("." when there is none)
  std::string base;  // what follows it
  // The read, write and execute bits of the regular file there, none when
  // there is no file yet. Set-ID bits are not among them: writing a file
  // clears those too.
  std::optional<mode_t> existing_mode;
};

// Follows symbolic links at the end of `path` (a link naming a missing file
// leads to that file, as opening it for creation would). Fails with
// "create <path>: not a regular file" when a directory, device, FIFO or
// socket is there, and with "create <path>: <system text>" when the path
// cannot be examined (a loop of links, a file where a directory should be).
base::Result<WriteTarget> ResolveWriteTarget(const std::string& path);

}  // namespace imposer::utils
