#include "server/imposer/utils/files/temp_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <random>

#include "base/file_io.hpp"

namespace imposer::utils {

namespace {

constexpr std::size_t kSuffixLength = 10;
constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// "." before the name, "-" and the suffix after it.
constexpr std::size_t kLongestName = NAME_MAX - 2 - kSuffixLength;

bool IsSuffixChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the entry when it is a temporary file no writer holds.
void RemoveIfAbandoned(int dir_fd, const char* entry) {
  struct stat named;
  if (::fstatat(dir_fd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return;
  base::UniqueFd file(
      ::openat(dir_fd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;  // a writer holds it
  struct stat locked;
  if (::fstat(file.get(), &locked) != 0) return;
  // Still the same file under that name (not one another cleaner removed and a
  // writer made anew), then gone while the lock keeps any writer out.
  if (::fstatat(dir_fd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != locked.st_ino ||
      named.st_dev != locked.st_dev)
    return;
  ::unlinkat(dir_fd, entry, 0);
}

// Removes the entries of `dir` that `is_temp` takes for temporary files and
// no writer holds.
template <class IsTemp>
void RemoveAbandoned(const std::string& dir, const IsTemp& is_temp) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), &::closedir);
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get()))
    if (is_temp(std::string_view(entry->d_name)))
      RemoveIfAbandoned(::dirfd(listing.get()), entry->d_name);
}

}  // namespace

std::string TempPrefix(std::string_view name) {
  std::size_t keep = name.size();
  if (keep > kLongestName) {
    keep = kLongestName;
    // Back to the first byte of a character, not into the middle of one.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string prefix = ".";
  prefix += name.substr(0, keep);
  prefix += '-';
  return prefix;
}

std::string NewTempName(std::string_view prefix) {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kSuffixChars - 2);
  std::string name(prefix);
  for (std::size_t i = 0; i < kSuffixLength; ++i) name += kSuffixChars[pick(engine)];
  return name;
}

bool IsTempName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kSuffixLength || !entry.starts_with(prefix)) return false;
  for (char c : entry.substr(prefix.size()))
    if (!IsSuffixChar(c)) return false;
  return true;
}

bool IsAnyTempName(std::string_view entry) {
  // "." + at least one byte of a name + "-" + the suffix.
  if (entry.size() < 3 + kSuffixLength || entry.front() != '.') return false;
  const std::size_t dash = entry.size() - kSuffixLength - 1;
  return entry[dash] == '-' && IsTempName(entry, entry.substr(0, dash + 1));
}

void RemoveAbandonedTemps(const std::string& dir, std::string_view name) {
  const std::string prefix = TempPrefix(name);
  RemoveAbandoned(dir, [&prefix](std::string_view entry) { return IsTempName(entry, prefix); });
}

void RemoveAllAbandonedTemps(const std::string& dir) { RemoveAbandoned(dir, IsAnyTempName); }

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat opened;
  struct stat named;
  // A file removed while open has no links left; on NFS, where another
  // machine removed it, fstat may fail as the server no longer knows it.
  return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace imposer::utils
