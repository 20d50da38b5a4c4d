// Making and changing objects of a Document: typed values in, QPDF objects inside.
#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/deflate.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {

namespace {

// Enough decimals for a millionth of a point, trailing zeros trimmed. A
// value PDF cannot hold ends the operation (every caller runs under Guarded).
std::string RealText(double v) {
  if (!std::isfinite(v)) throw GuardedFailure{ErrNumberNotFinite()};
  char buf[64];
  // Fixed notation with six decimals, then trimmed. For example, 1.5 prints as 1.500000 and ends
  // as 1.5, while 2.0 goes from 2.000000 to 2. and then to 2. PDF has no exponent form, which is
  // why fixed notation is used.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (ec != std::errc{}) return "0";
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  while (text.ends_with('0')) text.remove_suffix(1);
  if (text.ends_with('.')) text.remove_suffix(1);
  // A negative value that rounds to zero, such as -0.0000001, prints as -0.000000 and trims to -0,
  // so it is written as 0.
  if (text == "-0" || text.empty()) return "0";
  return std::string(text);
}

}  // namespace

namespace internal {

namespace {

// `value` as a QPDF object; a scalar from the document's pool when `pooled`,
// and those inside an array or a dictionary always.
QPDFObjectHandle Convert(QPDF& qpdf, ScalarPool& pool, const vexlor::Object& value, bool pooled) {
  // Dispatches on the alternative the variant holds. Arrays and dictionaries recurse with pooling
  // on, so only a scalar at the top level can come out as a fresh handle.
  return std::visit(
      [&](const auto& v) -> QPDFObjectHandle {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          return QPDFObjectHandle::newNull();
        } else if constexpr (std::is_same_v<T, bool>) {
          return QPDFObjectHandle::newBool(v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // Pooled scalars come from the document's ScalarPool, so equal values inside containers
          // can share one handle. A scalar added alone (pooled false) gets a fresh handle, so
          // making it indirect cannot turn the shared ones into references.
          return pooled ? pool.Integer(v) : QPDFObjectHandle::newInteger(v);
        } else if constexpr (std::is_same_v<T, double>) {
          // Reals reach the pool through RealText, so its text is the key: 1.5 and 1.50000001 both
          // become 1.5. A NaN or an infinity throws here, whether pooled or not.
          return pooled ? pool.Real(RealText(v)) : QPDFObjectHandle::newReal(RealText(v));
        } else if constexpr (std::is_same_v<T, Name>) {
          // Names are held without their slash and gain it here, so Name{"Box"} becomes /Box.
          return pooled ? pool.Name("/" + v.text) : QPDFObjectHandle::newName("/" + v.text);
        } else if constexpr (std::is_same_v<T, PdfString>) {
          // Strings are never pooled, whatever `pooled` says.
          return QPDFObjectHandle::newString(v.bytes);
        } else if constexpr (std::is_same_v<T, Array>) {
          QPDFObjectHandle array = QPDFObjectHandle::newArray();
          for (const vexlor::Object& item : v) array.appendItem(Convert(qpdf, pool, item, true));
          return array;
        } else if constexpr (std::is_same_v<T, Dict>) {
          QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
          for (const auto& [key, item] : v.Entries())
            dict.replaceKey("/" + key, Convert(qpdf, pool, item, true));
          return dict;
        } else {
          static_assert(std::is_same_v<T, ObjRef>);
          // A reference resolves to the object already in the document, so the container holds
          // that indirect object and it is written as a reference. A number the document does not
          // hold throws from Resolve.
          return Resolve(qpdf, v);
        }
      },
      value.value());
}

}  // namespace

// Top-level conversion: scalars are fresh handles, so a caller such as Add may make the result
// indirect without touching the pooled ones.
QPDFObjectHandle ToQpdf(const Document& doc, const vexlor::Object& value) {
  return Convert(Access::Qpdf(doc), Access::State(doc).scalars, value, false);
}

// Conversion for a value stored inside a dictionary or array, where every scalar may come from the
// pool.
QPDFObjectHandle ToQpdfEntry(const Document& doc, const vexlor::Object& value) {
  return Convert(Access::Qpdf(doc), Access::State(doc).scalars, value, true);
}

QPDFObjectHandle Resolve(QPDF& qpdf, ObjRef ref) {
  QPDFObjectHandle object = qpdf.getObject(ref.number, ref.generation);
  // getObject gives a null for a number the document does not hold. That case, numbers below 1 and
  // objects that are themselves null are all refused. Through Add, the error reads vexlor: invalid
  // objNr=9999 in the tests.
  if (ref.number < 1 || object.isNull())
    throw std::runtime_error(fmt::format("invalid objNr={}", ref.number));
  return object;
}

}  // namespace internal

QPDFObjectHandle NewFlateStream(QPDF& qpdf, std::string_view data) {
  QPDFObjectHandle stream = qpdf.newStream();
  // The bytes are deflated here and stored as raw stream data, with /FlateDecode as their filter
  // and no decode parameters.
  stream.replaceStreamData(internal::Deflate(data), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  return stream;
}

namespace {

bool IsEncodingKey(std::string_view key) {
  // Keys are checked without their leading slash.
  return key == "Filter" || key == "DecodeParms" || key == "Length";
}

// Drops the entries of a stream's dictionary other than those that say how its bytes are encoded.
void KeepEncodingEntries(QPDFObjectHandle stream) {
  QPDFObjectHandle dict = stream.getDict();
  for (const std::string& key : dict.getKeys())
    if (!IsEncodingKey(std::string_view(key).substr(1))) dict.removeKey(key);
}

// Sets `entries` on the stream, but for those that say how its bytes are encoded.
ObjRef SetStreamEntries(const Document& doc, QPDFObjectHandle stream, const Dict& entries) {
  QPDFObjectHandle dict = stream.getDict();
  for (const auto& [key, item] : entries.Entries())
    if (!IsEncodingKey(key)) dict.replaceKey("/" + key, internal::ToQpdfEntry(doc, item));
  // The stream is already indirect, so its own number is returned.
  return internal::RefOf(stream);
}

QPDFObjectHandle ResolveStream(QPDF& qpdf, ObjRef source) {
  QPDFObjectHandle stream = internal::Resolve(qpdf, source);
  // A null or missing object has already thrown in Resolve; here only a wrong kind of object is
  // refused.
  if (!stream.isStream())
    throw GuardedFailure{
        base::Error(fmt::format("vexlor: object {} is not a stream", source.number))};
  return stream;
}

}  // namespace

QPDFObjectHandle CopyOfEncodedStream(QPDFObjectHandle stream) {
  // copyStream makes a new stream in the same QPDF that carries the source's encoded bytes. Only
  // the encoding entries survive, ready for the caller's entries.
  QPDFObjectHandle copy = stream.copyStream();
  KeepEncodingEntries(copy);
  return copy;
}

base::Result<ObjRef> Document::Add(const Object& value) {
  return Guarded([&]() -> base::Result<ObjRef> {
    // The value is converted with fresh top-level scalars and then made an object of its own,
    // under a new number.
    return internal::RefOf(impl_->qpdf->makeIndirectObject(internal::ToQpdf(*this, value)));
  });
}

base::Result<ObjRef> Document::AddStream(const Dict& dict, std::string_view data) {
  return Guarded([&]() -> base::Result<ObjRef> {
    // Deflates `data` into a new stream and sets `dict` on it. With an empty dict, the stream
    // carries only its filter.
    return SetStreamEntries(*this, NewFlateStream(*impl_->qpdf, data), dict);
  });
}

base::Result<ObjRef> Document::CopyStream(ObjRef source, const Dict& dict) {
  return Guarded([&]() -> base::Result<ObjRef> {
    // Fails if `source` is not a stream; the source itself is left unchanged.
    return SetStreamEntries(*this, CopyOfEncodedStream(ResolveStream(*impl_->qpdf, source)), dict);
  });
}

base::Result<ObjRef> Document::TakeStream(ObjRef source, const Dict& dict) {
  // The stream is changed in place only once, and only when its dictionary has no /Type or
  // /Subtype. Otherwise the lambda yields false and a copy is made below.
  auto taken = Guarded([&]() -> base::Result<bool> {
    QPDFObjectHandle stream = ResolveStream(*impl_->qpdf, source);
    QPDFObjectHandle own = stream.getDict();
    // The || short-circuits, so a typed stream is never recorded as taken. insert's second is
    // false when this number and generation were taken before.
    if (own.hasKey("/Type") || own.hasKey("/Subtype") ||
        !impl_->taken_streams.insert({source.number, source.generation}).second)
      return false;
    // In place, the same steps as for a copy: entries other than the encoding ones are dropped,
    // then `dict` is set.
    KeepEncodingEntries(stream);
    SetStreamEntries(*this, stream, dict);
    return true;
  });
  if (!taken) return base::Fail(taken.error());
  if (*taken) return source;
  // A stream already taken, or one that says what it is, is copied instead. The source is resolved
  // again and stays as it is.
  return CopyStream(source, dict);
}

base::Result<void> Document::SetEntry(ObjRef target, std::string_view key, const Object& value) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    QPDFObjectHandle object = internal::Resolve(qpdf, target);
    // A stream's entries live in its dictionary, so for a stream the key goes there.
    QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
    if (!dict.isDictionary())
      return base::Fail(fmt::format("vexlor: object {} is not a dictionary", target.number));
    dict.replaceKey("/" + std::string(key), internal::ToQpdfEntry(*this, value));
    return {};
  });
}

base::Result<void> Document::ReplaceWithStream(ObjRef target, std::string_view data) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    // Checked here rather than through Resolve, so a missing target returns a Fail instead of
    // throwing.
    if (target.number < 1 || qpdf.getObject(target.number, target.generation).isNull())
      return base::Fail(fmt::format("vexlor: invalid objNr={}", target.number));
    // Created first, so it has a number of its own to swap with the target's.
    QPDFObjectHandle stream = NewFlateStream(qpdf, data);
    // The new stream takes the target's number; the old object, now unreferenced, is not written.
    qpdf.swapObjects(QPDFObjGen(target.number, target.generation), stream.getObjGen());
    return {};
  });
}

base::Result<ObjRef> Document::CatalogRef() const {
  // The catalog's own number and generation, read from the trailer's root.
  return Guarded([&]() -> base::Result<ObjRef> { return internal::RefOf(impl_->qpdf->getRoot()); });
}

base::Result<void> Document::SetCatalogVersion(std::string_view version) {
  return Guarded([&]() -> base::Result<void> {
    // The version text is used as given, as a name: 1.7 becomes /Version /1.7.
    impl_->qpdf->getRoot().replaceKey("/Version",
                                      QPDFObjectHandle::newName("/" + std::string(version)));
    return {};
  });
}

base::Result<void> Document::ForgetFileId() {
  return Guarded([&]() -> base::Result<void> {
    // An encrypted file keeps its /ID, because the standard security handler derives the file key
    // from the first /ID string.
    if (!impl_->qpdf->isEncrypted()) impl_->qpdf->getTrailer().removeKey("/ID");
    return {};
  });
}

base::Result<void> Document::AppendToPageTree(ObjRef pages, ObjRef page) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    QPDFObjectHandle tree = internal::Resolve(qpdf, pages);
    if (!tree.isDictionary())
      return base::Fail(fmt::format("vexlor: object {} is not a pages dictionary", pages.number));
    QPDFObjectHandle kids = tree.getKey("/Kids");
    // A missing /Kids, or one that is not an array, is replaced by a new empty array stored in the
    // tree.
    if (!kids.isArray()) {
      kids = QPDFObjectHandle::newArray();
      tree.replaceKey("/Kids", kids);
    }
    // The page object itself is appended; its /Parent is not changed here.
    kids.appendItem(internal::Resolve(qpdf, page));
    QPDFObjectHandle count = tree.getKey("/Count");
    // A missing or non-integer /Count counts as 0, so /Count 2 becomes 3 and a missing /Count
    // becomes 1.
    const long long before = count.isInteger() ? count.getIntValue() : 0;
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(before + 1));
    return {};
  });
}

base::Result<void> Document::UsePageTree(ObjRef pages) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    qpdf.getRoot().replaceKey("/Pages", internal::Resolve(qpdf, pages));
    // QPDF caches the page list. Without a refresh, getAllPages and page counts would still follow
    // the old tree.
    qpdf.updateAllPagesCache();
    return {};
  });
}

base::Result<void> Document::RebuildPageTree() {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    // The pages are listed from the old tree before anything changes.
    const std::vector<QPDFObjectHandle> pages = qpdf.getAllPages();
    // The new root makes a one-level tree: every page becomes a direct kid of it.
    QPDFObjectHandle root = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle page : pages) {
      // Taken from the old tree before the page leaves it.
      for (const char* key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
        if (!page.hasKey(key))
          if (QPDFObjectHandle inherited = InheritedAttribute(page, key); !inherited.isNull())
            page.replaceKey(key, inherited);
      // Set only after the inherited entries are copied, since InheritedAttribute follows /Parent
      // up the old tree.
      page.replaceKey("/Parent", root);
      kids.appendItem(page);
    }
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    root.replaceKey("/Kids", kids);
    // /Count is the number of pages, so three pages give /Count 3.
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    qpdf.getRoot().replaceKey("/Pages", root);
    // Refreshed for the same reason as in UsePageTree, so later page lookups see the new tree.
    qpdf.updateAllPagesCache();
    return {};
  });
}

base::Result<ObjRef> Document::CopyEffectiveResources(const Page& page) {
  return Guarded([&]() -> base::Result<ObjRef> {
    QPDFObjectHandle resources = EffectiveResources(internal::Access::Object(page));
    if (!resources.isDictionary())
      return internal::RefOf(impl_->qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary()));
    // Told apart by the object itself: an inherited dictionary is often a direct one.
    auto [copy, made] = impl_->copied_resources.try_emplace(resources.getObjectPtr());
    // Keyed by the underlying object, so pages that share one resources dictionary share the one
    // copy made on first use.
    if (made) {
      copy->second.original = resources;
      // shallowCopy copies only the top level; values below it are shared with the original.
      copy->second.copy = internal::RefOf(impl_->qpdf->makeIndirectObject(resources.shallowCopy()));
    }
    return copy->second.copy;
  });
}

}  // namespace imposer::vexlor
