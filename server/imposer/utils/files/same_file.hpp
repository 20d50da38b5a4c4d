#pragma once
// Whether a path a caller asks to write is a file that must not be written:
// the file a job reads, or one it makes. Paths are compared as the kernel
// would reach them (links followed, "." and ".." resolved), and files that
// exist also by device and inode, so that neither a symbolic link, a hard
// link nor a roundabout path hides one.
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::utils {

struct ProtectedFile {
  std::string_view what;  // as the refusal names it: "the source pdf"
  std::string path;
};

// Fails with "create <destination>: it is <what>" for the first of `files`
// that `destination` is; succeeds when it is none of them (or cannot be
// examined, which the write itself then reports).
base::Result<void> CheckNoneOf(const std::string& destination,
                               std::span<const ProtectedFile> files);

}  // namespace imposer::utils
