/*
 * Dictionary entries found by a linear scan that keeps insertion order, and arrays of reals built
 * from plain numbers.
 */
#include "pdf/vexlor/object.hpp"

namespace imposer::vexlor {

// An existing key keeps its place and takes the new value; only a new key is appended at the end.
Dict& Dict::Set(std::string key, Object value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
  return *this;
}

const Object* Dict::Find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// Corners in the order llx, lly, urx, ury, each stored as a double.
Array RectArray(const Rect& r) { return RealArray({r.llx, r.lly, r.urx, r.ury}); }

Array RealArray(std::initializer_list<double> values) {
  Array array;
  array.reserve(values.size());
  for (double v : values) array.emplace_back(v);
  return array;
}

}  // namespace imposer::vexlor
