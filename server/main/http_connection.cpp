// The only translation unit that knows Beast: it parses requests into
// api::HttpRequest and writes api::HttpResponse back.
#include "server/main/http_connection.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "server/api/frame_errors.hpp"
#include "server/main/body_budget.hpp"

namespace imposer::server_main {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

// DeadlineSocket as a synchronous Beast stream.
class BeastStream {
 public:
  explicit BeastStream(DeadlineSocket& socket) : socket_(socket) {}

  template <class MutableBuffers>
  std::size_t read_some(const MutableBuffers& buffers, beast::error_code& ec) {
    for (auto it = net::buffer_sequence_begin(buffers); it != net::buffer_sequence_end(buffers);
         ++it) {
      const net::mutable_buffer buffer = *it;
      if (buffer.size() == 0) continue;
      const auto n = socket_.ReadSome(buffer.data(), buffer.size());
      if (!n) return Fail(ec, beast::error_code(n.error(), boost::system::generic_category()));
      if (*n == 0) return Fail(ec, net::error::eof);
      ec = {};
      return *n;
    }
    ec = {};
    return 0;
  }

  template <class ConstBuffers>
  std::size_t write_some(const ConstBuffers& buffers, beast::error_code& ec) {
    std::array<iovec, 16> pieces;
    std::size_t count = 0;
    for (auto it = net::buffer_sequence_begin(buffers);
         it != net::buffer_sequence_end(buffers) && count < pieces.size(); ++it) {
      const net::const_buffer buffer = *it;
      if (buffer.size() != 0) pieces[count++] = {const_cast<void*>(buffer.data()), buffer.size()};
    }
    ec = {};
    if (count == 0) return 0;
    const auto n = socket_.WriteSome({pieces.data(), count});
    if (!n) return Fail(ec, beast::error_code(n.error(), boost::system::generic_category()));
    return *n;
  }

  template <class MutableBuffers>
  std::size_t read_some(const MutableBuffers& buffers) {
    return OrThrow([&](beast::error_code& ec) { return read_some(buffers, ec); });
  }
  template <class ConstBuffers>
  std::size_t write_some(const ConstBuffers& buffers) {
    return OrThrow([&](beast::error_code& ec) { return write_some(buffers, ec); });
  }

 private:
  static std::size_t Fail(beast::error_code& ec, beast::error_code cause) {
    ec = cause;
    return 0;
  }
  template <class F>
  static std::size_t OrThrow(F&& f) {
    beast::error_code ec;
    const std::size_t n = f(ec);
    if (ec) throw beast::system_error(ec);
    return n;
  }

  DeadlineSocket& socket_;
};

using RequestParser = http::request_parser<http::string_body>;
using Response = http::response<http::string_body>;

// Failures of the HTTP syntax, as opposed to the client going away or time
// running out.
bool IsProtocolError(const beast::error_code& ec) {
  if (ec.category() != http::make_error_code(http::error::bad_method).category()) return false;
  return ec != http::error::end_of_stream && ec != http::error::partial_message &&
         ec != http::error::need_more && ec != http::error::short_read;
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

api::HttpRequest ToPlainRequest(const RequestParser& parser) {
  const auto& message = parser.get();
  api::HttpRequest request;
  request.method = std::string(View(message.method_string()));
  request.target = std::string(View(message.target()));
  for (const auto& field : message)
    request.headers.Add(View(field.name_string()), View(field.value()));
  request.body_announced = parser.chunked() || parser.content_length().value_or(0) > 0;
  return request;
}

bool ExpectsContinue(const RequestParser& parser) {
  const auto& message = parser.get();
  return message.version() >= 11 && beast::iequals(message[http::field::expect], "100-continue");
}

Response ToBeastResponse(api::HttpResponse&& plain, bool keep_alive, unsigned request_version) {
  // A status outside the three-digit range cannot be sent; such an answer is a fault of the server.
  const int status = plain.status >= 100 && plain.status <= 999 ? plain.status : 500;
  Response response;
  response.result(static_cast<unsigned>(status));
  response.version(11);
  for (const auto& [name, value] : plain.headers.entries())
    response.insert(beast::string_view(name.data(), name.size()),
                    beast::string_view(value.data(), value.size()));
  response.keep_alive(keep_alive);
  if (keep_alive && request_version < 11) response.set(http::field::connection, "keep-alive");
  // 1xx, 204 and 304 answers carry neither a body nor a length.
  if (status / 100 != 1 && status != 204 && status != 304) {
    response.body() = std::move(plain.body);
    response.prepare_payload();
  }
  return response;
}

// Plain-text answers to requests that never reach the handler.
Response ProtocolAnswer(http::status status) {
  Response response;
  response.result(status);
  response.version(11);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::to_string(static_cast<unsigned>(status)) + " " +
                    std::string(http::obsolete_reason(status));
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

bool Write(BeastStream& stream, Response& response, bool head_only) {
  beast::error_code ec;
  http::response_serializer<http::string_body> serializer(response);
  if (head_only) {
    http::write_header(stream, serializer, ec);
  } else {
    http::write(stream, serializer, ec);
  }
  return !ec;
}

// Lets the client read the last answer before the connection closes: the
// sending side ends first, and what the client still sends is discarded for
// a while, so that closing does not reset the connection under the answer.
void CloseGently(DeadlineSocket& socket, const HttpServerLimits& limits) {
  socket.ShutdownWrite();
  socket.SetTimeout(limits.linger_timeout);
  std::array<char, 16384> sink;
  while (true) {
    const auto n = socket.ReadSome(sink.data(), sink.size());
    if (!n || *n == 0) return;
  }
}

// Beast reads at most this much at a time.
constexpr std::size_t kReadChunkBytes = 64 << 10;

}  // namespace

void ServeConnection(DeadlineSocket& socket, const HttpHandler& handler,
                     const HttpServerLimits& limits, BodyBudget& budget) {
  BeastStream stream(socket);
  // Room for a whole header and one more read. Body bytes pass through, but a
  // chunk line or trailer must fit whole: bounded, so one that never ends
  // fails as unreadable instead of growing the buffer without limit.
  beast::flat_buffer buffer(std::size_t{limits.max_header_bytes} + kReadChunkBytes);
  while (true) {
    socket.SetTimeout(limits.read_timeout);
    RequestParser parser;
    parser.header_limit(limits.max_header_bytes);
    // The announced length is checked below, once the headers are known, so
    // that the answer can name the route and operation.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    beast::error_code ec;
    http::read_header(stream, buffer, parser, ec);
    if (ec) {
      if (!IsProtocolError(ec)) return;  // gone, or out of time
      Response answer = ProtocolAnswer(ec == http::error::header_limit
                                           ? http::status::request_header_fields_too_large
                                           : http::status::bad_request);
      socket.SetTimeout(limits.write_timeout);
      if (Write(stream, answer, false)) CloseGently(socket, limits);
      return;
    }

    api::HttpRequest request = ToPlainRequest(parser);
    bool keep_alive = parser.get().keep_alive();
    // The body's share of the budget, held until the handler is done with it.
    std::optional<BodyBudget::Reservation> held;
    bool over_budget = false;
    // A body with a length is reserved whole before any of it is read. A
    // chunked body reserves each chunk as its size arrives, before its bytes,
    // so it holds no more than it has announced; one that outgrows what is
    // free is cut short.
    auto reserve_chunk = [&](std::uint64_t size, beast::string_view, beast::error_code& chunk_ec) {
      if (!held->Grow(size)) {
        over_budget = true;
        chunk_ec = http::error::body_limit;
      }
    };
    if (parser.content_length().value_or(0) > limits.max_body_bytes) {
      request.body_error = api::MakeBodyTooLargeError(limits.max_body_bytes);
      keep_alive = false;  // the body stays unread
    } else if (!parser.is_done() && !(held = budget.Reserve(parser.content_length().value_or(0)))) {
      request.body_error = api::MakeServerBusyError(budget.total());
      keep_alive = false;  // the body stays unread
    } else if (!parser.is_done()) {
      if (ExpectsContinue(parser) && !socket.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) return;
      parser.body_limit(limits.max_body_bytes);
      parser.on_chunk_header(reserve_chunk);
      http::read(stream, buffer, parser, ec);
      if (over_budget) {
        request.body_error = api::MakeServerBusyError(budget.total());
        keep_alive = false;
      } else if (ec == http::error::body_limit) {
        request.body_error = api::MakeBodyTooLargeError(limits.max_body_bytes);
        keep_alive = false;
      } else if (IsProtocolError(ec)) {
        request.body_error = base::Error(ec.message());
        keep_alive = false;
      } else if (ec) {
        return;
      } else {
        request.body = std::move(parser.get().body());
      }
    }

    const unsigned version = parser.get().version();
    const bool head_only = request.method == "HEAD";
    api::HttpResponse plain;
    handler(request, plain);
    // The body's memory, then its share of the budget, go back before the answer is written.
    std::string().swap(request.body);
    std::string().swap(parser.get().body());
    held.reset();
    Response response = ToBeastResponse(std::move(plain), keep_alive, version);
    socket.SetTimeout(limits.write_timeout);
    if (!Write(stream, response, head_only)) return;
    if (!keep_alive) return CloseGently(socket, limits);
  }
}

}  // namespace imposer::server_main
