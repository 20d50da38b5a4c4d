/*
 * Starts the source's MD5 on a side thread when the object is built, or on the building thread if
 * no side thread starts. Take waits on the future, and the destructor raises the shared stop flag.
 */
#include "server/imposer/utils/pdf_files/source_digest.hpp"

#include "server/imposer/utils/pdf_files/pdf_file.hpp"

namespace imposer::utils {

// stop_ is declared before task_, so it already exists when the task's lambda copies it.
SourceDigest::SourceDigest(std::shared_ptr<const vexlor::SourceFile> file)
    : task_(std::make_shared<Task>(
          [file = std::move(file), stop = stop_] { return SourceMd5Hex(*file, stop.get()); })),
      hex_(task_->get_future()),
      thread_(base::SideThread::Start([task = task_] { (*task)(); })) {
  if (!thread_) (*task_)();  // no thread to be had: taken here instead
}

SourceDigest::~SourceDigest() { stop_->store(true, std::memory_order_relaxed); }

base::Result<std::string> SourceDigest::Take() { return hex_.get(); }

}  // namespace imposer::utils
