#include "server/main/service/health.hpp"

namespace imposer::server_main {

api::ResourceAnswer Health::Answer() const {
  if (draining_) return {.status = 503, .body = R"({"status":"draining"})"};
  if (workers_ && workers_->start_failing())
    return {.status = 503, .body = R"({"status":"pdf workers cannot start"})"};
  return {.status = 200, .body = R"({"status":"ok"})"};
}

}  // namespace imposer::server_main
