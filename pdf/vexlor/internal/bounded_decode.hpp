#pragma once
// Decoding a stream within the bounds of decode_budget.hpp.
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace imposer::vexlor::internal {

// Appends the stream's data, decoded with the generalized filters, to `out`.
// Throws std::length_error past a bound, before the rest is decoded.
void AppendDecodedStream(QPDFObjectHandle stream, std::string& out);

}  // namespace imposer::vexlor::internal
