#include "server/imposer/utils/files/write_target.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/os_error.hpp"
#include "base/slash_path.hpp"

namespace imposer::utils {

namespace {

// As many links as the kernel follows in one lookup before giving ELOOP.
constexpr int kMaxLinks = 40;

// Where the link at `link_path`, whose text is `text`, leads. A relative link
// is read from the directory holding it. The result is joined, not cleaned:
// ".." after a linked directory is the kernel's to resolve.
std::string Follow(const std::string& link_path, const std::string& text) {
  if (text.starts_with('/') || link_path.find('/') == std::string::npos) return text;
  const std::string dir = base::DirPart(link_path);
  return (dir == "/" ? dir : dir + "/") + text;
}

// The target at `path`, split into its directory and its name.
base::Result<WriteTarget> TargetAt(std::string path, std::optional<mode_t> existing_mode,
                                   const std::string& context) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // "" or "dir/": a name that no file can be made under.
  if (base.empty()) return base::Fail(base::OsError(context, path.empty() ? ENOENT : EISDIR));
  std::string dir = base::DirPart(path);
  return WriteTarget{std::move(path), std::move(dir), std::move(base), existing_mode};
}

}  // namespace

base::Result<WriteTarget> ResolveWriteTarget(const std::string& path) {
  const std::string context = "create " + path;
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return base::Fail(base::OsError(context));
      return TargetAt(std::move(at), std::nullopt, context);
    }
    if (S_ISREG(st.st_mode)) return TargetAt(std::move(at), st.st_mode & 0777, context);
    if (!S_ISLNK(st.st_mode)) return base::Fail(context + ": not a regular file");
    if (links == kMaxLinks) return base::Fail(base::OsError(context, ELOOP));
    char text[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), text, sizeof text);
    if (n < 0) return base::Fail(base::OsError(context));
    if (static_cast<std::size_t>(n) == sizeof text)
      return base::Fail(base::OsError(context, ENAMETOOLONG));
    at = Follow(at, std::string(text, static_cast<std::size_t>(n)));
  }
}

}  // namespace imposer::utils
