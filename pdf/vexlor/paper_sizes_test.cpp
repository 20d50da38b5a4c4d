#include "pdf/vexlor/paper_sizes.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace imposer::vexlor {
namespace {

TEST(PaperSizes, SuffixOrientsTheRegisteredSize) {
  SetPaperSize("TestPortrait", {100, 200});
  SetPaperSize("TestStoredLandscape", {300, 200});
  SetPaperSize("TestSquare", {50, 50});
  struct Case {
    std::string name;
    std::optional<Dim> want;
  };
  for (const Case& c : std::vector<Case>{{"TestPortrait", Dim{100, 200}},
                                         {"TestPortraitP", Dim{100, 200}},
                                         {"TestPortraitL", Dim{200, 100}},
                                         {"TestStoredLandscape", Dim{200, 300}},
                                         {"TestStoredLandscapeL", Dim{300, 200}},
                                         {"TestSquareL", Dim{50, 50}},
                                         {"TestUnknown", std::nullopt},
                                         {"TestUnknownL", std::nullopt},
                                         {"", std::nullopt}}) {
    EXPECT_EQ(LookupPaperSize(c.name), c.want) << c.name;
  }
}

TEST(PaperSizes, LaterRegistrationReplaces) {
  SetPaperSize("TestReplaced", {1, 2});
  SetPaperSize("TestReplaced", {3, 4});
  EXPECT_EQ(LookupPaperSize("TestReplaced"), (Dim{3, 4}));
}

TEST(PaperSizes, ConcurrentWritersAndReadersSeeWholeEntries) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        SetPaperSize("TestShared", {double(t), double(t) + 1000});
        const auto size = LookupPaperSize("TestShared");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->height - size->width, 1000);  // never half of one write and half of another
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace imposer::vexlor
