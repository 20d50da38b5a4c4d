#pragma once
// The answers the server gives around the operations: to a path that names
// none, to a method a path does not take, and to a failure around an
// operation rather than in it (reading the request, "not implemented", an
// invalid result).
#include <span>
#include <string_view>

#include "base/error.hpp"
#include "server/api/http_message.hpp"

namespace imposer::api {

// 404 "404 page not found".
void AnswerNotFound(HttpResponse& response);

// 405 with "Allow: <allowed>", the methods the path takes.
void AnswerMethodNotAllowed(HttpResponse& response, std::string_view allowed);

// {"error_message":...} with the status of the first of ErrorHandlerAnswers()
// that matches `err`.
void AnswerError(HttpResponse& response, const base::Error& err);

// One status of AnswerError: which failures get it and, for the API
// description, what it means to a client.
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

}  // namespace imposer::api
