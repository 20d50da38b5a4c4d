#include "server/imposer/utils/pdf_files/whole_pdf.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/log.hpp"

namespace imposer::utils {
namespace {

// Bytes from an offset: fewer than asked at the end of the file.
using ReadAt = std::function<base::Result<std::string>(std::uint64_t offset, std::size_t length)>;

// Where "startxref", its number and "%%EOF" are looked for; writers put
// them in the last few dozen bytes.
constexpr std::size_t kTailBytes = 1024;
// How much of a cross-reference stream's dictionary is read to find its
// "stream" keyword.
constexpr std::size_t kDictBytes = 8192;
// Subsections of one cross-reference table that are followed to its trailer.
constexpr int kMaxSubsections = 100000;

bool IsWhite(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDelimiter(char c) {
  return IsWhite(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// Reads the token cursor of a small text: white space, digits, keywords.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  void SkipWhite() {
    while (at < text.size() && IsWhite(text[at])) ++at;
  }
  void SkipBlanks() {  // spaces and tabs, not line ends
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  std::optional<std::uint64_t> Number() {
    const std::size_t start = at;
    std::uint64_t value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - start < 15)
      value = value * 10 + static_cast<std::uint64_t>(text[at++] - '0');
    if (at == start || (at < text.size() && IsDigit(text[at]))) return std::nullopt;
    return value;
  }
  bool Keyword(std::string_view word) {
    if (!text.substr(at).starts_with(word)) return false;
    if (at + word.size() < text.size() && !IsDelimiter(text[at + word.size()])) return false;
    at += word.size();
    return true;
  }
  bool LineEnd() {
    if (text.substr(at).starts_with("\r\n")) {
      at += 2;
      return true;
    }
    if (at < text.size() && (text[at] == '\n' || text[at] == '\r')) {
      ++at;
      return true;
    }
    return false;
  }
};

// The offset the last "startxref" names, checked to be followed by "%%EOF"
// and nothing else.
base::Result<std::uint64_t> StartXref(std::uint64_t size, const ReadAt& read) {
  const std::uint64_t tail_at = size > kTailBytes ? size - kTailBytes : 0;
  auto tail = read(tail_at, kTailBytes);
  if (!tail) return base::Fail(tail.error());
  const std::size_t found = tail->rfind("startxref");
  if (found == std::string::npos) return base::Fail("no startxref at its end");
  Cursor cursor{*tail, found + 9};
  cursor.SkipWhite();
  const auto offset = cursor.Number();
  if (!offset) return base::Fail("startxref is followed by no offset");
  cursor.SkipWhite();
  if (!cursor.Keyword("%%EOF")) return base::Fail("startxref is followed by no %%EOF");
  cursor.SkipWhite();
  if (cursor.at != tail->size())
    return base::Fail(fmt::format("{} bytes follow its %%EOF", tail->size() - cursor.at));
  if (*offset >= size)
    return base::Fail(fmt::format("startxref {} lies outside the file of {} bytes", *offset, size));
  return *offset;
}

// A table: "xref", subsections of a "first count" line and count entries of
// 20 bytes, then "trailer", all within the file.
base::Result<void> CheckXrefTable(std::uint64_t size, std::uint64_t at, const ReadAt& read) {
  const auto outside = [&] {
    return base::Fail(fmt::format(
        "the cross-reference table at {} runs past the end of the file of {} bytes", at, size));
  };
  std::uint64_t pos = at + 4;  // past "xref"
  for (int subsection = 0; subsection < kMaxSubsections; ++subsection) {
    if (pos >= size) return outside();
    auto line = read(pos, 64);
    if (!line) return base::Fail(line.error());
    Cursor cursor{*line};
    cursor.SkipWhite();
    if (cursor.Keyword("trailer")) return {};
    const auto first = cursor.Number();
    cursor.SkipBlanks();
    const auto count = first ? cursor.Number() : std::nullopt;
    cursor.SkipBlanks();
    if (!count || !cursor.LineEnd()) {
      if (line->size() < 64) return outside();  // the file ends within the line
      return base::Fail(fmt::format(
          "the cross-reference table at {} has neither a subsection nor trailer at {}", at, pos));
    }
    pos += cursor.at + *count * 20;
  }
  return base::Fail(
      fmt::format("the cross-reference table at {} has over {} subsections", at, kMaxSubsections));
}

// The integer value of `key` in the dictionary text; none when absent or an
// indirect reference.
std::optional<std::uint64_t> DirectInteger(std::string_view dict, std::string_view key) {
  for (std::size_t found = dict.find(key); found != std::string_view::npos;
       found = dict.find(key, found + 1)) {
    Cursor cursor{dict, found + key.size()};
    if (cursor.at < dict.size() && !IsDelimiter(dict[cursor.at])) continue;  // a longer name
    cursor.SkipWhite();
    const auto value = cursor.Number();
    if (!value) return std::nullopt;
    cursor.SkipWhite();
    // "N G R" is a reference, not the value.
    if (cursor.Number()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

bool NamesXrefType(std::string_view dict) {
  for (std::size_t found = dict.find("/Type"); found != std::string_view::npos;
       found = dict.find("/Type", found + 1)) {
    Cursor cursor{dict, found + 5};
    cursor.SkipWhite();
    if (cursor.Keyword("/XRef")) return true;
  }
  return false;
}

// An object "N G obj" whose dictionary says /Type /XRef, whose /Length of
// data and "endstream" lie within the file.
base::Result<void> CheckXrefStream(std::uint64_t size, std::uint64_t at, std::string_view head,
                                   const ReadAt& read) {
  const auto neither = [&] {
    return base::Fail(
        fmt::format("startxref {} points at neither xref nor a cross-reference stream", at));
  };
  Cursor cursor{head};
  if (!cursor.Number()) return neither();
  cursor.SkipWhite();
  if (!cursor.Number()) return neither();
  cursor.SkipWhite();
  if (!cursor.Keyword("obj")) return neither();
  auto dict_bytes = read(at, kDictBytes);
  if (!dict_bytes) return base::Fail(dict_bytes.error());
  const std::string_view text = *dict_bytes;
  const std::size_t stream = text.find("stream", cursor.at);
  if (stream == std::string_view::npos ||
      text.substr(cursor.at, stream - cursor.at).find(">>") == std::string_view::npos) {
    if (text.size() < kDictBytes)
      return base::Fail(fmt::format(
          "the cross-reference stream at {} runs past the end of the file of {} bytes", at, size));
    return base::Fail(
        fmt::format("the object at {} has no stream in its first {} bytes", at, kDictBytes));
  }
  const std::string_view dict = text.substr(cursor.at, stream - cursor.at);
  if (!NamesXrefType(dict)) return neither();
  const auto length = DirectInteger(dict, "/Length");
  if (!length)
    return base::Fail(
        fmt::format("the cross-reference stream at {} has no /Length of its own", at));
  Cursor data{text, stream + 6};
  if (!data.LineEnd()) return neither();
  const std::uint64_t end = at + data.at + *length;
  auto after = read(end, 32);
  if (!after) return base::Fail(after.error());
  Cursor closing{*after};
  closing.SkipWhite();
  if (!closing.Keyword("endstream"))
    return base::Fail(fmt::format(
        "the cross-reference stream at {} does not end with endstream after its {} bytes", at,
        *length));
  return {};
}

base::Result<void> CheckWhole(std::uint64_t size, const ReadAt& read) {
  if (size == 0) return base::Fail("it is empty");
  auto at = StartXref(size, read);
  if (!at) return base::Fail(at.error());
  auto head = read(*at, 32);
  if (!head) return base::Fail(head.error());
  Cursor cursor{*head};
  if (cursor.Keyword("xref")) return CheckXrefTable(size, *at, read);
  return CheckXrefStream(size, *at, *head, read);
}

}  // namespace

base::Result<void> CheckWholePdfSource(const vexlor::SourceFile& source) {
  return CheckWhole(
      static_cast<std::uint64_t>(source.Size()),
      [&source](std::uint64_t offset, std::size_t length) -> base::Result<std::string> {
        std::string bytes(length, '\0');
        auto got = source.ReadAt(static_cast<std::int64_t>(offset), bytes);
        if (!got) return base::Fail(got.error());
        bytes.resize(*got);
        return bytes;
      });
}

base::Result<void> CheckWholePdfBytes(std::string_view bytes) {
  return CheckWholePdfSource(
      *vexlor::SourceFile::InMemory(std::make_shared<const std::string>(bytes), "memory"));
}

base::Result<void> CheckWholePdf(const std::string& path) {
  auto source = vexlor::SourceFile::Open(path);
  if (!source) return base::Fail(source.error());
  return CheckWholePdfSource(**source);
}

bool IsWholeCachedPdf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && CheckWholePdf(path).has_value();
}

bool ReuseCachedPdf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  auto whole = CheckWholePdf(path);
  if (!whole)
    base::LogLine(fmt::format("cache: {} is not a whole PDF ({}); making it again", path,
                              whole.error().text()));
  return whole.has_value();
}

}  // namespace imposer::utils
