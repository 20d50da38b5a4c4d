#include "server/main/service/recovery.hpp"

#include <exception>
#include <string>
#include <utility>

#include "base/error.hpp"
#include "server/api/json_writer.hpp"

namespace imposer::server_main {
namespace {

// The exception being handled as an error: an error value as it is, else
// the what() of a standard exception or the text of a thrown string.
base::Error CurrentExceptionError() {
  try {
    throw;
  } catch (const std::exception& e) {
    return base::Error(e.what());
  } catch (const base::Error& e) {
    return e;
  } catch (const std::string& text) {
    return base::Error(text);
  } catch (const char* text) {
    return base::Error(text);
  } catch (...) {
    return base::Error("unknown exception");
  }
}

}  // namespace

HttpHandler WithRecovery(HttpHandler next) {
  return [next = std::move(next)](const api::HttpRequest& request, api::HttpResponse& response) {
    const api::HttpHeaders outer_headers = response.headers;
    try {
      next(request, response);
      return;
    } catch (...) {
      base::Error err = CurrentExceptionError();
      const std::string message = "There was an internal error: " + err.text();
      response.headers = outer_headers;
      response.headers.Set("Content-Type", "application/json");
      response.status = 500;
      response.body = "{\"error\":" + api::QuoteJsonHtmlSafe(message) + "}";
      response.failure = std::move(err);
    }
  };
}

}  // namespace imposer::server_main
