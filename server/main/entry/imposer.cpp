// The imposer process: reads the command line, builds the API server around
// the Service and the public documents, wraps it in the CORS and recovery
// layers and serves on every interface until listening fails.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "base/log.hpp"
#include "server/api/server.hpp"
#include "server/imposer/definitions/catalogue.hpp"
#include "server/imposer/utils/paper_sizes.hpp"
#include "server/main/command_line.hpp"
#include "server/main/handler_chain.hpp"
#include "server/main/http_server.hpp"
#include "server/main/listener.hpp"
#include "server/main/public_documents.hpp"
#include "server/main/service.hpp"

int main(int argc, char** argv) {
  // Fixed tables before anything else: the catalogue and the paper sizes.
  imposer::definitions::Init();
  imposer::utils::RegisterPaperSizes();

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = imposer::server_main::ParseCommandLine(argc > 0 ? argv[0] : "imposer", args);
  if (const auto* exit = std::get_if<imposer::server_main::CommandLineExit>(&parsed)) {
    std::fputs(exit->output.c_str(), stderr);
    return exit->status;
  }
  const std::int64_t port = std::get<imposer::server_main::CommandLine>(parsed).port;

  imposer::server_main::Service service;
  const imposer::api::Server server(service, imposer::api::DefaultServerConfig(),
                                    imposer::server_main::PublicDocuments());
  const imposer::server_main::HttpHandler handler = imposer::server_main::ServerWrappers(server);

  auto listener = imposer::server_main::Listener::Listen(port);
  if (!listener) {
    imposer::base::LogLine(listener.error().text());
    return 1;
  }
  const imposer::base::Error failure =
      imposer::server_main::Serve(*listener, handler, imposer::server_main::HttpServerLimits{});
  imposer::base::LogLine(failure.text());
  // Not a return: detached connection threads may still be using the Service and handler that
  // destructors free.
  std::fflush(stderr);
  std::_Exit(1);
}
