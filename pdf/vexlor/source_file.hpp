#pragma once
// The bytes a document is read from: a file kept open and read where and when
// they are needed, so that a source of any size costs little memory, or bytes
// already in memory. Reads are positional and never move a shared file
// position, so documents on several threads may read one source at once.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace imposer::vexlor {

// Bytes in memory shared by those that read them; they never change.
using SharedBytes = std::shared_ptr<const std::string>;

// Source files must be smaller than this: a damaged file is scanned whole to
// recover it, and its objects then held in memory. Print-ready PDFs of whole
// books with their images stay far below it.
inline constexpr std::int64_t kSourceBytesLimit = std::int64_t{1} << 30;

class SourceFile {
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit SourceFile(Key) {}
  // Opens `path` for reading; anything but a regular file is refused
  // (base::OpenRegularFile), and so is a file of kSourceBytesLimit or more,
  // before any of it is read.
  static base::Result<std::shared_ptr<const SourceFile>> Open(const std::string& path);
  // Bytes in memory, named `name` in messages.
  static std::shared_ptr<const SourceFile> InMemory(SharedBytes bytes, std::string name);

  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  const std::string& Name() const { return name_; }
  // The size when opened.
  std::int64_t Size() const { return size_; }

  // Up to out.size() bytes from `offset`: fewer only where the source ends.
  base::Result<std::size_t> ReadAt(std::int64_t offset, std::span<char> out) const;
  // Every byte from the first to the last, in pieces of up to a mebibyte.
  base::Result<void> ReadChunks(
      const std::function<base::Result<void>(std::string_view)>& chunk) const;
  // Writes every byte to the file `fd` (named `fd_name` in messages); from
  // file to file the kernel copies them, and they never pass through here.
  base::Result<void> CopyTo(int fd, std::string_view fd_name) const;
  // Fails with "read <path>: the file changed while it was read" when the
  // file's size or modification time is no longer what it was when opened:
  // what was made from it may mix two versions.
  base::Result<void> CheckUnchanged() const;

 private:
  base::Error Changed() const;

  std::string name_;
  std::int64_t size_ = 0;
  SharedBytes bytes_;  // in memory, else:
  base::UniqueFd fd_;
  struct stat opened_ {};
};

}  // namespace imposer::vexlor
