#include "server/main/workers/worker_frames.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(WorkerFrames, AResponseCrossesWithItsFailureAsTheChainText) {
  api::HttpResponse failed;
  failed.status = 500;
  failed.headers.Add("Content-Type", "application/json");
  failed.body = R"({"code":500})";
  failed.failure =
      base::Error::WithCause("could not create overlay pdf #0", base::Error("svg: timed out"));
  api::HttpResponse answered;
  answered.body = "{}";

  for (const api::HttpResponse& sent : {failed, answered}) {
    auto got = DecodeResponse(EncodeResponse(sent));
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->status, sent.status);
    EXPECT_EQ(got->headers, sent.headers);
    EXPECT_EQ(got->body, sent.body);
    ASSERT_EQ(got->failure.has_value(), sent.failure.has_value());
    if (sent.failure) {
      EXPECT_EQ(got->failure->text(), "could not create overlay pdf #0 (cause: svg: timed out)");
    }
  }
}

TEST(WorkerFrames, ATruncatedResponseIsRefused) {
  api::HttpResponse failed;
  failed.status = 500;
  failed.failure = base::Error("boom");
  const std::string bytes = EncodeResponse(failed);
  for (std::size_t cut : {bytes.size() - 1, bytes.size() - 4, bytes.size() - 12}) {
    auto got = DecodeResponse(std::string_view(bytes).substr(0, cut));
    ASSERT_FALSE(got) << cut;
    EXPECT_EQ(got.error().text(), "pdf worker: malformed response");
    EXPECT_TRUE(base::Is(got.error(), ErrMalformedFrame()));
  }
}

}  // namespace
}  // namespace imposer::server_main
