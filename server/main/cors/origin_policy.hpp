#pragma once
// Which web pages may call the operations that read or write files: those
// served by the service itself and those of origins allowed on the command
// line. A request without an Origin header comes from no web page (curl, a
// script, another server) and is no concern of this policy.
#include <string>
#include <string_view>
#include <vector>

namespace imposer::server_main {

// "scheme://host" with an optional ":port", as browsers write the Origin
// header: a scheme of letters, digits, "+", "-" and "." that starts with a
// letter, then a host (a name, an IPv4 address or an IPv6 address in
// brackets) and nothing after the port: no path, not even "/".
bool IsOrigin(std::string_view text);

class OriginPolicy {
 public:
  // `allowed` are origins as IsOrigin takes them.
  explicit OriginPolicy(std::vector<std::string> allowed = {}) : allowed_(std::move(allowed)) {}

  // The service's own origin or an allowed one. The own origin is the one a
  // browser reached it through at `host` (the request's Host header):
  // "http://" and the host, compared without regard to case, where the host
  // is "localhost" or an IP address. A host that is some other DNS name may
  // be a web site's name pointed at this machine, so it does not count.
  bool MayUseFiles(std::string_view origin, std::string_view host) const;

 private:
  std::vector<std::string> allowed_;
};

}  // namespace imposer::server_main
