/*
 * Builds small PDF files as text for tests. SerialiseObjects is the shared back end: it numbers
 * the object bodies from 1, records each one's byte offset and writes the cross-reference table
 * and trailer from them. Serialise lays out a TestPdf's catalog, page tree, optional Info
 * dictionary, content streams and pages in that numbering. SharedContentPdf, TextPagesPdf and
 * CardPdf build their own object lists for particular tests.
 */
#include "testing/base/hand_written_pdf.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <utility>

namespace imposer::testing {

std::string SerialiseObjects(const std::vector<std::string>& objects, const std::string& header,
                             const std::string& trailer_extra) {
  // The second comment line holds bytes above 127, the usual PDF way of marking a file as binary.
  std::string out = header + "\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before each object is written, so it points at its "n 0 obj" line.
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  // Every entry is 20 bytes, and object 0 is the free head of the list. With two objects the table
  // opens "0 3" and /Size is 3.
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R {} >>\nstartxref\n{}\n%%EOF\n",
                     objects.size() + 1, trailer_extra, xref);
  return out;
}

std::string Serialise(const TestPdf& pdf) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  auto add = [&](std::string body) {
    objects.push_back(std::move(body));
    return static_cast<int>(objects.size());
  };
  // The catalog and page tree must be objects 1 and 2 but refer to objects added later, so they
  // are placeholders until the page numbers are known.
  add("");  // 1: catalog, filled in last
  add("");  // 2: page tree
  // info stays 0 without a producer, which also drops the /Info entry from the trailer below.
  const int info = pdf.producer.empty() ? 0 : add(fmt::format("<< /Producer {} >>", pdf.producer));
  std::string kids;
  for (const TestPage& page : pdf.pages) {
    std::string contents;
    // Streams are added before their page, so the numbers interleave. With no producer, one page
    // of two parts gives streams 3 and 4: Ref writes "/Contents 3 0 R", DirectArray writes
    // "/Contents [3 0 R 4 0 R ]", and RefToArray adds array object 5, so the page becomes 6.
    if (page.contents != ContentsForm::None) {
      std::string refs;
      for (const std::string& part : page.content)
        refs += fmt::format("{} 0 R ", add(fmt::format("<< /Length {} >>\nstream\n{}\nendstream",
                                                       part.size(), part)));
      if (page.contents == ContentsForm::Ref)
        contents = "/Contents " + refs.substr(0, refs.find('R') + 1);
      if (page.contents == ContentsForm::DirectArray)
        contents = fmt::format("/Contents [{}]", refs);
      if (page.contents == ContentsForm::RefToArray)
        contents = fmt::format("/Contents {} 0 R", add(fmt::format("[{}]", refs)));
    }
    const std::string rotate = page.rotate != 0 ? fmt::format("/Rotate {}", page.rotate) : "";
    // With no value the box is built from width and height, an empty value leaves /MediaBox out,
    // and any other value is written as given.
    const std::string media_box =
        page.media_box ? (page.media_box->empty() ? "" : "/MediaBox " + *page.media_box)
                       : fmt::format("/MediaBox [0 0 {} {}]", page.width, page.height);
    const int id = add(fmt::format("<< /Type /Page /Parent 2 0 R {} {} {} {} >>", media_box, rotate,
                                   contents, page.extra));
    kids += fmt::format("{} 0 R ", id);
  }
  objects[0] = fmt::format("<< /Type /Catalog /Pages 2 0 R {} >>", pdf.catalog_extra);
  // The count comes from pdf.pages, so it matches the kids listed.
  objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} {} >>", kids, pdf.pages.size(),
                           pdf.pages_extra);

  const std::string info_entry = info ? fmt::format("/Info {} 0 R", info) : "";
  return SerialiseObjects(objects, pdf.header, info_entry);
}

std::string HexEncoded(std::string_view bytes) {
  std::string hex;
  // Example: "AB" becomes "4142>".
  for (const unsigned char c : bytes) hex += fmt::format("{:02x}", c);
  return hex + ">";
}

std::string SharedContentPdf(std::string_view content, const std::vector<std::string>& extras) {
  const std::string hex = HexEncoded(content);
  // The numbering is fixed: 1 is the catalog, 2 the page tree filled below, 3 the hex stream and 4
  // the resources. Pages start at 5, and each page's number is the list's size right after it is
  // added.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "",
      fmt::format("<< /Length {} /Filter /ASCIIHexDecode >>\nstream\n{}\nendstream", hex.size(),
                  hex),
      kHelveticaResources};
  std::string kids;
  for (const std::string& extra : extras) {
    objects.push_back(fmt::format(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 3 0 R /Resources 4 0 R "
        "{} >>",
        extra));
    kids += fmt::format("{} 0 R ", objects.size());
  }
  objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, extras.size());
  return SerialiseObjects(objects);
}

std::string TextPagesPdf(int pages) {
  TestPdf pdf;
  // The font lives only on the page tree root, so every page must inherit it.
  pdf.pages_extra = fmt::format("/Resources {}", kHelveticaResources);
  for (int p = 1; p <= pages; ++p) {
    // Text starts near the page top with 12-point leading, and each ' operator moves to the next
    // line and shows one string.
    std::string content = "BT /F1 10 Tf 12 TL 60 780 Td\n";
    for (int line = 0; line < 45; ++line)
      content += fmt::format("(Page {} line {}: the quick brown fox jumps over the lazy dog.) '\n",
                             p, line);
    content += "ET\n";
    pdf.pages.push_back({.content = {content}});
  }
  return Serialise(pdf);
}

std::string CardPdf(double width, double height, int pixels, bool blank) {
  std::string noise(static_cast<std::size_t>(3 * pixels * pixels), '\0');
  // A fixed seed and a linear congruential step give the same noise and the same lines on every
  // call, so files can be compared across runs.
  unsigned state = 2024;
  for (char& byte : noise) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  auto next = [&state](int range) {
    // Draws the next step scaled into 0..range-1, used as coordinates of the drawn lines.
    return static_cast<int>((state = state * 1103515245u + 12345u) / 65536u % range);
  };
  std::vector<std::string> sides;
  for (const auto& [colour, word] : {std::pair{"1 0 0", "FRONT"}, std::pair{"0 0 1", "BACK"}}) {
    std::string draw;
    if (!blank) {
      draw = fmt::format("{} rg 0 0 {:.3f} {:.3f} re f\n0 G 0.2 w\n", colour, width, height);
      for (int line = 0; line < 300; ++line)
        draw += fmt::format("{} {} m {} {} l S\n", next(static_cast<int>(width)),
                            next(static_cast<int>(height / 2)), next(static_cast<int>(width)),
                            next(static_cast<int>(height / 2)));
      draw += fmt::format("0 g BT /F1 12 Tf 12 {:.3f} Td ({}) Tj ET\n", height - 24, word);
      // Only the front, drawn first while sides is still empty, places the image: a square a third
      // of the height tall, 8 points in from the top right corner.
      if (pixels > 0 && sides.empty())
        draw += fmt::format("q {0:.3f} 0 0 {0:.3f} {1:.3f} {2:.3f} cm /Im Do Q\n", height / 3,
                            width - height / 3 - 8, height - height / 3 - 8);
    }
    sides.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", draw.size(), draw));
  }
  // With no pixels, object 3 is the null object, which keeps the numbers of the objects after it.
  const std::string image = pixels > 0
                                ? fmt::format(
                                      "<< /Type /XObject /Subtype /Image /Width {0} /Height {0} "
                                      "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Length {1} >>\n"
                                      "stream\n{2}\nendstream",
                                      pixels, noise.size(), noise)
                                : "null";
  // A runtime format string filled with the box and the number of the page's content stream.
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {:.3f} {:.3f}] /Contents {} 0 R /Resources 4 0 "
      "R >>";
  // Fixed numbering: 3 is the image, 4 the resources, 5 and 6 the two sides' streams, and 7 and 8
  // the pages that draw them.
  return SerialiseObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [7 0 R 8 0 R] /Count 2 >>", image,
                           "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
                           ">> /XObject << /Im 3 0 R >> >>",
                           sides[0], sides[1], fmt::format(fmt::runtime(page), width, height, 5),
                           fmt::format(fmt::runtime(page), width, height, 6)});
}

}  // namespace imposer::testing
