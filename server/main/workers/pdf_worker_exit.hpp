#pragma once
// How a PDF worker says, by its exit status, why it ended a job it could not
// finish: the service turns the status into the client's error text.
namespace imposer::server_main {

// An allocation failed: the job needed more than the worker's memory bound.
inline constexpr int kWorkerOutOfMemory = 70;

}  // namespace imposer::server_main
