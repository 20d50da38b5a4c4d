/*
 * Exercises IsOrigin on accepted and refused texts, the own-origin rule of MayUseFiles, and
 * matching against an allowed list, with each failing case printed beside its expectation.
 */
#include "server/main/cors/origin_policy.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(OriginPolicy, OriginsAreSchemeHostAndPortWithNothingAfter) {
  for (std::string_view origin :
       {"https://tool.example", "http://127.0.0.1:9091", "http://[::1]:9091", "app+x.y-z://h",
        "HTTPS://Tool.Example:443", "http://localhost"})
    EXPECT_TRUE(IsOrigin(origin)) << origin;
  for (std::string_view text :
       {"", "tool.example", "https://", "https://tool.example/", "https://tool.example/app",
        "https://tool.example?x", "https://tool.example#x", "https://user@tool.example",
        "https://tool.example:", "https://tool.example:x", "https://:80", "1http://h", "ht tp://h",
        "https://tool example", "http://[::1", "http://[nope]:1", "http://::1", "null", "*"})
    EXPECT_FALSE(IsOrigin(text)) << text;
}

TEST(OriginPolicy, TheOwnOriginIsHttpAndTheHostWhenTheHostIsAnAddressOrLocalhost) {
  const std::pair<std::string_view, std::string_view> own[] = {
      {"http://127.0.0.1:9091", "127.0.0.1:9091"}, {"http://localhost:9091", "localhost:9091"},
      {"http://[::1]:9091", "[::1]:9091"},         {"http://10.0.0.7", "10.0.0.7"},
      {"http://LocalHost:1", "localhost:1"},
  };
  for (const auto& [origin, host] : own)
    EXPECT_TRUE(OriginPolicy().MayUseFiles(origin, host)) << origin;
  // The cases cover a port mismatch, an https scheme, an empty Host, a DNS name, the shorthand
  // "127.1", an unclosed bracket and an empty host.
  const std::pair<std::string_view, std::string_view> other[] = {
      {"http://127.0.0.1:9091", "127.0.0.1:9092"},
      {"https://127.0.0.1:9091", "127.0.0.1:9091"},
      {"http://127.0.0.1:9091", ""},
      {"http://evil.example:9091", "evil.example:9091"},
      {"http://localhost.evil.example", "localhost.evil.example"},
      {"http://127.1:9091", "127.1:9091"},
      {"http://[::1]", "[::1"},
      {"http://", ""},
  };
  for (const auto& [origin, host] : other)
    EXPECT_FALSE(OriginPolicy().MayUseFiles(origin, host)) << origin;
}

TEST(OriginPolicy, AllowedOriginsCompareWithoutRegardToCase) {
  // An empty list stays empty.
  const OriginPolicy policy({"https://tool.example", "http://127.0.0.1:3000"});
  EXPECT_TRUE(policy.MayUseFiles("https://tool.example", "127.0.0.1:9091"));
  EXPECT_TRUE(policy.MayUseFiles("HTTPS://TOOL.EXAMPLE", "127.0.0.1:9091"));
  EXPECT_TRUE(policy.MayUseFiles("http://127.0.0.1:3000", "127.0.0.1:9091"));
  // The service's own origin is still accepted when an allowed list is given.
  EXPECT_TRUE(policy.MayUseFiles("http://127.0.0.1:9091", "127.0.0.1:9091"));
  // An allowed origin must match exactly: an added port is a different origin.
  EXPECT_FALSE(policy.MayUseFiles("https://tool.example:8443", "127.0.0.1:9091"));
  EXPECT_FALSE(policy.MayUseFiles("http://tool.example", "127.0.0.1:9091"));
  EXPECT_FALSE(OriginPolicy().MayUseFiles("https://tool.example", "127.0.0.1:9091"));
}

}  // namespace
}  // namespace imposer::server_main
