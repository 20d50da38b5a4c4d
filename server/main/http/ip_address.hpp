#pragma once
// IP addresses as the command line and the Host header write them: the
// address the service listens on, and whether a host names an address
// rather than a DNS name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace imposer::server_main {

struct IpAddress {
  bool ipv6 = false;
  std::array<unsigned char, 16> bytes{};  // network order; IPv4 in the first four

  // 0.0.0.0 or ::, every interface.
  bool unspecified() const;
  // "127.0.0.1", or "[::1]" in brackets as in host:port.
  std::string text() const;
  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// A dotted IPv4 address or an IPv6 address, the latter bare or in brackets
// ("::1", "[::1]"); nullopt for anything else (names, ports, zones).
std::optional<IpAddress> ParseIpAddress(std::string_view text);

IpAddress Ipv4Loopback();
IpAddress Ipv6Loopback();

}  // namespace imposer::server_main
