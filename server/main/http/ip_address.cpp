/*
 * Converts IP addresses between text and a 16-byte network-order array using inet_pton and
 * inet_ntop. The family is chosen by whether the text contains a colon.
 */
#include "server/main/http/ip_address.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace imposer::server_main {

bool IpAddress::unspecified() const {
  // Only the bytes of the address's family are checked: 4 for IPv4, 16 for IPv6.
  const std::size_t size = ipv6 ? 16 : 4;
  return std::all_of(bytes.begin(), bytes.begin() + size, [](unsigned char b) { return b == 0; });
}

std::string IpAddress::text() const {
  char buffer[INET6_ADDRSTRLEN];
  ::inet_ntop(ipv6 ? AF_INET6 : AF_INET, bytes.data(), buffer, sizeof buffer);
  // Brackets keep the colons of an IPv6 address apart from a port that may follow.
  return ipv6 ? "[" + std::string(buffer) + "]" : std::string(buffer);
}

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  IpAddress address;
  address.ipv6 = text.find(':') != std::string_view::npos;
  if (address.ipv6 && text.size() >= 2 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  // inet_pton wants a terminated string; anything this long is no address.
  char terminated[INET6_ADDRSTRLEN];
  // Text of INET6_ADDRSTRLEN (46) characters or more is refused before copying, which leaves room
  // for the terminator.
  if (text.size() >= sizeof terminated) return std::nullopt;
  std::memcpy(terminated, text.data(), text.size());
  terminated[text.size()] = '\0';
  if (::inet_pton(address.ipv6 ? AF_INET6 : AF_INET, terminated, address.bytes.data()) != 1)
    return std::nullopt;
  return address;
}

IpAddress Ipv4Loopback() { return IpAddress{false, {127, 0, 0, 1}}; }

IpAddress Ipv6Loopback() {
  IpAddress address{true, {}};
  // ::1 is fifteen zero bytes followed by a 1.
  address.bytes[15] = 1;
  return address;
}

}  // namespace imposer::server_main
