#include "server/imposer/utils/digests/md5.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace imposer::utils {
namespace {

// "md5: <step>: " and the reason OpenSSL queued first on this thread, such
// as "error:0308010C:digital envelope routines::unsupported" when MD5 is
// refused; the queue is emptied, so no later call reads a stale reason.
base::Error OpenSslError(std::string_view step) {
  std::string text = "md5: ";
  text += step;
  text += ": ";
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += reason;
  } else {
    text += "unknown failure";
  }
  ERR_clear_error();
  return base::Error(std::move(text));
}

}  // namespace

base::Result<Md5> Md5::Start() {
  Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context) return base::Fail(OpenSslError("start"));
  if (EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
    return base::Fail(OpenSslError("start"));
  return Md5(std::move(context));
}

base::Result<void> Md5::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1)
    return base::Fail(OpenSslError("update"));
  return {};
}

base::Result<std::string> Md5::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1)
    return base::Fail(OpenSslError("finish"));
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0xf];
  }
  return hex;
}

base::Result<std::string> Md5Hex(std::string_view bytes) {
  auto md5 = Md5::Start();
  if (!md5) return base::Fail(md5.error());
  if (auto updated = md5->Update(bytes); !updated) return base::Fail(updated.error());
  return md5->HexDigest();
}

}  // namespace imposer::utils
