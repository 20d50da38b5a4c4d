#pragma once
// The path a request target is routed by.
#include <optional>
#include <string>
#include <string_view>

namespace imposer::api {

// The path of `target` (origin form "/a?b", or absolute form
// "http://host/a?b") without its query, with escapes of unreserved characters
// (letters, digits, "-", ".", "_", "~") decoded. Empty when the path holds an
// escape of any other character, such as %2F, or a malformed escape: such a
// path names no route.
std::optional<std::string> RoutePath(std::string_view target);

struct OperationInfo;
// The operation `target` routes to by its path, or nullptr.
const OperationInfo* RoutedOperation(std::string_view target);

}  // namespace imposer::api
