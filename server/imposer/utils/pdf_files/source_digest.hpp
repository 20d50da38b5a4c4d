#pragma once
// A source file's MD5, taken on a side thread from when it is asked for, so
// that it is ready by the time the plan names the files: it and parsing each
// read the whole of a big source, and each gets a core.
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "base/side_thread.hpp"
#include "pdf/vexlor/source_file.hpp"

namespace imposer::utils {

class SourceDigest {
 public:
  explicit SourceDigest(std::shared_ptr<const vexlor::SourceFile> file);
  SourceDigest(const SourceDigest&) = delete;
  SourceDigest& operator=(const SourceDigest&) = delete;
  // Ends the reading early when the digest was not taken (the source failed
  // to parse, say), and waits for its thread.
  ~SourceDigest();

  // SourceMd5Hex of the file, once; waits for it.
  base::Result<std::string> Take();

 private:
  using Task = std::packaged_task<base::Result<std::string>()>;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<Task> task_;
  std::future<base::Result<std::string>> hex_;
  std::optional<base::SideThread> thread_;  // last: ended first
};

}  // namespace imposer::utils
