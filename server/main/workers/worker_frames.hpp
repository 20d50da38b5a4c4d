#pragma once
// The messages between the service and its PDF worker processes: one request
// goes down, one response comes back, each as a length-prefixed frame on a
// stream socket. Both ends are the same executable, so the encoding only has
// to be unambiguous, not stable across versions.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/sentinel.hpp"
#include "base/work_tally.hpp"
#include "server/api/http_message.hpp"

namespace imposer::server_main {

std::string EncodeRequest(const api::HttpRequest& request);
base::Result<api::HttpRequest> DecodeRequest(std::string_view bytes);

// What a worker gives back for one job: the response and the tally of the
// job's file work (for the service's metrics).
struct WorkerAnswer {
  api::HttpResponse response;
  base::WorkTally tally;
};

// The response's failure crosses as a plain error of its chain text.
std::string EncodeResponse(const api::HttpResponse& response, const base::WorkTally& tally = {});
base::Result<WorkerAnswer> DecodeResponse(std::string_view bytes);

// Writes `payload` behind its length (eight bytes, little-endian).
base::Result<void> WriteFrame(int fd, std::string_view payload);

// Reads one frame. A stream that ends before the frame's first byte gives
// ErrNoMoreFrames; one that ends inside a frame is malformed.
base::Result<std::string> ReadFrame(int fd);
IMPOSER_SENTINEL(ErrNoMoreFrames, "pdf worker: no more frames")

// The cause of every frame or message that cannot be decoded: "pdf worker:
// malformed <what>".
IMPOSER_SENTINEL(ErrMalformedFrame, "pdf worker: malformed")

}  // namespace imposer::server_main
