#pragma once
// Scalars of one document, each made once and shared by every array and
// dictionary that holds it. A form's box and matrix, a page's media box and a
// resource's /Type repeat the same few numbers and names thousands of times
// in a big imposition; each QPDF scalar costs some 170 bytes, several times
// what its entry does. Scalars cannot be changed in place through QPDF, so
// sharing them changes nothing that is written. A pooled scalar must stay
// inside containers: made indirect, every holder would refer to it.
#include <cstdint>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <unordered_map>

namespace imposer::vexlor::internal {

class ScalarPool {
 public:
  QPDFObjectHandle Real(const std::string& text);
  QPDFObjectHandle Name(const std::string& name);  // with its leading slash
  QPDFObjectHandle Integer(std::int64_t value);

 private:
  std::unordered_map<std::string, QPDFObjectHandle> reals_;
  std::unordered_map<std::string, QPDFObjectHandle> names_;
  std::unordered_map<std::int64_t, QPDFObjectHandle> integers_;
};

}  // namespace imposer::vexlor::internal
