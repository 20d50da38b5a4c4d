#include <fmt/format.h>
#include <qpdf/Pipeline.hh>

#include <qpdf/Buffer.hh>

#include <stdexcept>

#include "pdf/vexlor/decode_budget.hpp"
#include "pdf/vexlor/internal/bounded_decode.hpp"

namespace imposer::vexlor {
namespace {

// The budget this thread draws on: none, or one shared with the other threads of its job.
thread_local DecodeBudget::Shared budget;

// Collects decoded bytes (or only counts them, without `out`) and stops the
// decoding by throwing once a bound is passed: the filters upstream then
// produce nothing more.
class BoundedSink final : public Pipeline {
 public:
  explicit BoundedSink(std::string* out) : Pipeline("bounded sink", nullptr), out_(out) {}

  void write(unsigned char const* data, size_t len) override {
    written_ += len;
    if (written_ > kMaxDecodedStreamBytes) {
      exceeded_ = fmt::format("stream data decodes to more than {} bytes", kMaxDecodedStreamBytes);
      throw std::length_error(exceeded_);
    }
    if (budget.used) {
      if (budget.used->fetch_add(len) + len > budget.limit) {
        exceeded_ = fmt::format("stream data decodes to more than {} bytes in all", budget.limit);
        throw std::length_error(exceeded_);
      }
    }
    if (out_) out_->append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}

  // Set when a bound stopped the decoding, whatever the library did with the throw.
  const std::string& exceeded() const { return exceeded_; }
  std::uint64_t written() const { return written_; }

 private:
  std::string* out_;
  std::uint64_t written_ = 0;
  std::string exceeded_;
};

}  // namespace

DecodeBudget::DecodeBudget(std::uint64_t limit_bytes) {
  budget = {.used = std::make_shared<std::atomic<std::uint64_t>>(0), .limit = limit_bytes};
}

DecodeBudget::DecodeBudget(const Shared& shared) { budget = shared; }

DecodeBudget::~DecodeBudget() { budget = {}; }

DecodeBudget::Shared DecodeBudget::Current() { return budget; }

namespace internal {

std::uint64_t DecodeStream(QPDFObjectHandle stream, std::string* out) {
  const std::size_t start = out ? out->size() : 0;
  BoundedSink sink(out);
  bool filtered = false;
  // Damaged data decodes as far as it goes, with a warning, as the library's
  // own reading does.
  (void)stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_generalized);
  if (!sink.exceeded().empty()) {
    if (out) out->resize(start);
    throw std::length_error(sink.exceeded());
  }
  if (!filtered) {
    // Filters it cannot apply: the library's own reading fails as it does everywhere.
    if (out) out->resize(start);
    (void)stream.getStreamData(qpdf_dl_generalized);
    return 0;
  }
  return sink.written();
}

}  // namespace internal
}  // namespace imposer::vexlor
