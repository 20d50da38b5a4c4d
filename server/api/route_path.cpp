/*
 * Turns a request target into the path it is routed by. The query is cut off, an absolute-form
 * target is reduced to its path, and percent escapes are decoded only when they stand for
 * unreserved characters. RoutedOperation passes the result to FindOperation.
 */
#include "server/api/route_path.hpp"

#include "base/hex_digit.hpp"
#include "server/api/operations.hpp"

namespace imposer::api {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The path part of an absolute-form target, "scheme://authority/path".
std::string_view PathOfAbsoluteForm(std::string_view target) {
  const std::size_t scheme_end = target.find("://");
  // Without "://", or with an empty scheme, the target is not in absolute form; the empty result
  // makes RoutePath refuse it, as it does for "*".
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const std::size_t path_start = target.find('/', scheme_end + 3);
  return path_start == std::string_view::npos ? std::string_view{} : target.substr(path_start);
}

}  // namespace

std::optional<std::string> RoutePath(std::string_view target) {
  std::string_view raw = target.substr(0, target.find('?'));
  if (raw.empty() || raw.front() != '/') raw = PathOfAbsoluteForm(raw);
  if (raw.empty()) return std::nullopt;

  std::string path;
  path.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      path += raw[i];
      continue;
    }
    // An escape needs two more characters: in "/impose%4" the '%' is at index 7 of 9, so 7 + 2 >=
    // 9 refuses it.
    if (i + 2 >= raw.size()) return std::nullopt;
    const int high = base::HexDigitValue(raw[i + 1]);
    const int low = base::HexDigitValue(raw[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char decoded = static_cast<char>(high * 16 + low);
    // A decoded "/" would change where segments split, so "/impose%2F" gives no path instead of
    // "/impose/".
    if (!IsUnreserved(decoded)) return std::nullopt;
    path += decoded;
    i += 2;
  }
  return path;
}

const OperationInfo* RoutedOperation(std::string_view target) {
  const auto path = RoutePath(target);
  return path ? FindOperation(*path) : nullptr;
}

}  // namespace imposer::api
