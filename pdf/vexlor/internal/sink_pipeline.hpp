#pragma once
// Feeds QPDFWriter's output to a ByteSink in large pieces; Flush, called once
// the writer is done, writes out the rest. QPDF finishes its
// pipelines from destructors, where an exception would end the process, so a
// sink failure is only recorded: the rest of the output is dropped and the
// writer returns the recorded error once QPDF is done.
#include <optional>
#include <qpdf/Pipeline.hh>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/byte_sink.hpp"

namespace imposer::vexlor {

class SinkPipeline final : public Pipeline {
 public:
  explicit SinkPipeline(ByteSink& sink);
  void write(unsigned char const* data, size_t len) override;
  void finish() override;
  void Flush();
  const std::optional<base::Error>& failure() const { return failure_; }

 private:
  ByteSink& sink_;
  std::string buffer_;
  std::optional<base::Error> failure_;
};

}  // namespace imposer::vexlor
