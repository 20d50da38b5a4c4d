// Building pages from typed objects and drawing pages of other documents as forms.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::CorpusFile;
using testing::ReadBack;
using testing::ReadTestPdf;
using testing::TestPage;
using testing::TestPdf;
using testing::WordCentres;

// The page tree the catalog points to, which a new document starts with.
ObjRef PageTree(const Document& doc) {
  return internal::RefOf(internal::Access::Qpdf(doc).getRoot().getKey("/Pages"));
}

// Appends a page of `size` drawing `content` with `resources` to the document's page tree.
ObjRef AppendPage(Document& doc, ObjRef pages, Dim size, const std::string& content,
                  Dict resources = {}) {
  auto contents = doc.AddStream({}, content);
  auto res = doc.Add(std::move(resources));
  auto page = doc.Add(Dict{{"Type", Name{"Page"}},
                           {"Parent", pages},
                           {"MediaBox", RectArray({0, 0, size.width, size.height})},
                           {"Resources", *res},
                           {"Contents", *contents}});
  EXPECT_TRUE(page) << page.error().text();
  EXPECT_TRUE(doc.AppendToPageTree(pages, *page));
  return *page;
}

const std::string kHelvetica = std::string("/Resources ") + testing::kHelveticaResources;

// A 200 x 300 page with a word near each corner of its crop box [20 20 180 280].
TestPage CornerPage(int rotate) {
  return TestPage{.width = 200,
                  .height = 300,
                  .rotate = rotate,
                  .content = {"BT /F1 10 Tf 25 265 Td (TL) Tj ET BT /F1 10 Tf 160 25 Td (BR) Tj ET "
                              "BT /F1 10 Tf 5 5 Td (OUTSIDE) Tj ET"},
                  .extra = "/CropBox [20 20 180 280] " + kHelvetica};
}

TEST(PageTree, NewDocumentGrowsPageByPage) {
  auto doc = Document::NewEmpty({400, 500});
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(doc->PageCount(), 0);
  const ObjRef pages = PageTree(*doc);
  ASSERT_NE(pages.number, 0);
  AppendPage(*doc, pages, {400, 500}, "0 0 m 10 10 l S");
  AppendPage(*doc, pages, {300, 200}, "1 0 0 RG");
  ASSERT_TRUE(doc->UsePageTree(pages));
  EXPECT_EQ(doc->PageCount(), 2);

  Document again = ReadBack(*doc);
  ASSERT_EQ(again.PageCount(), 2);
  EXPECT_EQ(again.PageAt(2)->Geometry().media_box, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(*again.PageAt(1)->DecodedContent(), "0 0 m 10 10 l S");
  EXPECT_FALSE(again.PageAt(1)->Geometry().crop_box_given);
}

TEST(PageTree, ANewTreeReplacesTheOldAndItsPagesAreNotWritten) {
  Document doc = ReadTestPdf(TestPdf{.pages = {TestPage{.content = {"(FIRSTPAGEMARK) pop"}},
                                               TestPage{.content = {"(SECONDPAGEMARK) pop"}}}});
  auto pages = doc.Add(Dict{{"Type", Name{"Pages"}}, {"Count", 0}});
  ASSERT_TRUE(pages);
  AppendPage(doc, *pages, {100, 100}, "(NEWPAGEMARK) pop");
  ASSERT_TRUE(doc.UsePageTree(*pages));
  EXPECT_EQ(doc.PageCount(), 1);

  auto bytes = doc.WriteToMemory();
  ASSERT_TRUE(bytes);
  EXPECT_EQ((*bytes)->find("FIRSTPAGEMARK"), std::string::npos);
  EXPECT_EQ((*bytes)->find("SECONDPAGEMARK"), std::string::npos);
  EXPECT_EQ(ReadBack(doc).PageCount(), 1);
}

TEST(PageTree, InheritedDictionaryAndResources) {
  Document doc = ReadTestPdf(
      TestPdf{.pages = {TestPage{.content = {"q Q"}, .media_box = ""},
                        TestPage{.extra = kHelvetica}, TestPage{.content = {"0 g"}}},
              .pages_extra = "/MediaBox [0 0 400 500] /Rotate 270 /CropBox [10 10 300 300] "
                             "/Resources << /Font << /F9 << /Type /Font >> >> >>"});
  auto first = doc.PageAt(1);
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_EQ(first->Geometry().media_box, (Rect{0, 0, 400, 500}));
  EXPECT_EQ(first->Geometry().crop_box, (Rect{10, 10, 300, 300}));
  EXPECT_TRUE(first->Geometry().crop_box_given);
  EXPECT_EQ(first->Geometry().rotation, 270);
  EXPECT_FALSE(doc.PageAt(4));

  auto inherited = doc.CopyEffectiveResources(*doc.PageAt(1));
  auto own = doc.CopyEffectiveResources(*doc.PageAt(2));
  ASSERT_TRUE(inherited && own);
  QPDF& qpdf = internal::Access::Qpdf(doc);
  EXPECT_TRUE(qpdf.getObject(inherited->number, 0).getKey("/Font").hasKey("/F9"));
  EXPECT_TRUE(qpdf.getObject(own->number, 0).getKey("/Font").hasKey("/F1"));
  // One copy per dictionary: pages inheriting one share its copy, and a page
  // asked for again gets the same; the copy is not the page's own.
  EXPECT_EQ(*inherited, *doc.CopyEffectiveResources(*doc.PageAt(3)));
  EXPECT_EQ(*own, *doc.CopyEffectiveResources(*doc.PageAt(2)));
  EXPECT_NE(*inherited, *own);
  qpdf.getObject(own->number, 0).removeKey("/Font");
  EXPECT_TRUE(qpdf.getObject(doc.PageAt(2)->Ref().number, 0)
                  .getKey("/Resources")
                  .getKey("/Font")
                  .hasKey("/F1"));
}

// The shown positions of the corner words when the source page is imported and
// drawn at the origin of a page of the shown size: as a viewer shows the source.
TEST(ImportPageAsForm, ShowsThePageAsAViewerDoes) {
  struct Case {
    int rotate;
    Dim size;
    bool tl_right,
        tl_bottom;  // where the source's top-left word is shown; its bottom-right opposite
  };
  // A page turned clockwise by its /Rotate.
  for (const Case& c : {Case{0, {160, 260}, false, false}, Case{90, {260, 160}, true, false},
                        Case{180, {160, 260}, true, true}, Case{270, {260, 160}, false, true}}) {
    SCOPED_TRACE(c.rotate);
    Document source = ReadTestPdf(TestPdf{.pages = {CornerPage(c.rotate)}});
    auto doc = Document::NewEmpty({1, 1});
    ASSERT_TRUE(doc);
    auto form = doc->ImportPageAsForm(source, 1);
    ASSERT_TRUE(form) << form.error().text();
    EXPECT_EQ(form->size, c.size);
    const ObjRef pages = PageTree(*doc);
    AppendPage(*doc, pages, form->size, "q /S Do Q", Dict{{"XObject", Dict{{"S", form->ref}}}});
    ASSERT_TRUE(doc->UsePageTree(pages));

    const auto words = WordCentres(*doc).at;
    EXPECT_FALSE(words.contains("OUTSIDE")) << "the crop box clips";
    ASSERT_TRUE(words.contains("TL") && words.contains("BR"));
    // For 90 and 270 the words read sideways; their boxes still tell the corner.
    const auto [tl_x, tl_y] = words.at("TL");
    const auto [br_x, br_y] = words.at("BR");
    EXPECT_EQ(tl_x > c.size.width / 2, c.tl_right);
    EXPECT_EQ(tl_y > c.size.height / 2, c.tl_bottom);
    EXPECT_EQ(br_x > c.size.width / 2, !c.tl_right);
    EXPECT_EQ(br_y > c.size.height / 2, !c.tl_bottom);
    // Every word lies on the shown page.
    for (const auto& [word, at] : words) {
      EXPECT_GT(at.first, 0) << word;
      EXPECT_LT(at.first, c.size.width) << word;
      EXPECT_GT(at.second, 0) << word;
      EXPECT_LT(at.second, c.size.height) << word;
    }
  }
}

TEST(ImportPageAsForm, EachPageIsImportedOnceAndImagesStayAsTheyAre) {
  auto source = testing::ReadPath(CorpusFile("cairo-firefox-large-images.pdf"));
  ASSERT_TRUE(source);
  auto doc = Document::NewEmpty({1, 1});
  ASSERT_TRUE(doc);
  auto first = doc->ImportPageAsForm(*source, 1);
  auto second = doc->ImportPageAsForm(*source, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->ref, second->ref);
  EXPECT_FALSE(doc->ImportPageAsForm(*source, 2));

  const ObjRef pages = PageTree(*doc);
  for (int i = 0; i < 3; ++i)
    AppendPage(*doc, pages, first->size, "q /S Do Q", Dict{{"XObject", Dict{{"S", first->ref}}}});
  ASSERT_TRUE(doc->UsePageTree(pages));
  source = base::Result<Document>(base::Fail(base::Error("dropped")));  // the copy outlives it

  auto bytes = doc->WriteToMemory();
  ASSERT_TRUE(bytes) << bytes.error().text();
  const auto source_size = std::filesystem::file_size(CorpusFile("cairo-firefox-large-images.pdf"));
  // Three pages showing the imported page cost about one copy of it.
  EXPECT_LT((*bytes)->size(), source_size * 105 / 100);
  EXPECT_GT((*bytes)->size(), source_size * 80 / 100);
  EXPECT_EQ(ReadBack(*doc).PageCount(), 3);
}

// Malformed but readable: the page names a page-tree object as its
// resources. Imported, it shows with the resource categories that object
// holds, and neither document takes the page tree along (copying it whole
// once left the copy holding objects of the source, which crashed on
// destruction).
TEST(ImportPageAsForm, ResourcesThatArePageTreeObjectsGiveTheirCategoriesAlone) {
  const std::string content = "BT /F1 12 Tf 20 50 Td (HELLO) Tj ET";
  const std::string stream =
      fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size(), content);
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  struct Case {
    std::string name, pages, page;
  };
  for (const Case& c : {
           Case{"the page tree root",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 /Font << /F1 5 0 R >> >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                "/Resources 2 0 R >>"},
           Case{"the page itself", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                "/Font << /F1 5 0 R >> /Resources 3 0 R >>"},
       }) {
    SCOPED_TRACE(c.name);
    auto source = testing::ReadMemory(
        std::make_shared<const std::string>(testing::SerialiseObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", c.pages, c.page, stream, font})),
        "resources");
    ASSERT_TRUE(source) << source.error().text();
    auto doc = Document::NewEmpty({1, 1});
    ASSERT_TRUE(doc);
    auto form = doc->ImportPageAsForm(*source, 1);
    ASSERT_TRUE(form) << form.error().text();
    const ObjRef pages = PageTree(*doc);
    AppendPage(*doc, pages, form->size, "q /S Do Q", Dict{{"XObject", Dict{{"S", form->ref}}}});
    ASSERT_TRUE(doc->UsePageTree(pages));
    source = base::Result<Document>(base::Fail(base::Error("dropped")));  // the copy outlives it

    const Document written = ReadBack(*doc);
    EXPECT_EQ(written.PageCount(), 1);
    EXPECT_TRUE(WordCentres(*doc).at.contains("HELLO"));
    // The new document's page and its tree are all it holds of pages: no
    // page or page-tree node of the source came along.
    int page_objects = 0;
    for (QPDFObjectHandle object : internal::Access::Qpdf(written).getAllObjects())
      page_objects += object.isPageObject() || object.isPagesObject();
    EXPECT_EQ(page_objects, 2);
  }
}

// Pages 1 to 3 name one content stream and one resources dictionary; page 3
// shows another crop box, page 4 the same as 1 and 2 turned.
TEST(ImportPageAsForm, PagesThatDrawAlikeShareOneFormAndStreamsStayEncoded) {
  const std::string content = "BT /F1 10 Tf 25 265 Td (ALIKE) Tj ET";
  auto source = testing::ReadMemory(std::make_shared<const std::string>(testing::SharedContentPdf(
                                        content, {"", "", "/CropBox [0 0 100 300]", "/Rotate 90"})),
                                    "shared");
  ASSERT_TRUE(source) << source.error().text();
  auto doc = Document::NewEmpty({1, 1});
  ASSERT_TRUE(doc);
  std::vector<PlacedForm> forms;
  for (int page = 1; page <= 4; ++page) {
    auto form = doc->ImportPageAsForm(*source, page);
    ASSERT_TRUE(form) << form.error().text();
    forms.push_back(*form);
  }
  EXPECT_EQ(forms[0].ref, forms[1].ref);
  EXPECT_NE(forms[0].ref, forms[2].ref);
  EXPECT_NE(forms[0].ref, forms[3].ref);
  EXPECT_NE(forms[2].ref, forms[3].ref);
  EXPECT_EQ(forms[3].size, (Dim{300, 200}));

  // Each form holds the source's bytes as they are encoded.
  QPDF& qpdf = internal::Access::Qpdf(*doc);
  for (int i : {0, 2, 3}) {
    QPDFObjectHandle form = qpdf.getObject(forms[i].ref.number, forms[i].ref.generation);
    EXPECT_TRUE(form.getDict().getKey("/Filter").isNameAndEquals("/ASCIIHexDecode")) << i;
    const auto raw = form.getRawStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
              testing::HexEncoded(content))
        << i;
  }

  // Drawn, they show the page; written, the content is there once per form.
  const ObjRef pages = PageTree(*doc);
  AppendPage(*doc, pages, forms[0].size, "q /S Do Q", Dict{{"XObject", Dict{{"S", forms[0].ref}}}});
  AppendPage(*doc, pages, forms[2].size, "q /S Do Q", Dict{{"XObject", Dict{{"S", forms[2].ref}}}});
  AppendPage(*doc, pages, forms[3].size, "q /S Do Q", Dict{{"XObject", Dict{{"S", forms[3].ref}}}});
  ASSERT_TRUE(doc->UsePageTree(pages));
  EXPECT_TRUE(WordCentres(*doc).at.contains("ALIKE"));
  const std::string bytes = **doc->WriteToMemory();
  std::size_t copies = 0;
  for (auto at = bytes.find(testing::HexEncoded(content)); at != std::string::npos;
       at = bytes.find(testing::HexEncoded(content), at + 1))
    ++copies;
  EXPECT_EQ(copies, 3u);
}

}  // namespace
}  // namespace imposer::vexlor
