/*
 * Lists each catalogue entry once for every binding type it admits, for table-driven tests.
 */
#pragma once
// Every catalogue entry with each binding type it admits, for table tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/imposer/definitions/catalogue.hpp"

namespace imposer::testing {

struct EntryAndBinding {
  api::ImpositionInfo entry;
  api::BindingType binding;
  std::string Name() const { return std::to_string(entry.nup) + "-up " + binding.value; }
};

inline std::vector<EntryAndBinding> EveryEntryAndBinding() {
  std::vector<EntryAndBinding> all;
  // An entry with a binding constraint pairs only with that binding; an entry without one pairs
  // with both long and short.
  for (const auto& [nup, entries] : definitions::Catalogue())
    for (const api::ImpositionInfo& entry : entries)
      for (const char* binding : {"long", "short"})
        if (!entry.bindingConstraint.IsSet() || entry.bindingConstraint.value.value == binding)
          all.push_back({entry, api::BindingType(binding)});
  return all;
}

}  // namespace imposer::testing
