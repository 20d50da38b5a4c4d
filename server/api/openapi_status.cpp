/*
 * Writes the OpenAPI entries for the health and metrics GET endpoints and builds the Health
 * schema. WriteStatusPaths emits members into an object the caller already has open on the writer.
 * It does this through Get, which opens the path and its "get" operation and then runs a callback
 * that writes the status members. Response opens a status, its content and its media type and runs
 * a schema callback between its own starts and ends. Each callback must therefore leave the writer
 * balanced, writing one schema value or whole members. HealthSchemaJson uses its own writer and
 * returns the text; its enum and its description list both follow kHealthStates in table order.
 */
#include "server/api/openapi_status.hpp"

#include <functional>

#include "server/api/status_documents.hpp"

namespace imposer::api {
namespace {

// A response whose body is of `media_type`, its schema written by `schema`.
void Response(JsonWriter& out, int status, std::string_view description,
              std::string_view media_type, const std::function<void()>& schema) {
  // The status number becomes the member name, e.g. 503 gives "503".
  out.FieldStart(std::to_string(status));
  out.ObjectStart();
  out.FieldStart("description");
  out.String(description);
  out.FieldStart("content");
  out.ObjectStart();
  out.FieldStart(media_type);
  out.ObjectStart();
  out.FieldStart("schema");
  // The callback must write exactly one value. The three ObjectEnd calls then close the media
  // type, "content" and the status, in that order.
  schema();
  out.ObjectEnd();
  out.ObjectEnd();
  out.ObjectEnd();
}

void StringSchema(JsonWriter& out) {
  out.ObjectStart();
  out.FieldStart("type");
  out.String("string");
  out.ObjectEnd();
}

void HealthRef(JsonWriter& out) {
  out.ObjectStart();
  out.FieldStart("$ref");
  out.String("#/components/schemas/" + std::string(kHealthSchema));
  out.ObjectEnd();
}

// Any request whose head cannot be read gets this, whatever its path.
void BadRequest(JsonWriter& out) {
  // Both GET operations call this first, so "400" precedes their other statuses in the document.
  Response(out, 400, "the request line or a header is malformed (the text `400 Bad Request`)",
           "text/plain; charset=utf-8", [&] { StringSchema(out); });
}

void Get(JsonWriter& out, std::string_view path, std::string_view id, std::string_view summary,
         std::string_view description, const std::function<void()>& responses) {
  out.FieldStart(path);
  out.ObjectStart();
  out.FieldStart("get");
  out.ObjectStart();
  out.FieldStart("operationId");
  out.String(id);
  out.FieldStart("summary");
  out.String(summary);
  out.FieldStart("description");
  out.String(description);
  out.FieldStart("responses");
  out.ObjectStart();
  // The callback writes status members straight into the "responses" object; the order of its
  // calls is their order in the document.
  responses();
  out.ObjectEnd();
  out.ObjectEnd();
  out.ObjectEnd();
}

}  // namespace

void WriteStatusPaths(JsonWriter& out) {
  Get(out, kHealthPath, "health", "whether the service takes work",
      "For load balancers: 200 while the service takes work, 503 once it drains after a stop "
      "signal or while its PDF workers cannot start. Costs nothing measurable; other methods "
      "get 405 with `Allow: GET`.",
      [&] {
        BadRequest(out);
        // Both the 200 and the 503 answer carry the same Health body and differ only in status.
        Response(out, 200, "the service takes work", kHealthContentType, [&] { HealthRef(out); });
        Response(out, 503, "the service takes no new work; send it elsewhere", kHealthContentType,
                 [&] { HealthRef(out); });
      });
  Get(out, kMetricsPath, "metrics", "the service's metrics",
      "Counters, gauges and histograms in the Prometheus text format: requests by operation and "
      "status and their durations, PDF jobs running and waiting for a worker and how long they "
      "waited, worker restarts by cause, imposition cache hits and misses, bytes written. See "
      "docs/cluster.md. Other methods get 405 with `Allow: GET`.",
      [&] {
        BadRequest(out);
        Response(out, 200, "the metrics", kMetricsContentType, [&] { StringSchema(out); });
      });
}

std::string HealthSchemaJson() {
  std::string values;
  // Each state adds one markdown list line, "\n- `value`: description (status)", so the
  // description names the HTTP status each value is answered with.
  for (const HealthState& state : kHealthStates)
    values += "\n- `" + std::string(state.value) + "`: " + std::string(state.description) + " (" +
              std::to_string(state.http_status) + ")";
  JsonWriter out;
  out.ObjectStart();
  out.FieldStart("type");
  out.String("object");
  out.FieldStart("description");
  out.String("The health of the service.");
  out.FieldStart("properties");
  out.ObjectStart();
  out.FieldStart("status");
  out.ObjectStart();
  out.FieldStart("type");
  out.String("string");
  out.FieldStart("enum");
  out.ArrayStart();
  // The enum lists the values in the same order as the description lines built above.
  for (const HealthState& state : kHealthStates) out.String(state.value);
  out.ArrayEnd();
  out.FieldStart("description");
  out.String("What the service does with new work:" + values);
  out.ObjectEnd();
  out.ObjectEnd();
  out.FieldStart("required");
  out.ArrayStart();
  out.String("status");
  out.ArrayEnd();
  out.ObjectEnd();
  return out.Take();
}

}  // namespace imposer::api
