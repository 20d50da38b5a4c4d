#include "server/main/service/pdf_worker_main.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "base/alongside_job.hpp"
#include "base/log.hpp"
#include "base/memory_bound.hpp"
#include "base/release_later.hpp"
#include "base/work_tally.hpp"
#include "pdf/vexlor/decode_budget.hpp"
#include "server/api/server.hpp"
#include "server/imposer/overlay_budget.hpp"
#include "server/main/service/recovery.hpp"
#include "server/main/service/service.hpp"
#include "server/main/workers/memory_release.hpp"
#include "server/main/workers/pdf_worker_exit.hpp"
#include "server/main/workers/worker_frames.hpp"

namespace imposer::server_main {
namespace {

constexpr int kChannelFd = 3;

// Free memory a worker keeps for its next job; beyond it, the memory a big
// job freed goes back to the system once the job has answered.
constexpr std::size_t kFreeMemoryKeptBetweenJobs = std::size_t{64} << 20;

struct WorkerBounds {
  std::uint64_t memory_bytes = 0;
  std::uint64_t cpu_seconds = 0;
  std::uint64_t stack_bytes = 0;
  std::uint64_t overlay_seconds = 0;
  pid_t server = 0;
};

std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<WorkerBounds> ParseBounds(std::span<const std::string_view> args) {
  if (args.size() != 5) return std::nullopt;
  const auto memory = Number(args[0]), cpu = Number(args[1]), stack = Number(args[2]),
             overlays = Number(args[3]), server = Number(args[4]);
  if (!memory || !cpu || !stack || !overlays || !server) return std::nullopt;
  return WorkerBounds{.memory_bytes = *memory,
                      .cpu_seconds = *cpu,
                      .stack_bytes = *stack,
                      .overlay_seconds = *overlays,
                      .server = static_cast<pid_t>(*server)};
}

// A worker must not outlive its server, whose jobs it alone runs: the kernel
// kills it when the server's thread that started it ends. A server that ended
// before this was asked for has left the worker another parent already.
bool EndsWithServer(pid_t server) {
  return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == server;
}

[[noreturn]] void OutOfMemory() {
  static constexpr char kLine[] = "pdf worker: out of memory\n";
  (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  ::_exit(kWorkerOutOfMemory);
}

// The next job may use `seconds` of processor time beyond what the worker
// has used so far; past it the kernel ends the worker with SIGXCPU.
void BoundProcessorTime(std::uint64_t seconds) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const std::uint64_t used =
      static_cast<std::uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
  rlimit limit{};
  ::getrlimit(RLIMIT_CPU, &limit);
  limit.rlim_cur = used + seconds;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
    limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_CPU, &limit);
}

struct Loop {
  const WorkerBounds* bounds;
  const HttpHandler* handler;
  int status = 0;
};

void* ServeJobs(void* argument) {
  Loop& loop = *static_cast<Loop*>(argument);
  for (;;) {
    auto frame = ReadFrame(kChannelFd);
    if (!frame) {
      if (!base::Is(frame.error(), ErrNoMoreFrames())) {
        base::LogLine(frame.error().text());
        loop.status = 1;
      }
      return nullptr;
    }
    auto request = DecodeRequest(*frame);
    if (!request) {
      base::LogLine(request.error().text());
      loop.status = 1;
      return nullptr;
    }
    frame->clear();
    frame->shrink_to_fit();
    BoundProcessorTime(loop.bounds->cpu_seconds);
    AllowHugePages(true);
    api::HttpResponse response;
    {
      // What the job leaves to give back is given back once it has answered.
      const base::DeferredReleases releases;
      {
        const vexlor::DecodeBudget decoding(vexlor::kMaxDecodedJobBytes);
        const base::JobsSideWork side_work;  // over before the answer
        (*loop.handler)(*request, response);
      }
      // Idle from here on; before the answer, so that whoever it reaches
      // finds the worker idle.
      AllowHugePages(false);
      *request = {};
      if (auto sent = WriteFrame(kChannelFd, EncodeResponse(response, base::TakeWorkTally()));
          !sent) {
        base::LogLine(sent.error().text());
        loop.status = 1;
        return nullptr;
      }
    }
    ReturnFreedMemoryBeyond(kFreeMemoryKeptBetweenJobs);
  }
}

}  // namespace

int RunPdfWorker(std::span<const std::string_view> args) {
  const auto bounds = ParseBounds(args);
  if (!bounds) {
    base::LogLine(
        "pdf worker: usage: --pdf-worker <memory bytes> <cpu seconds> <stack bytes> "
        "<overlay seconds> <server pid>");
    return 2;
  }
  if (!EndsWithServer(bounds->server)) return 1;
  // Nothing of the server's but the channel: its sockets stay with it.
  ::close_range(kChannelFd + 1, ~0U, 0);
  // Stop signals are the server's to act on: it finishes its jobs, then the
  // workers see the end of their input.
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGTERM, SIG_IGN);
  if (base::kMemoryBoundApplies) {
    const rlimit memory{.rlim_cur = bounds->memory_bytes, .rlim_max = bounds->memory_bytes};
    ::setrlimit(RLIMIT_AS, &memory);
  }
  std::set_new_handler(OutOfMemory);
  SetOverlayRenderingBudget(std::chrono::seconds(bounds->overlay_seconds));
  TuneAllocatorForJobs();

  Service service;
  const api::Server server(service);
  const HttpHandler handler =
      WithRecovery([&server](const api::HttpRequest& request, api::HttpResponse& response) {
        server.ServeHTTP(request, response);
      });

  AllowHugePages(false);  // idle until the first job

  // The jobs run on a thread with a stack large enough for deep recursion.
  Loop loop{.bounds = &*bounds, .handler = &handler};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bounds->stack_bytes);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, ServeJobs, &loop);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    base::LogLine(fmt::format("pdf worker: cannot start its thread: {}", strerror(started)));
    return 1;
  }
  pthread_join(thread, nullptr);
  return loop.status;
}

}  // namespace imposer::server_main
