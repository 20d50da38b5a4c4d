/*
 * Drives Server::ServeHTTP end to end with a StrictMock Handler, so any Handler call a test does
 * not expect fails that test. Each test builds the request by hand and checks the response's
 * status, headers and body. The cases cover routing by path and method, reading the request
 * (Content-Type, body presence, read errors, trailing data, record checks), writing results, and
 * how failures reach their status through a carried status, NewError or the error handler.
 * ResourceTest adds fixed and live documents beside the operations.
 */
#include "server/api/server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/api/frame_errors.hpp"

namespace imposer::api {
namespace {

using ::testing::_;
using ::testing::Field;
using ::testing::Return;

// Mocks each operation method and NewError. NewError is asked for the error record of a Handler
// failure that carries no status and is not "not implemented".
class MockHandler : public Handler {
 public:
  MOCK_METHOD(base::Result<api::ImposeResult>, Impose, (const api::ImposeRequest&), (override));
  MOCK_METHOD(base::Result<void>, Export, (const api::ExportRequest&), (override));
  MOCK_METHOD(base::Result<void>, ExportNumbered, (const api::ExportNumberedRequest&), (override));
  MOCK_METHOD(base::Result<api::GangResult>, Gang, (const api::GangRequest&), (override));
  MOCK_METHOD(base::Result<api::PdfInfo>, GenerateNumbered, (const api::PdfNumberedRequest&),
              (override));
  MOCK_METHOD(base::Result<api::PdfInfoBasic>, PdfInfo, (const api::PdfInfoRequest&), (override));
  MOCK_METHOD(base::Result<api::ImpositionInfo>, InfoImposition, (const api::InfoImpositionReq&),
              (override));
  MOCK_METHOD(base::Result<api::ImposedPageOrderingInfo>, PageOrdering,
              (const api::PageOrderingRequest&), (override));
  MOCK_METHOD(api::ErrorStatusCode, NewError, (const base::Error&), (override));
};

// The imposition record shared by ImposeBody and the page-ordering requests, so those bodies
// decode the same way.
constexpr std::string_view kImposition =
    R"({"nup":4,"variantId":"","pageSize":{"width":210,"height":297},"sheetSize":{"width":420,"height":594},)"
    R"("impositionMode":"booklet","binding":"side","duplex":"long","resizeMode":"usePdfSize"})";

// A valid /impose body; it is also nested inside the /export request.
std::string ImposeBody() {
  return std::string(R"({"filepath":"/in/a.pdf","outputDirBase":"/out","imposition":)") +
         std::string(kImposition) + "}";
}

// A request with no headers and no body, used for GET on resources.
HttpRequest Request(std::string method, std::string target) {
  HttpRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  return request;
}

// body_announced follows whether the body is non-empty, so Post(target, "") models a request with
// no body at all. An empty content_type leaves the header out entirely, which the server reports
// as a media type parse failure.
HttpRequest Post(std::string target, std::string body,
                 std::string content_type = "application/json") {
  HttpRequest request = Request("POST", std::move(target));
  if (!content_type.empty()) request.headers.Add("Content-Type", content_type);
  request.body_announced = !body.empty();
  request.body = std::move(body);
  return request;
}

std::string ErrorMessageBody(std::string_view escaped_text) {
  return "{\"error_message\":\"" + std::string(escaped_text) + "\"}";
}

class ServerTest : public ::testing::Test {
 protected:
  // Each call starts from a fresh response, so headers from one request cannot show up in the next
  // check.
  HttpResponse Serve(const HttpRequest& request) {
    HttpResponse response;
    server_.ServeHTTP(request, response);
    return response;
  }

  // The error handler's answer: the status, a bare JSON content type, one key.
  void ExpectErrorMessage(const HttpResponse& response, int status, std::string_view escaped_text) {
    EXPECT_EQ(response.status, status);
    // Values rather than Get, so a second Content-Type header would also fail the check.
    EXPECT_EQ(response.headers.Values("Content-Type"),
              std::vector<std::string_view>{"application/json"});
    EXPECT_EQ(response.body, ErrorMessageBody(escaped_text));
  }

  ::testing::StrictMock<MockHandler> handler_;
  // server_ keeps a pointer to handler_; handler_ is declared first, so it is built before the
  // server and destroyed after it.
  Server server_{handler_};
};

// Trailing slash, case change, doubled slash, root, escaped slash and extra segment all miss every
// route. The not-found answer comes before the method check, so GET and OPTIONS are also 404.
TEST_F(ServerTest, PathsThatNameNoOperationGetTheNotFoundAnswerWhateverTheMethod) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"POST", "/impose/"},   {"POST", "/Impose"},   {"POST", "//impose"}, {"POST", "/"},
      {"POST", "/impose%2F"}, {"POST", "/impose/x"}, {"GET", "/nothing"},  {"OPTIONS", "/nothing"},
  };
  for (const auto& [method, target] : cases) {
    // A valid Impose body goes with every case, so the 404 shows that the path alone decided the
    // answer.
    HttpRequest request = Post(std::string(target), ImposeBody());
    request.method = method;
    const HttpResponse response = Serve(request);
    EXPECT_EQ(response.status, 404) << method << " " << target;
    EXPECT_EQ(response.body, "404 page not found\n");
    EXPECT_EQ(response.headers.Get("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(response.headers.Get("X-Content-Type-Options"), "nosniff");
  }
}

// The query is dropped, and %69 and %2D decode to i and -, so both targets reach their operations.
// A not-implemented failure yields 501 without needing a result record.
TEST_F(ServerTest, QueryIsIgnoredAndEscapesOfUnreservedCharactersAreDecoded) {
  EXPECT_CALL(handler_, Impose(_)).Times(2).WillRepeatedly(Return(base::Fail(ErrNotImplemented())));
  EXPECT_EQ(Serve(Post("/impose?x=1", ImposeBody())).status, 501);
  EXPECT_EQ(Serve(Post("/%69mpose", ImposeBody())).status, 501);

  EXPECT_CALL(handler_, InfoImposition(_)).WillOnce(Return(base::Fail(ErrNotImplemented())));
  EXPECT_EQ(Serve(Post("/info%2Dimposition", R"({"nup":2,"variantId":""})")).status, 501);
}

// Method matching is exact and case-sensitive, so "post" is refused too. The Handler is never
// called.
TEST_F(ServerTest, OtherMethodsOnAKnownPathGetMethodNotAllowed) {
  for (std::string_view method : {"GET", "PUT", "HEAD", "DELETE", "OPTIONS", "post"}) {
    HttpRequest request = Post("/info", R"({"filepath":"a.pdf"})");
    request.method = method;
    const HttpResponse response = Serve(request);
    EXPECT_EQ(response.status, 405) << method;
    // Comparing all entries proves that Allow: POST is the only header, with no Content-Type.
    EXPECT_EQ(response.headers.entries(), (std::vector<HttpHeaders::Entry>{{"Allow", "POST"}}))
        << method;
    EXPECT_EQ(response.body, "");
  }
}

// The media type is compared without regard to case or parameters, so Application/JSON with a
// charset is accepted and reaches the Handler.
TEST_F(ServerTest, ContentTypeIsParsedAndMustBeJson) {
  EXPECT_CALL(handler_, PdfInfo(Field(&PdfInfoRequest::filepath, "a.pdf")))
      .WillOnce(Return(base::Fail(ErrNotImplemented())));
  EXPECT_EQ(
      Serve(Post("/info", R"({"filepath":"a.pdf"})", "Application/JSON; charset=UTF-8")).status,
      501);

  // Only the bare media type is quoted in the message; any parameters are left out.
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":"a.pdf"})", "text/plain")), 415,
                     "operation PdfInfo: decode request: unexpected Content-Type: text/plain");
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":"a.pdf"})", "text/plain; charset=utf-8")),
                     415, "operation PdfInfo: decode request: unexpected Content-Type: text/plain");
  // A header that cannot be parsed is a 400, not a 415, because no media type was found to
  // compare.
  ExpectErrorMessage(
      Serve(Post("/info", R"({"filepath":"a.pdf"})", "application/")), 400,
      "operation PdfInfo: decode request: parse media type: mime: expected token after slash");
  // The empty content_type makes Post send no Content-Type header at all.
  ExpectErrorMessage(Serve(Post("/impose", ImposeBody(), "")), 400,
                     "operation Impose: decode request: parse media type: mime: no media type");
  ExpectErrorMessage(
      Serve(Post("/impose", ImposeBody(), "application/json; charset")), 400,
      "operation Impose: decode request: parse media type: mime: invalid media parameter");
}

// Only the first Content-Type header is read, so a later correct one does not rescue the request.
TEST_F(ServerTest, OnlyTheFirstContentTypeCounts) {
  HttpRequest request = Post("/info", R"({"filepath":"a.pdf"})", "text/plain");
  request.headers.Add("Content-Type", "application/json");
  ExpectErrorMessage(Serve(request), 415,
                     "operation PdfInfo: decode request: unexpected Content-Type: text/plain");
}

// A body that was never announced and one that was announced but arrived empty are both answered
// "body required".
TEST_F(ServerTest, ABodyIsRequired) {
  ExpectErrorMessage(Serve(Post("/info", "")), 400,
                     "operation PdfInfo: decode request: body required");

  HttpRequest chunked_but_empty = Post("/info", "");
  chunked_but_empty.body_announced = true;
  ExpectErrorMessage(Serve(chunked_but_empty), 400,
                     "operation PdfInfo: decode request: body required");
}

// body_error is checked after body_announced but before the body's emptiness. An announced body
// that failed to read therefore reports its read error, wrapped in the request-decode prefix.
TEST_F(ServerTest, ABodyThatCouldNotBeReadIsAnsweredWithTheReadError) {
  HttpRequest broken = Post("/info", "");
  broken.body_announced = true;
  broken.body_error = base::Error("bad chunk");
  ExpectErrorMessage(Serve(broken), 400, "operation PdfInfo: decode request: bad chunk");

  // The size error is found by payload type through the decode wrapper and gets 413. There is no
  // Retry-After, since only the 503 row adds one.
  HttpRequest too_large = broken;
  too_large.body_error = MakeBodyTooLargeError(1024);
  const HttpResponse too_large_answer = Serve(too_large);
  ExpectErrorMessage(too_large_answer, 413,
                     "operation PdfInfo: decode request: request body larger than 1024 bytes");
  EXPECT_TRUE(too_large_answer.headers.Values("Retry-After").empty());

  // The busy error is the one case that sends Retry-After, with the value 1.
  HttpRequest busy = broken;
  busy.body_error = MakeServerBusyError(2048);
  const HttpResponse busy_answer = Serve(busy);
  ExpectErrorMessage(busy_answer, 503,
                     "operation PdfInfo: decode request: server busy: request bodies in memory at "
                     "their limit of 2048 "
                     "bytes");
  EXPECT_EQ(busy_answer.headers.Values("Retry-After"), std::vector<std::string_view>{"1"});
}

// Trailing spaces, CR, LF and tabs are accepted. A second record or any other byte after the first
// is "unexpected trailing data".
TEST_F(ServerTest, OnlyWhitespaceMayFollowTheRecord) {
  EXPECT_CALL(handler_, PdfInfo(_)).WillOnce(Return(base::Fail(ErrNotImplemented())));
  EXPECT_EQ(Serve(Post("/info", "{\"filepath\":\"a.pdf\"} \r\n\t\n")).status, 501);

  for (std::string_view body :
       {R"({"filepath":"a.pdf"}{"filepath":"b.pdf"})", R"({"filepath":"a.pdf"} x)"}) {
    ExpectErrorMessage(
        Serve(Post("/info", std::string(body))), 400,
        "operation PdfInfo: decode request: decode application/json: unexpected trailing data");
  }
}

TEST_F(ServerTest, DecodingMessagesReachTheClientWithHtmlCharactersEscaped) {
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":5})")), 400,
                     "operation PdfInfo: decode request: decode application/json: decode "
                     "PdfInfoRequest: callback: "
                     "decode field \\\"filepath\\\": unexpected byte 53 '5' at 12");
  ExpectErrorMessage(
      Serve(Post("/info", "<x>")), 400,
      "operation PdfInfo: decode request: decode application/json: decode PdfInfoRequest: "
      "\\\"{\\\" expected: unexpected byte 60 '\\u003c' at 0");
}

// An empty filepath fails PdfInfoRequest's checks, so the answer is 400 and the StrictMock sees no
// call.
TEST_F(ServerTest, CheckedRecordsAreValidatedBeforeTheHandlerSeesThem) {
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":""})")), 400,
                     "operation PdfInfo: decode request: validate: invalid: filepath (string: len "
                     "0 less than minimum 1)");
}

// InfoImposition's request is read without checks, so nup 0 reaches the Handler as sent. The error
// text has no prefix because the Handler's own error is answered as it is.
TEST_F(ServerTest, InfoImpositionRequestsAreNotChecked) {
  EXPECT_CALL(handler_, InfoImposition(testing::AllOf(Field(&InfoImpositionReq::nup, 0),
                                                      Field(&InfoImpositionReq::variantId, ""))))
      .WillOnce(Return(base::Fail(ErrNotImplemented())));
  ExpectErrorMessage(Serve(Post("/info-imposition", R"({"nup":0,"variantId":""})")), 501,
                     "not implemented");
}

// A success carries the charset content type as its only header and compact JSON as its body. The
// < in producer stays as it is, unlike in error messages.
TEST_F(ServerTest, SuccessIsWrittenAsCompactJsonWithCharset) {
  PdfInfoBasic info;
  info.numberPages = 2;
  info.size = {210, 297};
  info.fileSize = 1234;
  info.version = "1.7";
  info.producer = "x<y";
  EXPECT_CALL(handler_, PdfInfo(Field(&PdfInfoRequest::filepath, "/in/a.pdf")))
      .WillOnce(Return(info));
  const HttpResponse response = Serve(Post("/info", R"({"filepath":"/in/a.pdf"})"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers.entries(),
            (std::vector<HttpHeaders::Entry>{{"Content-Type", "application/json; charset=utf-8"}}));
  EXPECT_EQ(
      response.body,
      R"({"numberPages":2,"size":{"width":210,"height":297},"fileSize":1234,"version":"1.7","producer":"x<y"})");
}

// ImposedPageOrderingInfo is encoded as a top-level array, not wrapped in an object.
TEST_F(ServerTest, PageOrderingIsWrittenAsABareArray) {
  EXPECT_CALL(handler_, PageOrdering(Field(&PageOrderingRequest::nPages, 8)))
      .WillOnce(Return(
          ImposedPageOrderingInfo{{{.pageNumber = 8, .isFlipped = true, .isBlank = false}}}));
  const HttpResponse response =
      Serve(Post("/page-ordering",
                 std::string(R"({"nPages":8,"imposition":)") + std::string(kImposition) + "}"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"([{"pageNumber":8,"isFlipped":true,"isBlank":false}])");
}

// Operations with a void result answer 200 with no headers and an empty body, for both export
// routes.
TEST_F(ServerTest, ExportsAnswer200WithoutBodyOrContentType) {
  EXPECT_CALL(handler_, Export(Field(&ExportRequest::filepathOutput, "/out/x.pdf")))
      .WillOnce(Return(base::Result<void>{}));
  const HttpResponse response = Serve(Post(
      "/export", R"({"imposeRequest":)" + ImposeBody() + R"(,"filepathOutput":"/out/x.pdf"})"));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.headers.entries().empty());
  EXPECT_EQ(response.body, "");

  EXPECT_CALL(handler_, ExportNumbered(_)).WillOnce(Return(base::Result<void>{}));
  const HttpResponse numbered = Serve(Post(
      "/export-numbered",
      R"({"filepathOutput":"/out/n.pdf","sheetSize":{"width":420,"height":297},"numSheetSides":2,"overlays":[]})"));
  EXPECT_EQ(numbered.status, 200);
  EXPECT_TRUE(numbered.headers.entries().empty());
  EXPECT_EQ(numbered.body, "");
}

// The failure carries no status and is not "not implemented", so WriteFailure asks NewError. The
// SameAs matcher proves that NewError receives that same error.
TEST_F(ServerTest, AFailureIsTurnedIntoAnErrorRecordByNewError) {
  const base::Error failure =
      base::Error::Wrap(base::Error::Sentinel("pdf info"), base::Error("bad <name> & co"));
  EXPECT_CALL(handler_, Impose(_)).WillOnce(Return(base::Fail(failure)));
  EXPECT_CALL(handler_,
              NewError(testing::Truly([&](const base::Error& e) { return e.SameAs(failure); })))
      .WillOnce(Return(ErrorStatusCode{500, {500, failure.text(), ErrorKind("pdfInfo")}}));
  const HttpResponse response = Serve(Post("/impose", ImposeBody()));
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.headers.Get("Content-Type"), "application/json; charset=utf-8");
  // The Error record's string form leaves <, > and & as they are.
  EXPECT_EQ(response.body,
            R"({"code":500,"message":"pdf info: bad <name> & co","kind":"pdfInfo"})");
}

// The status payload is found beneath the outer label, so NewError is never asked; the StrictMock
// would fail the test otherwise.
TEST_F(ServerTest, AStatusCarriedByTheFailureIsWrittenWithoutAskingNewError) {
  const ErrorStatusCode carried{409, {409, "busy", {}}};
  EXPECT_CALL(handler_, PdfInfo(_))
      .WillOnce(Return(
          base::Fail(base::Error::WrapLabel("outer", base::Error::WithPayload("busy", carried)))));
  const HttpResponse response = Serve(Post("/info", R"({"filepath":"a.pdf"})"));
  EXPECT_EQ(response.status, 409);
  EXPECT_EQ(response.body, R"({"code":409,"message":"busy"})");

  // A carried StatusCode of 0 is written as status 200.
  const ErrorStatusCode zero{0, {0, "odd", {}}};
  EXPECT_CALL(handler_, PdfInfo(_))
      .WillOnce(Return(base::Fail(base::Error::WithPayload("odd", zero))));
  EXPECT_EQ(Serve(Post("/info", R"({"filepath":"a.pdf"})")).status, 200);
}

// base::Is finds ErrNotImplemented beneath the label, so the error handler answers 501 and the
// label's angle brackets are escaped.
TEST_F(ServerTest, NotImplementedAnywhereInTheChainGoesToTheErrorHandler) {
  EXPECT_CALL(handler_, GenerateNumbered(_))
      .WillOnce(Return(base::Fail(base::Error::WrapLabel("numbered <pdf>", ErrNotImplemented()))));
  ExpectErrorMessage(
      Serve(Post(
          "/generate-numbered",
          R"({"outputDirBase":"/out","numberedPages":{"pages":2,"size":{"width":210,"height":297}}})")),
      501, "numbered \\u003cpdf\\u003e: not implemented");
}

// A result that fails Validate falls to the error handler's last row, 500, and its message has no
// operation prefix.
TEST_F(ServerTest, AResultThatFailsItsCheckIsAnInternalError) {
  EXPECT_CALL(handler_, PageOrdering(_)).WillOnce(Return(ImposedPageOrderingInfo{}));
  const HttpResponse absent =
      Serve(Post("/page-ordering",
                 std::string(R"({"nPages":8,"imposition":)") + std::string(kImposition) + "}"));
  ExpectErrorMessage(absent, 500, "validate: nil is invalid value");

  // numberPages is left at 0, below the checked minimum of 1.
  PdfInfoBasic no_pages;
  no_pages.size = {210, 297};
  EXPECT_CALL(handler_, PdfInfo(_)).WillOnce(Return(no_pages));
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":"a.pdf"})")), 500,
                     "validate: invalid: numberPages (int: value 0 less than 1)");
}

// NewError's record is validated too. A kind outside the allowed list sends the failure to the
// error handler as a 500 instead of writing the record.
TEST_F(ServerTest, AnErrorRecordWithAnUnlistedKindIsNotSentAsASuccess) {
  EXPECT_CALL(handler_, PdfInfo(_)).WillOnce(Return(base::Fail(base::Error("x"))));
  EXPECT_CALL(handler_, NewError(_))
      .WillOnce(Return(ErrorStatusCode{500, {500, "x", ErrorKind("bogus")}}));
  ExpectErrorMessage(Serve(Post("/info", R"({"filepath":"a.pdf"})")), 500,
                     "validate: invalid: Response (invalid: kind (invalid value: bogus))");
}

}  // namespace
}  // namespace imposer::api

namespace imposer::api {
namespace {

// A server with two fixed documents and a live one beside the operations.
class ResourceTest : public ServerTest {
 protected:
  // Replaces the base fixture's server with one that has resources. The live lambda captures this,
  // so it reads live_status_ at each call and counts the calls in live_calls_.
  ResourceTest() {
    server_ = Server(handler_, {{"/", "text/html; charset=utf-8", "<p>page</p>", {}},
                                {"/doc.json", "application/json", "{}", {}},
                                {"/live", "text/plain", "", [this] {
                                   return ResourceAnswer{.status = live_status_,
                                                         .body = std::to_string(++live_calls_)};
                                 }}});
  }
  int live_status_ = 200;
  int live_calls_ = 0;
};

// Resource paths drop the query and decode escapes the same way operation paths do, and every
// answer carries nosniff.
TEST_F(ResourceTest, GetAnswersTheDocumentWithItsContentType) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/", "<p>page</p>"}, {"/?x=1", "<p>page</p>"}, {"/doc.json", "{}"}, {"/%64oc.json", "{}"}};
  for (const auto& [target, body] : cases) {
    const HttpResponse response = Serve(Request("GET", std::string(target)));
    EXPECT_EQ(response.status, 200) << target;
    EXPECT_EQ(response.body, body) << target;
    EXPECT_EQ(response.headers.Get("X-Content-Type-Options"), "nosniff");
  }
  EXPECT_EQ(Serve(Request("GET", "/")).headers.Get("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(Serve(Request("GET", "/doc.json")).headers.Get("Content-Type"), "application/json");
}

// The live function runs once per GET and its status is used as given. The refused POST leaves the
// count at 2.
TEST_F(ResourceTest, ALiveResourceIsMadeAtEachRequestWithItsStatus) {
  EXPECT_EQ(Serve(Request("GET", "/live")).body, "1");
  live_status_ = 503;
  const HttpResponse response = Serve(Request("GET", "/live"));
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, "2");
  EXPECT_EQ(response.headers.Get("Content-Type"), "text/plain");
  EXPECT_EQ(Serve(Post("/live", "{}")).status, 405);
  EXPECT_EQ(live_calls_, 2) << "a refused method makes nothing";
}

// Only an exact "GET" is taken. The method check comes before any header is set, so Allow: GET is
// the 405's only header.
TEST_F(ResourceTest, OtherMethodsGetMethodNotAllowedWithGet) {
  for (std::string_view method : {"POST", "PUT", "HEAD", "DELETE", "OPTIONS", "get"}) {
    HttpRequest request = Post("/", "{}");
    request.method = method;
    const HttpResponse response = Serve(request);
    EXPECT_EQ(response.status, 405) << method;
    EXPECT_EQ(response.headers.entries(), (std::vector<HttpHeaders::Entry>{{"Allow", "GET"}}))
        << method;
    EXPECT_EQ(response.body, "");
  }
}

// Near misses of resource paths are 404, and an operation path still takes only POST.
TEST_F(ResourceTest, OtherPathsAndTheOperationsAnswerAsBefore) {
  for (std::string_view target : {"/doc.json/", "//", "/index.html", "/doc.json%2F"})
    EXPECT_EQ(Serve(Request("GET", std::string(target))).status, 404) << target;
  EXPECT_EQ(Serve(Request("GET", "/info")).status, 405);
  EXPECT_CALL(handler_, PdfInfo(Field(&PdfInfoRequest::filepath, "a.pdf")))
      .WillOnce(Return(base::Fail(ErrNotImplemented())));
  EXPECT_EQ(Serve(Post("/info", R"({"filepath":"a.pdf"})")).status, 501);
}

}  // namespace
}  // namespace imposer::api
