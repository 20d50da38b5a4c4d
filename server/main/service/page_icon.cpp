#include "server/main/service/page_icon.hpp"

#include "base/hex_digit.hpp"

namespace imposer::server_main {

namespace {

// `text` with each %XX replaced by its byte; a % not followed by two hex
// digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() ? base::HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? base::HexDigitValue(text[i + 2]) : -1;
    if (text[i] == '%' && high >= 0 && low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string LinkedSvgIcon(std::string_view page) {
  constexpr std::string_view kLink = "<link rel=\"icon\" href=\"data:image/svg+xml,";
  const std::size_t link = page.find(kLink);
  if (link == std::string_view::npos) return {};
  const std::size_t start = link + kLink.size();
  const std::size_t end = page.find('"', start);
  if (end == std::string_view::npos) return {};
  return PercentDecoded(page.substr(start, end - start));
}

}  // namespace imposer::server_main
