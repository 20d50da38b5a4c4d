/*
 * Checks that ParseIpAddress accepts IPv4 and IPv6 forms and writes them back with bracketed,
 * lowercase IPv6 text. It also checks that names, ports, zones and shortened IPv4 forms are
 * refused.
 */
#include "server/main/http/ip_address.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(IpAddress, ReadsIpv4AndIpv6AddressesAndWritesThemAsInHostAndPort) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"::", "[::]"},
      {"[::1]", "[::1]"},
      {"::ffff:1.2.3.4", "[::ffff:1.2.3.4]"},
      {"FE80::1", "[fe80::1]"},
  };
  for (const auto& [text, written] : cases) {
    const auto address = ParseIpAddress(text);
    ASSERT_TRUE(address) << text;
    EXPECT_EQ(address->text(), written);
  }
  // Parsing the loopback text gives the same bytes as the two loopback constructors.
  EXPECT_EQ(ParseIpAddress("127.0.0.1"), Ipv4Loopback());
  EXPECT_EQ(ParseIpAddress("::1"), Ipv6Loopback());
  EXPECT_TRUE(ParseIpAddress("::")->unspecified());
  EXPECT_TRUE(ParseIpAddress("0.0.0.0")->unspecified());
  EXPECT_FALSE(Ipv4Loopback().unspecified());
}

TEST(IpAddress, RefusesNamesPortsAndPartialForms) {
  for (std::string_view text : {"", "localhost", "127.0.0.1:80", "[::1]:80", "127.1", "1.2.3.256",
                                "[127.0.0.1]", "::1]", "[::1", "fe80::1%eth0", " 127.0.0.1",
                                "0x7f.0.0.1", "1111:2222:3333:4444:5555:6666:7777:8888:9999"})
    EXPECT_FALSE(ParseIpAddress(text)) << text;
}

}  // namespace
}  // namespace imposer::server_main
