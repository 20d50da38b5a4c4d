#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: of any bytes (a source
// file's, read once), and of a value's value text (the names of
// settings-derived files).
#include <memory>
#include <string>
#include <string_view>

#include "server/imposer/utils/digests/value_text.hpp"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace imposer::utils {

// A digest taken over bytes given in pieces.
class Md5 {
 public:
  Md5();
  void Update(std::string_view bytes);
  std::string HexDigest();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

std::string Md5Hex(std::string_view bytes);

template <class T>
std::string HashMd5(const T& value) {
  return Md5Hex(ValueText(value));
}

}  // namespace imposer::utils
