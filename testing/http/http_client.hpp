#pragma once
// A minimal HTTP/1.1 client over plain sockets for tests against a running
// imposer on 127.0.0.1.
//
//   imposer_test::HttpReply reply = imposer_test::Post(port, "/page-ordering", body);
//   reply.status; reply.Header("Content-Type"); reply.body;
//
//   imposer_test::HttpConnection connection(port);      // several requests on one connection
//   connection.Send(imposer_test::BuildRequest("POST", "/info", {{"Content-Type",
//   "application/json"}}, body)); imposer_test::HttpReply first = connection.ReadReply();
//
// Every wait gives up after 60 seconds and throws std::runtime_error: long
// enough for the slowest job on a loaded machine, short enough to end a hang.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace imposer::imposer_test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  int status = 0;
  HeaderList headers;  // in order of arrival
  std::string body;

  // The first value of a header (names compare case-insensitively), "" if absent.
  std::string Header(std::string_view name) const;
  // Every value of a header, in order.
  std::vector<std::string> Headers(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

// The bytes of a request: request line, "Host: 127.0.0.1" unless the given
// headers hold a Host, the given headers,
// "Content-Length" when `body` is not empty, and the body.
std::string BuildRequest(std::string_view method, std::string_view target,
                         const HeaderList& headers, std::string_view body = {});

class HttpConnection {
 public:
  // Connects to 127.0.0.1:port.
  explicit HttpConnection(int port);
  // Talks over an already connected socket, which it takes over (for tests
  // that serve the other end of a socket pair in process).
  static HttpConnection OverSocket(int connected_fd) { return HttpConnection(connected_fd, 0); }
  HttpConnection(HttpConnection&& other) noexcept;
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;
  ~HttpConnection();

  void Send(std::string_view bytes);
  // Reads one response. A response to HEAD, a 1xx, 204 or 304 has no body;
  // otherwise the body runs for Content-Length bytes, or to the end of the
  // connection when there is none.
  HttpReply ReadReply(bool response_to_head = false);
  // True when the server closes the connection within `timeout_ms`
  // (anything it still sends is discarded).
  bool ClosedByServer(int timeout_ms = 30000);
  // Everything the server still sends until it closes the connection;
  // throws when it is not closed within `timeout_ms`.
  std::string RestUntilClosed(int timeout_ms = 30000);

 private:
  HttpConnection(int connected_fd, int) : fd_(connected_fd) {}
  std::string ReadLine();
  HttpReply Recorded(HttpReply reply);
  void Fill();  // reads more into buffer_; throws at end of stream

  int fd_;
  std::string buffer_;
  // With a real imposer while exchanges are recorded (exchange_log.hpp): the
  // bytes sent and not yet answered.
  bool recording_ = false;
  std::string unanswered_;
};

// One request on a fresh connection.
HttpReply Send(int port, std::string_view method, std::string_view target,
               const HeaderList& headers, std::string_view body = {});
// POST with "Content-Type: application/json".
HttpReply Post(int port, std::string_view path, std::string_view json_body);

}  // namespace imposer::imposer_test
