/*
 * Checks the generated OpenAPI document in several ways. It confirms that the checked-in copy
 * matches it byte for byte and that operations, schemas, error responses and recorded examples
 * appear as expected. Most tests compact the document with the local Compact and search it for
 * exact fragments, so each expectation pins member order and the literal start of descriptions.
 * ForEachOperation drives the checks made for each operation and is expected to visit eight of
 * them. The last tests exercise ParseRecordedExamples on a small input and IndentJson directly.
 */
#include "server/api/openapi.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/api/openapi_examples.hpp"
#include "server/api/operations.hpp"
#include "server/api/records.hpp"

namespace imposer::api {
namespace {

// The document without the whitespace between tokens, so that expectations
// do not depend on the indentation.
std::string Compact(std::string_view json) {
  // Only spaces and line feeds are dropped outside strings, which suffices for IndentJson's
  // output. A backslash inside a string is copied together with the character after it, so an
  // escaped quote does not end the string.
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      out.push_back(c);
      if (c == '\\') out.push_back(json[++i]);
      if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
      out.push_back(c);
    } else if (c != ' ' && c != '\n') {
      out.push_back(c);
    }
  }
  return out;
}

TEST(OpenApiTest, CheckedInCopyIsTheGeneratedDocument) {
  // CTest runs the tests in their source folder (the compiler's file name may
  // be relative when it compiles through a cache).
  const std::filesystem::path path = "../../docs/openapi.json";
  // Opened in binary so the comparison sees the file's exact bytes, line ends included.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << path;
  std::stringstream copy;
  copy << in.rdbuf();
  // The whole text is compared, trailing line feed included, so a change in indentation alone also
  // fails here.
  EXPECT_TRUE(copy.str() == OpenApiDocument())
      << "docs/openapi.json differs from what the records describe; refresh it from the "
         "checkout's root with: build/bin/imposer-openapi docs/openapi.json";
}

TEST(OpenApiTest, EveryOperationIsAPostWithItsIdSummaryAndRecords) {
  const std::string document = Compact(OpenApiDocument());
  int described = 0;
  ForEachOperation([&](const auto& op) {
    using Request = typename std::remove_cvref_t<decltype(op)>::request_type;
    // The fragment runs from the path member to the start of the "works" example. It requires the
    // members in the order path, post, operationId, summary, description, requestBody, and a
    // request body schema referenced by the request record's kName.
    const std::string head = "\"" + std::string(op.info.path) + "\":{\"post\":{\"operationId\":\"" +
                             std::string(op.info.id) + "\",\"summary\":\"" +
                             std::string(op.info.summary) + "\",\"description\":\"" +
                             std::string(op.info.description) +
                             "\",\"requestBody\":{\"required\":true,\"content\":{"
                             "\"application/json\":{\"schema\":{\"$ref\":\"#/components/schemas/" +
                             std::string(Request::kName) + "\"},\"examples\":{\"works\":";
    EXPECT_NE(document.find(head), std::string::npos) << op.info.path;
    ++described;
  });
  // The count ties the test to the operation table: adding or removing an operation fails here
  // until the number is changed.
  EXPECT_EQ(described, 8);
}

TEST(OpenApiTest, SchemasCarryRequiredKeysConstraintsEnumerationsAndTheDefault) {
  const std::string document = Compact(OpenApiDocument());
  const std::string_view fragments[] = {
      // minimum of an integer and of a number; a path's minLength and no NUL
      R"("nup":{"type":"integer","format":"int64","minimum":2,"description":"Pages on one side)",
      R"("Size":{"type":"object","description":"A width and a height in millimetres)",
      R"("properties":{"width":{"type":"number","format":"double","minimum":1,"description":"Width in millimetres."},)",
      R"("filepath":{"type":"string","minLength":1,"pattern":"^[^\\u0000]*$","description":"Path of the source PDF)",
      // the constraint of an optional wrapper applies to its value
      R"("pageNumber":{"type":"integer","format":"int64","minimum":1,"description":"The one sheet page)",
      // required keys in declaration order; optional ones left out
      R"("required":["filepath","outputDirBase","imposition"])",
      R"("required":["filepathOutput","sheetSize","numSheetSides","overlays"])",
      // one table of values per enumeration, referenced where used
      // with what each value means, in the order of the table
      R"("DuplexAxis":{"type":"string","enum":["long","short","none"],"description":"How the back)",
      R"(\n\n- `long`: turned over its long edge)",
      R"(\n- `none`: the back's cells are in the same order as the front's"})",
      R"("duplex":{"$ref":"#/components/schemas/DuplexAxis","description":"How the back of a sheet)",
      // defaults, applied before decoding
      R"("background":{"type":"string","default":"#ffffff","description":"Page colour)",
      R"("layoutCost":{"type":"number","format":"double","minimum":0,"default":50,"description":)",
      // an integer's range, a name's characters, a list's length
      R"("quantity":{"type":"integer","format":"int64","minimum":1,"maximum":1000000000,)",
      R"("id":{"type":"string","minLength":1,"maxLength":64,"pattern":"^[A-Za-z0-9._-]*$",)",
      R"("items":{"type":"array","minItems":1,"maxItems":500,"items":{"$ref":"#/components/schemas/GangItem"},)",
      // the catalogue's fields claim no constraints; the repeat modes' are optional
      R"("InfoImpositionReq":{"type":"object","description":"Which catalogue entry to answer, or which page and sheet to fill in stepAndRepeat or cutAndStack.","properties":{"nup":{"type":"integer","format":"int64","description":)",
      R"("variantId":{"type":"string","description":"Variant of the entry; \"\" for every entry."},"impositionMode":)",
      R"("required":["nup","variantId"]},"InternalError")",
      // the page ordering is a bare array
      R"("application/json; charset=utf-8":{"schema":{"type":"array","items":{"$ref":"#/components/schemas/ImposedPageOrderingInfoItem"}},"examples":)",
  };
  // Fragments are searched independently, so their relative order in the document is not checked.
  for (std::string_view fragment : fragments)
    EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
}

TEST(OpenApiTest, ErrorAnswersAreTheFramesStatusesWithTheirBodies) {
  const std::string document = Compact(OpenApiDocument());
  const std::string_view fragments[] = {
      R"("ErrorMessage":{"type":"object",)",
      R"("properties":{"error_message":{"type":"string","description":"`operation <Name>: ` and)",
      R"("Error":{"type":"object","description":"Why an operation failed.","properties":{"code":{"type":"integer","format":"int64","description":)",
      R"("kind":{"$ref":"#/components/schemas/ErrorKind","description":)",
      R"("required":["code","message"]})",
      R"("Status415":{"description":"the request's Content-Type is not application/json",)",
      R"("headers":{"Retry-After":{"schema":{"type":"string","const":"1"}}})",
      R"("Status500":{"description":"the operation failed (an Error body); or the result failed its checks)",
      R"("Status403":{"description":"the request comes from a web page whose origin)",
      // Export uses files: a page of another origin may be refused.
      R"("responses":{"200":{"description":"done; no body"},"400":{"$ref":"#/components/responses/Status400"},)"
      R"("403":{"$ref":"#/components/responses/Status403"},)"
      R"("413":{"$ref":"#/components/responses/Status413"},"415":{"$ref":"#/components/responses/Status415"},)"
      R"("500":{"$ref":"#/components/responses/Status500"},"503":{"$ref":"#/components/responses/Status503"}})",
  };
  for (std::string_view fragment : fragments)
    EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
}

TEST(OpenApiTest, OnlyTheOperationsThatUseFilesDescribeTheRefusalOfAnOrigin) {
  const std::string document = Compact(OpenApiDocument());
  ForEachOperation([&](const auto& op) {
    // The operation is located by its id; its "responses" member is the first one found after that
    // point.
    const std::size_t at = document.find("\"operationId\":\"" + std::string(op.info.id) + "\"");
    ASSERT_NE(at, std::string::npos) << op.info.id;
    const std::size_t responses = document.find("\"responses\":", at);
    // The block ends at the first "}}" after the "503" member, which assumes 503 is the last
    // status in each operation's responses. A "403" seen there therefore belongs to this operation
    // only.
    const std::string_view block(
        document.data() + responses,
        document.find("}}", document.find("\"503\"", responses)) - responses);
    // A 403 is expected exactly when the operation uses files, neither more nor less.
    EXPECT_EQ(block.find("\"403\"") != std::string_view::npos, op.info.uses_files) << op.info.id;
  });
}

// Examples come from docs/api-examples.json, which the API examples test
// records from the real service.
TEST(OpenApiTest, EveryOperationAndErrorKindHasARecordedExample) {
  const RecordedExamples& examples = BuiltInExamples();
  const std::string document = Compact(OpenApiDocument());
  ForEachOperation([&](const auto& op) {
    using Result = typename std::remove_cvref_t<decltype(op)>::result_type;
    // An operation's own example is keyed by its operation id and must record status 200.
    const auto exchange = examples.operations.find(op.info.id);
    ASSERT_NE(exchange, examples.operations.end()) << op.info.id;
    EXPECT_EQ(exchange->second.status, 200) << op.info.id;
    // Both the recorded request and the document are compact, so the request must appear verbatim
    // as the value of the "works" example, closed by its brace.
    EXPECT_NE(document.find(R"("works":{"summary":"A request that works","value":)" +
                            exchange->second.request + "}"),
              std::string::npos)
        << op.info.id;
    // An operation whose result type is void answers with no body, so only its request example is
    // looked for.
    if constexpr (!std::is_void_v<Result>) {
      EXPECT_NE(
          document.find(R"("works":{"summary":"The answer to the request that works","value":)" +
                        exchange->second.answer + "}"),
          std::string::npos)
          << op.info.id;
    }
  });
  // Further requests that work are shown beside the operation's own, with their answers.
  for (const auto& [name, exchange] : examples.variants) {
    EXPECT_EQ(exchange.status, 200) << name;
    EXPECT_FALSE(exchange.summary.empty()) << name;
    // Each variant appears twice: once with its summary and its request, and once with "The answer
    // to: " before the summary and its answer.
    EXPECT_NE(document.find("\"" + name + R"(":{"summary":")" + exchange.summary + R"(","value":)" +
                            exchange.request + "}"),
              std::string::npos)
        << name;
    EXPECT_NE(document.find("\"" + name + R"(":{"summary":"The answer to: )" + exchange.summary +
                            R"(","value":)" + exchange.answer + "}"),
              std::string::npos)
        << name;
  }
  // The modes outside the catalogue, a grid given and sheet work have theirs.
  for (const std::string_view shown :
       {R"("impositionMode":"stepAndRepeat")", R"("impositionMode":"cutAndStack")", R"("grid":{)",
        R"("sheetWork":"workAndTurn")"}) {
    // At least one variant's request must contain each of these fragments; which one does is not
    // fixed.
    EXPECT_TRUE(std::ranges::any_of(examples.variants, [&](const auto& variant) {
      return variant.second.request.find(shown) != std::string::npos;
    })) << shown;
  }
  // Every ErrorKind value needs a recorded exchange and an example in the document whose summary
  // begins with "kind " and the value.
  for (std::string_view kind : ErrorKind::values()) {
    const auto exchange = examples.error_kinds.find(kind);
    ASSERT_NE(exchange, examples.error_kinds.end()) << kind;
    EXPECT_NE(
        document.find("\"" + std::string(kind) + R"(":{"summary":"kind )" + std::string(kind)),
        std::string::npos)
        << kind;
  }
}

TEST(OpenApiTest, RecordedExamplesAreReadWithTheirRawValues) {
  // The input covers an operation defaulting to its key, a space kept inside a string, an answer
  // array compacted, a missing answer left empty, a variant naming its operation and an unknown
  // section ignored.
  const auto examples = ParseRecordedExamples(R"({
    "operations": {"info": {"request": {"filepath": "/a b.pdf"}, "status": 200, "answer": [ 1, {} ]}},
    "variants": {"twoUp": {"operation": "info", "summary": "Two up", "request": {}, "status": 200}},
    "errorKinds": {"fileIsEmpty": {"operation": "pdfInfo", "request": {}, "status": 500}},
    "later": {"ignored": true}
  })");
  ASSERT_TRUE(examples) << examples.error().text();
  const RecordedExchange& info = examples->operations.at("info");
  EXPECT_EQ(info.operation, "info");
  EXPECT_EQ(info.request, R"({"filepath":"/a b.pdf"})");
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.answer, "[1,{}]");
  EXPECT_EQ(examples->error_kinds.at("fileIsEmpty").operation, "pdfInfo");
  EXPECT_EQ(examples->error_kinds.at("fileIsEmpty").answer, "");
  EXPECT_EQ(examples->variants.at("twoUp").operation, "info");
  EXPECT_EQ(examples->variants.at("twoUp").summary, "Two up");
  // A status written as a string fails ReadInt, and that failure fails the whole parse rather than
  // just the one exchange.
  EXPECT_FALSE(ParseRecordedExamples(R"({"operations": {"info": {"status": "200"}}})"));
}

TEST(OpenApiTest, IndentingKeepsStringsAndEmptyContainers) {
  // The brackets, braces and escaped quotes inside the string value are left alone. The empty
  // object and array stay as {} and [], and the text ends in a line feed.
  EXPECT_EQ(
      IndentJson(R"({"a":[1,{}],"b":"x,{\"y\":[]}","c":[]})"),
      "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"x,{\\\"y\\\":[]}\",\n  \"c\": []\n}\n");
  // A lone empty object yields just {} followed by the line feed.
  EXPECT_EQ(IndentJson("{}"), "{}\n");
}

}  // namespace
}  // namespace imposer::api
