#pragma once
// A record of every answer that tests receive from a real imposer started by
// these helpers, so that a later test can check each one against the OpenAPI
// description. Recording is on when IMPOSER_EXCHANGE_LOG names a folder (CTest
// sets it); each test process appends JSON lines to a file of its own there:
//   {"method":..,"target":..,"contentType":..,"requestBody":..,
//    "status":..,"headers":{lower-case name: value},"body":..}
// with "method" null when the bytes sent were not one whole, well-formed
// request (tests of the HTTP layer send such bytes on purpose).
#include <optional>
#include <string>
#include <string_view>

#include "testing/http/http_client.hpp"

namespace imposer::imposer_test {

// Ports on which an imposer started by ImposerProcess listens.
void MarkServicePort(int port);
void UnmarkServicePort(int port);
// True when recording is on and `port` is a service's.
bool RecordsExchangesWith(int port);

struct SentRequest {
  std::string method;
  std::string target;
  std::string content_type;  // "" when the request had none
  std::string body;
};

// Takes the first request off the front of `sent`: request line, headers and
// a body of Content-Length bytes or in chunks. Gives nullopt, and empties
// `sent`, when the bytes are not one whole, well-formed request.
std::optional<SentRequest> TakeRequest(std::string& sent);

// Appends one exchange to this process's log.
void RecordExchange(const std::optional<SentRequest>& request, const HttpReply& reply);

}  // namespace imposer::imposer_test
