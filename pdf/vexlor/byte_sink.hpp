#pragma once
// Where a written PDF goes: a file descriptor or a string in memory.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::vexlor {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all of `bytes` or fails; a failed sink is not written to again.
  virtual base::Result<void> Write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  base::Result<void> Write(std::string_view bytes) override;

 private:
  std::string& out_;
};

// Writes to an open descriptor it does not own; `name` is the file's path for messages.
class FdSink final : public ByteSink {
 public:
  FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  base::Result<void> Write(std::string_view bytes) override;

 private:
  int fd_;
  std::string name_;
};

}  // namespace imposer::vexlor
