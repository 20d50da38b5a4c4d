#include "server/imposer/utils/file_helpers.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include "base/file_io.hpp"
#include "server/imposer/utils/atomic_file.hpp"

namespace utils {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

base::Result<void> CopyFile(const std::string& source, const std::string& destination) {
  auto in = base::OpenFile(source, O_RDONLY);
  if (!in) return base::fail(in.error());
  auto out = AtomicFile::Create(destination);
  // The cause is kept as text only.
  if (!out) return base::fail(fmt::format("could not copy file. {}", out.error().text()));
  auto copied = base::ReadChunks(
      in->get(), source, [&](std::string_view piece) { return base::WriteAll(out->fd(), piece, out->temp_path()); });
  if (!copied) return copied;
  return out->Commit();
}

}  // namespace utils
