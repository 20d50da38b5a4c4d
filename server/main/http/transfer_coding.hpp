#pragma once
// How a request's Transfer-Encoding frames its body. The server decodes the
// chunked coding alone; a body whose length cannot be known for sure must not
// be guessed at, or its bytes would be read as the next request.
#include <string_view>
#include <vector>

namespace imposer::server_main {

enum class TransferFraming {
  kNone,            // no Transfer-Encoding: the length, if any, frames the body
  kChunked,         // chunked alone: decoded here
  kUnframed,        // the final coding is not chunked (or chunked twice, or empty): 400
  kNotImplemented,  // chunked last, below a coding this server does not decode: 501
};

// `values` are the Transfer-Encoding field values in order of arrival; the
// codings they list apply in that order, names compared without case.
TransferFraming FramingOf(const std::vector<std::string_view>& values);

}  // namespace imposer::server_main
