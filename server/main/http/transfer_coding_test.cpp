/*
 * Checks FramingOf against a table of Transfer-Encoding values and the framing each must give:
 * case and surrounding whitespace, trailing or lone empty elements, parameters, chunked repeated
 * within one value or across values, and chunked placed after another coding.
 */
#include "server/main/http/transfer_coding.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(TransferCoding, TheFinalCodingDecidesHowTheBodyIsFramed) {
  using Values = std::vector<std::string_view>;
  // Each case pairs the field values, in arrival order, with the framing FramingOf must return.
  const std::pair<Values, TransferFraming> cases[] = {
      {{}, TransferFraming::kNone},
      {{"chunked"}, TransferFraming::kChunked},
      {{" Chunked "}, TransferFraming::kChunked},
      {{"chunked,"}, TransferFraming::kChunked},
      {{"gzip"}, TransferFraming::kUnframed},
      {{"identity"}, TransferFraming::kUnframed},
      {{"xchunked"}, TransferFraming::kUnframed},
      {{"chunked;x=1"}, TransferFraming::kUnframed},
      {{"chunked, gzip"}, TransferFraming::kUnframed},
      {{"chunked", "gzip"}, TransferFraming::kUnframed},
      {{""}, TransferFraming::kUnframed},
      {{" , "}, TransferFraming::kUnframed},
      {{"chunked, chunked"}, TransferFraming::kUnframed},
      {{"chunked", "chunked"}, TransferFraming::kUnframed},
      {{"gzip, chunked"}, TransferFraming::kNotImplemented},
      {{"gzip", "chunked"}, TransferFraming::kNotImplemented},
      {{"identity,chunked"}, TransferFraming::kNotImplemented},
  };
  for (const auto& [values, framing] : cases) {
    std::string shown;
    // Each value is bracketed in the failure message, so that empty values and spaces show: " , "
    // appears as "[ , ]".
    for (std::string_view value : values) shown += "[" + std::string(value) + "]";
    EXPECT_EQ(FramingOf(values), framing) << shown;
  }
}

}  // namespace
}  // namespace imposer::server_main
