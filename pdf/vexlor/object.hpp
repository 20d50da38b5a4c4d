#pragma once
// PDF values built with typed constructors: what a new object holds is said in
// C++, never assembled as PDF syntax. Turned into the document's own objects
// when added to a Document.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// An indirect object's number and generation.
struct ObjRef {
  int number = 0;
  int generation = 0;
  friend bool operator==(const ObjRef&, const ObjRef&) = default;
};

// A name, written without its slash: Name{"XObject"} is /XObject.
struct Name {
  std::string text;
  friend bool operator==(const Name&, const Name&) = default;
};

// A string object's bytes.
struct PdfString {
  std::string bytes;
  friend bool operator==(const PdfString&, const PdfString&) = default;
};

class Object;
using Array = std::vector<Object>;

// A dictionary; keys are names without their slash, kept in insertion order.
class Dict {
 public:
  Dict() = default;
  Dict(std::initializer_list<std::pair<std::string, Object>> entries);

  Dict& Set(std::string key, Object value);  // replaces an existing entry
  const Object* Find(std::string_view key) const;
  const std::vector<std::pair<std::string, Object>>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string, Object>> entries_;
};

struct Null {
  friend bool operator==(Null, Null) = default;
};

class Object {
 public:
  using Value =
      std::variant<Null, bool, std::int64_t, double, Name, PdfString, Array, Dict, ObjRef>;

  Object() = default;
  Object(bool value) : value_(value) {}
  Object(int value) : value_(std::int64_t{value}) {}
  Object(std::int64_t value) : value_(value) {}
  Object(double value) : value_(value) {}
  Object(Name value) : value_(std::move(value)) {}
  Object(PdfString value) : value_(std::move(value)) {}
  Object(Array value) : value_(std::move(value)) {}
  Object(Dict value) : value_(std::move(value)) {}
  Object(ObjRef value) : value_(value) {}
  Object(const char*) = delete;  // a text is a Name or a PdfString, say which

  const Value& value() const { return value_; }

 private:
  Value value_;
};

inline Dict::Dict(std::initializer_list<std::pair<std::string, Object>> entries)
    : entries_(entries) {}

// [llx lly urx ury] as four reals.
Array RectArray(const Rect& r);
// [a b c d e f] of reals.
Array RealArray(std::initializer_list<double> values);

}  // namespace imposer::vexlor
