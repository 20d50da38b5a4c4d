#include "server/api/codec.hpp"
#include "server/api/records.hpp"

namespace imposer::api {

// Written as JSON and read back, so the basic record takes exactly the shared
// keys, optional ones only when present.
base::Result<PdfInfoBasic> PdfInfo::ToBasic() const {
  return DecodeJson<PdfInfoBasic>(EncodeJson(*this));
}

}  // namespace imposer::api
