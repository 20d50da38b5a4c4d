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

// QPDFWriter finishes its pipeline stack each time it pops a pipeline, once
// or more per stream: writing out here then would cut the output into pieces
// of a few kilobytes, one system call each. The writer's owner flushes once
// the writing is done.
void SinkPipeline::finish() {}

void SinkPipeline::Flush() {
  if (!failure_ && !buffer_.empty()) {
    if (auto written = sink_.Write(buffer_); !written) failure_ = written.error();
  }
  buffer_.clear();
}

}  // namespace imposer::vexlor
