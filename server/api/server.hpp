#pragma once
// The API server: routes a request by path and method and runs the
// operation's frame (read and check the request record, call the Handler,
// write the result or the error). Unknown paths, wrong methods and requests
// that cannot be read are answered here without calling the Handler.
#include <functional>
#include <string_view>

#include "base/error.hpp"
#include "server/api/handler.hpp"
#include "server/api/http_message.hpp"

namespace imposer::api {

// The answers given around the operations; fixed when the server is built.
struct ServerConfig {
  // A path that names no operation.
  std::function<void(const HttpRequest&, HttpResponse&)> NotFound;
  // A known path with a method it does not take; `allowed` lists those it takes.
  std::function<void(const HttpRequest&, HttpResponse&, std::string_view allowed)> MethodNotAllowed;
  // A failure around an operation rather than in it (reading the request,
  // "not implemented", an invalid result).
  std::function<void(const HttpRequest&, HttpResponse&, const base::Error&)> ErrorHandler;
};

// 404 "404 page not found"; 405 with "Allow" (204 with the CORS allow headers
// for OPTIONS); the error handler's {"error_message":...} with status 501,
// 415, 413, 503 (with "Retry-After"), the request-decode status (400) or 500.
ServerConfig DefaultServerConfig();

class Server {
 public:
  // `handler` must outlive the server.
  Server(Handler& handler, ServerConfig config);

  // Routes and answers one request; safe to call from any number of threads.
  void ServeHTTP(const HttpRequest& request, HttpResponse& response) const;

 private:
  Handler* handler_;
  ServerConfig config_;
};

Server NewServer(Handler& handler);

}  // namespace imposer::api
