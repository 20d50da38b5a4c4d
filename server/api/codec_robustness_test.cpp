// Damaged bodies: every cut and every single-byte change of a realistic
// request either decodes to something that writes back stably, or fails with
// a framed message. Run under the sanitizers, this also shows that no input
// reads out of bounds.
#include <string>

#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "testing/server/codec_bodies.hpp"

namespace imposer::api {
namespace {

const std::string& RealisticBody() {
  static const std::string body = testing::ImposeBody(
      testing::ImpositionWith(
          R"("docOnPageSize":{"width":2.1e2,"height":28.75E1},"overlays":[{"kind":"centerMarks",)"
          R"("svg":"<svg xmlns=\"http://www.w3.org/2000/svg\">\u00e9\uD83D\uDE00\n\t\/</svg>","pageNumber":1}],)"
          R"("unknown":{"a":[null,true,false,1e5,"x"]})"),
      R"("overwrite":true)");
  return body;
}

bool Framed(const std::string& text) {
  return text.starts_with("decode ImposeRequest: ") || text.starts_with("invalid: ") ||
         text == "unexpected trailing data";
}

TEST(DamagedBodies, TheRealisticBodyIsValid) {
  auto request = DecodeJson<ImposeRequest>(RealisticBody());
  ASSERT_TRUE(request) << request.error().text();
  EXPECT_TRUE(Validate(*request));
}

TEST(DamagedBodies, EveryCutFailsAtTheEnd) {
  const std::string& body = RealisticBody();
  for (std::size_t length = 0; length < body.size(); ++length) {
    const std::string cut = body.substr(0, length);  // its own buffer, so reading past it is caught
    auto decoded = DecodeJson<ImposeRequest>(cut);
    ASSERT_FALSE(decoded) << cut;
    const std::string& text = decoded.error().text();
    EXPECT_TRUE(text.ends_with("unexpected EOF") && Framed(text)) << length << ": " << text;
  }
}

TEST(DamagedBodies, EveryByteChangeDecodesStablyOrFailsFramed) {
  const std::string& body = RealisticBody();
  const std::string replacements("\0\"\\{}[],:0e-.\xff\x1f n", 18);
  int decoded_count = 0;
  for (std::size_t at = 0; at < body.size(); ++at) {
    for (char replacement : replacements) {
      std::string damaged = body;
      damaged[at] = replacement;
      auto decoded = DecodeJson<ImposeRequest>(damaged);
      if (!decoded) {
        EXPECT_TRUE(Framed(decoded.error().text())) << damaged << "\n" << decoded.error().text();
        continue;
      }
      ++decoded_count;
      (void)Validate(*decoded);
      const std::string written = EncodeJson(*decoded);
      auto again = DecodeJson<ImposeRequest>(written);
      ASSERT_TRUE(again) << written << "\n" << again.error().text();
      EXPECT_EQ(EncodeJson(*again), written);
    }
  }
  EXPECT_GT(decoded_count, 0);  // some changes (inside strings, digits) still decode
}

}  // namespace
}  // namespace imposer::api
