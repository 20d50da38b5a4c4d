#pragma once
// The API server: routes a request by path and method and runs the
// operation's frame (read and check the request record, call the Handler,
// write the result or the error). Unknown paths, wrong methods and requests
// that cannot be read are answered here without calling the Handler.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "server/api/handler.hpp"
#include "server/api/http_message.hpp"

namespace imposer::api {

// What a live resource answers at the moment of a request.
struct ResourceAnswer {
  int status = 200;
  std::string body;
};

// A document answered to GET on its path, such as a page for people or the
// API description; other methods get the method-not-allowed answer. Fixed
// documents are `body`; a live one (the service's health, its metrics) is made
// by `live` at each request.
struct Resource {
  std::string path;
  std::string content_type;
  std::string body;
  std::function<ResourceAnswer()> live;
};

class Server {
 public:
  // `handler` must outlive the server. `resources` take paths no operation uses.
  explicit Server(Handler& handler, std::vector<Resource> resources = {});

  // Routes and answers one request; safe to call from any number of threads.
  void ServeHTTP(const HttpRequest& request, HttpResponse& response) const;
  // Answers the operation `request` names with `err`, as if its Handler had
  // failed with it: for work done elsewhere that ended without an answer.
  void ServeFailure(const HttpRequest& request, HttpResponse& response,
                    const base::Error& err) const;
  // Answers a failure around an operation (AnswerError), for the layers
  // outside the server that refuse a request.
  void AnswerError(const HttpRequest& request, HttpResponse& response,
                   const base::Error& err) const;

 private:
  const Resource* FindResource(std::string_view path) const;
  void ServeResource(const Resource& resource, const HttpRequest& request,
                     HttpResponse& response) const;

  Handler* handler_;
  std::vector<Resource> resources_;
};

}  // namespace imposer::api
