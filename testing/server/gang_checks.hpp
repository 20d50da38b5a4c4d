#pragma once
// Checks of a gang plan that share no code with the planner: where its trims
// lie, whether they can be cut apart with a guillotine (found by a splitter of
// its own), whether the plan's own cuts leave exactly the trims, and whether
// the counts add up. Each returns what is wrong, empty when nothing is.
#include <span>
#include <string>
#include <vector>

#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::testing {

// Every trim of `layout` has its item's size (turned when rotated), lies
// inside `space.trims`, and keeps `space.spacing` from every other trim.
std::vector<std::string> PlacementProblems(const gang::Layout& layout,
                                           std::span<const gang::Item> items,
                                           const gang::Space& space);

// Whether `trims` inside `piece` can be separated by straight cuts from edge
// to edge of the piece being cut, found by splitting at any line that runs
// through no trim and recursing: empty when they can, else the trims left
// that no such line separates.
std::vector<std::string> GuillotineProblems(std::span<const gang::Box> trims,
                                            const gang::Box& piece);

// Makes `layout.cuts` on `sheet` in order: each must cut a piece there is,
// inside it, through no trim; in the end each trim must be a piece of its
// own, and every other piece hold no trim.
std::vector<std::string> CutProblems(const gang::Layout& layout, const gang::Box& sheet);

// All of the above for every layout of `plan`, and its counts: produced by
// item as the layouts make them, every quantity met within its overs, total
// sheets, cost, and no layout that runs no sheet or holds nothing.
std::vector<std::string> PlanProblems(const gang::Plan& plan, std::span<const gang::Item> items,
                                      const gang::Settings& settings);

}  // namespace imposer::testing
