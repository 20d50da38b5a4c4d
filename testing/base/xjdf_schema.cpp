/*
 * Finds the XJDF schema from the environment or from a folder fixed at build time, and validates a
 * ticket against it with xmllint, giving xmllint's messages when the check fails.
 */
#include "testing/base/xjdf_schema.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testing/base/command.hpp"

namespace imposer::testing {

namespace {

// `text` as one word of /bin/sh, whatever it holds.
std::string ShellWord(const std::string& text) {
  std::string word = "'";
  // Inside single quotes only a quote is special, so each one closes the quoted run, adds an
  // escaped quote and reopens it.
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace

std::string XjdfSchemaPath() {
  if (const char* dir = std::getenv("IMPOSER_XJDF_DIR")) return std::string(dir) + "/xjdf.xsd";
  return std::string(IMPOSER_XJDF_DIR) + "/xjdf.xsd";
}

std::string XjdfSchemaProblems(const std::string& path) {
  const std::string schema = XjdfSchemaPath();
  if (!std::filesystem::is_regular_file(schema))
    throw std::runtime_error("no job ticket schema: " + schema +
                             " cannot be read; set IMPOSER_XJDF_DIR, or configure with "
                             "-DIMPOSER_XJDF_DIR=<folder>");
  const CommandRun check =
      RunCommand("xmllint --noout --schema " + ShellWord(schema) + " " + ShellWord(path) + " 2>&1");
  // The command folds stderr into the output with 2>&1, so the returned text holds xmllint's
  // complaints followed by the failure text.
  if (check.Succeeded()) return "";
  return check.output + check.Failure();
}

}  // namespace imposer::testing
