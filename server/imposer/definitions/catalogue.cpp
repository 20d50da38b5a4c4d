// The five impositions the service can make, one per n-up count.
#include "server/imposer/definitions/catalogue.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace imposer::definitions {

namespace {

using api::CutFold;
using api::CutFoldSet;
using api::Grid;
using api::ImpositionInfo;
using api::ImpositionInfoGridsSpreadsItem;
using api::PageOrderingRuleSet;

// A binding type to restrict an item to; nullopt applies it to every binding type.
using ForBinding = std::optional<std::string_view>;
// This is passed in the binding slot of Spreads, Finishing, Rule and Flags, and becomes an unset
// binding type.
constexpr ForBinding kAnyBinding = std::nullopt;

// Returns an unset optional when no binding is given; otherwise returns a binding type holding a
// copy of the text.
api::OptBindingType BindingTypeOf(ForBinding binding) {
  if (!binding) return {};
  return api::BindingType(std::string(*binding));
}

ImpositionInfoGridsSpreadsItem Spreads(ForBinding binding, Grid grid) {
  return {BindingTypeOf(binding), grid};
}

// Every rule is "ordered": page ordering fills in the sequence for the n-up count.
PageOrderingRuleSet Rule(api::ImpositionMode::Literal mode, ForBinding binding,
                         api::PageOrderingRuleType::Literal kind, api::List<bool> flips) {
  // seq is set present and empty rather than left unset, and the catalogue test requires both.
  api::PageOrderingRule rule;
  rule.kind = api::PageOrderingRuleType::Of(kind);
  rule.seqKind = api::PageOrderingRuleSeqType::Of("ordered");
  rule.seq = std::vector<std::int64_t>{};
  rule.flips = std::move(flips);
  return {api::ImpositionMode::Of(mode), BindingTypeOf(binding), std::move(rule)};
}
// Passed as the flips argument, this leaves the rule's flips unset, which the catalogue test
// prints as "-".
constexpr std::nullopt_t kNoFlips = std::nullopt;

// after and except_after are stored as given, in that order, behind the split kind and the
// direction.
CutFold Cut(api::Direction::Literal direction, std::int64_t after, std::int64_t except_after) {
  return {api::SheetSplit::Of("cut"), api::Direction::Of(direction), after, except_after};
}
CutFold Fold(api::Direction::Literal direction, std::int64_t after, std::int64_t except_after) {
  return {api::SheetSplit::Of("fold"), api::Direction::Of(direction), after, except_after};
}
CutFoldSet Finishing(ForBinding binding, std::vector<CutFold> steps) {
  return {BindingTypeOf(binding), std::move(steps)};
}

// These fields are read positionally in each Entry call below: transposed-when text, square-ish,
// landscape default, then binding constraint. Reordering the fields would silently change every
// entry.
struct Flags {
  api::OrientationOrBinding::Literal page_transposed_when;
  bool square_ish;
  bool landscape_default;
  ForBinding binding_constraint;
};

// variantId is always empty and the example ordering sets are present but empty, so entries differ
// only by what the arguments give.
ImpositionInfo Entry(std::int64_t nup, Grid grid, Flags flags,
                     std::vector<ImpositionInfoGridsSpreadsItem> spreads,
                     std::vector<PageOrderingRuleSet> rules, std::vector<CutFoldSet> finishing) {
  ImpositionInfo info;
  info.nup = nup;
  info.variantId = "";
  info.grid = grid;
  info.gridsSpreads = std::move(spreads);
  info.pageTransposedOnSheetWhen = api::OrientationOrBinding::Of(flags.page_transposed_when);
  info.isSquareIsh = flags.square_ish;
  info.isLandscapeOrientationDefault = flags.landscape_default;
  info.bindingConstraint = BindingTypeOf(flags.binding_constraint);
  info.pageOrderingRuleSets = std::move(rules);
  info.cutsAndFoldSets = std::move(finishing);
  info.examplePageOrderingInfoSets =
      std::vector<api::ImpositionInfoExamplePageOrderingInfoSetsItem>{};
  return info;
}

// Builds one entry per n-up count. Each grid's columns times rows equals its n-up count, and each
// spread grid holds half as many cells.
CatalogueTable Build() {
  CatalogueTable table;
  // Two-up carries a long binding constraint and a booklet flip list of a single flag.
  table[2] = {Entry(2, {1, 2}, {"sidefold", false, false, "long"}, {Spreads(kAnyBinding, {1, 1})},
                    {Rule("booklet", kAnyBinding, "spread", std::vector{false}),
                     Rule("perfect", kAnyBinding, "page", kNoFlips)},
                    {Finishing(kAnyBinding, {Fold("horizontal", 0, 0)})})};
  table[4] = {Entry(4, {2, 2}, {"landscape", false, false, kAnyBinding},
                    {Spreads("long", {1, 2}), Spreads("short", {2, 1})},
                    {Rule("booklet", kAnyBinding, "spread", std::vector{false, true}),
                     Rule("perfect", kAnyBinding, "page", kNoFlips)},
                    {Finishing("long", {Cut("horizontal", 0, 0), Fold("vertical", 0, 0)}),
                     Finishing("short", {Fold("horizontal", 0, 0), Cut("vertical", 0, 0)})})};
  // Six-up is the only square-ish entry, so SettleSizes never transposes its page.
  table[6] = {Entry(6, {2, 3}, {"topfold", true, false, kAnyBinding},
                    {Spreads(kAnyBinding, {1, 3})},
                    {Rule("booklet", kAnyBinding, "spread", kNoFlips),
                     Rule("perfect", kAnyBinding, "page", kNoFlips)},
                    {Finishing(kAnyBinding, {Cut("horizontal", 0, 0), Fold("vertical", 0, 0)})})};
  // Eight-up alone splits its booklet rule by binding: long binding gets four flips, and short
  // binding gets none.
  table[8] = {Entry(8, {2, 4}, {"portrait", false, false, kAnyBinding},
                    {Spreads("long", {2, 2}), Spreads("short", {1, 4})},
                    {Rule("booklet", "long", "spread", std::vector{false, true, false, true}),
                     Rule("booklet", "short", "spread", kNoFlips),
                     Rule("perfect", kAnyBinding, "page", kNoFlips)},
                    {Finishing("long", {Fold("horizontal", 0, 2), Cut("horizontal", 2, 0),
                                        Cut("vertical", 0, 0)}),
                     Finishing("short", {Cut("horizontal", 0, 0), Fold("vertical", 0, 0)})})};
  // Ten-up is the only entry with a landscape default, and it is constrained to short binding.
  table[10] = {Entry(10, {2, 5}, {"portrait", false, true, "short"}, {Spreads(kAnyBinding, {1, 5})},
                     {Rule("booklet", kAnyBinding, "spread", kNoFlips),
                      Rule("perfect", kAnyBinding, "page", kNoFlips)},
                     {Finishing(kAnyBinding, {Cut("horizontal", 0, 0), Fold("vertical", 0, 0)})})};
  return table;
}

}  // namespace

// C++ builds this function-local static once, on the first call, and concurrent first calls wait
// for that build to finish.
const CatalogueTable& Catalogue() {
  static const CatalogueTable table = Build();
  return table;
}

}  // namespace imposer::definitions
