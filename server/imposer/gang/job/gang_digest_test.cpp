// The folder's digest follows everything that shapes a gang's files, and
// nothing else.
#include "server/imposer/gang/job/gang_digest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace imposer::gang {
namespace {

// A two-item request with its defaults applied before the items are set. Every change below starts
// from it.
api::GangRequest Request() {
  api::GangRequest request{.outputDirBase = "/out", .sheetSize = {320, 450}};
  request.ApplyDefaults();
  request.items =
      std::vector<api::GangItem>{{.id = "a", .filepath = std::string("/in/a.pdf"), .quantity = 100},
                                 {.id = "b", .filepath = std::string("/in/b.pdf"), .quantity = 50}};
  return request;
}

// Two empty 100x100 documents whose digests are given. Only the first can vary, so passing another
// first_md5 models a change to one PDF's bytes.
std::vector<ItemSource> Sources(const char* first_md5 = "0123") {
  std::vector<ItemSource> sources;
  for (const char* md5 : {first_md5, "4567"}) {
    auto doc = vexlor::Document::NewEmpty({100, 100});
    EXPECT_TRUE(doc);
    sources.push_back({.doc = std::move(*doc), .md5 = md5, .trim = {85, 55}});
  }
  return sources;
}

TEST(GangDigest, ChangesWithEveryItemFactAndSettingOnly) {
  const std::vector<ItemSource> sources = Sources();
  // An MD5 written in hex is 32 characters long.
  const std::string base = GangDigest(Request(), sources).value();
  EXPECT_EQ(base.size(), 32u);

  using Change = std::function<void(api::GangRequest&)>;
  // These fields say where the files go or whether to rewrite them, not what the files hold, so
  // each change must leave the digest equal to base.
  const std::pair<const char*, Change> unchanged[] = {
      {"output folder", [](auto& r) { r.outputDirBase = "/elsewhere"; }},
      {"paths", [](auto& r) { (*r.items)[0].filepath = std::string("/in/other.pdf"); }},
      {"overwrite", [](auto& r) { r.overwrite = true; }},
  };
  for (const auto& [name, change] : unchanged) {
    api::GangRequest request = Request();
    change(request);
    EXPECT_EQ(GangDigest(request, sources).value(), base) << name;
  }

  // Each change must give a digest not seen before. The order case swaps only the ids, so the
  // items change places while no other field moves.
  const std::pair<const char*, Change> changed[] = {
      {"id", [](auto& r) { (*r.items)[0].id = "c"; }},
      {"quantity", [](auto& r) { (*r.items)[1].quantity = 51; }},
      {"overs", [](auto& r) { (*r.items)[1].maxOvers = 10.0; }},
      {"order", [](auto& r) { std::swap((*r.items)[0].id, (*r.items)[1].id); }},
      {"sheet", [](auto& r) { r.sheetSize.width = 321; }},
      {"duplex", [](auto& r) { r.duplex = api::DuplexAxis::Of("long"); }},
      {"bleed", [](auto& r) { r.prepress = api::Prepress{.bleed = 3.0}; }},
      {"gripper", [](auto& r) { r.prepress = api::Prepress{.gripper = 10.0}; }},
      {"marks",
       [](auto& r) { r.prepress = api::Prepress{.marks = api::PrepressMarks{.slug = true}}; }},
      {"back offset",
       [](auto& r) { r.prepress = api::Prepress{.backOffset = api::BackOffset{.x = 0.3}}; }},
      {"colour bar",
       [](auto& r) { r.prepress = api::Prepress{.marks = api::PrepressMarks{.colourBar = true}}; }},
      {"rotate", [](auto& r) { r.rotate = false; }},
      {"layout cost", [](auto& r) { r.layoutCost = 40.0; }},
      {"most layouts", [](auto& r) { r.maxLayouts = std::int64_t{3}; }},
  };
  // The set starts with base, so an insert fails if a digest collides either with base or with any
  // earlier change.
  std::set<std::string> digests{base};
  for (const auto& [name, change] : changed) {
    api::GangRequest request = Request();
    change(request);
    EXPECT_TRUE(digests.insert(GangDigest(request, sources).value()).second) << name;
  }
  // Only the first source's md5 differs here, as if one item's PDF had other bytes.
  EXPECT_TRUE(digests.insert(GangDigest(Request(), Sources("89ab")).value()).second)
      << "source bytes";
  // A gang has no signatures to collate: collating marks leave its digest.
  api::GangRequest marked = Request();
  marked.prepress = api::Prepress{.marks = api::PrepressMarks{.crop = true}};
  api::GangRequest collated = marked;
  // Collated differs from marked only in the collating flag, which GangMarksText never copies, so
  // the two digests must be equal.
  collated.prepress.value.marks.value.collating = true;
  EXPECT_EQ(GangDigest(collated, sources).value(), GangDigest(marked, sources).value());
}

}  // namespace
}  // namespace imposer::gang
