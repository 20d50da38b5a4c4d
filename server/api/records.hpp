#pragma once
// Every record of the HTTP API, each describing its fields once. Rows are in
// declaration order, which is also the order keys are written and named.
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "server/api/enums.hpp"
#include "server/api/schema.hpp"

namespace imposer::api {

using OptInt = Opt<std::int64_t>;
using OptBool = Opt<bool>;
using OptString = Opt<std::string>;

// ---- shared value records ----

struct Size {
  double width = 0;
  double height = 0;
  static constexpr std::string_view kName = "Size";
  static constexpr auto fields() {
    return std::tuple{req("width", &Size::width, MinNum{1.0}),
                      req("height", &Size::height, MinNum{1.0})};
  }
  friend bool operator==(const Size&, const Size&) = default;

  // Helpers: tolerant comparison, orientation and the "%0.1fx%0.1f" text.
  bool Equal(const Size& other) const;
  bool Larger(const Size& other) const;
  bool LargerWithTol(const Size& other) const;
  bool Landscape() const { return width > height; }
  bool Portrait() const { return height > width; }
  api::Orientation Orientation() const;
  Size Transpose() const { return {height, width}; }
  std::string String() const;
};
using OptSize = Opt<Size>;

struct Grid {
  std::int64_t cols = 0;
  std::int64_t rows = 0;
  static constexpr std::string_view kName = "Grid";
  static constexpr auto fields() {
    return std::tuple{req("cols", &Grid::cols, MinInt{1}), req("rows", &Grid::rows, MinInt{1})};
  }
  friend bool operator==(const Grid&, const Grid&) = default;

  struct Cell {
    std::int64_t row;
    std::int64_t col;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  Cell ToCell(std::int64_t index) const;
  std::int64_t ToIndex(std::int64_t row, std::int64_t col) const { return row * cols + col; }
  std::int64_t IndexWithDuplexing(std::int64_t index, const DuplexAxis& duplex) const;
};

struct Overlay {
  OverlayType kind;
  std::string svg;
  OptInt pageNumber;
  static constexpr std::string_view kName = "Overlay";
  static constexpr auto fields() {
    return std::tuple{req("kind", &Overlay::kind), req("svg", &Overlay::svg),
                      opt("pageNumber", &Overlay::pageNumber, MinInt{1})};
  }
  friend bool operator==(const Overlay&, const Overlay&) = default;
};

struct Imposition {
  std::int64_t nup = 0;
  std::string variantId;
  OptSize docOnPageSize;
  Size pageSize;
  Size sheetSize;
  ImpositionMode impositionMode;
  api::Binding binding;
  DuplexAxis duplex;
  ResizeMode resizeMode;
  List<Overlay> overlays;
  static constexpr std::string_view kName = "Imposition";
  static constexpr auto fields() {
    using I = Imposition;
    return std::tuple{req("nup", &I::nup, MinInt{2}),
                      req("variantId", &I::variantId),
                      opt("docOnPageSize", &I::docOnPageSize),
                      req("pageSize", &I::pageSize),
                      req("sheetSize", &I::sheetSize),
                      req("impositionMode", &I::impositionMode),
                      req("binding", &I::binding),
                      req("duplex", &I::duplex),
                      req("resizeMode", &I::resizeMode),
                      opt("overlays", &I::overlays)};
  }
  friend bool operator==(const Imposition&, const Imposition&) = default;

  api::BindingType BindingType() const;
};

// ---- request records ----

struct ImposeRequest {
  std::string filepath;
  std::string outputDirBase;
  api::Imposition imposition;
  OptBool overwrite;
  static constexpr std::string_view kName = "ImposeRequest";
  static constexpr auto fields() {
    using R = ImposeRequest;
    return std::tuple{req("filepath", &R::filepath, FilePath{}),
                      req("outputDirBase", &R::outputDirBase, FilePath{}),
                      req("imposition", &R::imposition), opt("overwrite", &R::overwrite)};
  }
};

struct ExportRequest {
  ImposeRequest imposeRequest;
  std::string filepathOutput;
  static constexpr std::string_view kName = "ExportRequest";
  static constexpr auto fields() {
    using R = ExportRequest;
    return std::tuple{req("imposeRequest", &R::imposeRequest),
                      req("filepathOutput", &R::filepathOutput, FilePath{})};
  }
};

struct ExportNumberedRequest {
  std::string filepathOutput;
  Size sheetSize;
  std::int64_t numSheetSides = 0;
  List<Overlay> overlays;
  static constexpr std::string_view kName = "ExportNumberedRequest";
  static constexpr auto fields() {
    using R = ExportNumberedRequest;
    return std::tuple{
        req("filepathOutput", &R::filepathOutput, FilePath{}), req("sheetSize", &R::sheetSize),
        req("numSheetSides", &R::numSheetSides, MinInt{1}), req("overlays", &R::overlays)};
  }
};

// Never validated: only presence is checked when decoding.
struct InfoImpositionReq {
  std::int64_t nup = 0;
  std::string variantId;
  static constexpr std::string_view kName = "InfoImpositionReq";
  static constexpr auto fields() {
    return std::tuple{req("nup", &InfoImpositionReq::nup),
                      req("variantId", &InfoImpositionReq::variantId)};
  }
};

struct PageOrderingRequest {
  std::int64_t nPages = 0;
  Imposition imposition;
  static constexpr std::string_view kName = "PageOrderingRequest";
  static constexpr auto fields() {
    return std::tuple{req("nPages", &PageOrderingRequest::nPages),
                      req("imposition", &PageOrderingRequest::imposition)};
  }
};

struct PdfInfoRequest {
  std::string filepath;
  static constexpr std::string_view kName = "PdfInfoRequest";
  static constexpr auto fields() {
    return std::tuple{req("filepath", &PdfInfoRequest::filepath, FilePath{})};
  }
};

struct NumberedPages {
  std::int64_t pages = 0;
  Size size;
  OptString background;
  static constexpr std::string_view kName = "NumberedPages";
  static constexpr auto fields() {
    using R = NumberedPages;
    return std::tuple{req("pages", &R::pages, MinInt{1}), req("size", &R::size),
                      opt("background", &R::background)};
  }
  // The API's only default, applied before every decode of this record.
  void ApplyDefaults() { background.SetTo("#ffffff"); }
};

struct PdfNumberedRequest {
  std::string outputDirBase;
  NumberedPages numberedPages;
  OptBool overwrite;
  static constexpr std::string_view kName = "PdfNumberedRequest";
  static constexpr auto fields() {
    using R = PdfNumberedRequest;
    return std::tuple{req("outputDirBase", &R::outputDirBase, FilePath{}),
                      req("numberedPages", &R::numberedPages), opt("overwrite", &R::overwrite)};
  }
};

// ---- result records ----

struct PageInfo {
  Size size;
  std::int64_t rotation = 0;
  static constexpr std::string_view kName = "PageInfo";
  static constexpr auto fields() {
    return std::tuple{req("size", &PageInfo::size), req("rotation", &PageInfo::rotation)};
  }
  friend bool operator==(const PageInfo&, const PageInfo&) = default;
};

struct PdfInfoBasic {
  std::int64_t numberPages = 0;
  Size size;
  std::int64_t fileSize = 0;
  std::string version;
  std::string producer;
  OptBool hasMultiSizes;
  OptBool hasMultiRotations;
  static constexpr std::string_view kName = "PdfInfoBasic";
  static constexpr auto fields() {
    using R = PdfInfoBasic;
    return std::tuple{req("numberPages", &R::numberPages, MinInt{1}),
                      req("size", &R::size),
                      req("fileSize", &R::fileSize, MinInt{0}),
                      req("version", &R::version),
                      req("producer", &R::producer),
                      opt("hasMultiSizes", &R::hasMultiSizes),
                      opt("hasMultiRotations", &R::hasMultiRotations)};
  }
};

struct PdfInfo {
  std::int64_t numberPages = 0;
  Size size;
  std::int64_t fileSize = 0;
  std::string version;
  std::string producer;
  OptBool hasMultiSizes;
  OptBool hasMultiRotations;
  std::string filepath;
  OptInt rotationDegrees;
  List<PageInfo> pagesInfo;
  static constexpr std::string_view kName = "PdfInfo";
  static constexpr auto fields() {
    using R = PdfInfo;
    return std::tuple{req("numberPages", &R::numberPages, MinInt{1}),
                      req("size", &R::size),
                      req("fileSize", &R::fileSize, MinInt{0}),
                      req("version", &R::version),
                      req("producer", &R::producer),
                      opt("hasMultiSizes", &R::hasMultiSizes),
                      opt("hasMultiRotations", &R::hasMultiRotations),
                      req("filepath", &R::filepath),
                      opt("rotationDegrees", &R::rotationDegrees),
                      opt("pagesInfo", &R::pagesInfo)};
  }

  // The seven shared fields, by writing this record as JSON and reading it back.
  base::Result<PdfInfoBasic> ToBasic() const;
};

struct ImposedPageOrderingInfoItem {
  std::int64_t pageNumber = 0;
  bool isFlipped = false;
  bool isBlank = false;
  static constexpr std::string_view kName = "ImposedPageOrderingInfoItem";
  static constexpr auto fields() {
    using R = ImposedPageOrderingInfoItem;
    return std::tuple{req("pageNumber", &R::pageNumber, MinInt{1}), req("isFlipped", &R::isFlipped),
                      req("isBlank", &R::isBlank)};
  }
  friend bool operator==(const ImposedPageOrderingInfoItem&,
                         const ImposedPageOrderingInfoItem&) = default;
};

// Written as a bare JSON array; required wherever it occurs.
using ImposedPageOrderingInfo = List<ImposedPageOrderingInfoItem>;

struct ImposeResultImpositionChanges {
  OptSize pageSize;
  OptSize docOnPageSize;
  OptBinding binding;
  static constexpr std::string_view kName = "ImposeResultImpositionChanges";
  static constexpr auto fields() {
    using R = ImposeResultImpositionChanges;
    return std::tuple{opt("pageSize", &R::pageSize), opt("docOnPageSize", &R::docOnPageSize),
                      opt("binding", &R::binding)};
  }
};

struct ImposeResult {
  PdfInfo original;
  PdfInfo pages;
  PdfInfo imposed;
  PdfInfo sheets;
  ImposeResultImpositionChanges impositionChanges;
  ImposedPageOrderingInfo imposedPageOrderingInfo;
  static constexpr std::string_view kName = "ImposeResult";
  static constexpr auto fields() {
    using R = ImposeResult;
    return std::tuple{req("original", &R::original),
                      req("pages", &R::pages),
                      req("imposed", &R::imposed),
                      req("sheets", &R::sheets),
                      req("impositionChanges", &R::impositionChanges),
                      req("imposedPageOrderingInfo", &R::imposedPageOrderingInfo)};
  }
};

// ---- catalogue records ----

struct ImpositionInfoGridsSpreadsItem {
  OptBindingType bindingType;
  Grid grid;
  static constexpr std::string_view kName = "ImpositionInfoGridsSpreadsItem";
  static constexpr auto fields() {
    using R = ImpositionInfoGridsSpreadsItem;
    return std::tuple{opt("bindingType", &R::bindingType), req("grid", &R::grid)};
  }
};

struct PageOrderingRule {
  PageOrderingRuleType kind;
  OptPageOrderingRuleSeqType seqKind;
  List<std::int64_t> seq;
  List<bool> flips;
  static constexpr std::string_view kName = "PageOrderingRule";
  static constexpr auto fields() {
    using R = PageOrderingRule;
    return std::tuple{req("kind", &R::kind), opt("seqKind", &R::seqKind), req("seq", &R::seq),
                      opt("flips", &R::flips)};
  }

  // Checks the rule against the n-up count; fills `seq` of an "ordered" rule.
  base::Result<void> ValidateLen(std::int64_t nup);
};

struct PageOrderingRuleSet {
  ImpositionMode impositionMode;
  OptBindingType bindingType;
  PageOrderingRule pageOrderingRule;
  static constexpr std::string_view kName = "PageOrderingRuleSet";
  static constexpr auto fields() {
    using R = PageOrderingRuleSet;
    return std::tuple{req("impositionMode", &R::impositionMode),
                      opt("bindingType", &R::bindingType),
                      req("pageOrderingRule", &R::pageOrderingRule)};
  }
};

struct CutFold {
  SheetSplit kind;
  Direction direction;
  std::int64_t afterGridNum = 0;
  std::int64_t exceptAfterGridNum = 0;
  static constexpr std::string_view kName = "CutFold";
  static constexpr auto fields() {
    using R = CutFold;
    return std::tuple{req("kind", &R::kind), req("direction", &R::direction),
                      req("afterGridNum", &R::afterGridNum),
                      req("exceptAfterGridNum", &R::exceptAfterGridNum)};
  }
};

struct CutFoldSet {
  OptBindingType bindingType;
  List<CutFold> cutsAndFolds;
  static constexpr std::string_view kName = "CutFoldSet";
  static constexpr auto fields() {
    return std::tuple{opt("bindingType", &CutFoldSet::bindingType),
                      req("cutsAndFolds", &CutFoldSet::cutsAndFolds)};
  }
};

struct ImpositionInfoExamplePageOrderingInfoSetsItemKey {
  ImpositionMode impositionMode;
  api::Orientation orientation;
  api::Binding binding;
  static constexpr std::string_view kName = "ImpositionInfoExamplePageOrderingInfoSetsItemKey";
  static constexpr auto fields() {
    using R = ImpositionInfoExamplePageOrderingInfoSetsItemKey;
    return std::tuple{req("impositionMode", &R::impositionMode),
                      req("orientation", &R::orientation), req("binding", &R::binding)};
  }
};

struct ImpositionInfoExamplePageOrderingInfoSetsItem {
  ImpositionInfoExamplePageOrderingInfoSetsItemKey key;
  ImposedPageOrderingInfo info;
  static constexpr std::string_view kName = "ImpositionInfoExamplePageOrderingInfoSetsItem";
  static constexpr auto fields() {
    using R = ImpositionInfoExamplePageOrderingInfoSetsItem;
    return std::tuple{req("key", &R::key), req("info", &R::info)};
  }
};

struct ImpositionInfo {
  std::int64_t nup = 0;
  std::string variantId;
  Grid grid;
  List<ImpositionInfoGridsSpreadsItem> gridsSpreads;
  OrientationOrBinding pageTransposedOnSheetWhen;
  bool isSquareIsh = false;
  bool isLandscapeOrientationDefault = false;
  OptBindingType bindingConstraint;
  List<PageOrderingRuleSet> pageOrderingRuleSets;
  List<CutFoldSet> cutsAndFoldSets;
  List<ImpositionInfoExamplePageOrderingInfoSetsItem> examplePageOrderingInfoSets;
  static constexpr std::string_view kName = "ImpositionInfo";
  static constexpr auto fields() {
    using R = ImpositionInfo;
    return std::tuple{req("nup", &R::nup),
                      req("variantId", &R::variantId),
                      req("grid", &R::grid),
                      req("gridsSpreads", &R::gridsSpreads),
                      req("pageTransposedOnSheetWhen", &R::pageTransposedOnSheetWhen),
                      req("isSquareIsh", &R::isSquareIsh),
                      req("isLandscapeOrientationDefault", &R::isLandscapeOrientationDefault),
                      opt("bindingConstraint", &R::bindingConstraint),
                      opt("pageOrderingRuleSets", &R::pageOrderingRuleSets),
                      req("cutsAndFoldSets", &R::cutsAndFoldSets),
                      req("examplePageOrderingInfoSets", &R::examplePageOrderingInfoSets)};
  }

  bool IsPageTransposedOnSheet(const api::Orientation& orientation,
                               const api::Binding& binding) const;
  bool IsBindingConstraintMet(const BindingType& bindingType) const;
};

// ---- error records ----

struct Error {
  std::int64_t code = 0;
  std::string message;
  OptErrorKind kind;
  static constexpr std::string_view kName = "Error";
  static constexpr auto fields() {
    return std::tuple{req("code", &Error::code), req("message", &Error::message),
                      opt("kind", &Error::kind)};
  }
};

// Not a JSON object: the status to send and the `Error` body. Its validation
// checks `Response` under the name "Response".
struct ErrorStatusCode {
  std::int64_t StatusCode = 0;
  Error Response;
};

struct ExportOK {};
struct ExportNumberedOK {};

// ---- free helpers ----

double absPctDiff(double a, double b);
BindingType BindingTypeFromOrientationBinding(const Orientation& orientation,
                                              const Binding& binding);

}  // namespace imposer::api
