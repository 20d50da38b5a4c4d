/*
 * Turns a request or a response into a flat payload and back, and moves payloads over a stream
 * socket as frames of eight little-endian length bytes followed by the bytes. Every number is
 * eight little-endian bytes, every text its length and then its bytes, and headers a count and
 * then name/value texts. The Put helpers write these and Fields takes them off the front in the
 * same order, so each Encode and its Decode must list the fields alike. Decoders refuse short,
 * out-of-range or trailing bytes with an error caused by ErrMalformedFrame. WriteFrame and
 * ReadFrame retry interrupted calls and tell a clean end of stream from one cut inside a frame.
 */
#include "server/main/workers/worker_frames.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/os_error.hpp"

namespace imposer::server_main {
namespace {

// Far above any request (bodies are bounded well below it) or answer; a
// length beyond it means the stream is not a frame stream.
constexpr std::uint64_t kMaxFrameBytes = std::uint64_t{1} << 36;

// Least significant byte first: 300 becomes 2c 01 00 00 00 00 00 00.
void PutNumber(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The length goes first so the reader knows where the text stops, whatever bytes it holds; "GET"
// takes 8 + 3 = 11 bytes.
void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size());
  out.append(text);
}

// Inverse of PutNumber over the first eight bytes, so callers must have checked that eight are
// there. The unsigned char cast keeps bytes above 0x7f from sign-extending into the high bits.
std::uint64_t NumberAt(std::string_view bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

// Takes fields off the front of a payload.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : rest_(bytes) {}

  bool Number(std::uint64_t& value) {
    // Leaves rest_ untouched when fewer than eight bytes remain.
    if (rest_.size() < 8) return false;
    value = NumberAt(rest_);
    rest_.remove_prefix(8);
    return true;
  }
  bool Text(std::string& text) {
    std::uint64_t size = 0;
    // The length is checked against what is left before any bytes are taken, so a length read from
    // damaged input never reaches past the payload.
    if (!Number(size) || size > rest_.size()) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool Headers(api::HttpHeaders& headers) {
    std::uint64_t count = 0;
    if (!Number(count)) return false;
    // The count comes from the payload, but each pair must be present, so a huge count over a
    // short payload fails at the first missing text instead of looping on.
    for (std::uint64_t i = 0; i < count; ++i) {
      std::string name, value;
      if (!Text(name) || !Text(value)) return false;
      headers.Add(name, value);
    }
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

void PutHeaders(std::string& out, const api::HttpHeaders& headers) {
  PutNumber(out, headers.entries().size());
  for (const auto& [name, value] : headers.entries()) {
    PutText(out, name);
    PutText(out, value);
  }
}

// The text names what failed, as in "pdf worker: malformed request", and the cause lets callers
// match the sentinel with base::Is.
base::Error Malformed(std::string_view what) {
  return base::Error::WithCause(ErrMalformedFrame().text() + " " + std::string(what),
                                ErrMalformedFrame());
}

// Reads exactly `size` bytes; false at the end of the stream before the first.
base::Result<bool> ReadExactly(int fd, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Fail(base::OsError("pdf worker: read"));
    }
    // A zero read is the end of the stream: before any byte it is a clean end, and after some
    // bytes it cuts the data short.
    if (n == 0) {
      if (done == 0) return false;
      return base::Fail(Malformed("frame: the stream ended inside it"));
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string EncodeRequest(const api::HttpRequest& request) {
  std::string out;
  PutText(out, request.method);
  PutText(out, request.target);
  PutHeaders(out, request.headers);
  // Whether a body was announced travels apart from the body, so an announced empty body and no
  // body stay distinct.
  PutNumber(out, request.body_announced ? 1 : 0);
  PutText(out, request.body);
  return out;
}

base::Result<api::HttpRequest> DecodeRequest(std::string_view bytes) {
  Fields fields(bytes);
  api::HttpRequest request;
  std::uint64_t announced = 0;
  if (!fields.Text(request.method) || !fields.Text(request.target) ||
      !fields.Headers(request.headers) || !fields.Number(announced) || !fields.Text(request.body) ||
      !fields.AtEnd())
    return base::Fail(Malformed("request"));
  request.body_announced = announced != 0;
  return request;
}

std::string EncodeResponse(const api::HttpResponse& response, const base::WorkTally& tally) {
  std::string out;
  PutNumber(out, static_cast<std::uint64_t>(response.status));
  PutHeaders(out, response.headers);
  PutText(out, response.body);
  // The failure crosses as its chain text: the log needs no more of it.
  PutNumber(out, response.failure ? 1 : 0);
  // An empty text still takes its eight-byte length, so the decoder always finds the same fields
  // in the same order whatever the flag says.
  PutText(out, response.failure ? base::ChainText(*response.failure) : "");
  PutNumber(out, tally.cache_hits);
  PutNumber(out, tally.cache_misses);
  PutNumber(out, tally.bytes_written);
  return out;
}

base::Result<WorkerAnswer> DecodeResponse(std::string_view bytes) {
  Fields fields(bytes);
  WorkerAnswer answer;
  api::HttpResponse& response = answer.response;
  base::WorkTally& tally = answer.tally;
  std::uint64_t status = 0;
  std::uint64_t failed = 0;
  std::string failure;
  // A status outside 100..599 refuses the whole payload. The tally numbers are read straight into
  // the answer, and any bytes left over after the last one also refuse it.
  if (!fields.Number(status) || status < 100 || status > 599 || !fields.Headers(response.headers) ||
      !fields.Text(response.body) || !fields.Number(failed) || !fields.Text(failure) ||
      !fields.Number(tally.cache_hits) || !fields.Number(tally.cache_misses) ||
      !fields.Number(tally.bytes_written) || !fields.AtEnd())
    return base::Fail(Malformed("response"));
  response.status = static_cast<int>(status);
  // The failure is rebuilt from its text alone, and no cause is attached to it here.
  if (failed != 0) response.failure = base::Error(std::move(failure));
  return answer;
}

namespace {

// A peer that is gone gives EPIPE, never the signal that would end this process.
base::Result<void> SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes; the loop drops what went and sends the rest.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Fail(base::OsError("pdf worker: write"));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

base::Result<void> WriteFrame(int fd, std::string_view payload) {
  std::string head;
  PutNumber(head, payload.size());
  // The length and the payload go as two sends, and a failed length write stops before any payload
  // is sent.
  if (auto written = SendAll(fd, head); !written) return written;
  return SendAll(fd, payload);
}

base::Result<std::string> ReadFrame(int fd) {
  char head[8];
  auto started = ReadExactly(fd, head, sizeof head);
  if (!started) return base::Fail(started.error());
  // A stream that ends before the length is the normal end of a peer's frames and is reported as
  // its own sentinel.
  if (!*started) return base::Fail(ErrNoMoreFrames());
  const std::uint64_t size = NumberAt(std::string_view(head, sizeof head));
  // The cap of 2^36 bytes (64 GiB) is checked before the buffer below is allocated at the stated
  // size.
  if (size > kMaxFrameBytes) return base::Fail(Malformed("frame: length out of range"));
  std::string payload(size, '\0');
  auto read = ReadExactly(fd, payload.data(), payload.size());
  if (!read) return base::Fail(read.error());
  // A zero-length payload reads nothing and passes, while any other payload must arrive whole.
  if (!*read && size != 0) return base::Fail(Malformed("frame: the stream ended inside it"));
  return payload;
}

}  // namespace imposer::server_main
