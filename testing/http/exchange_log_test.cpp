// The exchange log's reading of what a test sent: the answers it records are
// matched to the requests by this reading, so a request read wrongly would be
// checked against the wrong operation.
#include "testing/http/exchange_log.hpp"

#include <gtest/gtest.h>

namespace imposer::imposer_test {
namespace {

TEST(ExchangeLog, TakesPipelinedRequestsOneByOne) {
  std::string sent =
      BuildRequest("POST", "/info?x=1", {{"Content-Type", "application/json"}}, "{}") +
      BuildRequest("GET", "/docs", {});
  const auto first = TakeRequest(sent);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->method, "POST");
  EXPECT_EQ(first->target, "/info?x=1");
  EXPECT_EQ(first->content_type, "application/json");
  EXPECT_EQ(first->body, "{}");
  const auto second = TakeRequest(sent);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->method, "GET");
  EXPECT_EQ(second->body, "");
  EXPECT_EQ(sent, "");
}

TEST(ExchangeLog, ReadsAChunkedBodyWithItsTrailer) {
  std::string sent =
      "POST /info HTTP/1.1\r\ntransfer-encoding: Chunked\r\n\r\n2;x=y\r\n{\"\r\n1\r\n}\r\n0\r\nA: "
      "b\r\n\r\n";
  const auto request = TakeRequest(sent);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->body, "{\"}");
  EXPECT_EQ(sent, "");
}

TEST(ExchangeLog, RefusesBytesThatAreNoWholeWellFormedRequest) {
  const std::string cases[] = {
      "POST /info HTTP/1.1\r\nContent-Length: 12x\r\n\r\n",
      "POST /info HTTP/1.1\r\nContent-Length: 10\r\n\r\n{}",        // body still to come
      "POST /info HTTP/1.1\r\nContent-Type: application/json\r\n",  // head not ended
      "POST /info HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
      "POST /info HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
      "POST  /info HTTP/1.1\r\n\r\n",
      "POST /info HTTP/2\r\n\r\n",
      "POST /info HTTP/1.1\r\nno colon\r\n\r\n",
  };
  for (const std::string& bytes : cases) {
    std::string sent = bytes;
    EXPECT_FALSE(TakeRequest(sent)) << bytes;
    EXPECT_EQ(sent, "") << bytes;
  }
}

}  // namespace
}  // namespace imposer::imposer_test
