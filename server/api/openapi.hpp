#pragma once
// The API's OpenAPI 3.1 description, generated from the operation table, the
// records' field lists, the enumerations' value tables and the error
// handler's statuses: the same descriptions that route, decode, validate and
// encode, so it cannot drift from what the service does.
#include <string>
#include <string_view>

namespace imposer::api {

// The document as indented JSON text ending in a line feed; the same bytes
// every time.
const std::string& OpenApiDocument();

// Compact JSON re-indented with two spaces per level, "key": value, empty
// objects and arrays kept as {} and []. `compact` must be well-formed.
std::string IndentJson(std::string_view compact);

}  // namespace imposer::api
