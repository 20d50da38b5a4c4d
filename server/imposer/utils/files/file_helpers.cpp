#include "server/imposer/utils/files/file_helpers.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <cerrno>

#include "base/file_io.hpp"
#include "base/os_error.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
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

namespace {

base::Error CouldNotCopy(const base::Error& cause) {
  return base::Error::WithCause(fmt::format("could not copy file. {}", cause.text()), cause);
}

}  // namespace

base::Result<void> CheckCopyDestination(const std::string& destination) {
  if (auto target = ResolveWriteTarget(destination); !target)
    return base::Fail(CouldNotCopy(target.error()));
  return {};
}

base::Result<void> CopyFile(const std::string& source, const std::string& destination) {
  auto in = base::OpenFile(source, O_RDONLY);
  if (!in) return base::Fail(in.error());
  auto out = AtomicFile::Create(destination);
  if (!out) return base::Fail(CouldNotCopy(out.error()));
  auto copied = base::ReadChunks(in->get(), source, [&](std::string_view piece) {
    return base::WriteAll(out->fd(), piece, out->temp_path());
  });
  if (!copied) return copied;
  return out->Commit();
}

}  // namespace imposer::utils
