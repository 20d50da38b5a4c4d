#pragma once
// One page of a Document: its effective boxes and rotation (own or inherited
// through the page tree), entries of its dictionary and its decoded content.
// A Page borrows from its Document and must not outlive it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/object.hpp"

namespace imposer::vexlor {

// How a dictionary holds a key: absent, as a reference to an object, or directly.
struct EntryRef {
  bool present = false;
  std::optional<ObjRef> ref;  // set when the value is an indirect reference
};

// Effective page attributes, resolved once when the page is looked up.
struct PageGeometry {
  Rect media_box;               // Letter when missing (reading refuses an unusable one)
  Rect crop_box;                // clipped to the media box; the media box when missing
  int rotation = 0;             // 0, 90, 180 or 270
  bool crop_box_given = false;  // the page or an ancestor has a usable /CropBox
  // The finished page and the artwork beyond it that printing keeps: the
  // page's own /TrimBox and /BleedBox (they are not inherited), each the crop
  // box when missing, unusable or outside the media box, else clipped to it.
  Rect trim_box;
  Rect bleed_box;

  // The media box size as the page is shown: exchanged for a quarter turn.
  Dim DisplaySize() const;
  // The size of `box` as the page is shown.
  Dim ShownSize(const Rect& box) const;
};

// A /Rotate value as shown: a multiple of 90 in [0, 360); other values show unrotated.
int NormaliseRotation(long long degrees);

namespace internal {
struct Access;
}

class Page {
 public:
  Page(Page&&) noexcept;
  Page& operator=(Page&&) noexcept;
  ~Page();

  int Number() const;  // from 1
  ObjRef Ref() const;  // the page object; a direct page object has number 0
  const PageGeometry& Geometry() const;

  // The entry `key` ("Contents") of the page's own dictionary, as written: a
  // reference to a missing object is a present reference.
  base::Result<EntryRef> Entry(std::string_view key) const;

  // What the page draws, as a text that two pages of one document share when
  // they name the same content and the same effective resources (the same
  // objects, or equal direct values) and show the same crop box with the same
  // rotation. Such pages look alike, so one form can serve them all.
  base::Result<std::string> DrawingKey() const;

  // The page's content streams decoded and joined in order, a line feed between
  // two streams (the streams of an array count as separated by white space);
  // ErrPageWithoutContent when there is no /Contents or it holds no bytes.
  base::Result<std::string> DecodedContent() const;
  // Fails as DecodedContent does, the content decoded but not kept: for a
  // caller that places the content as it is encoded.
  base::Result<void> CheckContent() const;

 private:
  friend struct internal::Access;
  struct Impl;
  explicit Page(std::unique_ptr<Impl> impl);
  // The content's decoded size, appended to `out` when given.
  base::Result<std::uint64_t> DecodeContent(std::string* out) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace imposer::vexlor
