#pragma once
// The published schema job tickets are checked against, for tests.
#include <string>

namespace imposer::testing {

// $IMPOSER_XJDF_DIR/xjdf.xsd when that is set, else the schema the build
// found at configure time (see the top-level CMakeLists.txt).
std::string XjdfSchemaPath();

// What `xmllint --noout --schema` finds wrong with the ticket at `path`:
// empty when it is valid. A schema that cannot be read is an error, never a
// pass: the exception fails the test, naming the file looked for.
std::string XjdfSchemaProblems(const std::string& path);

}  // namespace imposer::testing
