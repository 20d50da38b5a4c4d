#pragma once
// How a PDF worker says, by its exit status, why it ended a job it could not
// finish: the service turns the status into the client's error text.
namespace imposer::server_main {

// An allocation failed: the job needed more than the worker's memory bound.
inline constexpr int kWorkerOutOfMemory = 70;
// The overlays of one request took longer than their rendering budget.
inline constexpr int kWorkerOverlaysTooSlow = 71;

}  // namespace imposer::server_main
