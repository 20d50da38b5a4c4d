#include "server/main/service/page_icon.hpp"

namespace imposer::server_main {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with each %XX replaced by its byte; a % not followed by two hex
// digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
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
