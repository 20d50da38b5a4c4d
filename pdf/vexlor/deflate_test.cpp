/*
 * Compares Deflate with QPDF's Flate pipeline byte for byte and inflates its output back, over
 * empty, tiny, repetitive and random inputs. It then runs Deflate on several threads at once to
 * check that each thread's reused stream gives the same bytes.
 */
#include "pdf/vexlor/internal/deflate.hpp"

#include <gtest/gtest.h>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <random>
#include <string>
#include <thread>

namespace imposer::vexlor::internal {
namespace {

// Runs `data` through a Pl_Flate that feeds a string sink. finish() flushes the end of the stream
// into `out`.
std::string ThroughQpdf(std::string_view data, Pl_Flate::action_e action) {
  std::string out;
  Pl_String sink("out", nullptr, out);
  Pl_Flate flate("flate", &sink, action);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  return out;
}

std::string Noise(std::size_t size) {
  // A fixed seed keeps the random bytes, and so the expected output, the same on every run. Such
  // bytes hardly compress, which tests the room deflateBound leaves.
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

std::string Content(int repeats) {
  std::string text;
  for (int i = 0; i < repeats; ++i) text += "q 1 0 0 1 " + std::to_string(i) + " 0 cm /F1 Do Q\n";
  return text;
}

// Files written before keep their bytes: the reused stream compresses exactly
// as a fresh one, whatever it compressed before.
TEST(Deflate, MakesTheBytesOfAFreshStreamAndDecodesBack) {
  // Content(5) comes after larger inputs, to show that the reused stream keeps nothing from
  // earlier calls. The empty case expects QPDF's output to be empty too.
  const std::string cases[] = {"", "Q\n", Content(3), Content(20000), Noise(200000), Content(5)};
  for (const std::string& data : cases) {
    SCOPED_TRACE(data.size());
    const std::string compressed = Deflate(data);
    EXPECT_EQ(compressed, ThroughQpdf(data, Pl_Flate::a_deflate));
    EXPECT_EQ(ThroughQpdf(compressed, Pl_Flate::a_inflate), data);
  }
}

TEST(Deflate, EachThreadHasItsOwnStream) {
  const std::string data = Content(5000);
  const std::string expected = ThroughQpdf(data, Pl_Flate::a_deflate);
  std::vector<std::string> results(4);
  {
    std::vector<std::jthread> threads;
    for (std::string& result : results)
      threads.emplace_back([&] {
        // Each thread calls Deflate repeatedly on its own stream. The jthreads join when the block
        // ends, before the results are read.
        for (int i = 0; i < 20; ++i) result = Deflate(data);
      });
  }
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace imposer::vexlor::internal
