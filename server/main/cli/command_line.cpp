/*
 * Parses the server's command-line flags into a CommandLine. kFlags holds one entry per flag: its
 * name, a type label, help text, and an apply function that stores the value or returns why it is
 * refused. ParseCommandLine walks the arguments, splits "name=value" or takes the next argument as
 * the value, looks the name up, and applies it. Any refusal becomes exit status 2 with the message
 * followed by Usage. An undefined -h or -help becomes status 0 with Usage alone.
 */
#include "server/main/cli/command_line.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "server/api/literal_quote.hpp"
#include "server/main/cli/int_literal.hpp"
#include "server/main/cors/origin_policy.hpp"

namespace imposer::server_main {
namespace {

// The bounds of PDF work are counts and sizes: integers from 1 up to a
// million, far beyond any sensible setting, so that no product overflows.
template <class Store>
std::optional<std::string> PositiveInt(std::string_view value, Store store) {
  // A literal that is well formed but overflows gives "value out of range"; any other failure
  // gives "parse error".
  const auto number = ParseIntLiteral(value);
  if (!number)
    return number.error() == IntLiteralError::kRange ? "value out of range" : "parse error";
  // Zero is refused, so the pdf-workers value 0 (one per core) can only come from the default. At
  // the upper bound, 1'000'000 MiB shifted by 20 still fits in 64 bits.
  if (*number < 1 || *number > 1'000'000) return "value out of range";
  store(*number);
  return std::nullopt;
}

// Stores a flag's value; the reason it is refused otherwise.
using Apply = std::optional<std::string> (*)(CommandLine&, std::string_view value);

// One entry of kFlags. `type` is only the label Usage prints after the name.
struct Flag {
  std::string_view name;
  std::string_view type;
  std::string_view help;  // with the default, if any
  Apply apply;
};

// In the order the usage lists them: by name.
constexpr Flag kFlags[] = {
    {"allow-origin", "value",
     "an origin (scheme://host[:port]) whose web pages may use the operations that read or "
     "write files, besides the service's own; repeatable",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       // Each accepted origin is appended, so a repeated origin appears twice.
       if (!IsOrigin(value)) return "not an origin (scheme://host[:port])";
       line.allow_origins.emplace_back(value);
       return std::nullopt;
     }},
    {"listen", "string",
     "IP address to listen on, 0.0.0.0 or :: for every interface (default 127.0.0.1 and ::1)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       // On failure `listen` is left empty, and the flag is refused.
       line.listen = ParseIpAddress(value);
       if (!line.listen) return "not an IP address";
       return std::nullopt;
     }},
    {"pdf-cpu-seconds", "int", "processor time of one PDF job, in seconds (default 300)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       return PositiveInt(
           value, [&](std::int64_t n) { line.pdf_limits.cpu_time = std::chrono::seconds(n); });
     }},
    {"pdf-memory-mib", "int", "address space of a PDF worker, in MiB (default 8192)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       return PositiveInt(value, [&](std::int64_t n) {
         // MiB to bytes: 512 becomes 512 << 20 = 536870912.
         line.pdf_limits.memory_bytes = static_cast<std::uint64_t>(n) << 20;
       });
     }},
    {"pdf-overlay-seconds", "int",
     "time to draw the overlays of one request, in seconds (default 60)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       return PositiveInt(
           value, [&](std::int64_t n) { line.pdf_limits.overlay_time = std::chrono::seconds(n); });
     }},
    {"pdf-wall-seconds", "int",
     "time of one PDF job from hand-off to answer, in seconds (default 600)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       return PositiveInt(
           value, [&](std::int64_t n) { line.pdf_limits.wall_time = std::chrono::seconds(n); });
     }},
    {"pdf-workers", "int", "PDF worker processes (default one per core)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       return PositiveInt(value, [&](std::int64_t n) { line.pdf_workers = n; });
     }},
    {"port", "int", "port number (default 9091)",
     [](CommandLine& line, std::string_view value) -> std::optional<std::string> {
       // The port takes any integer literal, negative or zero included; no range check is made
       // here.
       const auto port = ParseIntLiteral(value);
       if (!port)
         return port.error() == IntLiteralError::kRange ? "value out of range" : "parse error";
       line.port = *port;
       return std::nullopt;
     }},
};

}  // namespace

std::string Usage(std::string_view program) {
  std::string usage = fmt::format("Usage of {}:\n", program);
  for (const Flag& flag : kFlags)
    usage += fmt::format("  -{} {}\n    \t{}\n", flag.name, flag.type, flag.help);
  return usage;
}

std::variant<CommandLine, CommandLineExit> ParseCommandLine(
    std::string_view program, std::span<const std::string_view> args) {
  auto bad = [&](std::string message) {
    return CommandLineExit{2, message + "\n" + Usage(program)};
  };
  CommandLine line;
  for (std::size_t i = 0; i < args.size();) {
    const std::string_view arg = args[i];
    // A lone "-" or any argument without a leading dash ends the flags, and it and everything
    // after it are ignored.
    if (arg.size() < 2 || arg[0] != '-') break;  // the first non-flag ends the flags
    const std::size_t dashes = arg[1] == '-' ? 2 : 1;
    // "--" passes the length check above, so it is caught here before it could be read as a flag
    // with an empty name.
    if (arg == "--") break;
    std::string_view name = arg.substr(dashes);
    // After the dashes are stripped, "---port" leaves "-port" and "-=1" leaves "=1", and both are
    // refused.
    if (name.empty() || name[0] == '-' || name[0] == '=')
      return bad(fmt::format("bad flag syntax: {}", arg));
    ++i;

    std::string_view value;
    bool has_value = false;
    // The split is at the first '=', so "-port=" gives an empty value that the flag then refuses
    // as a parse error.
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    // Names match exactly and case-sensitively, so "-Port" is undefined.
    const Flag* flag = std::ranges::find_if(kFlags, [&](const Flag& f) { return f.name == name; });
    if (flag == std::end(kFlags)) {
      // Help is recognised only as an undefined name, and any "=value" after it is ignored.
      if (name == "h" || name == "help") return CommandLineExit{0, Usage(program)};
      return bad(fmt::format("flag provided but not defined: -{}", name));
    }
    if (!has_value) {
      if (i == args.size()) return bad(fmt::format("flag needs an argument: -{}", name));
      value = args[i++];  // the next argument is the value, even when it starts with a dash
    }
    // The refused value is quoted in the message, so an empty value shows as "".
    if (auto refused = flag->apply(line, value))
      return bad(fmt::format("invalid value {} for flag -{}: {}", api::QuoteLiteral(value), name,
                             *refused));
  }
  // Arguments after the flags are not looked at.
  return line;
}

}  // namespace imposer::server_main
