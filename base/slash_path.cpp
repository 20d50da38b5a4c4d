/*
 * Joins slash-separated path parts and cleans the result by text alone, without looking at the
 * file system. Empty and "." segments are dropped, and ".." removes the segment before it. DirPart
 * takes everything before the last slash.
 */
#include "base/slash_path.hpp"

#include <vector>

namespace imposer::base {

namespace {

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> kept;
  // For "../../a" both ".." segments are kept and leading_dotdots is 2, so a later ".." cannot
  // remove them.
  std::size_t leading_dotdots = 0;  // ".." segments a relative path cannot resolve
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // In "a/../..", the first ".." removes "a"; the second is then kept, since kept.size() is 0,
      // equal to leading_dotdots, giving "..".
      if (kept.size() > leading_dotdots) {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(segment);
        ++leading_dotdots;
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(kept[i]);
  }
  // A relative path that cleans to nothing, such as "a/..", gives ".".
  return out.empty() ? "." : out;
}

}  // namespace

std::string JoinPath(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined.push_back('/');
    joined.append(part);
  }
  // Empty parts are skipped so that they add no slash; input made only of empty parts gives ""
  // rather than ".".
  return joined.empty() ? "" : CleanPath(joined);
}

std::string DirPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The parent of "/a" is "/", that of "a/b" is "a", and "a/" gives "a".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace imposer::base
