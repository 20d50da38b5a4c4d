#pragma once
// Plain POSIX file access with errors as values: an owning descriptor, opening,
// streamed reading and complete writes. Messages follow "<op> <path>: <system text>".
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::base {

// Owns a file descriptor and closes it when dropped.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  // Closes now and reports the result; the descriptor is gone either way.
  Result<void> Close(std::string_view name);

 private:
  int fd_ = -1;
};

Result<UniqueFd> OpenFile(const std::string& path, int flags, mode_t mode = 0);

// Opens a file that the caller named for reading. Anything but a regular file
// (a FIFO that would block the reader until some writer came, a device that
// never ends, a directory) fails with "open <path>: not a regular file".
Result<UniqueFd> OpenRegularFile(const std::string& path);

// Calls `chunk` with successive pieces of the file until its end.
Result<void> ReadChunks(int fd, std::string_view name,
                        const std::function<Result<void>(std::string_view)>& chunk);

Result<std::string> ReadAll(int fd, std::string_view name);

// Writes all of `bytes`, resuming after partial writes and interruptions.
Result<void> WriteAll(int fd, std::string_view bytes, std::string_view name);

}  // namespace imposer::base
