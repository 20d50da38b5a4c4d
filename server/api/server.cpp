#include "server/api/server.hpp"

#include <type_traits>

#include "server/api/codec.hpp"
#include "server/api/frame_errors.hpp"
#include "server/api/media_type.hpp"
#include "server/api/route_path.hpp"

namespace imposer::api {
namespace {

constexpr std::string_view kJsonMediaType = "application/json";
constexpr std::string_view kJsonResponseType = "application/json; charset=utf-8";

struct Operation {
  std::string_view name;
  std::string_view id;
  std::string_view summary;
};

// Reads the request record: media type, body presence, the body itself,
// decoding with nothing but whitespace after the record, then the record's
// checks where it has any. The first failure ends the reading.
template <class Request, bool kChecked>
base::Result<Request> ReadRequest(const HttpRequest& request) {
  auto media_type = ParseMediaType(request.headers.Get("Content-Type"));
  if (!media_type)
    return base::fail(base::Error::wrap_label("parse media type", media_type.error()));
  if (*media_type != kJsonMediaType)
    return base::fail(MakeContentTypeError(std::move(*media_type)));
  if (!request.body_announced) return base::fail(ErrBodyRequired());
  if (request.body_error) return base::fail(*request.body_error);
  if (request.body.empty()) return base::fail(ErrBodyRequired());

  auto record = DecodeJson<Request>(request.body);
  if (!record) return base::fail(MakeBodyDecodeError(std::string(kJsonMediaType), record.error()));
  if constexpr (kChecked) {
    if (auto valid = Validate(*record); !valid)
      return base::fail(base::Error::wrap_label("validate", valid.error()));
  }
  return record;
}

// The result is checked before anything is written, so on failure the
// response is still untouched.
template <class Result>
base::Result<void> WriteSuccess(HttpResponse& response, const Result& result) {
  if (auto valid = Validate(result); !valid)
    return base::fail(base::Error::wrap_label("validate", valid.error()));
  response.headers.Set("Content-Type", kJsonResponseType);
  response.status = 200;
  response.body = EncodeJson(result);
  return {};
}

void WriteErrorResponse(const ServerConfig& config, const HttpRequest& request,
                        HttpResponse& response, const ErrorStatusCode& status) {
  // An invalid error record must not turn a failure into an empty success:
  // the error handler answers instead.
  if (auto valid = Validate(status); !valid)
    return config.ErrorHandler(request, response,
                               base::Error::wrap_label("validate", valid.error()));
  response.headers.Set("Content-Type", kJsonResponseType);
  response.status = status.StatusCode == 0 ? 200 : static_cast<int>(status.StatusCode);
  response.body = EncodeJson(status.Response);
}

// An operation's failure: a status the failure carries itself, the error
// handler for "not implemented", else the Handler's own error answer.
void WriteFailure(Handler& handler, const ServerConfig& config, const HttpRequest& request,
                  HttpResponse& response, const base::Error& err) {
  if (const auto* status = base::as<ErrorStatusCode>(err))
    return WriteErrorResponse(config, request, response, *status);
  if (base::is(err, ErrNotImplemented())) return config.ErrorHandler(request, response, err);
  WriteErrorResponse(config, request, response, handler.NewError(err));
}

template <class Request, class Result>
using Call = base::Result<Result> (Handler::*)(const Request&);

// The frame shared by every operation.
template <class Request, class Result, Call<Request, Result> kCall, bool kChecked>
void RunOperation(const Operation& operation, Handler& handler, const ServerConfig& config,
                  const HttpRequest& request, HttpResponse& response) {
  auto record = ReadRequest<Request, kChecked>(request);
  if (!record)
    return config.ErrorHandler(
        request, response, MakeRequestDecodeError(operation.name, operation.id, record.error()));
  auto result = (handler.*kCall)(*record);
  if (!result) return WriteFailure(handler, config, request, response, result.error());
  if constexpr (std::is_void_v<Result>) {
    response.status = 200;  // no body, no Content-Type
  } else {
    if (auto written = WriteSuccess(response, *result); !written)
      config.ErrorHandler(request, response, written.error());
  }
}

struct Route {
  std::string_view path;
  Operation operation;
  void (*run)(const Operation&, Handler&, const ServerConfig&, const HttpRequest&, HttpResponse&);
};

// Every operation takes POST only and a JSON body. InfoImpositionReq has no checks.
constexpr Route kRoutes[] = {
    {"/export",
     {"Export", "export", "impose and export pdf sheets"},
     &RunOperation<ExportRequest, void, &Handler::Export, true>},
    {"/export-numbered",
     {"ExportNumbered", "exportNumbered", "export pdf sheets with numbered page overlays"},
     &RunOperation<ExportNumberedRequest, void, &Handler::ExportNumbered, true>},
    {"/generate-numbered",
     {"GenerateNumbered", "generateNumbered", "generate numbered pdf"},
     &RunOperation<PdfNumberedRequest, PdfInfo, &Handler::GenerateNumbered, true>},
    {"/impose",
     {"Impose", "impose", "impose pdf"},
     &RunOperation<ImposeRequest, ImposeResult, &Handler::Impose, true>},
    {"/info",
     {"PdfInfo", "pdfInfo", "get pdf info"},
     &RunOperation<PdfInfoRequest, PdfInfoBasic, &Handler::PdfInfo, true>},
    {"/info-imposition",
     {"InfoImposition", "infoImposition", "info about this type of imposition"},
     &RunOperation<InfoImpositionReq, ImpositionInfo, &Handler::InfoImposition, false>},
    {"/page-ordering",
     {"PageOrdering", "pageOrdering", "get the page ordering for this imposition"},
     &RunOperation<PageOrderingRequest, ImposedPageOrderingInfo, &Handler::PageOrdering, true>},
};

const Route* FindRoute(std::string_view path) {
  for (const Route& route : kRoutes)
    if (route.path == path) return &route;
  return nullptr;
}

}  // namespace

Server::Server(Handler& handler, ServerConfig config)
    : handler_(&handler), config_(std::move(config)) {}

void Server::ServeHTTP(const HttpRequest& request, HttpResponse& response) const {
  const auto path = RoutePath(request.target);
  const Route* route = path ? FindRoute(*path) : nullptr;
  if (!route) return config_.NotFound(request, response);
  if (request.method != "POST") return config_.MethodNotAllowed(request, response, "POST");
  route->run(route->operation, *handler_, config_, request, response);
}

Server NewServer(Handler& handler) { return Server(handler, DefaultServerConfig()); }

}  // namespace imposer::api
