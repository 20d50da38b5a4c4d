/*
 * Gang requests go straight to gang::RunGang; its result or failure returns unchanged.
 */
#include "server/imposer/gang/job/gang_job.hpp"
#include "server/main/service/service.hpp"

namespace imposer::server_main {

base::Result<api::GangResult> Service::Gang(const api::GangRequest& request) {
  return gang::RunGang(request);
}

}  // namespace imposer::server_main
