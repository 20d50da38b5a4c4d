#include "server/main/service/health.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(Health, OkUntilDrainingThenUnavailable) {
  Health health;
  EXPECT_EQ(health.Answer().status, 200);
  EXPECT_EQ(health.Answer().body, R"({"status":"ok"})");
  health.BeginDraining();
  EXPECT_EQ(health.Answer().status, 503);
  EXPECT_EQ(health.Answer().body, R"({"status":"draining"})");
}

// A pool whose workers cannot start (the executable is gone) makes the
// service unhealthy: a balancer should send its work elsewhere.
TEST(Health, UnavailableWhileWorkersCannotStart) {
  PdfWorkerPool workers("/nonexistent/imposer", 1, PdfWorkerLimits{});
  Health health(&workers);
  EXPECT_EQ(health.Answer().status, 200);
  api::HttpRequest request;
  request.method = "POST";
  request.target = "/info";
  ASSERT_FALSE(workers.Serve(request));
  EXPECT_EQ(health.Answer().status, 503);
  EXPECT_EQ(health.Answer().body, R"({"status":"pdf workers cannot start"})");
}

}  // namespace
}  // namespace imposer::server_main
