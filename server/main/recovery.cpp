#include "server/main/recovery.hpp"

#include <exception>
#include <string>
#include <utility>

#include "base/error.hpp"
#include "server/api/json_writer.hpp"

namespace imposer::server_main {
namespace {

// The message of the exception being handled: what() of a standard
// exception, the text of an error value or of a thrown string.
std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const base::Error& e) {
    return e.text();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text;
  } catch (...) {
    return "unknown exception";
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
      const std::string message = "There was an internal error: " + CurrentExceptionMessage();
      response.headers = outer_headers;
      response.headers.Set("Content-Type", "application/json");
      response.status = 500;
      response.body = "{\"error\":" + api::QuoteJsonHtmlSafe(message) + "}";
    }
  };
}

}  // namespace imposer::server_main
