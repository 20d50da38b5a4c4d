#pragma once
// Existence checks, directory creation and copies of plain files.
#include <string>

#include "base/error.hpp"

namespace imposer::utils {

// True when the file system gives the status of `path` (file or directory);
// false on any error.
bool FileExists(const std::string& path);

// Creates the directory `path` and every missing parent with `mode` (less the
// umask); an existing directory is success.
base::Result<void> MkdirP(const std::string& path, unsigned mode = 0700);

// Copies all bytes of `source` to `destination`, replacing it whole through
// AtomicFile (links followed, mode kept or made as for any new file), so a
// failed copy never leaves a destination that looks complete. A destination
// that cannot be created or is not a regular file fails with
// "could not copy file. <cause>", the cause kept in its chain.
base::Result<void> CopyFile(const std::string& source, const std::string& destination);

// CopyFile of a file kept with its checksum (content_checksum.hpp): the
// copy is committed only when the bytes copied are the bytes checksummed,
// else it fails with "could not copy file. <source>: <what is wrong>".
base::Result<void> CopyCachedFile(const std::string& source, const std::string& destination);

// "could not copy file. <cause>", the cause kept in its chain.
base::Error CouldNotCopy(const base::Error& cause);

// Fails as CopyFile would for a `destination` that is not a regular file or
// cannot be examined (ResolveWriteTarget), so that a caller can refuse it
// before making what it would copy.
base::Result<void> CheckCopyDestination(const std::string& destination);

}  // namespace imposer::utils
