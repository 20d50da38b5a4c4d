#include "server/main/cors/origin_policy.hpp"

#include <algorithm>
#include <optional>

#include "server/api/http_message.hpp"
#include "server/main/http/ip_address.hpp"

namespace imposer::server_main {
namespace {

bool IsDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host and an optional ":port"; the host part without the port, or
// nothing when the port is not digits or the host is empty.
std::optional<std::string_view> HostName(std::string_view authority) {
  // npos means there is no port, so substr(0, npos) later takes the whole authority as the name.
  std::size_t port_colon = std::string_view::npos;
  // An IPv6 host holds colons of its own, so the port colon is looked for only right after ']'.
  // For "[::1]:9091", close is 4, port_colon is 5 and the name is "[::1]". "[::1]x" is refused.
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port_colon = close + 1;
    }
  } else {
    // For "::1" the first colon is at 0, so the name is empty and the authority is refused.
    port_colon = authority.find(':');
  }
  const std::string_view name = authority.substr(0, port_colon);
  if (name.empty()) return std::nullopt;
  // A trailing colon leaves an empty port, which IsDigits rejects, so "tool.example:" is refused.
  if (port_colon != std::string_view::npos && !IsDigits(authority.substr(port_colon + 1)))
    return std::nullopt;
  return name;
}

}  // namespace

bool IsOrigin(std::string_view text) {
  const std::size_t separator = text.find("://");
  // A separator at 0 means an empty scheme, as in "://h".
  if (separator == std::string_view::npos || separator == 0) return false;
  const std::string_view scheme = text.substr(0, separator);
  if (!IsAsciiLetter(scheme.front())) return false;
  for (char c : scheme)
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
      return false;
  const std::string_view authority = text.substr(separator + 3);
  // These bytes would start a path, query, fragment or user part, or are spaces and control bytes.
  // None may appear in an origin.
  for (unsigned char c : authority)
    if (c <= ' ' || c == 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
      return false;
  const auto name = HostName(authority);
  if (!name) return false;
  // Brackets hold an IPv6 address and nothing else.
  if (name->starts_with('[')) return ParseIpAddress(*name) && ParseIpAddress(*name)->ipv6;
  return name->find_first_of("[]") == std::string_view::npos;
}

namespace {

bool IsOwnOrigin(std::string_view origin, std::string_view host) {
  constexpr std::string_view kScheme = "http://";
  if (!origin.starts_with(kScheme) || !api::EqualsIgnoreCase(origin.substr(kScheme.size()), host))
    return false;
  const auto name = HostName(host);
  return name && (api::EqualsIgnoreCase(*name, "localhost") || ParseIpAddress(*name));
}

}  // namespace

bool OriginPolicy::MayUseFiles(std::string_view origin, std::string_view host) const {
  if (IsOwnOrigin(origin, host)) return true;
  // The comparison covers the whole string, so a different port or scheme is a different origin.
  return std::ranges::any_of(
      allowed_, [&](const std::string& allowed) { return api::EqualsIgnoreCase(origin, allowed); });
}

}  // namespace imposer::server_main
