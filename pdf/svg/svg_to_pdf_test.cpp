/*
 * Tests RenderPdf through its output text and through rasters of its pages. It covers page size,
 * placement in millimetres from the top left, refusal of non-SVG text and nested entities, and
 * external references. Those must neither draw nor connect out: the fixture writes local files to
 * reference and a loopback Listener catches any fetch.
 */
#include "pdf/svg/svg_to_pdf.hpp"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "testing/base/raster.hpp"

namespace imposer::svg {
namespace {

constexpr double kPointsPerMm = 2.8346456692913384;
// With kPointsPerMm points per unit, a drawing of 210 by 297 units fills this page exactly.
constexpr PdfPage kA4{210 * kPointsPerMm, 297 * kPointsPerMm};

// A drawing of 210 x 297 units, one unit per millimetre on an A4 page.
std::string A4Drawing(const std::string& inner) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
         R"(viewBox="0 0 210.0 297.0" width="210.0" height="297.0">)" +
         inner + "</svg>";
}

// A 4 x 4 black PNG.
constexpr char kBlackPngBytes[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00"
    "\x04\x08\x02\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\x20"
    "\x1d\x00\x00\x00\x34\x00\x01\x76\x5e\xae\xc3\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
// The length is given explicitly because the bytes contain zeros; the minus one drops the
// literal's own terminating NUL.
const std::string kBlackPng(kBlackPngBytes, sizeof kBlackPngBytes - 1);
constexpr const char* kBlackPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAADElEQVR4nGNgIB0AAAA0AAF2Xq7DAAAAAElFTkSuQmCC";

TEST(RenderPdf, PageHasTheGivenSizeInFullPrecision) {
  // The given sizes must survive to about five decimals, not be rounded.
  const auto pdf = RenderPdf(A4Drawing(""), {907.795275590551, 1275.5905511811022}, kPointsPerMm);
  ASSERT_TRUE(pdf) << pdf.error().text();
  EXPECT_TRUE(pdf->starts_with("%PDF-"));
  std::smatch box;
  ASSERT_TRUE(
      std::regex_search(*pdf, box, std::regex(R"(/MediaBox \[ 0 0 ([0-9.]+) ([0-9.]+) \])")));
  EXPECT_NEAR(std::stod(box[1]), 907.795275, 1e-5);
  EXPECT_NEAR(std::stod(box[2]), 1275.590551, 1e-5);
}

TEST(RenderPdf, UnitsAreMillimetresFromTheTopLeft) {
  const auto pdf =
      RenderPdf(A4Drawing(R"(<rect x="10" y="20" width="50" height="30"/>)"), kA4, kPointsPerMm);
  ASSERT_TRUE(pdf) << pdf.error().text();
  const testing::Raster raster = testing::RasterOfBytes(*pdf);  // one pixel per millimetre
  const auto box = raster.DarkBox(128);
  // At one pixel per millimetre, a 50 by 30 rect at (10, 20) darkens columns 10 to 59 and rows 20
  // to 49, since the box's ends are inclusive. A pixel either way allows for antialiased edges.
  EXPECT_NEAR(box.x0, 10, 1);
  EXPECT_NEAR(box.x1, 59, 1);
  EXPECT_NEAR(box.y0, 20, 1);
  EXPECT_NEAR(box.y1, 49, 1);
}

TEST(RenderPdf, TextThatIsNotSvgFails) {
  // Empty text, plain text, an unclosed element and two root elements.
  for (const std::string text : {"", "not svg at all", "<svg><rect></svg>", "<svg/><svg/>"}) {
    const auto pdf = RenderPdf(text, kA4, kPointsPerMm);
    ASSERT_FALSE(pdf) << text;
    EXPECT_THAT(pdf.error().text(), ::testing::StartsWith("svg: ")) << text;
  }
}

TEST(RenderPdf, NestedEntitiesFailWithoutExpanding) {
  std::string doctype = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a0 "aaaaaaaaaaaaaaaa">)";
  // a0 is 16 characters and each level repeats the one below 10 times, so a11 would expand to 16
  // times 10^11 characters. The parser's limits must refuse it.
  for (int i = 1; i < 12; ++i) {
    std::string refs;
    for (int k = 0; k < 10; ++k) refs += "&a" + std::to_string(i - 1) + ";";
    doctype += "<!ENTITY a" + std::to_string(i) + " \"" + refs + "\">";
  }
  doctype += "]>";
  const auto pdf = RenderPdf(doctype + A4Drawing("<text y=\"10\">&a11;</text>"), kA4, kPointsPerMm);
  ASSERT_FALSE(pdf);
  EXPECT_THAT(pdf.error().text(), ::testing::HasSubstr("entity"));
}

// A loopback listener that records whether anything connected to it.
class Listener {
 public:
  // The zeroed address asks for port 0, so the kernel chooses a free port, which getsockname then
  // reads back.
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int port() const { return port_; }
  bool SomeoneConnected() const {
    pollfd entry{fd_, POLLIN, 0};
    // A listening socket polls readable when a connection is waiting; the zero timeout only looks,
    // without waiting.
    return ::poll(&entry, 1, 0) > 0;
  }

 private:
  int fd_;
  int port_ = 0;
};

class ExternalReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test processes apart.
    dir_ = std::filesystem::temp_directory_path() / ("imposer-svg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "black.png", std::ios::binary) << kBlackPng;
    std::ofstream(dir_ / "shape.svg") << A4Drawing(R"(<rect id="r" width="100" height="100"/>)");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int DarkPixels(const std::string& inner) {
    const auto pdf = RenderPdf(A4Drawing(inner), kA4, kPointsPerMm);
    EXPECT_TRUE(pdf) << pdf.error().text();
    // -1 marks a failed render, kept distinct from a render with no dark pixels.
    return pdf ? testing::RasterOfBytes(*pdf).CountDarker(128) : -1;
  }

  std::filesystem::path dir_;
};

TEST_F(ExternalReferences, AnImageInsideTheTextDraws) {
  // A 100 mm square at one pixel per millimetre covers about 10000 pixels, so more than half of
  // that shows the image drew.
  EXPECT_GT(
      DarkPixels(std::string(R"(<image width="100" height="100" href="data:image/png;base64,)") +
                 kBlackPngBase64 + R"("/>)"),
      5000);
}

TEST_F(ExternalReferences, FilesAndNetworkDrawNothing) {
  Listener listener;
  const std::string png = (dir_ / "black.png").string();
  const std::string svg = (dir_ / "shape.svg").string();
  const std::string http = "http://127.0.0.1:" + std::to_string(listener.port());
  // Files are reached by file URL and by absolute and relative path, through href and xlink:href,
  // by image, use and a paint URL. The listener's address is reached over HTTP.
  const std::string cases[] = {
      R"(<image width="100" height="100" href="file://)" + png + R"("/>)",
      R"(<image width="100" height="100" xlink:href="file://)" + png + R"("/>)",
      R"(<image width="100" height="100" href=")" + png + R"("/>)",
      R"(<image width="100" height="100" href="black.png"/>)",
      R"(<image width="100" height="100" href=")" + http + R"(/black.png"/>)",
      R"(<use href="file://)" + svg + R"(#r"/>)",
      R"(<use xlink:href=")" + svg + R"(#r"/>)",
      R"(<use href=")" + http + R"(/shape.svg#r"/>)",
      "<rect width=\"100\" height=\"100\" fill=\"url(file://" + svg + "#p)\"/>",
  };
  for (const std::string& inner : cases) EXPECT_EQ(DarkPixels(inner), 0) << inner;
  // Drawing nothing is not enough: the listener also shows that no fetch was even attempted.
  EXPECT_FALSE(listener.SomeoneConnected());
}

}  // namespace
}  // namespace imposer::svg
