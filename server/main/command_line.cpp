/*
 * Reads flags up to the first non-flag argument. It accepts -port or --port with a value after '='
 * or in the next argument, and -h or -help for usage. An error returns exit code 2 with a message
 * and the usage text, while help returns 0.
 */
#include "server/main/command_line.hpp"

#include <fmt/format.h>

#include "server/api/literal_quote.hpp"
#include "server/main/int_literal.hpp"

namespace imposer::server_main {

std::string Usage(std::string_view program) {
  return fmt::format("Usage of {}:\n  -port int\n    \tport number (default {})\n", program,
                     kDefaultPort);
}

std::variant<CommandLine, CommandLineExit> ParseCommandLine(
    std::string_view program, std::span<const std::string_view> args) {
  auto bad = [&](std::string message) {
    return CommandLineExit{2, message + "\n" + Usage(program)};
  };
  CommandLine line;
  for (std::size_t i = 0; i < args.size();) {
    const std::string_view arg = args[i];
    // A lone "-" is shorter than two characters, so it counts as a non-flag.
    if (arg.size() < 2 || arg[0] != '-') break;  // the first non-flag ends the flags
    const std::size_t dashes = arg[1] == '-' ? 2 : 1;
    // "--" ends the flags too, and the arguments after it are not read.
    if (arg == "--") break;
    std::string_view name = arg.substr(dashes);
    // Three dashes, or a name starting with '=' such as "-=1", are refused as bad syntax.
    if (name.empty() || name[0] == '-' || name[0] == '=')
      return bad(fmt::format("bad flag syntax: {}", arg));
    ++i;

    std::string_view value;
    bool has_value = false;
    // "-port=" keeps an empty value and does not take the next argument, so it fails as a parse
    // error.
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    if (name != "port") {
      // Help is checked after splitting at '=', so "-help=x" also prints usage with exit code 0.
      if (name == "h" || name == "help") return CommandLineExit{0, Usage(program)};
      return bad(fmt::format("flag provided but not defined: -{}", name));
    }
    if (!has_value) {
      if (i == args.size()) return bad(fmt::format("flag needs an argument: -{}", name));
      value = args[i++];  // the next argument is the value, even when it starts with a dash
    }
    auto port = ParseIntLiteral(value);
    if (!port) {
      const char* reason =
          port.error() == IntLiteralError::kRange ? "value out of range" : "parse error";
      return bad(
          fmt::format("invalid value {} for flag -{}: {}", api::QuoteLiteral(value), name, reason));
    }
    // A repeated -port overwrites the earlier value.
    line.port = *port;
  }
  return line;
}

}  // namespace imposer::server_main
