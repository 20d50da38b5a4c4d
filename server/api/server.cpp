#include "server/api/server.hpp"

#include <array>
#include <tuple>
#include <type_traits>

#include "server/api/codec.hpp"
#include "server/api/frame_errors.hpp"
#include "server/api/media_type.hpp"
#include "server/api/operations.hpp"
#include "server/api/route_path.hpp"
#include "server/api/server_answers.hpp"

namespace imposer::api {
namespace {

constexpr std::string_view kJsonMediaType = "application/json";
constexpr std::string_view kJsonResponseType = "application/json; charset=utf-8";

// Reads the request record: media type, body presence, the body itself,
// decoding with nothing but whitespace after the record, then the record's
// checks where it has any. The first failure ends the reading.
template <class Request, bool kChecked>
base::Result<Request> ReadRequest(const HttpRequest& request) {
  auto media_type = ParseMediaType(request.headers.Get("Content-Type"));
  if (!media_type)
    return base::Fail(base::Error::WrapLabel("parse media type", media_type.error()));
  if (*media_type != kJsonMediaType)
    return base::Fail(MakeContentTypeError(std::move(*media_type)));
  if (!request.body_announced) return base::Fail(ErrBodyRequired());
  if (request.body_error) return base::Fail(*request.body_error);
  if (request.body.empty()) return base::Fail(ErrBodyRequired());

  auto record = DecodeJson<Request>(request.body);
  if (!record) return base::Fail(MakeBodyDecodeError(std::string(kJsonMediaType), record.error()));
  if constexpr (kChecked) {
    if (auto valid = Validate(*record); !valid)
      return base::Fail(base::Error::WrapLabel("validate", valid.error()));
  }
  return record;
}

// The result is checked before anything is written, so on failure the
// response is still untouched.
template <class Result>
base::Result<void> WriteSuccess(HttpResponse& response, const Result& result) {
  if (auto valid = Validate(result); !valid)
    return base::Fail(base::Error::WrapLabel("validate", valid.error()));
  response.headers.Set("Content-Type", kJsonResponseType);
  response.status = 200;
  response.body = EncodeJson(result);
  return {};
}

// Every failure answered goes through here or WriteFailure, so that the
// response names the failure it reports.
void AnswerFailure(HttpResponse& response, const base::Error& err) {
  response.failure = err;
  AnswerError(response, err);
}

void WriteErrorResponse(HttpResponse& response, const ErrorStatusCode& status) {
  // An invalid error record must not turn a failure into an empty success:
  // the error handler answers instead.
  if (auto valid = Validate(status); !valid)
    return AnswerFailure(response, base::Error::WrapLabel("validate", valid.error()));
  response.headers.Set("Content-Type", kJsonResponseType);
  response.status = status.StatusCode == 0 ? 200 : static_cast<int>(status.StatusCode);
  response.body = EncodeJson(status.Response);
}

// An operation's failure: a status the failure carries itself, the error
// handler for "not implemented", else the Handler's own error answer.
void WriteFailure(Handler& handler, HttpResponse& response, const base::Error& err) {
  response.failure = err;
  if (const auto* status = base::As<ErrorStatusCode>(err))
    return WriteErrorResponse(response, *status);
  if (base::Is(err, ErrNotImplemented())) return AnswerFailure(response, err);
  WriteErrorResponse(response, handler.NewError(err));
}

// The frame shared by every operation.
template <class Op>
void RunOperation(const OperationInfo& operation, Handler& handler, const HttpRequest& request,
                  HttpResponse& response) {
  using Result = typename Op::result_type;
  auto record = ReadRequest<typename Op::request_type, Op::checked>(request);
  if (!record)
    return AnswerFailure(response,
                         MakeRequestDecodeError(operation.name, operation.id, record.error()));
  auto result = (handler.*Op::call)(*record);
  if (!result) return WriteFailure(handler, response, result.error());
  if constexpr (std::is_void_v<Result>) {
    response.status = 200;  // no body, no Content-Type
  } else {
    if (auto written = WriteSuccess(response, *result); !written)
      AnswerFailure(response, written.error());
  }
}

struct Route {
  OperationInfo operation;
  void (*run)(const OperationInfo&, Handler&, const HttpRequest&, HttpResponse&);
};

constexpr auto kRoutes = std::apply(
    [](const auto&... op) {
      return std::array<Route, sizeof...(op)>{
          Route{op.info, &RunOperation<std::remove_cvref_t<decltype(op)>>}...};
    },
    kOperations);

const Route* FindRoute(std::string_view path) {
  for (const Route& route : kRoutes)
    if (route.operation.path == path) return &route;
  return nullptr;
}

}  // namespace

Server::Server(Handler& handler, std::vector<Resource> resources)
    : handler_(&handler), resources_(std::move(resources)) {}

const Resource* Server::FindResource(std::string_view path) const {
  for (const Resource& resource : resources_)
    if (resource.path == path) return &resource;
  return nullptr;
}

void Server::ServeHTTP(const HttpRequest& request, HttpResponse& response) const {
  const auto path = RoutePath(request.target);
  if (const Resource* resource = path ? FindResource(*path) : nullptr)
    return ServeResource(*resource, request, response);
  const Route* route = path ? FindRoute(*path) : nullptr;
  if (!route) return AnswerNotFound(response);
  if (request.method != "POST") return AnswerMethodNotAllowed(response, "POST");
  route->run(route->operation, *handler_, request, response);
}

void Server::ServeFailure(const HttpRequest& request, HttpResponse& response,
                          const base::Error& err) const {
  const auto path = RoutePath(request.target);
  if (!(path && FindRoute(*path))) return AnswerFailure(response, err);
  WriteFailure(*handler_, response, err);
}

void Server::AnswerError(const HttpRequest&, HttpResponse& response, const base::Error& err) const {
  AnswerFailure(response, err);
}

void Server::ServeResource(const Resource& resource, const HttpRequest& request,
                           HttpResponse& response) const {
  if (request.method != "GET") return AnswerMethodNotAllowed(response, "GET");
  response.headers.Set("Content-Type", resource.content_type);
  response.headers.Set("X-Content-Type-Options", "nosniff");
  if (resource.live) {
    ResourceAnswer answer = resource.live();
    response.status = answer.status;
    response.body = std::move(answer.body);
    return;
  }
  response.status = 200;
  response.body = resource.body;
}

}  // namespace imposer::api
