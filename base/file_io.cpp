/*
 * Wraps raw POSIX descriptor calls in Result-returning helpers. UniqueFd owns a descriptor and
 * closes it on destruction or reassignment. OpenFile retries interrupted opens and adds
 * close-on-exec, and OpenRegularFile builds on it to reject non-regular files. The read and write
 * loops retry on EINTR and turn other failures into OsError values with "<op> <name>" context.
 */
#include "base/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.hpp"

namespace imposer::base {

namespace {
std::string Context(std::string_view op, std::string_view name) {
  std::string text(op);
  text += ' ';
  text += name;
  return text;
}
}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The descriptor held now is closed before the other's is taken, or it would leak; the self
    // check keeps self-assignment from closing the descriptor it is about to keep.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
  // Leaves -1 behind, so the destructor no longer closes it.
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<void> UniqueFd::Close(std::string_view name) {
  // After close fails the descriptor is released anyway (Linux), so it is never retried.
  if (::close(release()) != 0) return Fail(OsError(Context("close", name)));
  return {};
}

Result<UniqueFd> OpenFile(const std::string& path, int flags, mode_t mode) {
  for (;;) {
    // O_CLOEXEC is added to every caller's flags, so spawned child processes do not inherit the
    // descriptor.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return UniqueFd(fd);
    // Only an interrupted call is retried; any other errno ends the loop with "open <path>:
    // <system text>".
    if (errno != EINTR) return Fail(OsError(Context("open", path)));
  }
}

Result<UniqueFd> OpenRegularFile(const std::string& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  auto fd = OpenFile(path, O_RDONLY | O_NONBLOCK);
  // The open failure is passed through unchanged.
  if (!fd) return fd;
  struct stat st;
  if (::fstat(fd->get(), &st) != 0) return Fail(OsError(Context("stat", path)));
  // S_ISREG rejects FIFOs, directories and devices such as /dev/zero alike; UniqueFd closes the
  // descriptor on this return.
  if (!S_ISREG(st.st_mode)) return Fail(Error(Context("open", path) + ": not a regular file"));
  // Back to blocking reads, as every reader of a regular file expects.
  ::fcntl(fd->get(), F_SETFL, ::fcntl(fd->get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Result<void> ReadChunks(int fd, std::string_view name,
                        const std::function<Result<void>(std::string_view)>& chunk) {
  // A 64 KiB stack buffer reused for every read; the view handed to chunk points into it and is
  // valid only during that call.
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read of zero bytes means end of file.
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(OsError(Context("read", name)));
    }
    // A failing callback stops reading, and its error is returned as is.
    if (auto ok = chunk(std::string_view(buf, static_cast<std::size_t>(n))); !ok) return ok;
  }
}

Result<std::string> ReadAll(int fd, std::string_view name) {
  std::string out;
  auto ok = ReadChunks(fd, name, [&](std::string_view piece) -> Result<void> {
    out.append(piece);
    return {};
  });
  // A Result<void> cannot be returned as a Result<std::string>, so its error is wrapped again.
  if (!ok) return Fail(ok.error());
  return out;
}

Result<void> WriteAll(int fd, std::string_view bytes, std::string_view name) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(OsError(Context("write", name)));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace imposer::base
