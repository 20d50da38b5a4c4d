/*
 * Builds the service's OpenAPI 3.1 document once and serves it as indented JSON. Every piece is
 * written as compact JSON with JsonWriter: component schemas for records and enumerations are
 * added to a sorted map as they are first reached, shared error responses are prepared per status,
 * and then each operation is written as a path that refers to both. The shared responses must
 * exist before any operation, because WriteOperation copies their names. Components are written
 * last, so every schema referenced from a path is already in the map. IndentJson then turns the
 * compact text into the published form.
 */
#include "server/api/openapi.hpp"

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "server/api/codec.hpp"
#include "server/api/frame_errors.hpp"
#include "server/api/json_writer.hpp"
#include "server/api/openapi_examples.hpp"
#include "server/api/openapi_status.hpp"
#include "server/api/operations.hpp"
#include "server/api/records.hpp"
#include "server/api/server_answers.hpp"

namespace imposer::api {
namespace {

// Requests are described without a charset. Successful answers carry charset=utf-8, while the
// error handler's bodies use the bare type.
constexpr std::string_view kRequestType = "application/json";
constexpr std::string_view kSuccessType = "application/json; charset=utf-8";
constexpr std::string_view kErrorHandlerType = "application/json";
// The body the error handler writes, and the one the recovery layer writes
// when an operation throws.
constexpr std::string_view kErrorMessageSchema = "ErrorMessage";
constexpr std::string_view kInternalErrorSchema = "InternalError";

// The terms the service is offered under: none beyond its owner's.
constexpr std::string_view kLicenseName = "Proprietary";
constexpr std::string_view kLicenseIdentifier = "LicenseRef-Proprietary";

// Component schemas by name, each as compact JSON; a map keeps them sorted.
using Components = std::map<std::string, std::string, std::less<>>;

// Writes a whole `{"$ref":...}` object, unlike the `$ref` members inside SchemaMembers, which join
// an object already open.
void Ref(JsonWriter& out, std::string_view name) {
  out.ObjectStart();
  out.FieldStart("$ref");
  out.String("#/components/schemas/" + std::string(name));
  out.ObjectEnd();
}

// An empty overload for the check type that adds nothing, so SchemaMembers can call Constraint
// whatever check a field carries.
void Constraint(JsonWriter&, NoCheck) {}
void Constraint(JsonWriter& out, MinInt check) {
  out.FieldStart("minimum");
  out.Int(check.min);
}
// Reuses the MinInt overload for `minimum`, so both range kinds write the same keyword.
void Constraint(JsonWriter& out, IntRange check) {
  Constraint(out, MinInt{check.min});
  out.FieldStart("maximum");
  out.Int(check.max);
}
void Constraint(JsonWriter& out, MinNum check) {
  out.FieldStart("minimum");
  out.Number(check.min);
}
void Constraint(JsonWriter& out, NumRange check) {
  Constraint(out, MinNum{check.min});
  out.FieldStart("maximum");
  out.Number(check.max);
}
void Constraint(JsonWriter& out, MinLen check) {
  out.FieldStart("minLength");
  out.Int(check.min);
}
void Constraint(JsonWriter& out, FilePath) {
  Constraint(out, MinLen{1});
  out.FieldStart("pattern");
  out.String("^[^\\u0000]*$");
}

void Constraint(JsonWriter& out, NameChars check) {
  Constraint(out, MinLen{1});
  out.FieldStart("maxLength");
  out.Int(check.max);
  out.FieldStart("pattern");
  out.String("^[A-Za-z0-9._-]*$");
}
void Constraint(JsonWriter& out, ListLen check) {
  out.FieldStart("minItems");
  out.Int(check.min);
  out.FieldStart("maxItems");
  out.Int(check.max);
}

// `format` is written only when it is not empty, which is the case for boolean and string types.
void TypeMember(JsonWriter& out, std::string_view type, std::string_view format = {}) {
  out.FieldStart("type");
  out.String(type);
  if (format.empty()) return;
  out.FieldStart("format");
  out.String(format);
}

// Recovers the tag from an Enum<Tag> so that AddEnum can read its tables.
template <class T>
struct EnumTag;
template <class Tag>
struct EnumTag<Enum<Tag>> {
  using type = Tag;
};

// Declared ahead because SchemaMembers and AddRecord call each other for nested records.
template <Record R>
void AddRecord(Components& components);

void Description(JsonWriter& out, std::string_view text) {
  out.FieldStart("description");
  out.String(text);
}

// Runs at compile time. The descriptions must pair with `values` one to one in the same order,
// none may be empty, and the enumeration itself must have a description.
template <class Tag>
consteval bool EveryValueDescribed() {
  if (Tag::value_descriptions.size() != Tag::values.size()) return false;
  for (std::size_t i = 0; i < Tag::values.size(); ++i)
    if (Tag::value_descriptions[i].value != Tag::values[i] ||
        Tag::value_descriptions[i].description.empty())
      return false;
  return !Tag::description.empty();
}

// The enumeration's meaning followed by a list of its values with theirs, so
// that every reader of the document, generators too, gets them.
template <class Tag>
void AddEnum(Components& components) {
  static_assert(EveryValueDescribed<Tag>(),
                "every value of an enumeration needs a description, in the order of `values`");
  // An enumeration used by several fields is written only once, the first time it is reached.
  if (components.contains(Tag::name)) return;
  // For a description "D" with values a and b described as x and y, the text becomes "D\n\n- `a`:
  // x\n- `b`: y".
  std::string description(Tag::description);
  description += "\n";
  for (const ValueDescription& value : Tag::value_descriptions) {
    description += "\n- `";
    description += value.value;
    description += "`: ";
    description += value.description;
  }
  JsonWriter out;
  out.ObjectStart();
  TypeMember(out, "string");
  out.FieldStart("enum");
  out.ArrayStart();
  for (std::string_view value : Tag::values) out.String(value);
  out.ArrayEnd();
  Description(out, description);
  out.ObjectEnd();
  components.emplace(Tag::name, out.Take());
}

// The members of the schema of a value of type T (without the braces), so
// that a property can add its own keywords beside them.
template <class T, class Check>
void SchemaMembers(JsonWriter& out, Components& components, Check check) {
  // An Opt is described as its inner type with the same check. That it is optional shows only by
  // its absence from `required`.
  if constexpr (IsOpt<T>::value) {
    SchemaMembers<decltype(T::value)>(out, components, check);
  } else if constexpr (IsList<T>::value) {
    TypeMember(out, "array");
    if constexpr (std::is_same_v<Check, ListLen>) Constraint(out, check);
    out.FieldStart("items");
    out.ObjectStart();
    SchemaMembers<typename T::value_type::value_type>(out, components, NoCheck{});
    out.ObjectEnd();
  } else if constexpr (IsEnum<T>::value) {
    AddEnum<typename EnumTag<T>::type>(components);
    out.FieldStart("$ref");
    out.String("#/components/schemas/" + std::string(T::name()));
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    TypeMember(out, "integer", "int64");
    Constraint(out, check);
  } else if constexpr (std::is_same_v<T, double>) {
    TypeMember(out, "number", "double");
    Constraint(out, check);
  } else if constexpr (std::is_same_v<T, bool>) {
    TypeMember(out, "boolean");
  } else if constexpr (std::is_same_v<T, std::string>) {
    TypeMember(out, "string");
    Constraint(out, check);
  } else {
    // Any type not handled above must be a Record, or the build fails here.
    static_assert(Record<T>, "no schema for this type");
    AddRecord<T>(components);
    out.FieldStart("$ref");
    out.String("#/components/schemas/" + std::string(T::kName));
  }
}

// Wraps SchemaMembers in braces for places where nothing is added beside the schema.
template <class T>
void Schema(JsonWriter& out, Components& components) {
  out.ObjectStart();
  SchemaMembers<T>(out, components, NoCheck{});
  out.ObjectEnd();
}

// The record as decoding leaves it before reading any key: the defaults.
template <Record R>
R WithDefaults() {
  R record{};
  if constexpr (requires { record.ApplyDefaults(); }) record.ApplyDefaults();
  return record;
}

template <Record R>
consteval bool EveryFieldDescribed() {
  bool all = true;
  ForEachField<R>([&](const auto& field) { all = all && !field.description.empty(); });
  return all;
}

template <Record R>
void AddRecord(Components& components) {
  static_assert(
      requires { R::kDescription; } && EveryFieldDescribed<R>(),
      "a record that reaches clients needs kDescription and a description per field");
  if (components.contains(R::kName)) return;
  // A recursive call for the same record finds this name and returns at once, so a self-nesting
  // record does not recurse forever. The entry is overwritten with the finished schema at the end.
  components.emplace(R::kName, std::string());  // reserved: a record may nest itself
  const R defaults = WithDefaults<R>();
  JsonWriter out;
  out.ObjectStart();
  TypeMember(out, "object");
  Description(out, R::kDescription);
  out.FieldStart("properties");
  out.ObjectStart();
  ForEachField<R>([&](const auto& field) {
    out.FieldStart(field.key);
    out.ObjectStart();
    using Member = std::remove_cvref_t<decltype(defaults.*field.member)>;
    SchemaMembers<Member>(out, components, field.check);
    if constexpr (IsOpt<Member>::value) {
      // `default` is written only for optional fields that ApplyDefaults set, and Encode writes
      // the value as the decoder would read it.
      if ((defaults.*field.member).set) {
        out.FieldStart("default");
        Encode(out, (defaults.*field.member).value);
      }
    }
    Description(out, field.description);
    out.ObjectEnd();
  });
  out.ObjectEnd();
  bool any_required = false;
  ForEachField<R>([&](const auto& field) { any_required = any_required || field.required; });
  // An empty `required` array is never written. The keyword appears only when at least one field
  // is required.
  if (any_required) {
    out.FieldStart("required");
    out.ArrayStart();
    ForEachField<R>([&](const auto& field) {
      if (field.required) out.String(field.key);
    });
    out.ArrayEnd();
  }
  out.ObjectEnd();
  components[std::string(R::kName)] = out.Take();
}

// A record that is not checked after decoding must not claim constraints.
template <class T>
constexpr bool HasConstraints() {
  if constexpr (IsOpt<T>::value) {
    return HasConstraints<decltype(T::value)>();
  } else if constexpr (IsList<T>::value) {
    return HasConstraints<typename T::value_type::value_type>();
  } else if constexpr (IsEnum<T>::value) {
    return true;
  } else if constexpr (Record<T>) {
    bool any = false;
    ForEachField<T>([&](const auto& field) {
      using Member = std::remove_cvref_t<decltype(std::declval<T>().*field.member)>;
      any = any || !std::is_same_v<std::remove_cvref_t<decltype(field.check)>, NoCheck> ||
            HasConstraints<Member>();
    });
    return any;
  } else {
    return false;
  }
}

// An object schema with one required string property, used for the two error body shapes that have
// no record.
void StringObjectSchema(Components& components, std::string_view name, std::string_view key,
                        std::string_view description, std::string_view key_description) {
  JsonWriter out;
  out.ObjectStart();
  TypeMember(out, "object");
  out.FieldStart("description");
  out.String(description);
  out.FieldStart("properties");
  out.ObjectStart();
  out.FieldStart(key);
  out.ObjectStart();
  TypeMember(out, "string");
  Description(out, key_description);
  out.ObjectEnd();
  out.ObjectEnd();
  out.FieldStart("required");
  out.ArrayStart();
  out.String(key);
  out.ArrayEnd();
  out.ObjectEnd();
  components.emplace(name, out.Take());
}

// A named example of a media type: a recorded request or answer.
struct Example {
  std::string name;
  std::string summary;
  std::string_view value;  // compact JSON
};

// `write_schema` must write exactly one value, since it fills the spot after the `schema` key.
// Example values are spliced in with Raw, so they must already be compact JSON.
void Content(JsonWriter& out, std::string_view media_type, auto&& write_schema,
             const std::vector<Example>& examples = {}) {
  out.FieldStart(media_type);
  out.ObjectStart();
  out.FieldStart("schema");
  write_schema();
  if (!examples.empty()) {
    out.FieldStart("examples");
    out.ObjectStart();
    for (const Example& example : examples) {
      out.FieldStart(example.name);
      out.ObjectStart();
      out.FieldStart("summary");
      out.String(example.summary);
      out.FieldStart("value");
      out.Raw(example.value);
      out.ObjectEnd();
    }
    out.ObjectEnd();
  }
  out.ObjectEnd();
}

// Looks through every operation, and a later match with the same id wins. An unknown id gives an
// empty path.
std::string_view PathOf(std::string_view operation_id) {
  std::string_view path;
  ForEachOperation([&](const auto& op) {
    if (op.info.id == operation_id) path = op.info.path;
  });
  return path;
}

// The recorded answers of one section, each named by its key.
std::vector<Example> Answers(const std::map<std::string, RecordedExchange, std::less<>>& section,
                             auto&& keep, auto&& summary) {
  std::vector<Example> examples;
  for (const auto& [key, exchange] : section)
    if (keep(key, exchange)) examples.push_back({key, summary(key, exchange), exchange.answer});
  return examples;
}

// Named answers shared by every operation, and the name each status is
// described under.
struct SharedResponses {
  std::map<std::string, std::string, std::less<>> bodies;
  std::map<int, std::string> by_status;
  // Statuses that only the operations using files give.
  std::set<int> file_operations_only;
};

// The name is built from the status, for example "Status404". Because emplace keeps the first
// entry, a second body for the same status is dropped.
void AddResponse(SharedResponses& shared, int status, std::string body) {
  const std::string name = "Status" + std::to_string(status);
  shared.bodies.emplace(name, std::move(body));
  shared.by_status.emplace(status, name);
}

// The error handler's answers other than its catch-all 500, which joins the
// operation's own failure.
void AddErrorHandlerResponses(SharedResponses& shared) {
  for (const ErrorHandlerAnswer& answer : ErrorHandlerAnswers()) {
    // Status 500 is skipped here because AddFailureResponse writes it with the operation's own
    // failure body.
    if (answer.status == 500) continue;
    // The service's Handler provides every operation, so the answer to "not
    // implemented" is never given.
    if (answer.matches(ErrNotImplemented())) continue;
    JsonWriter out;
    out.ObjectStart();
    out.FieldStart("description");
    out.String(answer.meaning);
    if (!answer.header_name.empty()) {
      out.FieldStart("headers");
      out.ObjectStart();
      out.FieldStart(answer.header_name);
      out.ObjectStart();
      out.FieldStart("schema");
      out.ObjectStart();
      TypeMember(out, "string");
      out.FieldStart("const");
      out.String(answer.header_value);
      out.ObjectEnd();
      out.ObjectEnd();
      out.ObjectEnd();
    }
    out.FieldStart("content");
    out.ObjectStart();
    Content(
        out, kErrorHandlerType, [&] { Ref(out, kErrorMessageSchema); },
        Answers(
            BuiltInExamples().refusals,
            [&](std::string_view key, const RecordedExchange&) {
              // Refusal examples are keyed by status number, so the answer for 404 uses the
              // example whose key is "404".
              return key == std::to_string(answer.status);
            },
            [](std::string_view, const RecordedExchange& exchange) {
              return "An answer of " + std::string(PathOf(exchange.operation));
            }));
    out.ObjectEnd();
    out.ObjectEnd();
    AddResponse(shared, answer.status, out.Take());
    if (answer.file_operations_only) shared.file_operations_only.insert(answer.status);
  }
}

// Gives an empty text when the error handler lists no 500 answer.
std::string_view CatchAllMeaning() {
  for (const ErrorHandlerAnswer& answer : ErrorHandlerAnswers())
    if (answer.status == 500) return answer.meaning;
  return {};
}

// A 500 can come from the operation, as an Error body under the success media type, or from
// outside it, as an ErrorMessage or InternalError body under the error handler's type. This is why
// it is described under two media types.
void AddFailureResponse(SharedResponses& shared, Components& components) {
  JsonWriter out;
  out.ObjectStart();
  out.FieldStart("description");
  out.String("the operation failed (an Error body); or " + std::string(CatchAllMeaning()) +
             ", or the operation stopped on an internal error (an ErrorMessage or "
             "InternalError body)");
  out.FieldStart("content");
  out.ObjectStart();
  Content(
      out, kSuccessType, [&] { Schema<Error>(out, components); },
      Answers(
          BuiltInExamples().error_kinds, [](auto&&...) { return true; },
          [](std::string_view kind, const RecordedExchange& exchange) {
            return "kind " + std::string(kind) + ", from " +
                   std::string(PathOf(exchange.operation));
          }));
  Content(out, kErrorHandlerType, [&] {
    out.ObjectStart();
    out.FieldStart("anyOf");
    out.ArrayStart();
    Ref(out, kErrorMessageSchema);
    Ref(out, kInternalErrorSchema);
    out.ArrayEnd();
    out.ObjectEnd();
  });
  out.ObjectEnd();
  out.ObjectEnd();
  AddResponse(shared, 500, out.Take());
}

template <class Op>
void WriteOperation(JsonWriter& out, const Op& op, const SharedResponses& shared,
                    Components& components) {
  using Request = typename Op::request_type;
  using Result = typename Op::result_type;
  // Fails the build for an unchecked operation whose request type has constraints, because the
  // document would promise checks that decoding never makes.
  static_assert(Op::checked || !HasConstraints<Request>(),
                "an unchecked request record would be described with constraints it never gets");

  out.FieldStart(op.info.path);
  out.ObjectStart();
  out.FieldStart("post");
  out.ObjectStart();
  out.FieldStart("operationId");
  out.String(op.info.id);
  out.FieldStart("summary");
  out.String(op.info.summary);
  Description(out, op.info.description);
  out.FieldStart("requestBody");
  out.ObjectStart();
  out.FieldStart("required");
  out.Bool(true);
  out.FieldStart("content");
  out.ObjectStart();
  // The request examples are ordered as the working example, then its variants, then one for each
  // error kind this operation answers.
  std::vector<Example> requests;
  const auto own = BuiltInExamples().operations.find(op.info.id);
  if (own != BuiltInExamples().operations.end())
    requests.push_back({"works", "A request that works", own->second.request});
  for (const auto& [name, exchange] : BuiltInExamples().variants)
    if (exchange.operation == op.info.id)
      requests.push_back({name, exchange.summary, exchange.request});
  for (const auto& [kind, exchange] : BuiltInExamples().error_kinds)
    if (exchange.operation == op.info.id)
      requests.push_back({kind, "Answered with kind " + kind, exchange.request});
  Content(
      out, kRequestType, [&] { Schema<Request>(out, components); }, requests);
  out.ObjectEnd();
  out.ObjectEnd();

  // Keyed by int, so the responses come out in ascending status order with 200 first. Emplace
  // keeps the 200 entry if a shared status had the same number.
  std::map<int, std::string> responses;
  {
    JsonWriter ok;
    ok.ObjectStart();
    ok.FieldStart("description");
    if constexpr (std::is_void_v<Result>) {
      ok.String("done; no body");
    } else {
      ok.String("the result");
      ok.FieldStart("content");
      ok.ObjectStart();
      std::vector<Example> answers;
      if (own != BuiltInExamples().operations.end())
        answers.push_back({"works", "The answer to the request that works", own->second.answer});
      for (const auto& [name, exchange] : BuiltInExamples().variants)
        if (exchange.operation == op.info.id)
          answers.push_back({name, "The answer to: " + exchange.summary, exchange.answer});
      Content(
          ok, kSuccessType, [&] { Schema<Result>(ok, components); }, answers);
      ok.ObjectEnd();
    }
    ok.ObjectEnd();
    responses.emplace(200, ok.Take());
  }
  for (const auto& [status, name] : shared.by_status) {
    // Statuses that only file-using operations give are left out of operations that use no files.
    if (!op.info.uses_files && shared.file_operations_only.contains(status)) continue;
    JsonWriter ref;
    ref.ObjectStart();
    ref.FieldStart("$ref");
    ref.String("#/components/responses/" + name);
    ref.ObjectEnd();
    responses.emplace(status, ref.Take());
  }

  out.FieldStart("responses");
  out.ObjectStart();
  for (const auto& [status, response] : responses) {
    out.FieldStart(std::to_string(status));
    out.Raw(response);
  }
  out.ObjectEnd();
  out.ObjectEnd();
  out.ObjectEnd();
}

std::string BuildDocument() {
  // The two hand-written error schemas and the health schema are seeded first, so the references
  // written later find them.
  Components components;
  StringObjectSchema(components, kErrorMessageSchema, "error_message",
                     "a request that cannot be read or checked, or a failure around the "
                     "operation; the text names the operation",
                     "`operation <Name>: ` and what was wrong, such as `decode request: "
                     "validate: invalid: imposition (invalid: nup (int: value 1 less than 2))`");
  StringObjectSchema(components, kInternalErrorSchema, "error",
                     "an operation that stopped on an internal error",
                     "`There was an internal error: ` and what went wrong.");
  components.emplace(kHealthSchema, HealthSchemaJson());
  SharedResponses shared;
  // Must run before AddFailureResponse, because both use emplace and the first body for a status
  // is kept.
  AddErrorHandlerResponses(shared);
  AddFailureResponse(shared, components);

  JsonWriter out;
  out.ObjectStart();
  out.FieldStart("openapi");
  out.String("3.1.0");
  out.FieldStart("info");
  out.ObjectStart();
  // Reference pages show the title followed by the version in brackets.
  out.FieldStart("title");
  out.String("imposer API");
  out.FieldStart("version");
  out.String("1.0");
  out.FieldStart("description");
  out.String(
      "A local imposition service: impose PDF pages onto press sheets, and answer questions "
      "about impositions, page orders and PDFs. Files are named by paths on the service's "
      "machine; sizes are millimetres.");
  out.FieldStart("license");
  out.ObjectStart();
  out.FieldStart("name");
  out.String(kLicenseName);
  out.FieldStart("identifier");
  out.String(kLicenseIdentifier);
  out.ObjectEnd();
  out.ObjectEnd();
  out.FieldStart("servers");
  out.ArrayStart();
  out.ObjectStart();
  out.FieldStart("url");
  out.String("http://127.0.0.1:9091");
  out.ObjectEnd();
  out.ArrayEnd();
  // The service is for clients on the same machine and asks for no credentials.
  out.FieldStart("security");
  out.ArrayStart();
  out.ArrayEnd();
  out.FieldStart("paths");
  out.ObjectStart();
  ForEachOperation([&](const auto& op) { WriteOperation(out, op, shared, components); });
  // Status paths go inside the same `paths` object after the operations.
  WriteStatusPaths(out);
  out.ObjectEnd();
  out.FieldStart("components");
  out.ObjectStart();
  out.FieldStart("responses");
  out.ObjectStart();
  for (const auto& [name, response] : shared.bodies) {
    out.FieldStart(name);
    out.Raw(response);
  }
  out.ObjectEnd();
  out.FieldStart("schemas");
  out.ObjectStart();
  for (const auto& [name, schema] : components) {
    out.FieldStart(name);
    out.Raw(schema);
  }
  out.ObjectEnd();
  out.ObjectEnd();
  out.ObjectEnd();
  // Indentation is applied to the whole compact document in a single pass.
  return IndentJson(out.text());
}

}  // namespace

// For `{"a":[1,{}]}`, the output is `{`, then `  "a": [`, then `    1,`, then `    {}`, then `
// ]`, then `}`, each on its own line and followed by a newline. Characters inside strings are
// copied as they are.
std::string IndentJson(std::string_view compact) {
  std::string out;
  out.reserve(compact.size() * 2);
  int depth = 0;
  auto new_line = [&] {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  };
  bool in_string = false;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    out.push_back(c);
    if (in_string) {
      // The escaped character is copied with the backslash, so an escaped quote does not end the
      // string.
      if (c == '\\') {
        out.push_back(compact[++i]);
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '{':
      case '[':
        // An empty object or array is kept on one line, as `{}` or `[]`, without changing the
        // depth.
        if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
          out.push_back(compact[++i]);
        } else {
          ++depth;
          new_line();
        }
        break;
      case '}':
      case ']':
        // Removes the closing character pushed at the top of the loop, so it can be written again
        // after the newline at the outer depth.
        out.pop_back();
        --depth;
        new_line();
        out.push_back(c);
        break;
      case ',':
        new_line();
        break;
      case ':':
        out.push_back(' ');
        break;
      default:
        break;
    }
  }
  // The document always ends with a newline.
  out.push_back('\n');
  return out;
}

const std::string& OpenApiDocument() {
  // Built on the first call only. C++ initialises a function-local static once, even when several
  // threads call at the same time.
  static const std::string document = BuildDocument();
  return document;
}

}  // namespace imposer::api
