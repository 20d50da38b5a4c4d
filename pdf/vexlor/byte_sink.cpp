/*
 * StringSink appends to the caller's string and never fails, while FdSink passes bytes and the
 * path for messages to base::WriteAll.
 */
#include "pdf/vexlor/byte_sink.hpp"

#include "base/file_io.hpp"

namespace imposer::vexlor {

base::Result<void> StringSink::Write(std::string_view bytes) {
  out_.append(bytes);
  return {};
}

base::Result<void> FdSink::Write(std::string_view bytes) {
  return base::WriteAll(fd_, bytes, name_);
}

}  // namespace imposer::vexlor
