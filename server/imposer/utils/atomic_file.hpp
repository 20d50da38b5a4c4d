#pragma once
// Writing a file so that it is replaced whole or not at all: the bytes go to a
// temporary file ".<base>-<random>" beside the target, which is
// synced and renamed over the target only once complete, and removed on every
// failure. Readers of the target never see a partial file.
#include <sys/types.h>

#include <functional>
#include <string>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace imposer::utils {

class AtomicFile {
 public:
  // Creates the temporary file with mode 0666 less the umask; fails with
  // "create <target>: <system text>".
  static base::Result<AtomicFile> Create(const std::string& target);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) noexcept = delete;
  ~AtomicFile();  // removes the temporary file unless committed

  int fd() const { return fd_.get(); }
  const std::string& temp_path() const { return temp_path_; }
  // Sets the permission bits the target will have.
  base::Result<void> SetMode(mode_t mode);

  // Syncs and closes the temporary file, renames it over the target and syncs
  // the directory. On failure the temporary file is removed and the target is
  // as it was.
  base::Result<void> Commit();

 private:
  AtomicFile(std::string target, std::string dir, std::string temp_path, base::UniqueFd fd);

  std::string target_;
  std::string dir_;
  std::string temp_path_;
  base::UniqueFd fd_;
  bool committed_ = false;
};

// Creates the temporary file with mode 0666 (whatever the umask), lets `write`
// fill it through its descriptor and commits it; any failure leaves the target
// untouched and no temporary file.
using FileWriter = std::function<base::Result<void>(int fd, const std::string& temp_path)>;
base::Result<void> WriteAtomically(const std::string& target, const FileWriter& write);

}  // namespace imposer::utils
