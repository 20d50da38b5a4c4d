#pragma once
// A seekable reader over bytes held in memory. The bytes are shared and never
// change, so documents read from them and copies of the reader stay valid.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.hpp"

namespace imposer::vexlor {

using SharedBytes = std::shared_ptr<const std::string>;

enum class Whence { Start, Current, End };

class SeekableReader {
 public:
  explicit SeekableReader(SharedBytes bytes);

  // Copies up to `n` bytes from the current position; 0 at the end.
  std::size_t Read(char* out, std::size_t n);
  // Moves the position; a position before the start is an error, one past the end is allowed.
  base::Result<std::int64_t> Seek(std::int64_t offset, Whence whence);

  std::int64_t Position() const { return position_; }
  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_->size()); }
  const SharedBytes& Bytes() const { return bytes_; }

 private:
  SharedBytes bytes_;
  std::int64_t position_ = 0;
};

}  // namespace imposer::vexlor
