// Request bodies as they arrive: every request record is decoded from the
// input and validated. Besides crashes and sanitizer findings, a record that
// decodes must write back to text that decodes to the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/api/codec.hpp"
#include "server/api/records.hpp"

namespace {

template <class T>
void DecodeValidateWriteBack(std::string_view body) {
  auto decoded = imposer::api::DecodeJson<T>(body);
  if (!decoded) {
    if (decoded.error().text().empty()) __builtin_trap();
    return;
  }
  (void)imposer::api::Validate(*decoded);
  const std::string written = imposer::api::EncodeJson(*decoded);
  auto again = imposer::api::DecodeJson<T>(written);
  if (!again || imposer::api::EncodeJson(*again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  DecodeValidateWriteBack<imposer::api::ImposeRequest>(body);
  DecodeValidateWriteBack<imposer::api::ExportRequest>(body);
  DecodeValidateWriteBack<imposer::api::ExportNumberedRequest>(body);
  DecodeValidateWriteBack<imposer::api::GangRequest>(body);
  DecodeValidateWriteBack<imposer::api::InfoImpositionReq>(body);
  DecodeValidateWriteBack<imposer::api::PageOrderingRequest>(body);
  DecodeValidateWriteBack<imposer::api::PdfInfoRequest>(body);
  DecodeValidateWriteBack<imposer::api::PdfNumberedRequest>(body);
  DecodeValidateWriteBack<imposer::api::PdfInfoBasic>(body);
  return 0;
}
