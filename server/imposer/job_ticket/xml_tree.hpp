#pragma once
// An XML document built element by element through libxml2, which owns the
// tree and escapes every attribute value as it writes it out.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::job_ticket {

// One element of an XmlTree; valid while the tree lives.
class XmlElement {
 public:
  explicit XmlElement(xmlNodePtr node) : node_(node) {}
  // A new last child, in this element's namespace.
  XmlElement Add(std::string_view name);
  // Sets an attribute. Text that is not UTF-8, or characters XML cannot
  // hold, become U+FFFD: names come from callers.
  XmlElement& Set(std::string_view name, std::string_view value);

 private:
  xmlNodePtr node_;
};

class XmlTree {
 public:
  // A document whose root element is `root` in the namespace `ns`.
  XmlTree(std::string_view root, std::string_view ns);
  XmlElement Root() { return XmlElement(xmlDocGetRootElement(doc_.get())); }
  // The document as UTF-8, one element a line, indented.
  base::Result<std::string> Bytes() const;

 private:
  struct FreeDoc {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
  };
  std::unique_ptr<xmlDoc, FreeDoc> doc_;
};

// `text` as XML may hold it: every invalid UTF-8 sequence and every
// character outside XML's range (most control characters) replaced by
// U+FFFD.
std::string XmlSafeText(std::string_view text);

}  // namespace imposer::job_ticket
