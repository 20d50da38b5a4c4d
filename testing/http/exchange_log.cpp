/*
 * Keeps a locked set of service ports, parses the raw bytes a test sent into HTTP requests, and
 * appends each request with its reply as one JSON line to a file per process in the folder
 * IMPOSER_EXCHANGE_LOG names. Parsing is strict: malformed or incomplete bytes yield no request,
 * and that exchange is logged with a null method.
 */
#include "testing/http/exchange_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>

#include "server/api/json_writer.hpp"

namespace imposer::imposer_test {
namespace {

// Guards every access to the set that Ports() returns.
std::mutex ports_mutex;
std::set<int>& Ports() {
  static std::set<int> ports;
  return ports;
}

const char* LogFolder() {
  const char* folder = std::getenv("IMPOSER_EXCHANGE_LOG");
  // An empty value counts as unset, so recording stays off.
  return folder && *folder ? folder : nullptr;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// from_chars takes no sign or leading space, and the whole text must be used: "12x" and "" both
// fail. Base 16 is used for chunk sizes and base 10 for Content-Length.
bool ParseSize(std::string_view text, int base, std::size_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc() && end == text.data() + text.size();
}

// The chunks of a chunked body starting at `at`; the position after the
// body's last line, or nullopt when the chunks are malformed or incomplete.
std::optional<std::size_t> Unchunk(std::string_view sent, std::size_t at, std::string& body) {
  while (true) {
    const std::size_t line_end = sent.find("\r\n", at);
    if (line_end == std::string_view::npos) return std::nullopt;
    std::string_view size_text = sent.substr(at, line_end - at);
    // Chunk extensions after ';' are dropped, so "2;x=y" reads as size 2.
    size_text = size_text.substr(0, size_text.find(';'));
    std::size_t size = 0;
    if (!ParseSize(Trim(size_text), 16, size)) return std::nullopt;
    at = line_end + 2;
    if (size == 0) {
      // Trailer lines up to an empty one.
      while (true) {
        const std::size_t end = sent.find("\r\n", at);
        if (end == std::string_view::npos) return std::nullopt;
        // An empty line ends the trailer; the position returned is just past its CRLF.
        if (end == at) return end + 2;
        at = end + 2;
      }
    }
    // Each chunk's data must be followed by CRLF: for "1\r\n}\r\n", `at` points at '}', the size
    // is 1, and the next two bytes must be "\r\n".
    if (sent.size() < at + size + 2 || sent.substr(at + size, 2) != "\r\n") return std::nullopt;
    body.append(sent.substr(at, size));
    at += size + 2;
  }
}

std::optional<SentRequest> ParseRequest(std::string_view sent, std::size_t& used) {
  const std::size_t head_end = sent.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::nullopt;
  // The head keeps the CRLF of its last header line, so every header line ends in CRLF for the
  // loop below.
  std::string_view head = sent.substr(0, head_end + 2);
  const std::size_t line_end = head.find("\r\n");
  const std::string_view line = head.substr(0, line_end);
  const std::size_t first = line.find(' ');
  const std::size_t second = line.find(' ', first + 1);
  // The request line needs exactly two spaces; "POST  /info HTTP/1.1" has three and is refused.
  if (first == std::string_view::npos || second == std::string_view::npos ||
      line.find(' ', second + 1) != std::string_view::npos)
    return std::nullopt;
  const std::string_view version = line.substr(second + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return std::nullopt;
  SentRequest request{std::string(line.substr(0, first)),
                      std::string(line.substr(first + 1, second - first - 1)), "", ""};
  std::optional<std::size_t> length;
  bool chunked = false;
  for (std::size_t at = line_end + 2; at < head.size();) {
    const std::size_t end = head.find("\r\n", at);
    const std::string_view header = head.substr(at, end - at);
    at = end + 2;
    const std::size_t colon = header.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string name = Lower(header.substr(0, colon));
    const std::string_view value = Trim(header.substr(colon + 1));
    // Only the first Content-Type is kept; later ones are ignored.
    if (name == "content-type" && request.content_type.empty()) {
      request.content_type = std::string(value);
    } else if (name == "content-length") {
      std::size_t size = 0;
      // A second Content-Length is refused even when it repeats the same value.
      if (length || !ParseSize(value, 10, size)) return std::nullopt;
      length = size;
    } else if (name == "transfer-encoding") {
      // The value must be exactly "chunked", in any case; "gzip, chunked" or a second
      // Transfer-Encoding header is refused.
      if (chunked || Lower(value) != "chunked") return std::nullopt;
      chunked = true;
    }
  }
  std::size_t at = head_end + 4;
  if (chunked) {
    // A request that is both chunked and given a Content-Length is refused.
    if (length) return std::nullopt;
    const auto end = Unchunk(sent, at, request.body);
    if (!end) return std::nullopt;
    at = *end;
  } else if (length) {
    // A body that has not fully arrived makes the bytes no whole request.
    if (sent.size() < at + *length) return std::nullopt;
    request.body = std::string(sent.substr(at, *length));
    at += *length;
  }
  // Counts the bytes of this request alone, so TakeRequest erases just these and leaves any
  // pipelined request after them.
  used = at;
  return request;
}

}  // namespace

void MarkServicePort(int port) {
  std::lock_guard lock(ports_mutex);
  Ports().insert(port);
}

void UnmarkServicePort(int port) {
  std::lock_guard lock(ports_mutex);
  Ports().erase(port);
}

bool RecordsExchangesWith(int port) {
  if (!LogFolder()) return false;
  std::lock_guard lock(ports_mutex);
  return Ports().contains(port);
}

std::optional<SentRequest> TakeRequest(std::string& sent) {
  std::size_t used = 0;
  auto request = ParseRequest(sent, used);
  if (request) {
    sent.erase(0, used);
  } else {
    // Bytes that do not parse are all dropped, so a broken prefix is never parsed again as the
    // start of another request.
    sent.clear();
  }
  return request;
}

void RecordExchange(const std::optional<SentRequest>& request, const HttpReply& reply) {
  const char* folder = LogFolder();
  if (!folder) return;
  api::JsonWriter out;
  out.ObjectStart();
  out.FieldStart("method");
  if (request) {
    out.String(request->method);
    out.FieldStart("target");
    out.String(request->target);
    out.FieldStart("contentType");
    out.String(request->content_type);
    out.FieldStart("requestBody");
    out.String(request->body);
  } else {
    // With no request, the method is null and the other request fields are left out.
    out.Raw("null");
  }
  out.FieldStart("status");
  out.Int(reply.status);
  out.FieldStart("headers");
  out.ObjectStart();
  std::set<std::string> written;
  for (const auto& [name, value] : reply.headers) {
    // Names are lower-cased and only the first header of each name is written, so "Content-Type"
    // and "content-type" give one field.
    if (!written.insert(Lower(name)).second) continue;
    out.FieldStart(Lower(name));
    out.String(value);
  }
  out.ObjectEnd();
  out.FieldStart("body");
  out.String(reply.body);
  out.ObjectEnd();
  std::string line = out.Take();
  line.push_back('\n');
  // One write of an append-only file per line, so that threads of a test do
  // not interleave their lines.
  const std::string path =
      std::string(folder) + "/exchanges-" + std::to_string(::getpid()) + ".jsonl";
  // If the file cannot be opened, the line is dropped without any error.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace imposer::imposer_test
