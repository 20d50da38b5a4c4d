/*
 * Reads and seeks over shared in-memory bytes. The position may run past the end but never below
 * zero.
 */
#include "pdf/vexlor/seekable_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace imposer::vexlor {

SeekableReader::SeekableReader(SharedBytes bytes)
    : bytes_(bytes ? std::move(bytes) : std::make_shared<const std::string>()) {}

std::size_t SeekableReader::Read(char* out, std::size_t n) {
  // After a seek past the end, Size() - position_ would be negative, so that case returns 0 before
  // the subtraction.
  if (position_ >= Size()) return 0;
  const std::size_t count = std::min(n, static_cast<std::size_t>(Size() - position_));
  std::memcpy(out, bytes_->data() + position_, count);
  position_ += static_cast<std::int64_t>(count);
  return count;
}

base::Result<std::int64_t> SeekableReader::Seek(std::int64_t offset, Whence whence) {
  const std::int64_t base = whence == Whence::Start     ? 0
                            : whence == Whence::Current ? position_
                                                        : Size();
  const std::int64_t target = base + offset;
  if (target < 0) return base::Fail(fmt::format("vexlor: seek to negative position {}", target));
  position_ = target;
  return position_;
}

}  // namespace imposer::vexlor
