/*
 * Decides whether a file left by an earlier request may be used again: it must exist and pass
 * VerifyChecksum. ReuseCachedFile also logs one line naming the file and the fault when an
 * existing file fails, before its caller makes it again.
 */
#include "server/imposer/utils/files/cached_file.hpp"

#include <sys/stat.h>

#include <fmt/format.h>

#include "base/log.hpp"
#include "server/imposer/utils/files/content_checksum.hpp"

namespace imposer::utils {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool IsIntactCachedFile(const std::string& path) {
  return Exists(path) && VerifyChecksum(path).has_value();
}

bool ReuseCachedFile(const std::string& path) {
  if (!Exists(path)) return false;
  auto intact = VerifyChecksum(path);
  if (!intact)
    base::LogLine(base::OnOneLine(fmt::format(
        "cache: {} is not as it was written ({}); making it again", path, intact.error().text())));
  return intact.has_value();
}

}  // namespace imposer::utils
