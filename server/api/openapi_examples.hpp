#pragma once
// The API reference's examples: real exchanges with the service, recorded by
// the API examples test into docs/api-examples.json and built in from there.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::api {

// One exchange; request and answer are compact JSON texts, the answer empty
// when there was no body.
struct RecordedExchange {
  std::string operation;  // operation id; for an operation's own example its key
  std::string summary;    // what a further example of an operation shows
  std::string request;
  std::int64_t status = 0;
  std::string answer;
};

struct RecordedExamples {
  std::map<std::string, RecordedExchange, std::less<>> operations;  // by operation id
  // Further requests that work, of operations called in several ways, by
  // the example's name.
  std::map<std::string, RecordedExchange, std::less<>> variants;
  std::map<std::string, RecordedExchange, std::less<>> error_kinds;  // by ErrorKind value
  std::map<std::string, RecordedExchange, std::less<>> refusals;     // by HTTP status
};

// Reads the examples file's JSON text.
base::Result<RecordedExamples> ParseRecordedExamples(std::string_view json);

// The examples built into the executable; empty when the file cannot be read,
// which the API description's tests report.
const RecordedExamples& BuiltInExamples();

}  // namespace imposer::api
