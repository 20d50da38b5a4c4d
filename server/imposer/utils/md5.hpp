#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: of a file's bytes, of any
// text, and of a value's value text (the names of settings-derived files).
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "server/imposer/utils/value_text.hpp"

namespace imposer::utils {

std::string Md5Hex(std::string_view bytes);

// The digest of the whole file, read in pieces.
base::Result<std::string> HashFileMD5(const std::string& path);

template <class T>
std::string HashMD5(const T& value) {
  return Md5Hex(ValueText(value));
}

}  // namespace imposer::utils
