/*
 * Checks ParseCommandLine by comparing its whole output: parsed fields, or exit status and output
 * text. Every refusal and help case must produce exactly kUsage after its message. Any change to a
 * flag's name, order, type label or help in kFlags must therefore be made here too.
 */
#include "server/main/cli/command_line.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

// Each flag is printed as "  -name type", then a line of four spaces, a tab and the help text, in
// the order of kFlags.
constexpr std::string_view kUsage =
    "Usage of imposer:\n"
    "  -allow-origin value\n"
    "    \tan origin (scheme://host[:port]) whose web pages may use the operations that read or "
    "write files, besides the service's own; repeatable\n"
    "  -listen string\n"
    "    \tIP address to listen on, 0.0.0.0 or :: for every interface (default 127.0.0.1 and "
    "::1)\n"
    "  -pdf-cpu-seconds int\n"
    "    \tprocessor time of one PDF job, in seconds (default 300)\n"
    "  -pdf-memory-mib int\n"
    "    \taddress space of a PDF worker, in MiB (default 8192)\n"
    "  -pdf-overlay-seconds int\n"
    "    \ttime to draw the overlays of one request, in seconds (default 60)\n"
    "  -pdf-wall-seconds int\n"
    "    \ttime of one PDF job from hand-off to answer, in seconds (default 600)\n"
    "  -pdf-workers int\n"
    "    \tPDF worker processes (default one per core)\n"
    "  -port int\n"
    "    \tport number (default 9091)\n";

// The vector converts to the span that ParseCommandLine takes, with "imposer" as the program name
// in the usage.
std::variant<CommandLine, CommandLineExit> Parse(std::vector<std::string_view> args) {
  return ParseCommandLine("imposer", args);
}

TEST(CommandLine, PortIsReadInEveryAcceptedSpelling) {
  // 0x1F90 is hexadecimal 8080 and "010" is octal 8. With the flag repeated, the later value wins.
  // A lone "-" ends the flags at once, so the port keeps its default.
  const std::pair<std::vector<std::string_view>, std::int64_t> cases[] = {
      {{}, 9091},
      {{"-port", "8080"}, 8080},
      {{"-port=8080"}, 8080},
      {{"--port", "8080"}, 8080},
      {{"--port=8080"}, 8080},
      {{"-port", "0x1F90"}, 8080},
      {{"-port", "010"}, 8},
      {{"-port", "-5"}, -5},  // a separate value may start with a dash; listening refuses it later
      {{"-port", "1", "-port", "2"}, 2},
      {{"-port", "8080", "serve", "-port", "abc"}, 8080},  // parsing stops at the first non-flag
      {{"-port", "8080", "--", "-port", "abc"}, 8080},
      {{"-", "-port", "abc"}, 9091},
  };
  for (const auto& [args, port] : cases) {
    const auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
        << std::get<CommandLineExit>(parsed).output;
    EXPECT_EQ(std::get<CommandLine>(parsed).port, port);
  }
}

TEST(CommandLine, ListenTakesOneIpAddressAndIsLoopbackWithout) {
  // The address "::" prints as "[::]", so an IPv6 address's text is bracketed. With -listen
  // repeated, the later address wins.
  const std::pair<std::vector<std::string_view>, std::optional<std::string_view>> cases[] = {
      {{}, std::nullopt},
      {{"-listen", "0.0.0.0"}, "0.0.0.0"},
      {{"--listen=::"}, "[::]"},
      {{"-listen", "[::1]"}, "[::1]"},
      {{"-listen", "10.0.0.7", "-listen", "127.0.0.1"}, "127.0.0.1"},
  };
  for (const auto& [args, address] : cases) {
    const auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
        << std::get<CommandLineExit>(parsed).output;
    const auto& listen = std::get<CommandLine>(parsed).listen;
    EXPECT_EQ(listen.has_value(), address.has_value());
    if (listen && address) {
      EXPECT_EQ(listen->text(), *address);
    }
  }
}

TEST(CommandLine, PdfWorkFlagsSetTheBoundsOfEveryJob) {
  // The flags are mixed across all four spellings, and the wall time 0x1e is hexadecimal for 30
  // seconds.
  const auto parsed = Parse({"-pdf-workers", "3", "-pdf-memory-mib", "512", "-pdf-cpu-seconds",
                             "20", "--pdf-wall-seconds=0x1e", "-pdf-overlay-seconds=2"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
      << std::get<CommandLineExit>(parsed).output;
  const CommandLine& line = std::get<CommandLine>(parsed);
  EXPECT_EQ(line.pdf_workers, 3);
  EXPECT_EQ(line.pdf_limits.memory_bytes, std::uint64_t{512} << 20);
  EXPECT_EQ(line.pdf_limits.cpu_time, std::chrono::seconds(20));
  EXPECT_EQ(line.pdf_limits.wall_time, std::chrono::seconds(30));
  EXPECT_EQ(line.pdf_limits.overlay_time, std::chrono::seconds(2));

  const CommandLine defaults = std::get<CommandLine>(Parse({}));
  EXPECT_EQ(defaults.pdf_workers, 0);  // one per core
  // 8 << 30 bytes is the 8192 MiB default the usage names.
  EXPECT_EQ(defaults.pdf_limits.memory_bytes, std::uint64_t{8} << 30);
}

TEST(CommandLine, AllowOriginAddsUpOverRepeatedFlags) {
  // Origins keep the order given and their duplicates, and a bracketed IPv6 host with a port is
  // accepted.
  const auto parsed =
      Parse({"-allow-origin", "https://a.example", "--allow-origin=http://[::1]:3000", "-port", "1",
             "-allow-origin", "https://a.example"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
      << std::get<CommandLineExit>(parsed).output;
  EXPECT_EQ(
      std::get<CommandLine>(parsed).allow_origins,
      (std::vector<std::string>{"https://a.example", "http://[::1]:3000", "https://a.example"}));
  EXPECT_TRUE(std::get<CommandLine>(Parse({})).allow_origins.empty());
}

TEST(CommandLine, HelpPrintsTheUsageAndEndsWithStatusZero) {
  // "--h" and "-help=1" count as help too. The help flag returns before "-port abc" is reached, so
  // the bad port is never refused.
  for (std::string_view flag : {"-h", "-help", "--help", "--h", "-help=1"}) {
    const auto parsed = Parse({flag, "-port", "abc"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed)) << flag;
    EXPECT_EQ(std::get<CommandLineExit>(parsed).status, 0);
    EXPECT_EQ(std::get<CommandLineExit>(parsed).output, kUsage);
  }
}

TEST(CommandLine, ABadCommandLineNamesTheFlagThenPrintsTheUsageWithStatusTwo) {
  // "99999999999999999999" overflows a 64-bit integer, so it is out of range rather than a parse
  // error. "-pdf-wall-seconds -1" takes the dash-led argument as its value and refuses it by
  // range. A listen address with a port and an origin with a trailing slash are both refused.
  const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
      {{"-port", "abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"-port=abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"-port="}, "invalid value \"\" for flag -port: parse error"},
      {{"-port", "99999999999999999999"},
       "invalid value \"99999999999999999999\" for flag -port: value out of range"},
      {{"-port"}, "flag needs an argument: -port"},
      {{"-verbose"}, "flag provided but not defined: -verbose"},
      {{"-Port", "1"}, "flag provided but not defined: -Port"},
      {{"---port", "1"}, "bad flag syntax: ---port"},
      {{"-=1"}, "bad flag syntax: -=1"},
      {{"-listen", "localhost"}, "invalid value \"localhost\" for flag -listen: not an IP address"},
      {{"-listen=127.0.0.1:80"},
       "invalid value \"127.0.0.1:80\" for flag -listen: not an IP address"},
      {{"-listen"}, "flag needs an argument: -listen"},
      {{"-allow-origin", "https://a.example/"},
       "invalid value \"https://a.example/\" for flag -allow-origin: not an origin "
       "(scheme://host[:port])"},
      {{"-allow-origin="},
       "invalid value \"\" for flag -allow-origin: not an origin (scheme://host[:port])"},
      {{"-pdf-workers", "0"}, "invalid value \"0\" for flag -pdf-workers: value out of range"},
      {{"-pdf-memory-mib", "1000001"},
       "invalid value \"1000001\" for flag -pdf-memory-mib: value out of range"},
      {{"-pdf-wall-seconds", "-1"},
       "invalid value \"-1\" for flag -pdf-wall-seconds: value out of range"},
      {{"-pdf-cpu-seconds", "x"}, "invalid value \"x\" for flag -pdf-cpu-seconds: parse error"},
  };
  for (const auto& [args, message] : cases) {
    const auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed)) << message;
    EXPECT_EQ(std::get<CommandLineExit>(parsed).status, 2);
    // The output is the message, a newline, then the full usage.
    EXPECT_EQ(std::get<CommandLineExit>(parsed).output,
              std::string(message) + "\n" + std::string(kUsage));
  }
}

}  // namespace
}  // namespace imposer::server_main
