#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/bounded_decode.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {

Dim PageGeometry::DisplaySize() const { return ShownSize(media_box); }

Dim PageGeometry::ShownSize(const Rect& box) const {
  const Dim size = box.Size();
  return rotation % 180 == 0 ? size : Dim{size.height, size.width};
}

int NormaliseRotation(long long degrees) {
  const long long turned = ((degrees % 360) + 360) % 360;
  return turned % 90 == 0 ? static_cast<int>(turned) : 0;
}

namespace {

// `key` of the dictionary `node`, null when it has none. QPDF's getKey makes
// a new described null for an absent key, and pages are asked for boxes and
// attributes they seldom have, ten thousands of times a document.
QPDFObjectHandle OwnKey(QPDFObjectHandle node, const std::string& key) {
  return node.isDictionary() && node.hasKey(key) ? node.getKey(key) : QPDFObjectHandle::newNull();
}

}  // namespace

QPDFObjectHandle InheritedAttribute(QPDFObjectHandle page, const std::string& key) {
  // A /Parent cycle ends the walk; it is looked for only past the few levels
  // a real page tree has, where remembering the nodes would cost more.
  constexpr int kShallow = 8;
  std::set<QPDFObjGen> seen;
  int depth = 0;
  for (QPDFObjectHandle node = page; node.isDictionary(); node = OwnKey(node, "/Parent")) {
    if (++depth > kShallow && node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (node.hasKey(key)) return node.getKey(key);
  }
  return QPDFObjectHandle::newNull();
}

bool IsPageTreeObject(QPDFObjectHandle resources) {
  if (!resources.isDictionary()) return false;
  return resources.isPageObject() || resources.isPagesObject() || resources.hasKey("/Kids") ||
         resources.hasKey("/Parent");
}

QPDFObjectHandle EffectiveResources(QPDFObjectHandle page) {
  QPDFObjectHandle resources = InheritedAttribute(page, "/Resources");
  if (!IsPageTreeObject(resources)) return resources;
  static const char* const kCategories[] = {"/ExtGState", "/ColorSpace", "/Pattern", "/Shading",
                                            "/XObject",   "/Font",       "/ProcSet", "/Properties"};
  QPDFObjectHandle categories = QPDFObjectHandle::newDictionary();
  for (const char* key : kCategories)
    if (resources.hasKey(key)) categories.replaceKey(key, resources.getKey(key));
  return categories;
}

namespace {

// A rectangle of four numbers with a positive area, corners normalised.
std::optional<Rect> AsRect(QPDFObjectHandle box) {
  if (!box.isRectangle()) return std::nullopt;
  const auto r = box.getArrayAsRectangle();
  Rect rect{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
            std::max(r.lly, r.ury)};
  if (!(rect.Width() > 0 && rect.Height() > 0)) return std::nullopt;
  return rect;
}

std::optional<Rect> Intersection(const Rect& a, const Rect& b) {
  Rect r{std::max(a.llx, b.llx), std::max(a.lly, b.lly), std::min(a.urx, b.urx),
         std::min(a.ury, b.ury)};
  if (!(r.Width() > 0 && r.Height() > 0)) return std::nullopt;
  return r;
}

// The smallest side a box may have. The smallest size the service reports is
// a millimetre; ISO 32000's smallest page, 3 units, is a little more.
constexpr double kMinBoxSideMm = 1;
// The farthest a corner may lie from the origin: the largest integer ISO 32000
// asks readers to handle. Beyond it a corner written back is no number a
// reader takes.
constexpr double kMaxCorner = 2147483647;

// "vexlor: page %d: %s size %s is below the minimum of 1.0 mm a side" for a
// box with a side under the minimum; sides in millimetres.
base::Result<void> CheckMinimumSide(int number, const std::string& name, double width,
                                    double height) {
  if (width >= kMinBoxSideMm && height >= kMinBoxSideMm) return {};
  return base::Fail(
      fmt::format("vexlor: page {}: {} size {:.1f}x{:.1f} is below the minimum of "
                  "{:.1f} mm a side",
                  number, name, width, height, kMinBoxSideMm));
}

base::Result<void> CheckBox(QPDFObjectHandle page, int number, const std::string& name) {
  QPDFObjectHandle box = InheritedAttribute(page, "/" + name);
  if (box.isNull()) return {};
  if (!box.isRectangle())
    return base::Fail(fmt::format("vexlor: page {}: {} is not four numbers", number, name));
  const auto r = box.getArrayAsRectangle();
  // An infinite corner gives an infinite or NaN side, so the sides tell it.
  const double width = PointsToMm(std::abs(r.urx - r.llx));
  const double height = PointsToMm(std::abs(r.ury - r.lly));
  const std::string size = fmt::format("{:.1f}x{:.1f}", width, height);
  const auto failed = [&](std::string_view what) {
    return base::Fail(fmt::format("vexlor: page {}: {} {}", number, name, what));
  };
  if (!std::isfinite(width) || !std::isfinite(height))
    return failed(fmt::format("size {} is not finite", size));
  for (double corner : {r.llx, r.lly, r.urx, r.ury})
    if (std::abs(corner) > kMaxCorner)
      return failed(fmt::format("corner {} lies beyond {}", corner, kMaxCorner));
  if (auto sides = CheckMinimumSide(number, name, width, height); !sides) return sides;
  const double max_mm = PointsToMm(kMaxPageSidePoints);
  if (width > max_mm || height > max_mm)
    return failed(fmt::format("size {} exceeds the maximum of {:.1f} mm a side", size, max_mm));
  return {};
}

int RotationOf(QPDFObjectHandle rotate) {
  if (!rotate.isNumber()) return 0;
  const double degrees = rotate.getNumericValue();
  if (!std::isfinite(degrees) || degrees != std::trunc(degrees) || std::abs(degrees) > 1e9)
    return 0;
  return NormaliseRotation(static_cast<long long>(degrees));
}

}  // namespace

PageGeometry ResolveGeometry(QPDFObjectHandle page) {
  PageGeometry g;
  g.media_box = AsRect(InheritedAttribute(page, "/MediaBox")).value_or(kDefaultMediaBox);
  const auto crop = AsRect(InheritedAttribute(page, "/CropBox"));
  g.crop_box = crop ? Intersection(*crop, g.media_box).value_or(g.media_box) : g.media_box;
  g.crop_box_given = crop.has_value();
  const auto within_media = [&](const char* key) {
    const auto box = AsRect(OwnKey(page, key));
    return box ? Intersection(*box, g.media_box).value_or(g.crop_box) : g.crop_box;
  };
  g.trim_box = within_media("/TrimBox");
  g.bleed_box = within_media("/BleedBox");
  g.rotation = RotationOf(InheritedAttribute(page, "/Rotate"));
  return g;
}

base::Result<void> CheckPageBoxes(QPDFObjectHandle page, int number) {
  for (const std::string name : {"MediaBox", "CropBox"})
    if (auto checked = CheckBox(page, number, name); !checked) return checked;
  // The trim the page is cut to, where it gives one: prepress scales it to
  // the page size, so a speck of a trim would be magnified hundreds of times.
  if (!AsRect(OwnKey(page, "/TrimBox"))) return {};
  const Rect trim = ResolveGeometry(page).trim_box;
  return CheckMinimumSide(number, "TrimBox", PointsToMm(trim.Width()), PointsToMm(trim.Height()));
}

Page::Page(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Page::Page(Page&&) noexcept = default;
Page& Page::operator=(Page&&) noexcept = default;
Page::~Page() = default;

Page internal::Access::MakePage(QPDFObjectHandle object, int number) {
  auto impl = std::make_unique<Page::Impl>();
  impl->geometry = ResolveGeometry(object);
  impl->object = std::move(object);
  impl->number = number;
  return Page(std::move(impl));
}

int Page::Number() const { return impl_->number; }
ObjRef Page::Ref() const { return internal::RefOf(impl_->object); }
const PageGeometry& Page::Geometry() const { return impl_->geometry; }

base::Result<EntryRef> Page::Entry(std::string_view key) const {
  return Guarded([&]() -> base::Result<EntryRef> {
    // The entry as written: QPDF's own lookups treat a reference to a missing
    // object as absent, but the caller must tell such a reference apart.
    const auto items = impl_->object.getDictAsMap();
    const auto found = items.find("/" + std::string(key));
    if (found == items.end()) return EntryRef{};
    const QPDFObjectHandle& value = found->second;
    EntryRef entry;
    entry.present = true;
    if (value.isIndirect()) entry.ref = ObjRef{value.getObjectID(), value.getGeneration()};
    return entry;
  });
}

base::Result<std::string> Page::DrawingKey() const {
  return Guarded([&]() -> base::Result<std::string> {
    // An indirect object unparses as its reference, a direct one as its whole
    // value: equal texts name the same objects.
    const Rect& crop = impl_->geometry.crop_box;
    return fmt::format("{} {} {} {} {} | {} | {}", crop.llx, crop.lly, crop.urx, crop.ury,
                       impl_->geometry.rotation, impl_->object.getKey("/Contents").unparse(),
                       EffectiveResources(impl_->object).unparse());
  });
}

base::Result<std::uint64_t> Page::DecodeContent(std::string* out) const {
  return Guarded([&]() -> base::Result<std::uint64_t> {
    QPDFObjectHandle contents = impl_->object.getKey("/Contents");
    std::vector<QPDFObjectHandle> parts;
    if (contents.isArray()) {
      parts = contents.getArrayAsVector();
    } else if (!contents.isNull()) {
      parts.push_back(contents);
    }
    std::uint64_t size = 0;
    for (QPDFObjectHandle& part : parts) {
      if (part.isNull()) continue;  // a dangling reference holds nothing
      if (!part.isStream())
        return base::Fail(fmt::format("vexlor: page {}: content is not a stream", impl_->number));
      // The streams of an array read as one with white space between them: an
      // operator may end one and an operand begin the next without any.
      const bool separated = out && size > 0;
      if (separated) out->push_back('\n');
      const std::uint64_t decoded = internal::DecodeStream(part, out);
      if (decoded == 0 && separated) out->pop_back();  // an empty stream adds nothing
      if (decoded > 0) size += decoded + (separated ? 1 : 0);
    }
    if (size == 0) return base::Fail(ErrPageWithoutContent());
    return size;
  });
}

base::Result<std::string> Page::DecodedContent() const {
  std::string out;
  if (auto decoded = DecodeContent(&out); !decoded) return base::Fail(decoded.error());
  return out;
}

base::Result<void> Page::CheckContent() const {
  if (auto decoded = DecodeContent(nullptr); !decoded) return base::Fail(decoded.error());
  return {};
}

}  // namespace imposer::vexlor
