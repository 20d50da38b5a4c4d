// The rules between a gang request's fields: ids are unique, each item has
// what planning needs (its size when only planned, else its file), and the
// prepress settings are those a sheet of many items has.
#include <fmt/format.h>

#include <map>
#include <string_view>
#include <vector>

#include "server/api/records.hpp"

namespace imposer::api {

namespace {

FieldError Nested(std::string name, std::vector<FieldError> fields) {
  return {std::move(name), MakeValidationError(std::move(fields))};
}

// Creep moves the pages of nested sheets and fold marks show folds: a gang
// has neither.
std::optional<FieldError> GangPrepressRule(const Opt<Prepress>& prepress) {
  if (!prepress.IsSet()) return std::nullopt;
  if (const double creep = prepress.value.creep.Or(0); creep > 0)
    return Nested(
        "prepress",
        {{"creep", base::Error(fmt::format("value {:.6f}: a gang has no creep", creep))}});
  if (prepress.value.marks.value.fold.Or(false))
    return Nested("prepress",
                  {Nested("marks", {{"fold", base::Error("a gang has no folds to mark")}})});
  return std::nullopt;
}

std::vector<FieldError> ItemFailures(const GangItem& item, std::size_t index, bool plan_only,
                                     std::map<std::string_view, std::size_t>& first_of_id) {
  std::vector<FieldError> failed;
  if (auto [first, added] = first_of_id.try_emplace(item.id, index); !added)
    failed.push_back(
        {"id", base::Error(fmt::format("\"{}\" is also the id of [{}]", item.id, first->second))});
  if (plan_only && !item.size.IsSet())
    failed.push_back({"size", base::Error("required with planOnly")});
  if (!plan_only && !item.filepath.IsSet())
    failed.push_back({"filepath", base::Error("required unless planOnly")});
  return failed;
}

}  // namespace

std::optional<FieldError> GangRequest::RuleBetweenFields() const {
  if (auto prepress_rule = GangPrepressRule(prepress)) return prepress_rule;
  std::map<std::string_view, std::size_t> first_of_id;
  std::vector<FieldError> failed;
  for (std::size_t i = 0; i < items->size(); ++i)
    if (auto item = ItemFailures((*items)[i], i, planOnly.Or(false), first_of_id); !item.empty())
      failed.push_back(Nested(fmt::format("[{}]", i), std::move(item)));
  if (failed.empty()) return std::nullopt;
  return Nested("items", std::move(failed));
}

}  // namespace imposer::api
