/*
 * Header storage and lookup for the plain HTTP messages. Entries stay in arrival order, and each
 * lookup scans them all, matching names regardless of ASCII case.
 */
#include "server/api/http_message.hpp"

#include <algorithm>

namespace imposer::api {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
  entries_.emplace_back(std::string(name), std::string(value));
}

// Removes every old value and then appends, so the header moves to the end of the list.
void HttpHeaders::Set(std::string_view name, std::string_view value) {
  Remove(name);
  Add(name, value);
}

void HttpHeaders::Remove(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return EqualsIgnoreCase(e.first, name); });
}

// The returned view points into entries_, so Add, Set or Remove may leave it dangling. An absent
// header and an empty value both read as "".
std::string_view HttpHeaders::Get(std::string_view name) const {
  for (const Entry& e : entries_)
    if (EqualsIgnoreCase(e.first, name)) return e.second;
  return {};
}

std::vector<std::string_view> HttpHeaders::Values(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const Entry& e : entries_)
    if (EqualsIgnoreCase(e.first, name)) values.emplace_back(e.second);
  return values;
}

}  // namespace imposer::api
