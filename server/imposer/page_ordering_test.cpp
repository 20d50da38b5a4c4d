// Orderings of whole impositions, written in the notation of the ordering
// tables: rows of a side joined by " / ", "~" for a turned slot, "b" for a blank.
#include <string>

#include <gtest/gtest.h>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/ordering/slot_notation.hpp"

namespace imposer {
namespace {

struct Case {
  std::int64_t nup;
  const char* mode;
  const char* binding;
  const char* duplex;
  api::Size page_size;
  std::int64_t pages;
  std::string slots;
};

constexpr api::Size kA4{210, 297};

std::string Ordered(const Case& c) {
  api::Imposition imposition;
  imposition.nup = c.nup;
  imposition.variantId = "";
  imposition.pageSize = c.page_size;
  imposition.sheetSize = {640, 900};
  imposition.impositionMode = api::ImpositionMode(c.mode);
  imposition.binding = api::Binding(c.binding);
  imposition.duplex = api::DuplexAxis(c.duplex);
  imposition.resizeMode = "fitMaxPageSize";
  // Looked up first, as the PageOrdering operation does.
  const auto entry = definitions::GetInfo(c.nup, "");
  if (!entry) return "error: " + entry.error().text();
  const auto slots =
      ordering::GetOrdering(*entry, api::ModeOf(imposition.impositionMode), imposition, c.pages);
  if (!slots) return "error: " + slots.error().text();
  return ordering::notation::FormatSlots(slots->value(), entry->grid.cols, c.nup);
}

void ExpectOrderings(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(Ordered(*c), c->slots)
        << "nup " << c->nup << ", " << c->mode << ", binding " << c->binding << ", duplex "
        << c->duplex << ", " << c->page_size.String() << ", " << c->pages << " pages";
}

TEST(GetOrdering, WorkedOrderings) {
  const Case cases[] = {
      {4, "booklet", "side", "none", kA4, 8, "front: 8 1 / ~3 ~6; back: 2 7 / ~5 ~4"},
      {4, "booklet", "side", "short", kA4, 8, "front: 8 1 / ~3 ~6; back: 4 5 / ~7 ~2"},
      {4, "booklet", "side", "none", kA4, 5, "front: 8b 1 / ~3 ~6b; back: 2 7b / ~5 ~4"},
      {4, "perfect", "side", "long", kA4, 8, "front: 1 3 / 5 7; back: 4 2 / 8 6"},
      {2, "booklet", "side", "long", kA4, 4, "front: 1 / 4; back: ~2 / ~3"},
      {2, "booklet", "top", "none", kA4, 4, "front: 4 / 1; back: 2 / 3"},
      {8, "booklet", "side", "none", kA4, 16,
       "front: 1 ~14 / 16 ~3 / 5 ~10 / 12 ~7; back: 15 ~4 / 2 ~13 / 11 ~8 / 6 ~9"},
  };
  ExpectOrderings(std::begin(cases), std::end(cases));
}

TEST(GetOrdering, EdgeCases) {
  const Case cases[] = {
      {4, "booklet", "side", "none", kA4, 0, ""},
      {4, "booklet", "side", "none", kA4, 1, "front: 8b 1 / ~3b ~6b; back: 2b 7b / ~5b ~4b"},
      {4, "booklet", "side", "none", kA4, 9,
       "front: 16b 1 / ~3 ~14b; back: 2 15b / ~13b ~4; front: 12b 5 / ~7 ~10b; back: 6 11b / ~9 "
       "~8"},
      // A square page is portrait: transposed on the 8-up sheet and long bound, as A4 is.
      {8,
       "booklet",
       "side",
       "none",
       {210, 210},
       16,
       "front: 1 ~14 / 16 ~3 / 5 ~10 / 12 ~7; back: 15 ~4 / 2 ~13 / 11 ~8 / 6 ~9"},
      // Only the long duplex axis turns the back spread of a 2-up booklet.
      {2, "booklet", "side", "short", kA4, 4, "front: 1 / 4; back: 3 / 2"},
      {2, "booklet", "side", "none", kA4, 4, "front: 1 / 4; back: 3 / 2"},
      {4, "perfect", "side", "none", kA4, 8, "front: 1 3 / 5 7; back: 2 4 / 6 8"},
      {10, "perfect", "side", "long", kA4, 20,
       "front: 1 3 / 5 7 / 9 11 / 13 15 / 17 19; back: ~4 ~2 / ~8 ~6 / ~12 ~10 / ~16 ~14 / ~20 "
       "~18"},
      {6, "booklet", "side", "none", kA4, 12, "front: 12 1 / 10 3 / 8 5; back: 2 11 / 4 9 / 6 7"},
      // The imposition is used as given: a binding the entry constrains is not changed here.
      {10, "booklet", "side", "none", kA4, 20,
       "front: 20 1 / 18 3 / 16 5 / 14 7 / 12 9; back: 2 19 / 4 17 / 6 15 / 8 13 / 10 11"},
  };
  ExpectOrderings(std::begin(cases), std::end(cases));
}

TEST(GetOrdering, Failures) {
  const Case cases[] = {
      {3, "booklet", "side", "none", kA4, 8, "error: info for nup=3 not found"},
      {12, "perfect", "top", "long", kA4, 8, "error: info for nup=12 not found"},
      {4, "booklet", "side", "none", kA4, 100001,
       "error: page count 100001 exceeds the maximum of 100000 pages"},
  };
  ExpectOrderings(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace imposer
