#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: of any bytes (a source
// file's, read once), and of a value's value text (the names of
// settings-derived files). OpenSSL may refuse MD5 (a FIPS configuration
// does): each step fails then with "md5: <step>: <OpenSSL's reason>".
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "server/imposer/utils/digests/value_text.hpp"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace imposer::utils {

// A digest taken over bytes given in pieces.
class Md5 {
 public:
  static base::Result<Md5> Start();
  base::Result<void> Update(std::string_view bytes);
  // The digest of every byte given; the digest is then done.
  base::Result<std::string> HexDigest();

 private:
  using Context = std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)>;
  explicit Md5(Context context) : context_(std::move(context)) {}
  Context context_;
};

base::Result<std::string> Md5Hex(std::string_view bytes);

template <class T>
base::Result<std::string> HashMd5(const T& value) {
  return Md5Hex(ValueText(value));
}

}  // namespace imposer::utils
