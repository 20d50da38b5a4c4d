#include "server/imposer/prepress/slug_name.hpp"

#include <vector>

#include "pdf/text/line_pdf.hpp"
#include "pdf/vexlor/win_ansi.hpp"
#include "server/api/utf8.hpp"
#include "server/imposer/prepress/marks.hpp"

namespace imposer::prepress {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The embeddings, overrides and isolates that reorder what follows them
// (U+202A to U+202E, U+2066 to U+2069). A name with them would be drawn in
// one order and read back in another: "invoice\u202Efdp.exe" is drawn
// "invoiceexe.pdf".
bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The characters of `name` as printed, each in UTF-8: a byte that starts
// none is '?', and bidirectional controls are left out.
std::vector<std::string> Characters(std::string_view name) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < name.size();) {
    const api::utf8::Rune rune = api::utf8::Decode(name, at);
    if (!rune.valid())
      characters.push_back("?");
    else if (!IsBidiControl(rune.value))
      characters.emplace_back(name.substr(at, rune.size));
    at += rune.size;
  }
  return characters;
}

// The name of the first `head` and last `tail` of `characters` around an ellipsis.
std::string Shortened(const std::vector<std::string>& characters, std::size_t head,
                      std::size_t tail) {
  std::string text;
  for (std::size_t i = 0; i < head; ++i) text += characters[i];
  text += kEllipsis;
  for (std::size_t i = characters.size() - tail; i < characters.size(); ++i) text += characters[i];
  return text;
}

SlugName Measured(std::string utf8) {
  SlugName name{.utf8 = std::move(utf8)};
  std::string win_ansi;
  for (std::size_t at = 0; at < name.utf8.size();) {
    const api::utf8::Rune rune = api::utf8::Decode(name.utf8, at);
    at += rune.size;
    const std::optional<char> code = vexlor::WinAnsiCode(rune.value);
    if (!code) {
      const text::LineMetrics metrics = text::MeasureLine(name.utf8, kSlugFontSize);
      name.width = metrics.width;
      name.descent = metrics.descent;
      return name;
    }
    win_ansi.push_back(*code);
  }
  name.width =
      vexlor::WinAnsiWidth(*vexlor::FindStandardFont("Helvetica"), win_ansi, kSlugFontSize);
  name.win_ansi = std::move(win_ansi);
  return name;
}

}  // namespace

SlugName MeasureSlugName(std::string_view name) {
  std::string utf8;
  for (const std::string& c : Characters(name)) utf8 += c;
  return Measured(std::move(utf8));
}

SlugName FitSlugName(std::string_view name, double room) {
  SlugName whole = MeasureSlugName(name);
  const std::vector<std::string> characters = Characters(name);
  if (whole.width <= room || characters.empty()) return whole;
  // The most characters kept that fit, found by halving: fewer always fit
  // when more do, give or take a kerning pair.
  std::size_t low = 0, high = characters.size() - 1;
  while (low < high) {
    const std::size_t kept = (low + high + 1) / 2;
    if (Measured(Shortened(characters, (kept + 1) / 2, kept / 2)).width <= room)
      low = kept;
    else
      high = kept - 1;
  }
  return Measured(Shortened(characters, (low + 1) / 2, low / 2));
}

}  // namespace imposer::prepress
