/*
 * Checks the response encoding: status, headers, body and tally come back equal, a failure returns
 * as its chain text, and a payload cut short at several points is refused as malformed.
 */
#include "server/main/workers/worker_frames.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(WorkerFrames, AResponseCrossesWithItsFailureAsTheChainTextAndItsTally) {
  api::HttpResponse failed;
  failed.status = 500;
  failed.headers.Add("Content-Type", "application/json");
  failed.body = R"({"code":500})";
  failed.failure =
      base::Error::WithCause("could not create overlay pdf #0", base::Error("svg: timed out"));
  api::HttpResponse answered;
  answered.body = "{}";

  const base::WorkTally tally{.cache_hits = 1, .cache_misses = 2, .bytes_written = 1 << 20};

  // Both a response with headers and a failure and one with only a body cross with the same tally.
  for (const api::HttpResponse& sent : {failed, answered}) {
    auto got = DecodeResponse(EncodeResponse(sent, tally));
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->response.status, sent.status);
    EXPECT_EQ(got->response.headers, sent.headers);
    EXPECT_EQ(got->response.body, sent.body);
    EXPECT_EQ(got->tally, tally);
    ASSERT_EQ(got->response.failure.has_value(), sent.failure.has_value());
    if (sent.failure) {
      EXPECT_EQ(got->response.failure->text(),
                "could not create overlay pdf #0 (cause: svg: timed out)");
    }
  }
}

TEST(WorkerFrames, ATruncatedResponseIsRefused) {
  api::HttpResponse failed;
  failed.status = 500;
  failed.failure = base::Error("boom");
  // The payload ends with the failure field and then the tally's three eight-byte numbers. Cuts of
  // 1, 4 and 12 bytes end inside the last two numbers, and a cut of 30 reaches past the tally's 24
  // bytes into the failure field.
  const std::string bytes = EncodeResponse(failed);
  for (std::size_t cut :
       {bytes.size() - 1, bytes.size() - 4, bytes.size() - 12, bytes.size() - 30}) {
    auto got = DecodeResponse(std::string_view(bytes).substr(0, cut));
    ASSERT_FALSE(got) << cut;
    EXPECT_EQ(got.error().text(), "pdf worker: malformed response");
    EXPECT_TRUE(base::Is(got.error(), ErrMalformedFrame()));
  }
}

}  // namespace
}  // namespace imposer::server_main
