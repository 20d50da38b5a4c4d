#pragma once
// A compact JSON writer into one growing buffer: no whitespace, commas put in
// by the writer. Its output forms reach clients verbatim.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace imposer::api {

class JsonWriter {
 public:
  void ObjectStart() { Open('{'); }
  void ObjectEnd() { Close('}'); }
  // Writes `"key":`; the member's value follows.
  void FieldStart(std::string_view key);
  void ArrayStart() { Open('['); }
  void ArrayEnd() { Close(']'); }

  void String(std::string_view value);
  void Int(std::int64_t value);
  void Number(double value);  // NaN and infinities are written as null
  void Bool(bool value);
  // A value that is already JSON text, written as it is.
  void Raw(std::string_view json) {
    BeforeValue();
    out_.append(json);
  }

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue() {
    if (need_comma_) out_.push_back(',');
    need_comma_ = true;
  }
  void Open(char c) {
    BeforeValue();
    out_.push_back(c);
    need_comma_ = false;
  }
  void Close(char c) {
    out_.push_back(c);
    need_comma_ = true;
  }

  std::string out_;
  bool need_comma_ = false;
};

// Appends `value` as a JSON string: `"` and `\` escaped, \n \r \t, other bytes
// below 0x20 as \u00xx, each byte that is not part of well-formed UTF-8 as
// U+FFFD (paths and PDF texts may hold any bytes; the answer is always valid
// UTF-8); every other byte unchanged.
void AppendJsonString(std::string& out, std::string_view value);

// The JSON string for error bodies read by browsers: the escapes above, plus
// < > & as \u003c \u003e \u0026, U+2028 and U+2029 as \u2028 and \u2029, and
// each byte that is not well-formed UTF-8 as the escape \ufffd.
std::string QuoteJsonHtmlSafe(std::string_view value);

}  // namespace imposer::api
