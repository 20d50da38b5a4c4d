#pragma once
// QPDF's input from a SourceFile, a file on disk or bytes in memory, read
// through a window of a few dozen kilobytes; larger reads (stream data) go
// straight to the reader's buffer. It answers exactly as QPDF's own input
// over the same bytes held in memory, so a document reads the same from
// either. One per document: the window is its own, the source is shared.
#include <memory>
#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

#include "pdf/vexlor/source_file.hpp"

namespace imposer::vexlor {

class SourceInput final : public InputSource {
 public:
  SourceInput(std::shared_ptr<const SourceFile> file, std::string name);

  qpdf_offset_t findAndSkipNextEOL() override;
  const std::string& getName() const override { return name_; }
  qpdf_offset_t tell() override { return at_; }
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override { at_ = 0; }
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char) override {
    if (at_ > 0) --at_;
  }

 private:
  // The window made to hold `offset` (below the size); its bytes from there.
  std::string_view WindowAt(qpdf_offset_t offset);
  // Reads straight into `out`, past the window.
  std::size_t ReadDirect(qpdf_offset_t offset, char* out, std::size_t length);

  std::shared_ptr<const SourceFile> file_;
  std::string name_;
  qpdf_offset_t size_;
  qpdf_offset_t at_ = 0;
  std::vector<char> window_;
  qpdf_offset_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

}  // namespace imposer::vexlor
