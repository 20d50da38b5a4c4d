// Beast is known here (with the body type of budgeted_body.hpp) and in
// http_server.cpp alone: this file parses requests into api::HttpRequest and
// writes api::HttpResponse back.
#include "server/main/http/http_connection.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "base/log.hpp"
#include "server/api/frame_errors.hpp"
#include "server/main/http/budgeted_body.hpp"
#include "server/main/http/transfer_coding.hpp"
#include "server/main/workers/memory_release.hpp"
#include "server/main/workers/pdf_work.hpp"

namespace imposer::server_main {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

using RequestParser = http::request_parser<BudgetedBody>;
using Response = http::response<http::string_body>;

// Beast reads at most this much at a time.
constexpr std::size_t kReadChunkBytes = 64 << 10;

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

TransferFraming FramingOfRequest(const RequestParser& parser) {
  std::vector<std::string_view> values;
  const auto [first, last] = parser.get().equal_range(http::field::transfer_encoding);
  for (auto it = first; it != last; ++it) values.push_back(View(it->value()));
  return FramingOf(values);
}

bool ExpectsContinue(const RequestParser& parser) {
  const auto& message = parser.get();
  return message.version() >= 11 && beast::iequals(message[http::field::expect], "100-continue");
}

Response ToBeastResponse(api::HttpResponse&& plain, bool keep_alive, unsigned request_version) {
  // The failure log makes a status that cannot be sent a logged 500; a
  // handler without that layer still gets no broken status line.
  const int status = IsSendableStatus(plain.status) ? plain.status : 500;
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

class Connection final : public TimedConnection, public std::enable_shared_from_this<Connection> {
 public:
  Connection(net::ip::tcp::socket socket, IoThread& thread, ConnectionShared& shared)
      : socket_(std::move(socket)),
        thread_(thread),
        membership_(thread.Add(this)),
        shared_(shared),
        // Room for a whole header and one more read. Body bytes pass through,
        // but a chunk line or trailer must fit whole: bounded, so one that
        // never ends fails as unreadable instead of growing without limit.
        buffer_(std::size_t{shared.limits.max_header_bytes} + kReadChunkBytes) {}

  ~Connection() {
    thread_.Remove(membership_);
    EndRequest();
    shared_.connection_ended();
  }

  void Start() { ReadHead(); }

  void Expire() override {
    deadline = Clock::time_point::max();
    beast::error_code ignored;
    socket_.close(ignored);
  }

 private:
  // Waits, holding no more than the buffer, for the next request to begin.
  void AwaitRequest() {
    if (shared_.stopping) return;               // the connection ends with this object
    if (buffer_.size() > 0) return ReadHead();  // pipelined
    ExpiresAfter(shared_.limits.idle_timeout);
    socket_.async_read_some(buffer_.prepare(beast::read_size(buffer_, kReadChunkBytes)),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return;
                              self->buffer_.commit(n);
                              self->ReadHead();
                            });
  }

  void ReadHead() {
    parser_.emplace();
    parser_->header_limit(shared_.limits.max_header_bytes);
    // The announced length is checked once the headers are known, so that
    // the answer can name the route and operation.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    const auto now = Clock::now();
    request_deadline_ = now + shared_.limits.read_timeout;
    deadline = std::min(now + shared_.limits.head_timeout, request_deadline_);
    reading_body_ = false;
    Parse();
  }

  // Feeds the parser until it has what this step needs, the head or the
  // whole body. Bytes already buffered (a pipelined request, a body that
  // came with its head) are parsed at once, without a round through the
  // event loop.
  void Parse() {
    while (true) {
      beast::error_code ec = http::error::need_more;
      if (buffer_.size() > 0) {
        const std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        if (!ec && used == 0 && !StepDone()) ec = http::error::need_more;
      }
      if (!ec && !StepDone()) continue;
      if (ec != http::error::need_more) return StepEnded(ec);
      // A chunk line or trailer that fills the buffer never fits.
      if (buffer_.size() == buffer_.max_size()) return StepEnded(http::error::buffer_overflow);
      return ReadMore();
    }
  }

  bool StepDone() const { return reading_body_ ? parser_->is_done() : parser_->is_header_done(); }

  void StepEnded(beast::error_code ec) { reading_body_ ? OnBody(ec) : OnHead(ec); }

  void ReadMore() {
    socket_.async_read_some(buffer_.prepare(beast::read_size(buffer_, kReadChunkBytes)),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return;  // gone, or out of time
                              self->buffer_.commit(n);
                              self->Parse();
                            });
  }

  void OnHead(beast::error_code ec) {
    if (ec) {
      if (!IsProtocolError(ec)) return;  // gone, or out of time
      return AnswerAndClose(ec == http::error::header_limit
                                ? http::status::request_header_fields_too_large
                                : http::status::bad_request);
    }
    switch (FramingOfRequest(*parser_)) {
      case TransferFraming::kUnframed:
        return AnswerAndClose(http::status::bad_request);
      case TransferFraming::kNotImplemented:
        return AnswerAndClose(http::status::not_implemented);
      case TransferFraming::kNone:
      case TransferFraming::kChunked:
        break;
    }
    // Counted before the check, so that a server that is stopping either
    // waits for this request or this request sees it stopping.
    BeginRequest();
    if (shared_.stopping) return;  // begun after the stop: dropped unanswered
    request_ = ToPlainRequest(*parser_);
    keep_alive_ = parser_->get().keep_alive();
    version_ = parser_->get().version();
    const std::uint64_t max_body = shared_.limits.max_body_bytes;
    if (parser_->content_length().value_or(0) > max_body) {
      request_.body_error = api::MakeBodyTooLargeError(max_body);
      keep_alive_ = false;  // the body stays unread
      return Dispatch();
    }
    if (parser_->is_done()) return Dispatch();
    parser_->get().body().held = *shared_.budget.Reserve(0);
    parser_->body_limit(max_body);
    if (!ExpectsContinue(*parser_)) return ReadBody();
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    ExpiresAfter(shared_.limits.write_timeout);
    net::async_write(socket_, net::buffer(kContinue.data(), kContinue.size()),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->ReadBody();
                     });
  }

  void ReadBody() {
    deadline = request_deadline_;
    reading_body_ = true;
    parser_->eager(true);
    Parse();
  }

  void OnBody(beast::error_code ec) {
    BodyInMemory& body = parser_->get().body();
    if (body.over_budget) {
      request_.body_error = api::MakeServerBusyError(shared_.budget.total());
      keep_alive_ = false;
    } else if (ec == http::error::body_limit) {
      request_.body_error = api::MakeBodyTooLargeError(shared_.limits.max_body_bytes);
      keep_alive_ = false;
    } else if (IsProtocolError(ec)) {
      request_.body_error = base::Error(ec.message());
      keep_alive_ = false;
    } else if (ec) {
      return;  // gone, or out of time
    } else {
      request_.body = std::move(body.bytes);
    }
    Dispatch();
  }

  // PDF work goes to its queue and the answer comes back to this
  // connection's thread; anything else, a request whose body could not be
  // read among it, is answered here and now. Nothing times out while the
  // handler runs.
  void Dispatch() {
    deadline = Clock::time_point::max();
    if (request_.body_error || !StartsPdfWork(request_.method, request_.target)) {
      if (RunHandler()) Respond();
      return;
    }
    shared_.pdf_jobs->Post(
        [self = shared_from_this()] {
          self->pdf_answered_ = self->RunHandler();
          // PDF work frees many blocks below the mapping bound, which would
          // otherwise stay with this thread's arena.
          ReturnFreedMemory();
        },
        // Back on its own thread even without an answer: the connection must end there.
        [self = shared_from_this()] {
          net::post(self->socket_.get_executor(), [self] {
            if (self->pdf_answered_) self->Respond();
          });
        });
  }

  // False when the handler failed past every layer of recovery: the
  // connection is then dropped without an answer.
  bool RunHandler() {
    try {
      shared_.handler(request_, plain_);
      return true;
    } catch (const std::exception& e) {
      base::LogLine(fmt::format("http: failure serving a connection: {}", e.what()));
    } catch (...) {
      base::LogLine("http: failure serving a connection");
    }
    return false;
  }

  void Respond() {
    // The body's memory, then its share of the budget, go back before the
    // answer is written.
    const bool large_body = request_.body.size() >= kLargeAllocationBytes;
    const bool head_only = request_.method == "HEAD";
    request_ = {};
    parser_.reset();
    if (large_body) ReturnFreedMemory();
    response_ = ToBeastResponse(std::move(plain_), keep_alive_ && !shared_.stopping, version_);
    plain_ = {};
    Write(head_only);
  }

  void AnswerAndClose(http::status status) {
    parser_.reset();
    keep_alive_ = false;
    response_ = ProtocolAnswer(status);
    Write(false);
  }

  void Write(bool head_only) {
    serializer_.emplace(response_);
    ExpiresAfter(shared_.limits.write_timeout);
    auto on_written = beast::bind_front_handler(&Connection::OnWritten, shared_from_this());
    if (head_only) {
      http::async_write_header(socket_, *serializer_, std::move(on_written));
    } else {
      http::async_write(socket_, *serializer_, std::move(on_written));
    }
  }

  void OnWritten(beast::error_code ec, std::size_t) {
    const bool keep_alive = response_.keep_alive();
    serializer_.reset();
    response_ = {};
    EndRequest();
    if (ec) return;
    if (keep_alive) return AwaitRequest();
    CloseGently();
  }

  // Lets the client read the last answer before the connection closes: the
  // sending side ends first, and what the client still sends is discarded
  // for a while, so that closing does not reset the connection under the
  // answer.
  void CloseGently() {
    beast::error_code ignored;
    socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    ExpiresAfter(shared_.limits.linger_timeout);
    Discard();
  }

  void Discard() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(kDiscardBytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (!ec) self->Discard();
                            });
  }

  void ExpiresAfter(std::chrono::milliseconds timeout) { deadline = Clock::now() + timeout; }

  void BeginRequest() {
    ++shared_.in_flight;
    in_flight_ = true;
  }
  void EndRequest() {
    if (std::exchange(in_flight_, false)) --shared_.in_flight;
  }

  static constexpr std::size_t kDiscardBytes = 16 << 10;

  net::ip::tcp::socket socket_;
  IoThread& thread_;
  const IoThread::Member membership_;
  ConnectionShared& shared_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  Clock::time_point request_deadline_;
  api::HttpRequest request_;
  api::HttpResponse plain_;
  bool keep_alive_ = false;
  unsigned version_ = 11;
  bool in_flight_ = false;
  bool reading_body_ = false;
  // Whether the handler of the PDF work ended with an answer; set on the PDF
  // thread before the connection's own thread reads it.
  bool pdf_answered_ = false;
  Response response_;
  std::optional<http::response_serializer<http::string_body>> serializer_;
};

}  // namespace

void StartConnection(net::ip::tcp::socket socket, IoThread& thread, ConnectionShared& shared) {
  std::make_shared<Connection>(std::move(socket), thread, shared)->Start();
}

}  // namespace imposer::server_main
