#include "pdf/vexlor/internal/sink_pipeline.hpp"

namespace imposer::vexlor {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

SinkPipeline::SinkPipeline(ByteSink& sink) : Pipeline("sink", nullptr), sink_(sink) {
  buffer_.reserve(kBufferSize);
}

void SinkPipeline::write(unsigned char const* data, size_t len) {
  if (failure_) return;
  buffer_.append(reinterpret_cast<const char*>(data), len);
  if (buffer_.size() >= kBufferSize) Flush();
}

void SinkPipeline::finish() { Flush(); }

void SinkPipeline::Flush() {
  if (!failure_ && !buffer_.empty()) {
    if (auto written = sink_.Write(buffer_); !written) failure_ = written.error();
  }
  buffer_.clear();
}

}  // namespace imposer::vexlor
