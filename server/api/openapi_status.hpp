#pragma once
// The status documents (status_documents.hpp) in the OpenAPI description:
// their GET operations and the schema of the health answer.
#include <string>
#include <string_view>

#include "server/api/json_writer.hpp"

namespace imposer::api {

inline constexpr std::string_view kHealthSchema = "Health";

// Writes the "/healthz" and "/metrics" members of "paths".
void WriteStatusPaths(JsonWriter& out);

// The Health schema as compact JSON.
std::string HealthSchemaJson();

}  // namespace imposer::api
