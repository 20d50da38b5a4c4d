#pragma once
// The fixed documents the service answers to GET beside its operations: the
// layout preview page at "/", the API's OpenAPI description at
// "/openapi.json" and its reference page at "/docs".
#include <vector>

#include "server/api/server.hpp"

namespace imposer::server_main {

std::vector<api::StaticResource> PublicDocuments();

}  // namespace imposer::server_main
