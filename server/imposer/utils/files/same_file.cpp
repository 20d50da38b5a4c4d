#include "server/imposer/utils/files/same_file.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "server/imposer/utils/files/write_target.hpp"

namespace imposer::utils {

namespace {

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};

// The path by which a write to `path` would reach its file: links at its end
// followed (as a write follows them), then its folder's links, "." and ".."
// resolved by the kernel. None when the folder cannot be resolved.
std::optional<std::string> ReachedPath(const std::string& path) {
  auto target = ResolveWriteTarget(path);
  if (!target) return std::nullopt;
  const std::unique_ptr<char, FreeText> dir(::realpath(target->dir.c_str(), nullptr));
  if (!dir) return std::nullopt;
  const std::string folder(dir.get());
  return (folder == "/" ? "" : folder) + "/" + target->base;
}

struct Identity {
  std::optional<std::string> path;
  std::optional<std::pair<dev_t, ino_t>> file;
};

Identity IdentityOf(const std::string& path) {
  Identity identity{.path = ReachedPath(path)};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) identity.file = std::pair{st.st_dev, st.st_ino};
  return identity;
}

bool Same(const Identity& a, const Identity& b) {
  return (a.path && a.path == b.path) || (a.file && a.file == b.file);
}

}  // namespace

base::Result<void> CheckNoneOf(const std::string& destination,
                               std::span<const ProtectedFile> files) {
  const Identity written = IdentityOf(destination);
  for (const ProtectedFile& file : files)
    if (Same(written, IdentityOf(file.path)))
      return base::Fail(fmt::format("create {}: it is {}", destination, file.what));
  return {};
}

}  // namespace imposer::utils
