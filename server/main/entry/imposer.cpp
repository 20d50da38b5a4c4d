// The imposer process: reads the command line, builds the API server around
// the Service and the public documents, wraps it in the CORS and recovery
// layers and serves on loopback (or the address of -listen) until listening
// fails or SIGTERM (or SIGINT) asks it to stop.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/log.hpp"
#include "server/api/server.hpp"
#include "server/imposer/definitions/catalogue.hpp"
#include "server/main/cli/command_line.hpp"
#include "server/main/entry/huge_page_heap.hpp"
#include "server/main/http/descriptor_limit.hpp"
#include "server/main/http/http_server.hpp"
#include "server/main/http/listener.hpp"
#include "server/main/metrics/service_metrics.hpp"
#include "server/main/service/handler_chain.hpp"
#include "server/main/service/health.hpp"
#include "server/main/service/pdf_worker_main.hpp"
#include "server/main/service/public_documents.hpp"
#include "server/main/service/service.hpp"
#include "server/main/workers/memory_release.hpp"
#include "server/main/workers/pdf_worker_pool.hpp"

namespace {

// Ends the process without running destructors: the thread that waits for
// signals may still use the server.
[[noreturn]] void End(int status) {
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  imposer::server_main::TuneAllocatorForServing();
  imposer::server_main::RaiseDescriptorLimit();
  // The fixed catalogue before anything else.
  (void)imposer::definitions::Catalogue();

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == imposer::server_main::kPdfWorkerFlag) {
    imposer::server_main::MapHeapWithHugePages();
    return imposer::server_main::RunPdfWorker(std::span(args).subspan(1));
  }
  const auto parsed = imposer::server_main::ParseCommandLine(argc > 0 ? argv[0] : "imposer", args);
  if (const auto* exit = std::get_if<imposer::server_main::CommandLineExit>(&parsed)) {
    std::fputs(exit->output.c_str(), stderr);
    return exit->status;
  }
  const auto& command_line = std::get<imposer::server_main::CommandLine>(parsed);

  auto listener = imposer::server_main::Listener::Listen(command_line.listen, command_line.port);
  if (!listener) {
    imposer::base::LogLine(listener.error().text());
    return 1;
  }

  // Stop signals are taken by one thread with sigwait; every thread started
  // from here on inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // PDF work runs in worker processes of this same executable, as many as
  // the threads that hand the jobs over (one per core unless -pdf-workers):
  // a job waits for a worker in the queue of those threads.
  const std::size_t worker_count = command_line.pdf_workers > 0
                                       ? static_cast<std::size_t>(command_line.pdf_workers)
                                       : std::max(1u, std::thread::hardware_concurrency());
  imposer::server_main::ServiceMetrics metrics;
  imposer::server_main::PdfWorkerPool workers("/proc/self/exe", worker_count,
                                              command_line.pdf_limits, &metrics);
  imposer::server_main::Health health(&workers);
  imposer::server_main::Service service;
  const imposer::api::Server api_server(service,
                                        imposer::server_main::PublicDocuments(&health, &metrics));
  imposer::server_main::HttpServer http_server(
      imposer::server_main::ServerWrappers(
          api_server, imposer::server_main::OriginPolicy(command_line.allow_origins), &workers,
          &metrics),
      imposer::server_main::HttpServerLimits{},
      imposer::server_main::HttpServerThreads{.pdf = worker_count}, &metrics);
  std::thread([&http_server, &health, stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    health.BeginDraining();
    http_server.Stop();
  }).detach();

  imposer::base::LogLine(fmt::format("listening on {}", listener->address()));
  const auto served = http_server.Serve(*listener);
  if (!served) {
    imposer::base::LogLine(served.error().text());
    End(1);
  }
  End(0);
}
