/*
 * Implements whole-or-nothing file replacement: Create opens a uniquely named temporary file in
 * the target's directory, the caller writes through fd(), and Commit syncs it, renames it over the
 * target and syncs the directory so the rename itself is made durable. Until committed_ is set,
 * the destructor removes the temporary file, which is how every early return in WriteAtomically
 * cleans up.
 */
#include "server/imposer/utils/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "base/os_error.hpp"

namespace imposer::utils {

namespace {

struct SplitPath {
  std::string dir;
  std::string base;
};

SplitPath Split(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // For example, "/a" gives dir "/" and base "a", and a bare "f" gives "." and "f".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr int kCreateAttempts = 100;

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // The upper bound drops the array's terminating NUL, so the 62 letters and digits are each
  // picked evenly.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix(10, ' ');
  for (char& c : suffix) c = kChars[pick(engine)];
  return suffix;
}

base::Result<void> SyncDirectory(const std::string& dir) {
  auto fd = base::OpenFile(dir, O_RDONLY | O_DIRECTORY);
  if (!fd) return base::fail(fd.error());
  if (::fsync(fd->get()) != 0) return base::fail(base::os_error("sync " + dir));
  return fd->Close(dir);
}

}  // namespace

AtomicFile::AtomicFile(std::string target, std::string dir, std::string temp_path,
                       base::UniqueFd fd)
    : target_(std::move(target)),
      dir_(std::move(dir)),
      temp_path_(std::move(temp_path)),
      fd_(std::move(fd)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      dir_(std::move(other.dir_)),
      temp_path_(std::move(other.temp_path_)),
      fd_(std::move(other.fd_)),
      committed_(other.committed_) {
  other.temp_path_.clear();  // the moved-from object owns no file
}

base::Result<AtomicFile> AtomicFile::Create(const std::string& target) {
  SplitPath split = Split(target);
  // For example, "out/x.pdf" gives "out/.x.pdf-" and "/x.pdf" gives "/.x.pdf-", so the temporary
  // file sits in the target's own directory, where the rename will move it.
  const std::string prefix = (split.dir == "/" ? "" : split.dir) + "/." + split.base + "-";
  // Created like any new file (0666 less the umask), under a name nobody else holds.
  for (int attempt = 0;; ++attempt) {
    std::string temp_path = prefix + RandomSuffix();
    const int raw = ::open(temp_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw >= 0)
      return AtomicFile(target, std::move(split.dir), std::move(temp_path), base::UniqueFd(raw));
    // Only a name clash retries; attempts run from 0 to kCreateAttempts, so 101 names are tried
    // before giving up.
    if (errno != EEXIST || attempt == kCreateAttempts)
      return base::fail(base::os_error("create " + target));
  }
}

base::Result<void> AtomicFile::SetMode(mode_t mode) {
  if (::fchmod(fd_.get(), mode) != 0) return base::fail(base::os_error("chmod " + temp_path_));
  return {};
}

AtomicFile::~AtomicFile() {
  if (temp_path_.empty() || committed_) return;  // moved from, or done
  // Closes the descriptor before removing the name.
  fd_ = base::UniqueFd();
  ::unlink(temp_path_.c_str());
}

base::Result<void> AtomicFile::Commit() {
  if (::fsync(fd_.get()) != 0) return base::fail(base::os_error("sync " + temp_path_));
  if (auto closed = fd_.Close(temp_path_); !closed) return closed;
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0)
    return base::fail(base::os_error("rename " + temp_path_ + " " + target_));
  // Set before the directory sync, because the temporary name is gone and the destructor must not
  // unlink it even if that sync fails.
  committed_ = true;
  return SyncDirectory(dir_);
}

base::Result<void> WriteAtomically(const std::string& target, const FileWriter& write) {
  auto file = AtomicFile::Create(target);
  if (!file) return base::fail(file.error());
  // PDFs are readable and writable by everyone, whatever the umask.
  if (auto mode = file->SetMode(0666); !mode) return mode;
  if (auto written = write(file->fd(), file->temp_path()); !written) return written;
  return file->Commit();
}

}  // namespace imposer::utils
