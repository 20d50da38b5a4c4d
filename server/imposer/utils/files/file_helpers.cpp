/*
 * Provides existence checks, directory creation and whole-file copies. A copy is read in chunks
 * into an AtomicFile that Commit puts in place, so a failure before Commit leaves the destination
 * as it was. CopyCachedFile hashes the bytes as they pass and commits only when they match the
 * checksum kept beside the source; CopyFile skips that check.
 */
#include "server/imposer/utils/files/file_helpers.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <cerrno>
#include <optional>

#include "base/file_io.hpp"
#include "base/os_error.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/files/content_checksum.hpp"
#include "server/imposer/utils/files/write_target.hpp"

namespace imposer::utils {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

base::Result<void> MkdirP(const std::string& path, unsigned mode) {
  // Every prefix ending before a "/", then the path itself; existing ones are passed over.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = end == std::string::npos ? path : path.substr(0, end);
    // A file in the way also gives EEXIST here, which is why the final stat checks the type.
    if (!prefix.empty() && ::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 &&
        errno != EEXIST)
      return base::Fail(base::OsError("mkdir " + prefix));
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return base::Fail(base::OsError("mkdir " + path));
  if (!S_ISDIR(st.st_mode)) return base::Fail(base::OsError("mkdir " + path, ENOTDIR));
  return {};
}

base::Error CouldNotCopy(const base::Error& cause) {
  return base::Error::WithCause(fmt::format("could not copy file. {}", cause.text()), cause);
}

base::Result<void> CheckCopyDestination(const std::string& destination) {
  // Only whether the target resolves matters here; the resolved path is not used.
  if (auto target = ResolveWriteTarget(destination); !target)
    return base::Fail(CouldNotCopy(target.error()));
  return {};
}

namespace {

// The copy, with the bytes copied checked against the source's kept checksum
// when `checked` says so.
base::Result<void> Copy(const std::string& source, const std::string& destination,
                        Checksum checked) {
  auto in = base::OpenFile(source, O_RDONLY);
  if (!in) return base::Fail(in.error());
  std::optional<ContentChecksum> expected;
  // The kept checksum is read before the destination is created, so a source without one fails
  // without touching the destination.
  if (checked == Checksum::kKept) {
    auto kept = KeptChecksum(source);
    if (!kept) return base::Fail(CouldNotCopy(base::Error::WrapLabel(source, kept.error())));
    expected = *kept;
  }
  auto out = AtomicFile::Create(destination);
  if (!out) return base::Fail(CouldNotCopy(out.error()));
  ChecksumHasher hasher;
  // Hashing the bytes actually copied, rather than verifying the source beforehand, makes what is
  // committed exactly what was checked. The hasher is fed only when a check is wanted.
  auto copied = base::ReadChunks(in->get(), source, [&](std::string_view piece) {
    if (expected) hasher.Update(piece);
    return base::WriteAll(out->fd(), piece, out->temp_path());
  });
  // Returning before Commit leaves the destination unchanged, as the failed-read test shows.
  if (!copied) return copied;
  if (expected && hasher.Finish() != *expected)
    return base::Fail(CouldNotCopy(base::Error(
        fmt::format("{}: its bytes do not match the checksum written with it", source))));
  return out->Commit();
}

}  // namespace

base::Result<void> CopyFile(const std::string& source, const std::string& destination) {
  return Copy(source, destination, Checksum::kNone);
}

base::Result<void> CopyCachedFile(const std::string& source, const std::string& destination) {
  return Copy(source, destination, Checksum::kKept);
}

}  // namespace imposer::utils
