#pragma once
// PDF version numbers as found in the file header and the catalog.
#include <optional>
#include <string>
#include <string_view>

namespace imposer::vexlor {

struct PdfVersion {
  int major = 1;
  int minor = 0;

  std::string Text() const;  // "1.7", "2.0"
  friend auto operator<=>(const PdfVersion&, const PdfVersion&) = default;
};

// Maximum number of bytes before "%PDF-" that readers accept as leading junk.
inline constexpr std::size_t kHeaderSearchWindow = 1024;

// The version of the "%PDF-x.y" header starting within the first 1024 bytes.
std::optional<PdfVersion> FindHeaderVersion(std::string_view bytes);

// "1.7" or "/1.7" (a catalog /Version name) as a version.
std::optional<PdfVersion> ParseVersion(std::string_view text);

}  // namespace imposer::vexlor
