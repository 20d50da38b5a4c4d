#include "pdf/vexlor/internal/deflate.hpp"

#include <zlib.h>

#include <stdexcept>

namespace imposer::vexlor::internal {
namespace {

// A deflate stream set up once and reset for each use.
class Deflater {
 public:
  Deflater() {
    if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK)
      throw std::runtime_error("vexlor: could not set up deflate");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string Compress(std::string_view data) {
    if (deflateReset(&stream_) != Z_OK) throw std::runtime_error("vexlor: deflate reset failed");
    std::string out(deflateBound(&stream_, data.size()), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END)
      throw std::runtime_error("vexlor: deflate did not finish");
    out.resize(stream_.total_out);
    return out;
  }

 private:
  z_stream stream_{};
};

}  // namespace

std::string Deflate(std::string_view data) {
  // No data is written as no bytes, as files made so far have it; readers
  // take an empty Flate stream for empty data.
  if (data.empty()) return {};
  thread_local Deflater deflater;
  return deflater.Compress(data);
}

}  // namespace imposer::vexlor::internal
