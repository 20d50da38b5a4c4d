#pragma once
// OpenSSL refusing MD5 as a FIPS configuration does, for tests of what a
// digest's failure becomes.
#include <openssl/evp.h>

namespace imposer::testing {

// While it lives, the process's default OpenSSL library context fetches only
// algorithms of the property "fips=yes", which MD5 is not.
class RefusedMd5 {
 public:
  RefusedMd5() { EVP_set_default_properties(nullptr, "fips=yes"); }
  ~RefusedMd5() { EVP_set_default_properties(nullptr, ""); }
  RefusedMd5(const RefusedMd5&) = delete;
  RefusedMd5& operator=(const RefusedMd5&) = delete;
};

// The reason OpenSSL gives for an algorithm it has no implementation for.
inline constexpr const char* kUnsupported = "digital envelope routines::unsupported";

}  // namespace imposer::testing
