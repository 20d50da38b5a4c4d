/*
 * Tests that Serve ends a misbehaving worker with an error whose text says why, whose chain holds
 * ErrPdfWorkerEnded, and which keeps the underlying cause.
 */
#include "server/main/workers/pdf_worker_pool.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>

#include "base/os_error.hpp"
#include "server/main/workers/worker_frames.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::server_main {
namespace {

// Workers are shell scripts here, standing in for a worker that misbehaves.
TEST(PdfWorkerPool, AWorkerThatFailsTheJobKeepsWhyInTheChain) {
  struct Case {
    std::string name;
    std::string script;  // runs as the worker; its channel is descriptor 3
    std::string text;
    std::function<bool(const base::Error&)> cause_kept;
  };
  // The first case trips the one-second receive timeout; in the second, the worker sends a frame
  // that is read but cannot be decoded as a response.
  const Case cases[] = {
      {"silent past the wall time", "exec sleep 30", "pdf worker ended: time limit of 1 s exceeded",
       [](const base::Error& err) { return base::HasOsError(err, EAGAIN); }},
      // A frame of three bytes that are no response.
      {"answers nonsense", R"(printf '\003\000\000\000\000\000\000\000abc' >&3; exec sleep 30)",
       "pdf worker ended: pdf worker: malformed response",
       [](const base::Error& err) { return base::Is(err, ErrMalformedFrame()); }},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string worker = dir.Write("worker", "#!/bin/sh\n" + c.script + "\n");
    ASSERT_EQ(::chmod(worker.c_str(), 0700), 0);
    // One worker and a one-second wall time keep the timeout case short, and a new pool for each
    // case starts a fresh worker.
    PdfWorkerPool pool(worker, 1, PdfWorkerLimits{.wall_time = std::chrono::seconds(1)});
    api::HttpRequest request;
    request.method = "POST";
    request.target = "/impose";
    auto answer = pool.Serve(request);
    ASSERT_FALSE(answer) << c.name;
    // The text is the sentinel's followed by the why; the cause's own text is not repeated in it.
    EXPECT_EQ(answer.error().text(), c.text) << c.name;
    EXPECT_TRUE(base::Is(answer.error(), ErrPdfWorkerEnded())) << c.name;
    // The cause is checked by identity or error number, not by its text.
    EXPECT_TRUE(c.cause_kept(answer.error())) << c.name;
  }
}

}  // namespace
}  // namespace imposer::server_main
