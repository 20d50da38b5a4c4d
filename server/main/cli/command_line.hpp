#pragma once
// The command line: the flags `port`, `listen`, `allow-origin` and the
// bounds of PDF work (`pdf-workers`, `pdf-memory-mib`, `pdf-cpu-seconds`,
// `pdf-overlay-seconds`, `pdf-wall-seconds`).
//
// A flag is written -port 8080, -port=8080, --port 8080 or --port=8080; the
// port is an integer literal (see int_literal.hpp). Parsing stops at the
// first argument that is not a flag (or after "--"); the rest is ignored. A
// flag given twice takes the later value, except `allow-origin`, whose values
// add up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/main/http/ip_address.hpp"
#include "server/main/workers/pdf_worker_limits.hpp"

namespace imposer::server_main {

inline constexpr std::int64_t kDefaultPort = 9091;

struct CommandLine {
  std::int64_t port = kDefaultPort;
  // Unset: loopback, 127.0.0.1 and ::1.
  std::optional<IpAddress> listen;
  // Origins whose web pages may use the operations that read or write files.
  std::vector<std::string> allow_origins;
  // The bounds of every PDF job, and how many run at once (0: one per core).
  PdfWorkerLimits pdf_limits;
  std::int64_t pdf_workers = 0;
};

// The process ends before serving: with status 2 for a bad command line
// (message naming the flag, then the usage) or 0 after -h, -help or --help
// (the usage alone). `output` goes to standard error.
struct CommandLineExit {
  int status;
  std::string output;
};

// "Usage of <program>:" and one entry per flag with its type, help text and default.
std::string Usage(std::string_view program);

// `args` excludes the program name.
std::variant<CommandLine, CommandLineExit> ParseCommandLine(std::string_view program,
                                                            std::span<const std::string_view> args);

}  // namespace imposer::server_main
