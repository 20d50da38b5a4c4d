#pragma once
// The API server: routes a request by path and method and runs the
// operation's frame (read and check the request record, call the Handler,
// write the result or the error). Unknown paths, wrong methods and requests
// that cannot be read are answered here without calling the Handler.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// 404 "404 page not found"; 405 with "Allow"; the error handler's
// {"error_message":...} with the status of the first of ErrorHandlerAnswers()
// that matches the failure.
ServerConfig DefaultServerConfig();

// One status of the default error handler: which failures get it and, for the
// API description, what it means to a client.
struct ErrorHandlerAnswer {
  int status;
  std::string_view meaning;
  bool (*matches)(const base::Error&);
  // A header sent with this status only, when its name is not empty.
  std::string_view header_name = {};
  std::string_view header_value = {};
  // Given only by the operations that use files (OperationInfo::uses_files).
  bool file_operations_only = false;
};
// In the order they are tried; the last matches every failure.
std::span<const ErrorHandlerAnswer> ErrorHandlerAnswers();

// A fixed document answered to GET on its path, such as a page for people or
// the API description; other methods get the method-not-allowed answer.
struct StaticResource {
  std::string path;
  std::string content_type;
  std::string body;
};

class Server {
 public:
  // `handler` must outlive the server. `resources` take paths no operation uses.
  Server(Handler& handler, ServerConfig config, std::vector<StaticResource> resources = {});

  // Routes and answers one request; safe to call from any number of threads.
  void ServeHTTP(const HttpRequest& request, HttpResponse& response) const;
  // Answers the operation `request` names with `err`, as if its Handler had
  // failed with it: for work done elsewhere that ended without an answer.
  void ServeFailure(const HttpRequest& request, HttpResponse& response,
                    const base::Error& err) const;
  // Answers a failure around an operation with the error handler, for the
  // layers outside the server that refuse a request.
  void AnswerError(const HttpRequest& request, HttpResponse& response,
                   const base::Error& err) const;

 private:
  const StaticResource* FindResource(std::string_view path) const;
  void ServeResource(const StaticResource& resource, const HttpRequest& request,
                     HttpResponse& response) const;

  Handler* handler_;
  ServerConfig config_;
  std::vector<StaticResource> resources_;
};

}  // namespace imposer::api
