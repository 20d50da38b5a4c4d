#pragma once
// The PDF worker process: `imposer --pdf-worker <memory bytes> <cpu seconds>
// <stack bytes> <overlay seconds> <server pid>`, started by the service's PdfWorkerPool. It
// takes requests from descriptor 3 one at a time, answers each as the service
// would, and ends at the end of its input or when the server ends.
#include <span>
#include <string_view>

namespace imposer::server_main {

inline constexpr std::string_view kPdfWorkerFlag = "--pdf-worker";

// `args` are the arguments after the flag; the process's exit status.
int RunPdfWorker(std::span<const std::string_view> args);

}  // namespace imposer::server_main
