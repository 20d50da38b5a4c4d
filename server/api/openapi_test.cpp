#include "server/api/openapi.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/api/operations.hpp"

namespace imposer::api {
namespace {

// The document without the whitespace between tokens, so that expectations
// do not depend on the indentation.
std::string Compact(std::string_view json) {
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
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << path;
  std::stringstream copy;
  copy << in.rdbuf();
  EXPECT_TRUE(copy.str() == OpenApiDocument())
      << "docs/openapi.json differs from what the records describe; refresh it from the "
         "checkout's root with: build/bin/imposer-openapi docs/openapi.json";
}

TEST(OpenApiTest, EveryOperationIsAPostWithItsIdSummaryAndRecords) {
  const std::string document = Compact(OpenApiDocument());
  int described = 0;
  for_each_operation([&](const auto& op) {
    using Request = typename std::remove_cvref_t<decltype(op)>::request_type;
    const std::string head = "\"" + std::string(op.info.path) + "\":{\"post\":{\"operationId\":\"" +
                             std::string(op.info.id) + "\",\"summary\":\"" +
                             std::string(op.info.summary) +
                             "\",\"requestBody\":{\"required\":true,\"content\":{"
                             "\"application/json\":{\"schema\":{\"$ref\":\"#/components/schemas/" +
                             std::string(Request::kName) + "\"}}}}";
    EXPECT_NE(document.find(head), std::string::npos) << op.info.path;
    ++described;
  });
  EXPECT_EQ(described, 7);
}

TEST(OpenApiTest, SchemasCarryRequiredKeysConstraintsEnumerationsAndTheDefault) {
  const std::string document = Compact(OpenApiDocument());
  const std::string_view fragments[] = {
      // minimum of an integer and of a number; a path's minLength and no NUL
      R"("nup":{"type":"integer","format":"int64","minimum":2})",
      R"("Size":{"type":"object","properties":{"width":{"type":"number","format":"double","minimum":1},)",
      R"("filepath":{"type":"string","minLength":1,"pattern":"^[^\\u0000]*$"})",
      // the constraint of an optional wrapper applies to its value
      R"("pageNumber":{"type":"integer","format":"int64","minimum":1})",
      // required keys in declaration order; optional ones left out
      R"("required":["filepath","outputDirBase","imposition"])",
      R"("required":["filepathOutput","sheetSize","numSheetSides","overlays"])",
      // one table of values per enumeration, referenced where used
      R"("DuplexAxis":{"type":"string","enum":["long","short","none"]})",
      R"("duplex":{"$ref":"#/components/schemas/DuplexAxis"})",
      // the API's only default
      R"("background":{"type":"string","default":"#ffffff"})",
      // an unchecked request claims no constraints
      R"("InfoImpositionReq":{"type":"object","properties":{"nup":{"type":"integer","format":"int64"},"variantId":{"type":"string"}},"required":["nup","variantId"]})",
      // the page ordering is a bare array
      R"("application/json; charset=utf-8":{"schema":{"type":"array","items":{"$ref":"#/components/schemas/ImposedPageOrderingInfoItem"}}})",
  };
  for (std::string_view fragment : fragments)
    EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
}

TEST(OpenApiTest, ErrorAnswersAreTheFramesStatusesWithTheirBodies) {
  const std::string document = Compact(OpenApiDocument());
  const std::string_view fragments[] = {
      R"("ErrorMessage":{"type":"object",)",
      R"("properties":{"error_message":{"type":"string"}},"required":["error_message"]})",
      R"("Error":{"type":"object","properties":{"code":{"type":"integer","format":"int64"},"message":{"type":"string"},"kind":{"$ref":"#/components/schemas/ErrorKind"}},"required":["code","message"]})",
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
  for_each_operation([&](const auto& op) {
    const std::size_t at = document.find("\"operationId\":\"" + std::string(op.info.id) + "\"");
    ASSERT_NE(at, std::string::npos) << op.info.id;
    const std::size_t responses = document.find("\"responses\":", at);
    const std::string_view block(
        document.data() + responses,
        document.find("}}", document.find("\"503\"", responses)) - responses);
    EXPECT_EQ(block.find("\"403\"") != std::string_view::npos, op.info.uses_files) << op.info.id;
  });
}

TEST(OpenApiTest, IndentingKeepsStringsAndEmptyContainers) {
  EXPECT_EQ(
      IndentJson(R"({"a":[1,{}],"b":"x,{\"y\":[]}","c":[]})"),
      "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"x,{\\\"y\\\":[]}\",\n  \"c\": []\n}\n");
  EXPECT_EQ(IndentJson("{}"), "{}\n");
}

}  // namespace
}  // namespace imposer::api
