#pragma once
// Shared by the codec tests: bodies of valid requests and error texts.
#include <string>
#include <string_view>

#include "server/api/codec.hpp"

namespace imposer::testing {

inline const std::string kImposition =
    R"({"nup":4,"variantId":"v1","pageSize":{"width":210,"height":297},"sheetSize":{"width":640,"height":450},)"
    R"("impositionMode":"booklet","binding":"side","duplex":"long","resizeMode":"usePdfSize"})";

// An ImposeRequest body with `imposition` and, when given, more members.
inline std::string ImposeBody(std::string_view imposition = kImposition,
                              std::string_view more = "") {
  std::string body = R"({"filepath":"in.pdf","outputDirBase":"out","imposition":)";
  body += imposition;
  if (!more.empty()) body += ",";
  body += more;
  return body + "}";
}

// `kImposition` with its closing brace replaced by more members.
inline std::string ImpositionWith(std::string_view more) {
  return kImposition.substr(0, kImposition.size() - 1) + "," + std::string(more) + "}";
}

// `imposition` (as `kImposition` writes it) in `mode` instead of booklet.
inline std::string InMode(std::string imposition, std::string_view mode) {
  imposition.replace(imposition.find("\"booklet\""), 9, "\"" + std::string(mode) + "\"");
  return imposition;
}

// What decoding and then validating an ImposeRequest `body` says: "ok" or
// the first failure.
template <class T = api::ImposeRequest>
std::string DecodeAndValidate(const std::string& body) {
  auto request = api::DecodeJson<T>(body);
  if (!request) return request.error().text();
  auto valid = api::Validate(*request);
  return valid ? "ok" : valid.error().text();
}

template <class T>
std::string DecodeText(std::string_view body) {
  auto decoded = api::DecodeJson<T>(body);
  return decoded ? "ok" : decoded.error().text();
}

template <class T>
std::string ValidateText(const T& value) {
  auto checked = api::Validate(value);
  return checked ? "ok" : checked.error().text();
}

}  // namespace imposer::testing
