/*
 * Builds an XML document through libxml2 and writes it out. XmlTree makes a document with one
 * namespaced root element, and XmlElement handles add children and attributes to nodes the tree
 * owns. Bytes serializes the whole tree as indented UTF-8. Every attribute value passes through
 * XmlSafeText before libxml2 stores it, while element and attribute names are passed on as given.
 */
#include "server/imposer/job_ticket/xml_tree.hpp"

#include <cstdint>

#include "server/api/utf8.hpp"

namespace imposer::job_ticket {

namespace {

// libxml2 takes its strings as xmlChar pointers; the pointer borrows `text`'s buffer, so the
// string must outlive the call it is handed to.
const xmlChar* Chars(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// XML 1.0's characters: tab, line feed, carriage return, and from U+0020 on
// all but the surrogates, U+FFFE and U+FFFF.
bool XmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  // Runs that are valid and allowed by XML are copied byte for byte; anything else becomes one
  // U+FFFD for each rune Decode reports. Example: the byte 0x01 decodes as U+0001, which is below
  // 0x20 and not tab, line feed or carriage return, so it is replaced.
  for (std::size_t at = 0; at < text.size();) {
    const api::utf8::Rune rune = api::utf8::Decode(text, at);
    if (rune.valid() && XmlChar(rune.value))
      safe.append(text.substr(at, rune.size));
    else
      api::utf8::Append(safe, api::utf8::kReplacement);
    at += rune.size;
  }
  return safe;
}

XmlElement XmlElement::Add(std::string_view name) {
  // A null namespace lets libxml2 give the new child its parent's namespace.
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
  // xmlNewNs with a null prefix declares `ns` as the root's default namespace, and xmlSetNs puts
  // the root itself in it.
  xmlSetNs(node, xmlNewNs(node, Chars(std::string(ns)), nullptr));
}

base::Result<std::string> XmlTree::Bytes() const {
  xmlChar* buffer = nullptr;
  int size = 0;
  // The final 1 asks for indented output. libxml2 allocates the buffer, and the unique_ptr below
  // frees it on both return paths.
  xmlDocDumpFormatMemoryEnc(doc_.get(), &buffer, &size, "UTF-8", 1);
  const std::unique_ptr<xmlChar, decltype(xmlFree)> owned(buffer, xmlFree);
  // A null buffer or a size of zero means serialization produced nothing.
  if (!buffer || size <= 0) return base::Fail(base::Error("could not write the job ticket's XML"));
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
}

}  // namespace imposer::job_ticket
