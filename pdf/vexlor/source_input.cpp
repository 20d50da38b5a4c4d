/*
 * Adapts a SourceFile to QPDF's input source interface around a logical offset at_. Small reads
 * and line scans go through a cached 64 KiB window aligned to multiples of its size. Reads of a
 * window or more go straight to the file. Read errors become std::runtime_error for QPDF to
 * report.
 */
#include "pdf/vexlor/internal/source_input.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace imposer::vexlor {

namespace {

constexpr std::size_t kWindowBytes = std::size_t{64} << 10;

}  // namespace

SourceInput::SourceInput(std::shared_ptr<const SourceFile> file, std::string name)
    : file_(std::move(file)), name_(std::move(name)), size_(file_->Size()) {}

std::string_view SourceInput::WindowAt(qpdf_offset_t offset) {
  if (offset < window_start_ ||
      offset >= window_start_ + static_cast<qpdf_offset_t>(window_length_)) {
    // Refills the window: for example, offset 70000 with 65536-byte windows starts the window at
    // 65536.
    window_.resize(kWindowBytes);
    // Aligned, so that reading backwards (QPDF looks for the trailer from the
    // end) and forwards both reuse what was read.
    window_start_ = offset - offset % static_cast<qpdf_offset_t>(kWindowBytes);
    window_length_ = 0;
    auto got = file_->ReadAt(window_start_, window_);
    if (!got) throw std::runtime_error(got.error().text());
    window_length_ = *got;
    // If the offset is at or past the bytes actually read (the file ended early), the result is an
    // empty view.
    if (offset >= window_start_ + static_cast<qpdf_offset_t>(window_length_)) return {};
  }
  return std::string_view(window_.data(), window_length_)
      .substr(static_cast<std::size_t>(offset - window_start_));
}

std::size_t SourceInput::ReadDirect(qpdf_offset_t offset, char* out, std::size_t length) {
  auto got = file_->ReadAt(offset, std::span<char>(out, length));
  if (!got) throw std::runtime_error(got.error().text());
  return *got;
}

qpdf_offset_t SourceInput::findAndSkipNextEOL() {
  if (at_ < 0) throw std::logic_error("INTERNAL ERROR: SourceInput offset < 0");
  // At or past the end there is no line end, so the offset and last_offset both settle at the
  // size.
  if (at_ >= size_) {
    last_offset = size_;
    at_ = size_;
    return size_;
  }
  // The first line end from here; then past it and any that follow.
  qpdf_offset_t result = -1;
  while (at_ < size_) {
    const std::string_view here = WindowAt(at_);
    if (here.empty()) break;
    const std::size_t eol = here.find_first_of("\r\n");
    // First phase: looking for the first CR or LF. Whole windows without one are skipped.
    if (result < 0) {
      if (eol == std::string_view::npos) {
        at_ += static_cast<qpdf_offset_t>(here.size());
        continue;
      }
      result = at_ + static_cast<qpdf_offset_t>(eol);
      at_ = result + 1;
      continue;
    }
    // Second phase: skips any further CR and LF, even across windows, and stops at the first other
    // byte.
    const std::size_t text = here.find_first_not_of("\r\n");
    if (text != std::string_view::npos) {
      at_ += static_cast<qpdf_offset_t>(text);
      return result;
    }
    at_ += static_cast<qpdf_offset_t>(here.size());
  }
  // If only line ends follow, the offset stops at the size. If no line end was found at all, the
  // size is the result.
  at_ = std::min(at_, size_);
  return result < 0 ? size_ : result;
}

void SourceInput::seek(qpdf_offset_t offset, int whence) {
  switch (whence) {
    case SEEK_SET:
      at_ = offset;
      break;
    case SEEK_END:
      at_ = size_ + offset;
      break;
    case SEEK_CUR:
      at_ += offset;
      break;
    default:
      throw std::logic_error("INTERNAL ERROR: invalid argument to SourceInput::seek");
  }
  // Any origin may produce a position below zero, which throws. A position past the end is
  // allowed.
  if (at_ < 0) throw std::runtime_error(name_ + ": seek before beginning of buffer");
}

size_t SourceInput::read(char* buffer, size_t length) {
  if (at_ < 0) throw std::logic_error("INTERNAL ERROR: SourceInput offset < 0");
  if (at_ >= size_) {
    last_offset = size_;
    return 0;
  }
  last_offset = at_;
  const std::size_t wanted = std::min(static_cast<std::size_t>(size_ - at_), length);
  std::size_t done = 0;
  // Large reads skip the window, so they neither copy through it nor replace its contents.
  if (wanted >= kWindowBytes) {
    done = ReadDirect(at_, buffer, wanted);
  } else {
    while (done < wanted) {
      const std::string_view here = WindowAt(at_ + static_cast<qpdf_offset_t>(done));
      if (here.empty()) break;
      const std::size_t n = std::min(here.size(), wanted - done);
      std::memcpy(buffer + done, here.data(), n);
      done += n;
    }
  }
  at_ += static_cast<qpdf_offset_t>(done);
  return done;
}

}  // namespace imposer::vexlor
