#pragma once
// The log of failed answers: every answer with status 500 leaves one line on
// standard error for the operator, naming the operation, the time the answer
// took and the whole error chain, causes the client's text leaves out
// included:
//
//   operation Impose: 500 after 0.042 s: pdf worker ended: crashed: Segmentation fault
//
// The time runs from the request read whole to the answer made. A status
// that cannot be sent becomes a 500 here and is logged as one. Other statuses
// are the client's to act on and leave no line.
#include <functional>
#include <string_view>

#include "server/main/http/http_handler.hpp"

namespace imposer::server_main {

// Receives one line, without its line feed.
using LogSink = std::function<void(std::string_view line)>;

// `log` defaults to standard error.
HttpHandler WithFailureLog(HttpHandler next, LogSink log = {});

}  // namespace imposer::server_main
