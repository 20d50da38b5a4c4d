#include "server/imposer/utils/files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/alongside_job.hpp"
#include "base/os_error.hpp"
#include "base/work_tally.hpp"
#include "server/imposer/utils/files/content_checksum.hpp"
#include "server/imposer/utils/files/temp_files.hpp"
#include "server/imposer/utils/files/write_target.hpp"

namespace imposer::utils {

namespace {

constexpr int kCreateAttempts = 100;

base::Result<void> SyncDirectory(const std::string& dir) {
  auto fd = base::OpenFile(dir, O_RDONLY | O_DIRECTORY);
  if (!fd) return base::Fail(fd.error());
  if (::fsync(fd->get()) != 0) return base::Fail(base::OsError("sync " + dir));
  return fd->Close(dir);
}

}  // namespace

AtomicFile::AtomicFile(std::string target, std::string dir, std::string temp_prefix,
                       std::string temp_path, base::UniqueFd fd, base::UniqueFd lock)
    : target_(std::move(target)),
      dir_(std::move(dir)),
      temp_prefix_(std::move(temp_prefix)),
      temp_path_(std::move(temp_path)),
      fd_(std::move(fd)),
      lock_(std::move(lock)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      dir_(std::move(other.dir_)),
      temp_prefix_(std::move(other.temp_prefix_)),
      temp_path_(std::move(other.temp_path_)),
      mode_(other.mode_),
      checksum_(other.checksum_),
      fd_(std::move(other.fd_)),
      lock_(std::move(other.lock_)),
      committed_(other.committed_) {
  other.temp_path_.clear();  // the moved-from object owns no file
}

base::Result<AtomicFile> AtomicFile::Create(const std::string& target, Checksum checksum) {
  auto resolved = ResolveWriteTarget(target);
  if (!resolved) return base::Fail(resolved.error());
  RemoveAbandonedTemps(resolved->dir, resolved->base);
  const std::string prefix =
      (resolved->dir == "/" ? "" : resolved->dir) + "/" + TempPrefix(resolved->base);
  const std::string context = "create " + target;
  for (int attempt = 0;; ++attempt) {
    std::string temp_path = NewTempName(prefix);
    base::UniqueFd fd(::open(temp_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
      if (errno != EEXIST || attempt == kCreateAttempts) return base::Fail(base::OsError(context));
      continue;
    }
    // Locked before a byte is written, so that no other writer of this target
    // takes it for abandoned (temp_files.hpp). A file system without locks
    // leaves it unlocked, and the other writers cannot lock it either.
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    // Another writer's clean-up took the file before it was locked: start
    // again under a new name.
    if (!NamesOpenFile(temp_path, fd.get())) {
      if (attempt == kCreateAttempts) return base::Fail(base::OsError(context, ENOENT));
      continue;
    }
    base::UniqueFd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    AtomicFile file(resolved->path, resolved->dir, prefix, std::move(temp_path), std::move(fd),
                    std::move(lock));
    struct stat created;
    if (!file.lock_ || ::fstat(file.fd(), &created) != 0) return base::Fail(base::OsError(context));
    // A new file is made like any other program's (0666 less the umask, or
    // what the directory's default ACL says); a replaced one keeps its mode.
    file.mode_ = resolved->existing_mode.value_or(created.st_mode & 0777);
    file.checksum_ = checksum;
    // Nobody else reads the bytes before they are complete.
    if (::fchmod(file.fd(), 0600) != 0) return base::Fail(base::OsError(context));
    return file;
  }
}

AtomicFile::~AtomicFile() {
  if (temp_path_.empty() || committed_) return;  // moved from, or done
  // Removed while still locked: an unlocked file is one whose writer is gone.
  ::unlink(temp_path_.c_str());
}

base::Result<void> AtomicFile::Commit(Durability durability) {
  const bool synced = durability == Durability::kSynced;
  if (::fchmod(fd_.get(), mode_) != 0) return base::Fail(base::OsError("chmod " + temp_path_));
  if (synced && ::fsync(fd_.get()) != 0) return base::Fail(base::OsError("sync " + temp_path_));
  struct stat written;
  if (::fstat(fd_.get(), &written) != 0) return base::Fail(base::OsError("stat " + temp_path_));
  // Taken of the bytes as the file holds them, whoever wrote them and however.
  if (checksum_ == Checksum::kKept) {
    auto checksum = ChecksumOfOpenFile(fd_.get(), temp_path_);
    if (!checksum) return base::Fail(checksum.error());
    if (auto kept = WriteChecksumFor(target_, *checksum); !kept) return kept;
  }
  if (auto closed = fd_.Close(temp_path_); !closed) return closed;
  // Renamed over, a file's last name would go and its blocks be freed within
  // the rename, which for a large file takes about as long as syncing it:
  // the file replaced keeps a temporary name of its own, removed alongside
  // the job (one a killed writer left is cleaned up as any other).
  std::string replaced = NewTempName(temp_prefix_);
  if (::link(target_.c_str(), replaced.c_str()) != 0) replaced.clear();
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    const base::Error failed = base::OsError("rename " + temp_path_ + " " + target_);
    if (!replaced.empty()) ::unlink(replaced.c_str());
    return base::Fail(failed);
  }
  committed_ = true;
  lock_ = base::UniqueFd();
  base::CountBytesWritten(static_cast<std::uint64_t>(written.st_size));
  if (!replaced.empty())
    base::RunAlongsideJob([replaced = std::move(replaced)] { ::unlink(replaced.c_str()); });
  return synced ? SyncDirectory(dir_) : base::Result<void>{};
}

base::Result<void> WriteAtomically(const std::string& target, const FileWriter& write,
                                   Durability durability, Checksum checksum) {
  auto file = AtomicFile::Create(target, checksum);
  if (!file) return base::Fail(file.error());
  if (auto written = write(file->fd(), file->temp_path()); !written) return written;
  return file->Commit(durability);
}

}  // namespace imposer::utils
