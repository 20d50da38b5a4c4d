#pragma once
// MD5 digests as 32 lower-case hexadecimal digits: of any bytes (a source
// file's, read once), and of a value's value text (the names of
// settings-derived files).
#include <string>
#include <string_view>

#include "server/imposer/utils/digests/value_text.hpp"

namespace imposer::utils {

std::string Md5Hex(std::string_view bytes);

template <class T>
std::string HashMd5(const T& value) {
  return Md5Hex(ValueText(value));
}

}  // namespace imposer::utils
