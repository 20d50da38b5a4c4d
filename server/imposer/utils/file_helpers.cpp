#include "server/imposer/utils/file_helpers.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include "base/file_io.hpp"
#include "server/imposer/utils/atomic_file.hpp"

namespace imposer::utils {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

base::Result<void> CopyFile(const std::string& source, const std::string& destination) {
  auto in = base::OpenFile(source, O_RDONLY);
  if (!in) return base::fail(in.error());
  // The cause is kept as text only.
  const auto cannotCreate = [](const base::Error& cause) {
    return base::fail(fmt::format("could not copy file. {}", cause.text()));
  };
  auto out = AtomicFile::Create(destination);
  if (!out) return cannotCreate(out.error());
  // Truncating an existing file in place would keep its mode; so does the copy that replaces it.
  struct stat existing;
  if (::stat(destination.c_str(), &existing) == 0)
    if (auto mode = out->SetMode(existing.st_mode & 07777); !mode)
      return cannotCreate(mode.error());
  auto copied = base::ReadChunks(in->get(), source, [&](std::string_view piece) {
    return base::WriteAll(out->fd(), piece, out->temp_path());
  });
  if (!copied) return copied;
  return out->Commit();
}

}  // namespace imposer::utils
