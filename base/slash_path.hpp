#pragma once
// Paths handled as slash-separated text, whatever the caller sent: joined
// with "/" and cleaned of repeated separators and "." and ".." segments.
#include <initializer_list>
#include <string>
#include <string_view>

namespace imposer::base {

// The non-empty parts joined with "/" and cleaned to the shortest equivalent
// path: repeated slashes become one, "." segments go, ".." removes the
// segment before it (at the root it stays the root; in a relative path with
// nothing before it, it stays). "" when all parts are empty, "." when
// cleaning leaves nothing.
std::string JoinPath(std::initializer_list<std::string_view> parts);

// What precedes the last "/": "." when there is none, "/" for a file at the root.
std::string DirPart(std::string_view path);

}  // namespace imposer::base
