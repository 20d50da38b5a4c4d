/*
 * Supplies a document's source bytes, either from a file held open or from shared memory; every
 * method branches on whether bytes_ is set. Open refuses oversized files and records the file's
 * stat at opening. ReadAt, ReadChunks and CopyTo serve bytes by position without moving a shared
 * file offset. CheckUnchanged compares a fresh stat with the recorded one, so callers can detect a
 * file modified while in use.
 */
#include "pdf/vexlor/source_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/os_error.hpp"

namespace imposer::vexlor {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

base::Result<std::shared_ptr<const SourceFile>> SourceFile::Open(const std::string& path) {
  auto fd = base::OpenRegularFile(path);
  if (!fd) return base::Fail(fd.error());
  // Key is private, so only these factories can construct a SourceFile, and then only inside a
  // shared_ptr.
  auto file = std::make_shared<SourceFile>(Key{});
  if (::fstat(fd->get(), &file->opened_) != 0) return base::Fail(base::OsError("stat " + path));
  if (file->opened_.st_size >= kSourceBytesLimit)
    return base::Fail(
        fmt::format("read {}: file of {} bytes is too large: sources must be smaller than 1 GiB",
                    path, file->opened_.st_size));
  file->name_ = path;
  file->size_ = file->opened_.st_size;
  file->fd_ = std::move(*fd);
  // Read once from start to end, mostly: read-ahead may be larger.
  (void)::posix_fadvise(file->fd_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::shared_ptr<const SourceFile>(std::move(file));
}

std::shared_ptr<const SourceFile> SourceFile::InMemory(SharedBytes bytes, std::string name) {
  auto file = std::make_shared<SourceFile>(Key{});
  file->bytes_ = bytes ? std::move(bytes) : std::make_shared<const std::string>();
  file->size_ = static_cast<std::int64_t>(file->bytes_->size());
  file->name_ = std::move(name);
  return file;
}

base::Result<std::size_t> SourceFile::ReadAt(std::int64_t offset, std::span<char> out) const {
  // An offset outside the source or an empty buffer reads nothing rather than failing; with size
  // 100, offset 100 returns 0.
  if (offset < 0 || offset >= size_ || out.empty()) return std::size_t{0};
  // Clamps to the bytes left: with size 100, offset 90 and 20 wanted gives 10.
  const std::size_t wanted = std::min(out.size(), static_cast<std::size_t>(size_ - offset));
  if (bytes_) {
    std::memcpy(out.data(), bytes_->data() + offset, wanted);
    return wanted;
  }
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop continues from where it stopped until
  // `wanted` is reached or the file ends.
  while (got < wanted) {
    const ssize_t n = ::pread(fd_.get(), out.data() + got, wanted - got,
                              static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      return base::Fail(base::OsError("read " + name_));
    }
    if (n == 0) break;  // cut short since it was opened: told by CheckUnchanged
    got += static_cast<std::size_t>(n);
  }
  return got;
}

base::Result<void> SourceFile::ReadChunks(
    const std::function<base::Result<void>(std::string_view)>& chunk) const {
  if (bytes_) {
    for (std::size_t at = 0; at < bytes_->size(); at += kChunkBytes)
      if (auto ok = chunk(std::string_view(*bytes_).substr(at, kChunkBytes)); !ok) return ok;
    return {};
  }
  std::vector<char> buffer(kChunkBytes);
  for (std::int64_t at = 0; at < size_;) {
    auto got = ReadAt(at, buffer);
    if (!got) return base::Fail(got.error());
    // The file ended before the size recorded at opening. Without this check, a zero-byte read
    // would repeat forever.
    if (*got == 0) return base::Fail(Changed());
    if (auto ok = chunk(std::string_view(buffer.data(), *got)); !ok) return ok;
    at += static_cast<std::int64_t>(*got);
  }
  return {};
}

base::Result<void> SourceFile::CopyTo(int fd, std::string_view fd_name) const {
  if (bytes_) return base::WriteAll(fd, *bytes_, fd_name);
  loff_t in = 0;
  // copy_file_range advances `in` itself, so each successful call simply loops until size_ bytes
  // are copied.
  while (in < size_) {
    const ssize_t n =
        ::copy_file_range(fd_.get(), &in, fd, nullptr, static_cast<std::size_t>(size_ - in), 0);
    if (n > 0) continue;
    // Reaching the end of the file before size_ means the file shrank after it was opened.
    if (n == 0) return base::Fail(Changed());
    if (errno == EINTR) continue;
    // Where the kernel cannot copy between these two files, the bytes pass through here.
    if (in == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                    errno == EBADF))
      return ReadChunks(
          [fd, fd_name](std::string_view piece) { return base::WriteAll(fd, piece, fd_name); });
    return base::Fail(base::OsError(fmt::format("copy {} to {}", name_, fd_name)));
  }
  return {};
}

base::Result<void> SourceFile::CheckUnchanged() const {
  if (bytes_) return {};
  struct stat now {};
  if (::fstat(fd_.get(), &now) != 0) return base::Fail(base::OsError("stat " + name_));
  if (now.st_size != opened_.st_size || !SameTime(now.st_mtim, opened_.st_mtim))
    return base::Fail(Changed());
  return {};
}

base::Error SourceFile::Changed() const {
  return base::Error("read " + name_ + ": the file changed while it was read");
}

}  // namespace imposer::vexlor
