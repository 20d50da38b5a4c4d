/*
 * Speaks HTTP/1.1 to a loopback TCP server for tests. BuildRequest turns a method, target, headers
 * and body into request bytes. HttpConnection writes them with Send and parses answers with
 * ReadReply out of buffer_, which keeps every received byte not yet consumed, so several replies
 * on one connection are read in the order they arrive. While recording_ is set, Send also appends
 * what it writes to unanswered_, and Recorded passes that along with each final reply. The free
 * Send and Post make one request on a fresh connection that closes when they return.
 */
#include "testing/http/http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "testing/http/exchange_log.hpp"

namespace imposer::imposer_test {
namespace {

constexpr int kWaitMs = 60000;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// Case-insensitive equality. The four-iterator std::equal also requires equal lengths, so "host"
// matches "Host" but "Hosts" does not.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string HttpReply::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return {};
}

std::vector<std::string> HttpReply::Headers(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) values.push_back(value);
  return values;
}

bool HttpReply::HasHeader(std::string_view name) const { return !Headers(name).empty(); }

std::string BuildRequest(std::string_view method, std::string_view target,
                         const HeaderList& headers, std::string_view body) {
  std::string request = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
  const bool has_host = std::ranges::any_of(
      headers, [](const auto& header) { return SameName(header.first, "Host"); });
  if (!has_host) request += "Host: 127.0.0.1\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  if (!body.empty()) request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n";
  request += body;
  return request;
}

HttpConnection::HttpConnection(int port)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      recording_(RecordsExchangesWith(port)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed socket() leaves fd_ negative, so both failures end in the same exception. The
  // descriptor is closed here because no destructor runs when a constructor throws.
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (fd_ >= 0) ::close(fd_);
    Fail("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
}

// The moved-from object keeps fd_ at -1, so its destructor does not close the socket now owned
// here.
HttpConnection::HttpConnection(HttpConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      recording_(other.recording_),
      unanswered_(std::move(other.unanswered_)) {}

HttpConnection::~HttpConnection() {
  if (fd_ >= 0) ::close(fd_);
}

void HttpConnection::Send(std::string_view bytes) {
  if (recording_) unanswered_.append(bytes);
  while (!bytes.empty()) {
    // A send may take only part of the bytes, so the loop resends the rest. MSG_NOSIGNAL makes a
    // closed peer give an error instead of raising SIGPIPE in the test process.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("send failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void HttpConnection::Fill() {
  pollfd watched{fd_, POLLIN, 0};
  if (::poll(&watched, 1, kWaitMs) <= 0) Fail("no answer within 60 s");
  char chunk[16384];
  // A result of 0 means the server closed, a failure here because Fill is only called while more
  // bytes are needed.
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) Fail("connection closed by the server");
  buffer_.append(chunk, static_cast<std::size_t>(n));
}

std::string HttpConnection::ReadLine() {
  std::size_t end;
  while ((end = buffer_.find("\r\n")) == std::string::npos) Fill();
  std::string line = buffer_.substr(0, end);
  // The CRLF goes with the line; anything after it stays in buffer_ for headers, body or the next
  // reply.
  buffer_.erase(0, end + 2);
  return line;
}

HttpReply HttpConnection::ReadReply(bool response_to_head) {
  HttpReply reply;
  const std::string status_line = ReadLine();  // "HTTP/1.1 200 OK"
  // "HTTP/1.1 200" is the shortest line holding a code. Positions 9 to 11 are its digits, so
  // "HTTP/1.1 200 OK" gives 200.
  if (status_line.rfind("HTTP/1.", 0) != 0 || status_line.size() < 12)
    Fail("bad status line: " + status_line);
  reply.status = std::stoi(status_line.substr(9, 3));
  for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) Fail("bad header line: " + line);
    reply.headers.emplace_back(line.substr(0, colon),
                               std::string(Trim(std::string_view(line).substr(colon + 1))));
  }
  if (response_to_head || reply.status / 100 == 1 || reply.status == 204 || reply.status == 304)
    return Recorded(std::move(reply));
  if (reply.HasHeader("Content-Length")) {
    // stoul throws std::invalid_argument on a value not starting with a digit. Bytes beyond the
    // length stay buffered for a following reply.
    const std::size_t length = std::stoul(reply.Header("Content-Length"));
    while (buffer_.size() < length) Fill();
    reply.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
  } else {
    while (true) {
      pollfd watched{fd_, POLLIN, 0};
      if (::poll(&watched, 1, kWaitMs) <= 0) Fail("body does not end within 60 s");
      char chunk[16384];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      // Without a length the body runs until the server closes the connection, which recv reports
      // as 0.
      if (n <= 0) break;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    reply.body = std::move(buffer_);
    buffer_.clear();
  }
  return Recorded(std::move(reply));
}

HttpReply HttpConnection::Recorded(HttpReply reply) {
  // An interim answer precedes the final answer to the same request.
  if (recording_ && reply.status >= 200) RecordExchange(TakeRequest(unanswered_), reply);
  return reply;
}

bool HttpConnection::ClosedByServer(int timeout_ms) {
  while (true) {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, timeout_ms) <= 0) return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return true;
  }
}

std::string HttpConnection::RestUntilClosed(int timeout_ms) {
  while (true) {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, timeout_ms) <= 0) Fail("connection still open");
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    // Returns what was still buffered from earlier reads plus everything read here, leaving
    // buffer_ empty.
    if (n <= 0) return std::exchange(buffer_, {});
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

HttpReply Send(int port, std::string_view method, std::string_view target,
               const HeaderList& headers, std::string_view body) {
  HttpConnection connection(port);
  connection.Send(BuildRequest(method, target, headers, body));
  // A HEAD reply has no body but may carry Content-Length, so ReadReply must be told not to wait
  // for one.
  return connection.ReadReply(method == "HEAD");
}

HttpReply Post(int port, std::string_view path, std::string_view json_body) {
  return Send(port, "POST", path, {{"Content-Type", "application/json"}}, json_body);
}

}  // namespace imposer::imposer_test
