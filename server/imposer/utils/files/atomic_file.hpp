#pragma once
// Writing a file so that it is replaced whole or not at all: the bytes go to a
// temporary file beside the target (temp_files.hpp), which is synced and
// renamed over the target only once complete, and removed on every failure.
// Readers of the target never see a partial file.
//
// The target is what opening the path would reach: symbolic links at its end
// are followed and the file they lead to is replaced, the links kept; a path
// that leads to anything but a regular file is refused before anything is
// written. The new file gets the mode of the file it replaces, or that of
// any new file (0666 less the umask).
#include <sys/types.h>

#include <functional>
#include <string>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace imposer::utils {

// Whether a committed file and its directory are synced to the disk first.
// Unsynced suits what a crash may lose without harm.
enum class Durability { kSynced, kUnsynced };
// Whether the file gets a checksum beside it (content_checksum.hpp), written
// as it is committed: for files that later requests use again.
enum class Checksum { kNone, kKept };

class AtomicFile {
 public:
  // Resolves the target (ResolveWriteTarget's errors), removes the temporary
  // files that killed writers left beside it and creates a new one, readable
  // and writable by the owner alone until Commit; fails with
  // "create <target>: <system text>".
  static base::Result<AtomicFile> Create(const std::string& target,
                                         Checksum checksum = Checksum::kNone);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) noexcept = delete;
  ~AtomicFile();  // removes the temporary file unless committed

  int fd() const { return fd_.get(); }
  const std::string& temp_path() const { return temp_path_; }

  // Gives the temporary file its final mode, syncs and closes it, writes its
  // checksum beside the target when kept, renames it over the target and
  // syncs the directory. On failure the temporary file is removed and the
  // target is as it was. A file replaced is removed alongside the job
  // (base::RunAlongsideJob).
  base::Result<void> Commit(Durability durability = Durability::kSynced);

 private:
  AtomicFile(std::string target, std::string dir, std::string temp_prefix, std::string temp_path,
             base::UniqueFd fd, base::UniqueFd lock);

  std::string target_;  // the resolved path
  std::string dir_;
  std::string temp_prefix_;  // of this target's temporary names
  std::string temp_path_;
  mode_t mode_ = 0;
  Checksum checksum_ = Checksum::kNone;
  base::UniqueFd fd_;
  // The same open file: it keeps the writer's lock after fd_ is closed, until
  // the temporary name is gone.
  base::UniqueFd lock_;
  bool committed_ = false;
};

// Creates the temporary file, lets `write` fill it through its descriptor and
// commits it; any failure leaves the target untouched and no temporary file.
using FileWriter = std::function<base::Result<void>(int fd, const std::string& temp_path)>;
base::Result<void> WriteAtomically(const std::string& target, const FileWriter& write,
                                   Durability durability = Durability::kSynced,
                                   Checksum checksum = Checksum::kNone);

}  // namespace imposer::utils
