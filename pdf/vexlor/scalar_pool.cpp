/*
 * Caches QPDF scalar objects by value, so each distinct real text, name or integer is created once
 * and later requests get the same handle.
 */
#include "pdf/vexlor/internal/scalar_pool.hpp"

namespace imposer::vexlor::internal {

QPDFObjectHandle ScalarPool::Real(const std::string& text) {
  // On a miss, operator[] inserts an uninitialised handle, which the next line fills.
  QPDFObjectHandle& found = reals_[text];
  if (!found.isInitialized()) found = QPDFObjectHandle::newReal(text);
  return found;
}

QPDFObjectHandle ScalarPool::Name(const std::string& name) {
  QPDFObjectHandle& found = names_[name];
  if (!found.isInitialized()) found = QPDFObjectHandle::newName(name);
  return found;
}

QPDFObjectHandle ScalarPool::Integer(std::int64_t value) {
  QPDFObjectHandle& found = integers_[value];
  if (!found.isInitialized()) found = QPDFObjectHandle::newInteger(value);
  return found;
}

}  // namespace imposer::vexlor::internal
