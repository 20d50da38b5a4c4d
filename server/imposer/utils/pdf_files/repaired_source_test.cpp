/*
 * Tests RepairLine's text and ReadEveryObjectOf's once-only logging on small PDFs built in memory
 * that QPDF must repair.
 */
#include "server/imposer/utils/pdf_files/repaired_source.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::utils {
namespace {

// One page, then `broken` objects that no page uses, each of which QPDF
// repairs when it parses it.
std::string WithBrokenObjects(int broken) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  // Objects 1 to 3 are the catalog, the page tree and the page, so the broken objects are numbered
  // from 4 on; this is why Brace(4) is the first repair expected.
  for (int i = 0; i < broken; ++i) objects.push_back("<< /Bad } >>");
  return testing::SerialiseObjects(objects);
}

// A page tree whose root names itself its parent: repaired on reading.
std::string RootIsItsOwnParent() {
  return testing::SerialiseObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
}

vexlor::Document Read(const std::string& bytes, const std::string& name) {
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(bytes), name);
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

// The offset is matched by "[0-9]+" so that the pattern holds whatever offset serialising gives
// the object.
std::string Brace(int object) {
  return "object " + std::to_string(object) +
         " 0 at offset [0-9]+: treating unexpected brace token as null";
}

TEST(RepairLine, NamesTheFileSafelyAndTheFirstRepairs) {
  struct Case {
    const char* name;
    int broken;
    std::string file;
    std::string pattern;  // of the whole line; "" for no line
  };
  // The last case expects the newline and the escape character in the name to appear as the text
  // \n and \x1b, so the line stays on one line.
  const Case cases[] = {
      {"sound", 0, "in.pdf", ""},
      {"one repair", 1, "in.pdf", "pdf: in\\.pdf needed repair on reading: " + Brace(4)},
      {"three", 3, "in.pdf",
       "pdf: in\\.pdf needed repair on reading: " + Brace(4) + "; " + Brace(5) + "; " + Brace(6)},
      {"five: two counted", 5, "in.pdf",
       "pdf: in\\.pdf needed repair on reading: " + Brace(4) + "; " + Brace(5) + "; " + Brace(6) +
           "; and 2 more"},
      {"a name that would break the line", 1, "in\nname\x1b.pdf",
       "pdf: in\\\\nname\\\\x1b\\.pdf needed repair on reading: " + Brace(4)},
  };
  for (const Case& c : cases) {
    vexlor::Document doc = Read(WithBrokenObjects(c.broken), c.file);
    // Reading every object parses the broken objects that no page uses, so their repairs are
    // recorded before RepairLine runs.
    doc.ReadEveryObject();
    const std::string line = RepairLine(doc, c.file);
    if (c.pattern.empty()) {
      EXPECT_EQ(line, "") << c.name;
    } else {
      EXPECT_THAT(line, ::testing::MatchesRegex(c.pattern)) << c.name;
    }
  }
}

// Damage found only once every object is read is logged then; damage
// logged when the source was read is not logged again.
TEST(ReadEveryObjectOf, LogsADamagedSourceOnce) {
  struct Case {
    const char* name;
    std::string bytes;
    bool logged_now;
  };
  // "damage repaired on reading" has its repairs before ReadEveryObjectOf is called, so nothing is
  // logged now.
  const Case cases[] = {
      {"sound", WithBrokenObjects(0), false},
      {"damage in objects no page uses", WithBrokenObjects(2), true},
      {"damage repaired on reading", RootIsItsOwnParent(), false},
  };
  for (const Case& c : cases) {
    vexlor::Document doc = Read(c.bytes, "in.pdf");
    ::testing::internal::CaptureStderr();
    // Only this call runs while standard error is captured.
    ReadEveryObjectOf(doc);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    // A logged line is RepairLine's text followed by one newline.
    EXPECT_EQ(logged, c.logged_now ? RepairLine(doc, "in.pdf") + "\n" : "") << c.name;
  }
}

}  // namespace
}  // namespace imposer::utils
