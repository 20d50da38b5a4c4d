/*
 * Reads the recorded examples file into four maps of exchanges, one per top-level section, keeping
 * each exchange's request and answer as compact JSON text. A json::Reader walks the text. For the
 * request and answer members, the reader's offset before and after Skip marks out the raw value,
 * and CompactJson strips that slice of whitespace outside strings. BuiltInExamples parses the
 * embedded file in its static initialiser, so the parse runs only on the first call. When parsing
 * fails it falls back to empty maps instead of an error.
 */
#include "server/api/openapi_examples.hpp"

#include <utility>

#include "server/api/json_reader.hpp"

namespace imposer::api {

// docs/api-examples.json, built in by the build (cmake/embed_file.cmake).
std::string_view ApiExamplesFile();

namespace {

// The JSON text without whitespace between tokens.
std::string CompactJson(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    // Inside a string every character is kept. A backslash copies the next character with it, so
    // an escaped quote such as the one in "a\"b" does not end the string.
    if (in_string) {
      out.push_back(c);
      if (c == '\\' && i + 1 < json.size()) {
        out.push_back(json[++i]);
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
      out.push_back(c);
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      out.push_back(c);
    }
  }
  return out;
}

// The text of the value the reader stands before, which it steps over.
base::Result<std::string> RawValue(std::string_view json, json::Reader& in) {
  // The offsets before and after Skip bound the value's text, so `json` must be the very text the
  // reader was built on, or the slice would be wrong.
  const std::size_t start = in.offset();
  if (auto skipped = in.Skip(); !skipped) return base::Fail(skipped.error());
  return CompactJson(json.substr(start, in.offset() - start));
}

base::Result<RecordedExchange> ParseExchange(std::string_view json, json::Reader& in,
                                             std::string_view key) {
  RecordedExchange exchange;
  // The section key is the default operation id, which an "operation" member read later overrides;
  // variants and error kinds name their operation that way.
  exchange.operation = std::string(key);
  auto read = in.ReadObject([&](std::string_view member) -> base::Result<void> {
    if (member == "operation") return in.ReadString(exchange.operation);
    if (member == "summary") return in.ReadString(exchange.summary);
    if (member == "status") return in.ReadInt(exchange.status);
    std::string* raw = member == "request"  ? &exchange.request
                       : member == "answer" ? &exchange.answer
                                            : nullptr;
    // Unknown members are stepped over, so extra fields in the file do not fail the parse. A
    // request or answer that is absent stays empty, which for the answer means no body.
    if (raw == nullptr) return in.Skip();
    auto value = RawValue(json, in);
    if (!value) return base::Fail(value.error());
    *raw = std::move(*value);
    return {};
  });
  if (!read) return base::Fail(read.error());
  return exchange;
}

base::Result<void> ParseSection(std::string_view json, json::Reader& in,
                                std::map<std::string, RecordedExchange, std::less<>>& section) {
  return in.ReadObject([&](std::string_view key) -> base::Result<void> {
    auto exchange = ParseExchange(json, in, key);
    if (!exchange) return base::Fail(exchange.error());
    // insert_or_assign lets a key repeated within one section keep the later exchange.
    section.insert_or_assign(std::string(key), std::move(*exchange));
    return {};
  });
}

}  // namespace

base::Result<RecordedExamples> ParseRecordedExamples(std::string_view json) {
  RecordedExamples examples;
  json::Reader in(json);
  auto read = in.ReadObject([&](std::string_view key) -> base::Result<void> {
    if (key == "operations") return ParseSection(json, in, examples.operations);
    if (key == "variants") return ParseSection(json, in, examples.variants);
    if (key == "errorKinds") return ParseSection(json, in, examples.error_kinds);
    if (key == "refusals") return ParseSection(json, in, examples.refusals);
    // Sections other than the four are skipped, so an added section still parses.
    return in.Skip();
  });
  if (!read) return base::Fail(read.error());
  return examples;
}

const RecordedExamples& BuiltInExamples() {
  static const RecordedExamples examples =
      ParseRecordedExamples(ApiExamplesFile()).value_or(RecordedExamples{});
  return examples;
}

}  // namespace imposer::api
