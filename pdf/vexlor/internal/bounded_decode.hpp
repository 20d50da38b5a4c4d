#pragma once
// Decoding a stream within the bounds of decode_budget.hpp.
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>

namespace imposer::vexlor::internal {

// Decodes the stream's data with the generalized filters, appending it to
// `out` when given, and answers how many bytes it decoded to. Throws
// std::length_error past a bound, before the rest is decoded.
std::uint64_t DecodeStream(QPDFObjectHandle stream, std::string* out);

}  // namespace imposer::vexlor::internal
