#include "server/imposer/job_ticket/xml_tree.hpp"

#include <cstdint>

namespace imposer::job_ticket {

namespace {

const xmlChar* Chars(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// XML 1.0's characters: tab, line feed, carriage return, and from U+0020 on
// all but the surrogates, U+FFFE and U+FFFF.
bool XmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence starting `text` and its code point; 0
// when none starts there (a stray byte, a truncated or overlong sequence).
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || length > text.size()) return 0;
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next >> 6) != 0x2) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return code < kLeast[length] ? 0 : length;
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    std::uint32_t code = 0;
    const std::size_t length = Utf8Sequence(text, code);
    if (length > 0 && XmlChar(code)) {
      safe.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      safe.append("\xEF\xBF\xBD");
      text.remove_prefix(length > 0 ? length : 1);
    }
  }
  return safe;
}

XmlElement XmlElement::Add(std::string_view name) {
  return XmlElement(xmlNewChild(node_, nullptr, Chars(std::string(name)), nullptr));
}

XmlElement& XmlElement::Set(std::string_view name, std::string_view value) {
  xmlSetProp(node_, Chars(std::string(name)), Chars(XmlSafeText(value)));
  return *this;
}

XmlTree::XmlTree(std::string_view root, std::string_view ns)
    : doc_(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {
  xmlNodePtr node = xmlNewDocNode(doc_.get(), nullptr, Chars(std::string(root)), nullptr);
  xmlDocSetRootElement(doc_.get(), node);
  xmlSetNs(node, xmlNewNs(node, Chars(std::string(ns)), nullptr));
}

base::Result<std::string> XmlTree::Bytes() const {
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc_.get(), &buffer, &size, "UTF-8", 1);
  const std::unique_ptr<xmlChar, decltype(xmlFree)> owned(buffer, xmlFree);
  if (!buffer || size <= 0) return base::Fail(base::Error("could not write the job ticket's XML"));
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
}

}  // namespace imposer::job_ticket
